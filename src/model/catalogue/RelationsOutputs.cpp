// The set of every output and the columns it is formed from. Every output has a row in exactly
// one of the two column tables; every column's array lies on the output's set.
#include "catalogue/Relations.h"

namespace model {

// Decides how many rows an output has; together with the size in the output table this gives its
// number of values. With 1000 cells, theta has 1000 rows of 10 values, so 10000, and water_depth
// has 1000. The set must agree with the one Data2Set gives for the arrays in the output's columns,
// because the columns are combined row by row.
const std::map<OutputID, SetID>& Output2Set() {
  using O = OutputID;
  using S = SetID;
  // Two outputs lie on NodeStrg, the six lag_ outputs on Particle, and the other 53 on CellsAll.
  // The particle rows have to match the list in LagrangianOutputs.
  static const std::map<OutputID, SetID> table = {
      {O::water_surface, S::CellsAll},
      {O::water_depth, S::CellsAll},
      {O::bottom_elevation, S::CellsAll},
      {O::friction_chezy, S::CellsAll},
      {O::spec_discharge, S::CellsAll},
      {O::delta_z, S::CellsAll},
      {O::flow_velocity, S::CellsAll},
      {O::flow_velocity_abs, S::CellsAll},
      {O::turb_k, S::CellsAll},
      {O::turb_eps, S::CellsAll},
      {O::turb_reynolds, S::CellsAll},
      {O::turb_visc, S::CellsAll},
      {O::turb_prod, S::CellsAll},
      {O::turb_grad_u, S::CellsAll},
      {O::turb_grad_v, S::CellsAll},
      {O::suspended_conc, S::CellsAll},
      {O::suspended_theta, S::CellsAll},
      {O::suspended_qe, S::CellsAll},
      {O::suspended_qd, S::CellsAll},
      {O::suspended_dz, S::CellsAll},
      {O::tracer1, S::CellsAll},
      {O::tracer2, S::CellsAll},
      {O::tracer3, S::CellsAll},
      {O::tracer4, S::CellsAll},
      {O::tracer5, S::CellsAll},
      {O::tracer1_drv, S::CellsAll},
      {O::tracer5_drv, S::CellsAll},
      {O::ns_hyd_discharge, S::NodeStrg},
      {O::ns_mor_discharge, S::NodeStrg},
      {O::flow_curvature, S::CellsAll},
      {O::flow_radius, S::CellsAll},
      {O::temperature, S::CellsAll},
      {O::temperature_q, S::CellsAll},
      {O::bed_gradient, S::CellsAll},
      {O::theta, S::CellsAll},
      {O::theta_critical, S::CellsAll},
      {O::trsp_capacity, S::CellsAll},
      {O::trsp_capacity_abs, S::CellsAll},
      {O::active_layer_thickness, S::CellsAll},
      {O::active_layer_fractions, S::CellsAll},
      {O::sublayer_fractions0, S::CellsAll},
      {O::sublayer_fractions1, S::CellsAll},
      {O::sublayer_elevations, S::CellsAll},
      {O::sublayer_id, S::CellsAll},
      {O::dm_arithmetic, S::CellsAll},
      {O::dm_geometric, S::CellsAll},
      {O::d_16, S::CellsAll},
      {O::d_50, S::CellsAll},
      {O::d_84, S::CellsAll},
      {O::d_90, S::CellsAll},
      {O::aboveground_biomass, S::CellsAll},
      {O::belowground_biomass, S::CellsAll},
      {O::rooting_depth, S::CellsAll},
      {O::water_table, S::CellsAll},
      {O::flood_tracking, S::CellsAll},
      {O::lag_age, S::Particle},
      {O::lag_id, S::Particle},
      {O::lag_cellid, S::Particle},
      {O::lag_position, S::Particle},
      {O::lag_velocity, S::Particle},
      {O::lag_test, S::Particle},
  };
  return table;
}

// Fixed columns: the output needs all of them.
const std::map<OutputID, std::vector<DataColumn>>& Output2DataColumns() {
  using O = OutputID;
  using D = DataID;
  // Each pair is an array and a column number in it, and the order is that of the arguments of the
  // column function. water_depth gets the surface, then the bed: 12.5 and 10.0 stand for a depth
  // of 2.5. Several rows end with these same two columns, which supply the depth next to the
  // stored quantity. temperature has them because TmpState 0 is temperature times depth, as
  // temperature_q shows by reading it alone. delta_z names the bed column twice on purpose of
  // argument count: its function receives two values, and removing the repeat would leave one.
  static const std::map<OutputID, std::vector<DataColumn>> table = {
      {O::water_surface, {{D::HydState_CellsAll, 0}}},
      {O::water_depth, {{D::HydState_CellsAll, 0}, {D::BottomEl, 0}}},
      {O::bottom_elevation, {{D::BottomEl, 0}}},
      {O::friction_chezy, {{D::ChezyCoe, 0}}},
      {O::spec_discharge, {{D::HydState_CellsAll, 1}, {D::HydState_CellsAll, 2}}},
      {O::delta_z, {{D::BottomEl, 0}, {D::BottomEl, 0}}},
      {O::flow_velocity, {{D::HydState_CellsAll, 1}, {D::HydState_CellsAll, 2},
                          {D::HydState_CellsAll, 0}, {D::BottomEl, 0}}},
      {O::flow_velocity_abs, {{D::HydState_CellsAll, 1}, {D::HydState_CellsAll, 2},
                              {D::HydState_CellsAll, 0}, {D::BottomEl, 0}}},
      {O::turb_k, {{D::TrbState, 0}, {D::HydState_CellsAll, 0}, {D::BottomEl, 0}}},
      {O::turb_eps, {{D::TrbState, 3}, {D::HydState_CellsAll, 0}, {D::BottomEl, 0}}},
      {O::turb_reynolds, {{D::ReyState, 0}, {D::ReyState, 3}, {D::HydState_CellsAll, 0},
                          {D::BottomEl, 0}}},
      {O::turb_visc, {{D::ReyState, 6}, {D::HydState_CellsAll, 0}, {D::BottomEl, 0}}},
      {O::turb_prod, {{D::ReyState, 7}, {D::HydState_CellsAll, 0}, {D::BottomEl, 0}}},
      {O::turb_grad_u, {{D::ReyState, 1}, {D::ReyState, 2}}},
      {O::turb_grad_v, {{D::ReyState, 4}, {D::ReyState, 5}}},
      {O::suspended_conc, {{D::SusState, 0}, {D::HydState_CellsAll, 0}, {D::BottomEl, 0}}},
      {O::suspended_theta, {{D::SusState, 3}, {D::HydState_CellsAll, 0}, {D::BottomEl, 0}}},
      {O::suspended_qe, {{D::SusState, 4}, {D::HydState_CellsAll, 0}, {D::BottomEl, 0}}},
      {O::suspended_qd, {{D::SusState, 5}, {D::HydState_CellsAll, 0}, {D::BottomEl, 0}}},
      {O::suspended_dz, {{D::SusState, 6}, {D::HydState_CellsAll, 0}, {D::BottomEl, 0}}},
      {O::tracer1, {{D::TrcState, 0}, {D::HydState_CellsAll, 0}, {D::BottomEl, 0}}},
      {O::tracer2, {{D::TrcState, 3}, {D::HydState_CellsAll, 0}, {D::BottomEl, 0}}},
      {O::tracer3, {{D::TrcState, 6}, {D::HydState_CellsAll, 0}, {D::BottomEl, 0}}},
      {O::tracer4, {{D::TrcState, 9}, {D::HydState_CellsAll, 0}, {D::BottomEl, 0}}},
      {O::tracer5, {{D::TrcState, 12}, {D::HydState_CellsAll, 0}, {D::BottomEl, 0}}},
      {O::tracer1_drv, {{D::TrcState, 1}, {D::TrcState, 2}, {D::HydState_CellsAll, 0},
                        {D::BottomEl, 0}}},
      {O::tracer5_drv, {{D::TrcState, 13}, {D::TrcState, 14}, {D::HydState_CellsAll, 0},
                        {D::BottomEl, 0}}},
      {O::ns_hyd_discharge, {{D::HydState_NodeStrg, 1}}},
      {O::ns_mor_discharge, {{D::MorState, 1}}},
      {O::flow_curvature, {{D::FlowCurv, 0}}},
      {O::flow_radius, {{D::FlowCurv, 0}}},
      {O::temperature, {{D::TmpState, 0}, {D::HydState_CellsAll, 0}, {D::BottomEl, 0}}},
      {O::temperature_q, {{D::TmpState, 0}}},
      {O::bed_gradient, {{D::BedGrdnt, 0}, {D::BedGrdnt, 1}}},
      {O::theta_critical, {{D::ThetaCrt, 0}}},
      {O::active_layer_thickness, {{D::AcLThick, 0}}},
      {O::sublayer_elevations, {{D::SubLayEl, 0}, {D::SubLayEl, 1}}},
      {O::sublayer_id, {{D::SubLayId, 0}}},
      {O::aboveground_biomass, {{D::VegState, 0}}},
      {O::belowground_biomass, {{D::VegState, 1}}},
      {O::rooting_depth, {{D::VegState, 2}}},
      {O::water_table, {{D::WaterTEl, 0}}},
      {O::flood_tracking, {{D::FloodVar, 0}, {D::FloodVar, 1}, {D::FloodVar, 2}, {D::FloodVar, 3},
                           {D::FloodVar, 4}, {D::FloodVar, 5}, {D::FloodVar, 6}}},
      {O::lag_age, {{D::LagAge, 0}}},
      {O::lag_id, {{D::LagIds, 0}}},
      {O::lag_cellid, {{D::LagIds, 2}}},
      {O::lag_position, {{D::LagPosi, 0}, {D::LagPosi, 1}}},
      {O::lag_velocity, {{D::LagVelo, 0}, {D::LagVelo, 1}}},
      {O::lag_test, {{D::LagTest, 0}}},
  };
  // The column numbers above rest on the layout of the state arrays. TrcState has three columns
  // per tracer, the mass and then two derivatives, so tracer n starts at 3 * (n - 1): tracer 5 has
  // its mass in 12 and its derivatives in 13 and 14. A change to such a layout has to be repeated
  // here, as nothing in this table checks the numbers.
  return table;
}

// Grain-class outputs: one column per grain group 1 to 4; the output takes those the model has.
const std::map<OutputID, std::vector<DataColumn>>& Output2OptionalDataColumns() {
  using O = OutputID;
  using D = DataID;
  // The columns are listed by group, and skipping the absent ones keeps that order: a model with
  // GrFrAcL1 and GrFrAcL2 but not the other two gives d_50 two columns, group 1 first. The number
  // of arguments thus varies with the model, while the size in the output table stays fixed. The
  // mean and characteristic diameters read the same four arrays as active_layer_fractions, and
  // trsp_capacity shares its arrays with trsp_capacity_abs, so these outputs differ in what is
  // made of the columns, not in what is read.
  static const std::map<OutputID, std::vector<DataColumn>> table = {
      {O::theta, {{D::ThetaSd1, 0}, {D::ThetaSd2, 0}, {D::ThetaSd3, 0}, {D::ThetaSd4, 0}}},
      {O::trsp_capacity, {{D::BedTCap1, 0}, {D::BedTCap2, 0}, {D::BedTCap3, 0}, {D::BedTCap4, 0}}},
      {O::trsp_capacity_abs, {{D::BedTCap1, 0}, {D::BedTCap2, 0}, {D::BedTCap3, 0},
                              {D::BedTCap4, 0}}},
      {O::active_layer_fractions, {{D::GrFrAcL1, 0}, {D::GrFrAcL2, 0}, {D::GrFrAcL3, 0},
                                   {D::GrFrAcL4, 0}}},
      {O::sublayer_fractions0, {{D::GrFrSL01, 0}, {D::GrFrSL02, 0}, {D::GrFrSL03, 0},
                                {D::GrFrSL04, 0}}},
      {O::sublayer_fractions1, {{D::GrFrSL11, 0}, {D::GrFrSL12, 0}, {D::GrFrSL13, 0},
                                {D::GrFrSL14, 0}}},
      {O::dm_arithmetic, {{D::GrFrAcL1, 0}, {D::GrFrAcL2, 0}, {D::GrFrAcL3, 0}, {D::GrFrAcL4, 0}}},
      {O::dm_geometric, {{D::GrFrAcL1, 0}, {D::GrFrAcL2, 0}, {D::GrFrAcL3, 0}, {D::GrFrAcL4, 0}}},
      {O::d_16, {{D::GrFrAcL1, 0}, {D::GrFrAcL2, 0}, {D::GrFrAcL3, 0}, {D::GrFrAcL4, 0}}},
      {O::d_50, {{D::GrFrAcL1, 0}, {D::GrFrAcL2, 0}, {D::GrFrAcL3, 0}, {D::GrFrAcL4, 0}}},
      {O::d_84, {{D::GrFrAcL1, 0}, {D::GrFrAcL2, 0}, {D::GrFrAcL3, 0}, {D::GrFrAcL4, 0}}},
      {O::d_90, {{D::GrFrAcL1, 0}, {D::GrFrAcL2, 0}, {D::GrFrAcL3, 0}, {D::GrFrAcL4, 0}}},
  };
  // The keys here are those of GrainOutputs and must not also appear in Output2DataColumns. A
  // lookup for another output, such as theta_critical, finds no row.
  return table;
}

}  // namespace model
