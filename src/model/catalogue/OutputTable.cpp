// The 61 outputs: size is the number of values per element of the output's set, type
// KR_DOUBLE except for four integer outputs; and the three output lists.
#include "catalogue/Catalogue.h"
#include "catalogue/CatalogueRow.h"

namespace model {

namespace {

// Each row gives the identifier, its name as text, the number of values per element, the data type
// and the help text. size counts the values that come out, not the columns that go in:
// flow_velocity has size 2 but is formed from four columns in Output2DataColumns. trsp_capacity
// holds an x and a y value for each of ten grain classes, hence 20, while trsp_capacity_abs holds
// one per class, hence 10. The integer outputs are sublayer_id, lag_age, lag_id and lag_cellid. A
// new output needs a row here, one in Output2Set and one in a column table.
const detail::CatalogueRow<OutputID> rows[] = {
    {OutputID::water_surface, "water_surface", 1, KR_DOUBLE,
     "This is the water surface elevation, calculated on each cell."},
    {OutputID::water_depth, "water_depth", 1, KR_DOUBLE,
     "This is the water depth (surface - bottom elevation), calculated on each cell."},
    {OutputID::bottom_elevation, "bottom_elevation", 1, KR_DOUBLE,
     "This is the bed (bottom) elevation, calculated on each cell."},
    {OutputID::friction_chezy, "friction_chezy", 1, KR_DOUBLE,
     "This is the Chezy friction coefficient squared, calculated on each cell."},
    {OutputID::spec_discharge, "spec_discharge", 2, KR_DOUBLE,
     "This is the specific discharge, x and y, calculated on each cell."},
    {OutputID::delta_z, "delta_z", 1, KR_DOUBLE,
     "This is the change of the bed elevation since the initial state, calculated on each cell."},
    {OutputID::flow_velocity, "flow_velocity", 2, KR_DOUBLE,
     "This is the flow velocity, x and y, calculated on each cell."},
    {OutputID::flow_velocity_abs, "flow_velocity_abs", 1, KR_DOUBLE,
     "This is the absolute flow velocity [m/s], calculated on each cell."},
    {OutputID::turb_k, "turb_k", 1, KR_DOUBLE,
     "This is the turbulent k, calculated on each cell."},
    {OutputID::turb_eps, "turb_eps", 1, KR_DOUBLE,
     "This is the dissipation epsilon, calculated on each cell."},
    {OutputID::turb_reynolds, "turb_reynolds", 2, KR_DOUBLE,
     "This is the Reynolds stress, two values, calculated on each cell."},
    {OutputID::turb_visc, "turb_visc", 1, KR_DOUBLE,
     "This is the turbulent viscosity, calculated on each cell."},
    {OutputID::turb_prod, "turb_prod", 1, KR_DOUBLE,
     "This is the turbulence production rate, calculated on each cell."},
    {OutputID::turb_grad_u, "turb_grad_u", 2, KR_DOUBLE,
     "This is the x-velocity gradient, two values, calculated on each cell."},
    {OutputID::turb_grad_v, "turb_grad_v", 2, KR_DOUBLE,
     "This is the y-velocity gradient, two values, calculated on each cell."},
    {OutputID::suspended_conc, "suspended_conc", 1, KR_DOUBLE,
     "This is the suspended sediment mass, calculated on each cell."},
    {OutputID::suspended_theta, "suspended_theta", 1, KR_DOUBLE,
     "This is the suspended Shields parameter, calculated on each cell."},
    {OutputID::suspended_qe, "suspended_qe", 1, KR_DOUBLE,
     "This is the suspended sediment erosion rate, calculated on each cell."},
    {OutputID::suspended_qd, "suspended_qd", 1, KR_DOUBLE,
     "This is the suspended sediment deposition rate, calculated on each cell."},
    {OutputID::suspended_dz, "suspended_dz", 1, KR_DOUBLE,
     "This is the bed variation induced by suspended sediment, calculated on each cell."},
    {OutputID::tracer1, "tracer1", 1, KR_DOUBLE,
     "This is the tracer 1 mass, calculated on each cell."},
    {OutputID::tracer2, "tracer2", 1, KR_DOUBLE,
     "This is the tracer 2 mass, calculated on each cell."},
    {OutputID::tracer3, "tracer3", 1, KR_DOUBLE,
     "This is the tracer 3 mass, calculated on each cell."},
    {OutputID::tracer4, "tracer4", 1, KR_DOUBLE,
     "This is the tracer 4 mass, calculated on each cell."},
    {OutputID::tracer5, "tracer5", 1, KR_DOUBLE,
     "This is the tracer 5 mass, calculated on each cell."},
    {OutputID::tracer1_drv, "tracer1_drv", 2, KR_DOUBLE,
     "This is the first tracer concentration derivatives, calculated on each cell. (SCL Debug)"},
    {OutputID::tracer5_drv, "tracer5_drv", 2, KR_DOUBLE,
     "This is the last tracer concentration derivatives, calculated on each cell. (SCL Debug)"},
    {OutputID::ns_hyd_discharge, "ns_hyd_discharge", 1, KR_DOUBLE,
     "This is the hydraulic discharge across a nodestring, calculated on each nodestring."},
    {OutputID::ns_mor_discharge, "ns_mor_discharge", 1, KR_DOUBLE,
     "This is the sediment discharge across a nodestring [m3/s], calculated on each nodestring."},
    {OutputID::flow_curvature, "flow_curvature", 1, KR_DOUBLE,
     "This is the curvature of the flow field, calculated on each cell."},
    {OutputID::flow_radius, "flow_radius", 1, KR_DOUBLE,
     "This is the radius of the flow field, calculated on each cell."},
    {OutputID::temperature, "temperature", 1, KR_DOUBLE,
     "This is the water temperature, calculated on each cell."},
    {OutputID::temperature_q, "temperature_q", 1, KR_DOUBLE,
     "This is the water temperature times water depth, calculated on each cell."},
    {OutputID::bed_gradient, "bed_gradient", 2, KR_DOUBLE,
     "This is the local bed gradient dz/dx, dz/dy [-], calculated on each cell."},
    {OutputID::theta, "theta", 10, KR_DOUBLE,
     "This is the Shields parameter per grain class [-], calculated on each cell."},
    {OutputID::theta_critical, "theta_critical", 1, KR_DOUBLE,
     "This is the critical Shields parameter [-], calculated on each cell."},
    {OutputID::trsp_capacity, "trsp_capacity", 20, KR_DOUBLE,
     "This is the specific bed-load transport capacity (qsx, qsy) per grain class [m2/s], calculated on each cell."},
    {OutputID::trsp_capacity_abs, "trsp_capacity_abs", 10, KR_DOUBLE,
     "This is the absolute bed-load transport capacity per grain class [m2/s], calculated on each cell."},
    {OutputID::active_layer_thickness, "active_layer_thickness", 1, KR_DOUBLE,
     "This is the thickness of the active layer, calculated on each cell."},
    {OutputID::active_layer_fractions, "active_layer_fractions", 10, KR_DOUBLE,
     "This is the grain fractions of the active layer [-], calculated on each cell."},
    {OutputID::sublayer_fractions0, "sublayer_fractions0", 10, KR_DOUBLE,
     "This is the grain fractions of sublayer 0 (uppermost) [-], calculated on each cell."},
    {OutputID::sublayer_fractions1, "sublayer_fractions1", 10, KR_DOUBLE,
     "This is the grain fractions of sublayer 1 (lowest) [-], calculated on each cell."},
    {OutputID::sublayer_elevations, "sublayer_elevations", 2, KR_DOUBLE,
     "This is the elevations of the sublayer bottoms, upper to lower, calculated on each cell."},
    {OutputID::sublayer_id, "sublayer_id", 1, KR_INTEGER,
     "This is the index of the uppermost active sublayer (thickness > 0), calculated on each cell."},
    {OutputID::dm_arithmetic, "dm_arithmetic", 1, KR_DOUBLE,
     "This is the arithmetic mean grain diameter of the active layer, calculated on each cell."},
    {OutputID::dm_geometric, "dm_geometric", 1, KR_DOUBLE,
     "This is the geometric mean grain diameter of the active layer, calculated on each cell."},
    {OutputID::d_16, "d_16", 1, KR_DOUBLE,
     "This is the characteristic grain diameter d_16 of the active layer, calculated on each cell."},
    {OutputID::d_50, "d_50", 1, KR_DOUBLE,
     "This is the characteristic grain diameter d_50 of the active layer, calculated on each cell."},
    {OutputID::d_84, "d_84", 1, KR_DOUBLE,
     "This is the characteristic grain diameter d_84 of the active layer, calculated on each cell."},
    {OutputID::d_90, "d_90", 1, KR_DOUBLE,
     "This is the characteristic grain diameter d_90 of the active layer, calculated on each cell."},
    {OutputID::aboveground_biomass, "aboveground_biomass", 1, KR_DOUBLE,
     "This is the aboveground vegetation biomass [-], calculated on each cell."},
    {OutputID::belowground_biomass, "belowground_biomass", 1, KR_DOUBLE,
     "This is the belowground vegetation biomass [-], calculated on each cell."},
    {OutputID::rooting_depth, "rooting_depth", 1, KR_DOUBLE,
     "This is the rooting depth of vegetation [m], calculated on each cell."},
    {OutputID::water_table, "water_table", 1, KR_DOUBLE,
     "This is the water table elevation, calculated on each cell."},
    {OutputID::flood_tracking, "flood_tracking", 7, KR_DOUBLE,
     "These are the tracked flood variables, i.e. flood arrival time,         max water depth, max flow velocity, max specific discharge, max. bed shear stress."},
    {OutputID::lag_age, "lag_age", 1, KR_INTEGER,
     "This is the age of a Lagrangian particle."},
    {OutputID::lag_id, "lag_id", 1, KR_INTEGER,
     "This is the id of a Lagrangian particle."},
    {OutputID::lag_cellid, "lag_cellid", 1, KR_INTEGER,
     "This is the assigned cell of a Lagrangian particle."},
    {OutputID::lag_position, "lag_position", 2, KR_DOUBLE,
     "This is the position of a Lagrangian particle."},
    {OutputID::lag_velocity, "lag_velocity", 2, KR_DOUBLE,
     "This is the velocity of a Lagrangian particle."},
    {OutputID::lag_test, "lag_test", 1, KR_DOUBLE,
     "This is the test output of the Lagrangian module."},
};

}  // namespace

// The first call walks rows in the order written and stores name, size and type under each id; the
// help text is left to OutputDescription. Later calls hand back the same table, so a reference
// that a caller keeps stays valid until statics are destroyed at program exit. The language runs
// the initialiser once even if several threads make the first call together.
const PropsTable<OutputID>& OutputProps() {
  // propsOf deduces the number of rows from the array type, so a row added above reaches this
  // table with no count to adjust. rows has to remain a real array for that, because a pointer to
  // its first element would not match the parameter. As rows holds just literals and enumerators,
  // it is ready before dynamic initialisation starts, and a static object in another source file
  // may call this function while it is being constructed.
  static const PropsTable<OutputID> table = detail::propsOf(rows);
  return table;
}

// Draws on the same rows as OutputProps, so the two tables cover the same identifiers and an
// output cannot have properties but lack a description. The statics are separate: calling one
// function does not build the table of the other.
const DescriptionTable<OutputID>& OutputDescription() {
  // descriptionsOf hands over the help pointer of each row. It points to a string literal, which
  // lives as long as the program, so the text stays valid whichever way the table holds it.
  static const DescriptionTable<OutputID> table = detail::descriptionsOf(rows);
  return table;
}

// flood_tracking is the single entry. Its seven values per cell come from columns 0 to 6 of
// FloodVar, which HydFlood marks as re-run state in Kernel2RerunData: arrival times and extremes
// since the start cannot be worked out again from the current water state alone.
const std::vector<OutputID>& AutoOutputs() {
  static const std::vector<OutputID> list = {OutputID::flood_tracking};
  return list;
}

// Exactly the outputs whose columns are chosen among optional grain-group data.
const std::vector<OutputID>& GrainOutputs() {
  // These twelve are the keys of Output2OptionalDataColumns, so an output added to or removed from
  // one place has to be changed in the other as well. Dealing with sediment is not the test:
  // theta_critical, active_layer_thickness and sublayer_elevations stay out because they read
  // fixed columns. Nor is the size: theta has 10 values per cell and d_50 has one, yet both choose
  // among the columns of the four grain groups.
  static const std::vector<OutputID> list = {
      OutputID::active_layer_fractions, OutputID::sublayer_fractions0, OutputID::sublayer_fractions1,
      OutputID::theta,                  OutputID::trsp_capacity,       OutputID::trsp_capacity_abs,
      OutputID::dm_arithmetic,          OutputID::dm_geometric,        OutputID::d_16,
      OutputID::d_50,                   OutputID::d_84,                OutputID::d_90};
  return list;
}

// Holds exactly the six outputs that Output2Set places on the Particle set, whose values are
// counted per particle and not per cell. A new particle output belongs in both places. The vector
// keeps the order written here, with lag_test first, although lag_test is the last row of the
// table above.
const std::vector<OutputID>& LagrangianOutputs() {
  static const std::vector<OutputID> list = {OutputID::lag_test,     OutputID::lag_age,
                                             OutputID::lag_id,       OutputID::lag_cellid,
                                             OutputID::lag_position, OutputID::lag_velocity};
  return list;
}

}  // namespace model
