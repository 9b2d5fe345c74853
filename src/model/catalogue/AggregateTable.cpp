// The 40 aggregates (records of size 0 and type KR_NODATA) and the kernels each one
// stands for. A model built from aggregates holds the sorted union of their kernel lists.
#include "catalogue/Catalogue.h"
#include "catalogue/CatalogueRow.h"

namespace model {

namespace {

// One row supplies both the record and the help text of an aggregate, so the two tables built
// below cannot disagree on which aggregates exist. The fields are positional: identifier, name,
// size, type, help text. Each name repeats the spelling of its enumerator, including
// mor_local_bed_slope, which has no _aggr ending. Row order does not affect lookups, since both
// tables are maps ordered by identifier. A new aggregate needs its identifier, a row here and an
// entry in Aggregate2Kernels. The rows should stay constant-initialised: the tables may be built
// from another file's static initialiser, before dynamic initialisation has reached this file.
const detail::CatalogueRow<AggregateID> rows[] = {
    {AggregateID::hydraulics_aggr, "hydraulics_aggr", 0, KR_NODATA,
     "This Aggregate is the basis and is required for all simulations. A circular dam break simulation is possible,        invoking DT calculation, flux calculation of type 'WALL' and 'SWE', and cell update."},
    {AggregateID::morphology_aggr, "morphology_aggr", 0, KR_NODATA,
     "This Aggregate is the basis for morphological simulations, integrating the Exner equation."},
    {AggregateID::suspended_aggr, "suspended_aggr", 0, KR_NODATA,
     "This Aggregate is the basis for suspended sediment simulations."},
    {AggregateID::turbulence_aggr, "turbulence_aggr", 0, KR_NODATA,
     "This Aggregate is the basis for turbulent simulations."},
    {AggregateID::vegetation_aggr, "vegetation_aggr", 0, KR_NODATA,
     "This Aggregate is the basis for simulations with vegetation."},
    {AggregateID::tracers_aggr, "tracers_aggr", 0, KR_NODATA,
     "This Aggregate is the basis for tracer simulations."},
    {AggregateID::mass_movement_aggr, "mass_movement_aggr", 0, KR_NODATA,
     "This Aggregate is used for bottom elevation changes imposed by mass movement."},
    {AggregateID::hyd_boundary_aggr, "hyd_boundary_aggr", 0, KR_NODATA,
     "This Aggregate is used for hydraulic flux calculation that are neither of type 'WALL' nor 'SWE'.        The specific configuration of these boundaries is defined in the 'HYDRAULICS/BOUNDARY' block of the command file."},
    {AggregateID::hyd_friction_aggr, "hyd_friction_aggr", 0, KR_NODATA,
     "This Aggregate is used for friction in the hydraulic simulation."},
    {AggregateID::hyd_source_aggr, "hyd_source_aggr", 0, KR_NODATA,
     "This Aggregate is used for external hydraulic (mass) sources."},
    {AggregateID::hyd_flood_aggr, "hyd_flood_aggr", 0, KR_NODATA,
     "This Aggregate is used for the tracking of flood variables."},
    {AggregateID::tsunami_boundary_aggr, "tsunami_boundary_aggr", 0, KR_NODATA,
     "This Aggregate is used to for reseting the boundary flux of the tsunami boundary condition."},
    {AggregateID::hyd_nodestring_aggr, "hyd_nodestring_aggr", 0, KR_NODATA,
     "This Aggregate is used for the integrated hydraulic states of nodestrings."},
    {AggregateID::hyd_limit_vel_aggr, "hyd_limit_vel_aggr", 0, KR_NODATA,
     "This Aggregate is used to limit velocities above a threshold to the threshold."},
    {AggregateID::mor_boundary_aggr, "mor_boundary_aggr", 0, KR_NODATA,
     "This Aggregate is used for morphological flux calculation that are neither of type 'WALL' nor 'EXN'.        The specific configuration of these boundaries is defined in the 'MORPHOLOGY/BEDLOAD/BOUNDARY' block of the command file."},
    {AggregateID::sus_boundary_aggr, "sus_boundary_aggr", 0, KR_NODATA,
     "This Aggregate is used for suspended sediment flux calculation that are neither of type 'WALL' nor 'SVT'.        The specific configuration of these boundaries is defined in the 'MORPHOLOGY/SUSLOAD/BOUNDARY' block of the command file."},
    {AggregateID::trb_boundary_aggr, "trb_boundary_aggr", 0, KR_NODATA,
     "This Aggregate is used for turbulent flux calculation that are neither of type 'WALL' nor 'SVT'.        The specific configuration of these boundaries is defined in the 'HYDRAULICS/TURBULENCE/BOUNDARY' block of the command file."},
    {AggregateID::trc_boundary_aggr, "trc_boundary_aggr", 0, KR_NODATA,
     "This Aggregate is used for tracer flux calculation that are neither of type 'WALL' nor 'SVT'.        The specific configuration of these boundaries is defined in the 'TRACERS/BOUNDARY' block of the command file."},
    {AggregateID::mor_direction_curve_aggr, "mor_direction_curve_aggr", 0, KR_NODATA,
     "This Aggregate is used for the effect of local curvature on the bed load direction (Engelund)."},
    {AggregateID::mor_direction_latslope_aggr, "mor_direction_latslope_aggr", 0, KR_NODATA,
     "This Aggregate is used for the effect of the lateral bed slope on the bed load direction (Talmon et al. 1995)."},
    {AggregateID::mor_fixedbed_aggr, "mor_fixedbed_aggr", 0, KR_NODATA,
     "This Aggregate is used to correct morphological fluxes due to fixed bed."},
    {AggregateID::mor_local_bed_slope, "mor_local_bed_slope", 0, KR_NODATA,
     "This Aggregate is used to correct the critical value of the bed load formula (critical Shields stress or velocity) for the local bed slope."},
    {AggregateID::mor_source_aggr, "mor_source_aggr", 0, KR_NODATA,
     "This Aggregate is used for external morphological (mass) sources."},
    {AggregateID::mor_gravtrsp_aggr, "mor_gravtrsp_aggr", 0, KR_NODATA,
     "This Aggregate is used for gravitational transport, such as bank collapse."},
    {AggregateID::mor_gravtrsp_fixbed_aggr, "mor_gravtrsp_fixbed_aggr", 0, KR_NODATA,
     "This Aggregate is used to correct gravitational fluxes due to fixed bed."},
    {AggregateID::mor_shields_aggr, "mor_shields_aggr", 0, KR_NODATA,
     "This Aggregate is used for the non-dimensional bed shear stress (Shields stress)."},
    {AggregateID::mor_mixed_sed_g1_aggr, "mor_mixed_sed_g1_aggr", 0, KR_NODATA,
     "This Aggregate is used to the necessary model data of bedload grain group 1."},
    {AggregateID::mor_mixed_sed_g2_aggr, "mor_mixed_sed_g2_aggr", 0, KR_NODATA,
     "This Aggregate is used to the necessary model data of bedload grain group 2."},
    {AggregateID::mor_mixed_sed_g3_aggr, "mor_mixed_sed_g3_aggr", 0, KR_NODATA,
     "This Aggregate is used to the necessary model data of bedload grain group 3."},
    {AggregateID::mor_mixed_sed_g4_aggr, "mor_mixed_sed_g4_aggr", 0, KR_NODATA,
     "This Aggregate is used to the necessary model data of bedload grain group 4."},
    {AggregateID::mor_nodestring_aggr, "mor_nodestring_aggr", 0, KR_NODATA,
     "This Aggregate is used for the integrated morphological states of nodestrings."},
    {AggregateID::sus_source_aggr, "sus_source_aggr", 0, KR_NODATA,
     "This Aggregate is used for external suspended load (mass) sources."},
    {AggregateID::trb_source_aggr, "trb_source_aggr", 0, KR_NODATA,
     "This Aggregate is used for external turbulent sources."},
    {AggregateID::trc_source_aggr, "trc_source_aggr", 0, KR_NODATA,
     "This Aggregate is used for external tracer sources."},
    {AggregateID::temperature_aggr, "temperature_aggr", 0, KR_NODATA,
     "This Aggregate is the basis for water temperature simulations."},
    {AggregateID::tmp_boundary_aggr, "tmp_boundary_aggr", 0, KR_NODATA,
     "This Aggregate is used for temperature flux calculation that are neither of type 'WALL' nor internal.        The specific configuration of these boundaries is defined in the 'TEMPERATURE/BOUNDARY' block of the command file."},
    {AggregateID::tmp_source_aggr, "tmp_source_aggr", 0, KR_NODATA,
     "This Aggregate is used for external thermal fluxes."},
    {AggregateID::tmp_diffusion_aggr, "tmp_diffusion_aggr", 0, KR_NODATA,
     "This Aggregate is used for the temperature diffusion terms by a relaxation technique."},
    {AggregateID::lagrangian_aggr, "lagrangian_aggr", 0, KR_NODATA,
     "This Aggregate is the basis for Lagrangian particle simulations."},
    {AggregateID::lag_boundary_aggr, "lag_boundary_aggr", 0, KR_NODATA,
     "This Aggregate is used for particle flux calculation that are neither of type 'WALL' nor 'SVT'.        The specific configuration of these boundaries is defined in the 'LAGRANGIAN/BOUNDARY' block of the command file."},
};

}  // namespace

// Gives the record of each aggregate by identifier, built from the rows above on the first call.
// The size of 0 and the type KR_NODATA say that an aggregate has no values of its own; what it
// contributes to a model is found through Aggregate2Kernels instead.
const PropsTable<AggregateID>& AggregateProps() {
  // A function-local static is initialised exactly once, even when several threads make the first
  // call together: the others wait until it is complete. If building it throws, the next call
  // tries again.
  static const PropsTable<AggregateID> table = detail::propsOf(rows);
  // The reference stays valid until static objects are destroyed at exit, so callers can keep it
  // without copying. Being const, the map offers at() and find() but not operator[], so a lookup
  // cannot insert an empty record for an unknown identifier.
  return table;
}

// Gives the help text by the same identifiers as AggregateProps, from the same rows. The two maps
// are built independently, each on its own first call, so a program that never asks for help texts
// does not build this one, and neither function has to be called before the other.
const DescriptionTable<AggregateID>& AggregateDescription() {
  // Takes the whole array by name, so a row added above is picked up here and in AggregateProps
  // without a count to update.
  static const DescriptionTable<AggregateID> table = detail::descriptionsOf(rows);
  return table;
}

// Expands an aggregate into its kernels. Lists overlap, so a caller must merge them as a set and
// not simply append them: hydraulics_aggr has 5 entries and morphology_aggr has 6, but both name
// Update, which leaves 10 distinct kernels. Likewise suspended_aggr, turbulence_aggr and
// tracers_aggr have 7, 8 and 6 entries, of which 5 are common to all three, so together they give
// 11 kernels and not 21. Position in a list is no execution order: mor_fixedbed_aggr names
// MorFixBedCorrection before MorFixBedCorrectionInit, and the sorting of the union discards the
// order anyway.
const std::map<AggregateID, std::vector<KernelID>>& Aggregate2Kernels() {
  // Related aggregates follow a pattern that a new one should keep. The source aggregates name
  // CellDataInterpolation and CellDataModification before their own kernel; the boundary
  // aggregates name EdgeDataInterpolation and EdgeDataModification, and all but lag_boundary_aggr
  // also a NodeString state kernel, the Mor one for mor_boundary_aggr and the Hyd one for the
  // rest. Repeating shared kernels lets an aggregate be chosen without relying on another to bring
  // them. It also means that removing a kernel from one list does not remove it from a model whose
  // other aggregates name it: EdgeDataInterpolation stays as long as any boundary aggregate is
  // present.
  static const std::map<AggregateID, std::vector<KernelID>> table = {
      {AggregateID::hydraulics_aggr, {KernelID::InitCellHydFeatures, KernelID::TimeStepCalculation, KernelID::HydWallBFluxes, KernelID::HydInternalFluxes, KernelID::Update}},
      {AggregateID::morphology_aggr, {KernelID::InitCellMorFeatures, KernelID::MorWallBFluxes, KernelID::MorBedloadTransport, KernelID::MorInternalFluxes, KernelID::MorCalcCritShields, KernelID::Update}},
      {AggregateID::suspended_aggr, {KernelID::InitCellSclFeatures, KernelID::ScalarStepCalculation, KernelID::SclWallBFluxes, KernelID::SclInternalFluxes, KernelID::SusDiffTensors, KernelID::SusDepSusp, KernelID::ScalarUpdate}},
      {AggregateID::turbulence_aggr, {KernelID::InitCellSclFeatures, KernelID::ScalarStepCalculation, KernelID::SclWallBFluxes, KernelID::SclInternalFluxes, KernelID::ReyInternalFluxes, KernelID::TrbDiffTensors, KernelID::TrbProDiss, KernelID::ScalarUpdate}},
      {AggregateID::vegetation_aggr, {KernelID::InitCellVegFeatures, KernelID::VegFeedbacks}},
      {AggregateID::tracers_aggr, {KernelID::InitCellSclFeatures, KernelID::ScalarStepCalculation, KernelID::SclWallBFluxes, KernelID::SclInternalFluxes, KernelID::TrcDiffTensors, KernelID::ScalarUpdate}},
      {AggregateID::mass_movement_aggr, {KernelID::MassMovUpdate}},
      {AggregateID::hyd_boundary_aggr, {KernelID::NodeStringHydStateCalc, KernelID::EdgeDataInterpolation, KernelID::EdgeDataModification, KernelID::HydBoundaryFluxes}},
      {AggregateID::hyd_friction_aggr, {KernelID::InitFrictionFeatures, KernelID::HydFriction}},
      {AggregateID::hyd_source_aggr, {KernelID::CellDataInterpolation, KernelID::CellDataModification, KernelID::HydSource}},
      {AggregateID::hyd_flood_aggr, {KernelID::InitHydFlood, KernelID::HydFlood}},
      {AggregateID::tsunami_boundary_aggr, {KernelID::TsunamiBC}},
      {AggregateID::hyd_nodestring_aggr, {KernelID::NodeStringHydStateCalc}},
      {AggregateID::hyd_limit_vel_aggr, {KernelID::HydLimitVel}},
      {AggregateID::mor_boundary_aggr, {KernelID::NodeStringMorStateCalc, KernelID::EdgeDataInterpolation, KernelID::EdgeDataModification, KernelID::MorBoundaryFluxes}},
      {AggregateID::sus_boundary_aggr, {KernelID::NodeStringHydStateCalc, KernelID::EdgeDataInterpolation, KernelID::EdgeDataModification, KernelID::SusBoundaryFluxes}},
      {AggregateID::trb_boundary_aggr, {KernelID::NodeStringHydStateCalc, KernelID::EdgeDataInterpolation, KernelID::EdgeDataModification, KernelID::TrbBoundaryFluxes}},
      {AggregateID::trc_boundary_aggr, {KernelID::NodeStringHydStateCalc, KernelID::EdgeDataInterpolation, KernelID::EdgeDataModification, KernelID::TrcBoundaryFluxes}},
      {AggregateID::mor_direction_curve_aggr, {KernelID::CalCCurvature}},
      {AggregateID::mor_direction_latslope_aggr, {KernelID::CalcBedGradient}},
      {AggregateID::mor_fixedbed_aggr, {KernelID::MorBedloadTransport, KernelID::MorInternalFluxes, KernelID::MorFixBedCorrection, KernelID::MorFixBedCorrectionInit, KernelID::MorFixBedCorrectionApply, KernelID::MorFixBedCorrectionMax}},
      {AggregateID::mor_local_bed_slope, {KernelID::LocalBedSlope, KernelID::CalcBedGradient}},
      {AggregateID::mor_source_aggr, {KernelID::CellDataInterpolation, KernelID::CellDataModification, KernelID::MorSource}},
      {AggregateID::mor_gravtrsp_aggr, {KernelID::MorGravTrspCalc, KernelID::MorGravTrspUpdate, KernelID::MorGravTrspReset}},
      {AggregateID::mor_gravtrsp_fixbed_aggr, {KernelID::MorGravTrspFixBed, KernelID::MorFixBedCorrectionInit, KernelID::MorFixBedCorrectionApply, KernelID::MorFixBedCorrectionMax}},
      {AggregateID::mor_shields_aggr, {KernelID::MorCalcShields}},
      {AggregateID::mor_mixed_sed_g1_aggr, {KernelID::MorMixedSedGroup1}},
      {AggregateID::mor_mixed_sed_g2_aggr, {KernelID::MorMixedSedGroup2}},
      {AggregateID::mor_mixed_sed_g3_aggr, {KernelID::MorMixedSedGroup3}},
      {AggregateID::mor_mixed_sed_g4_aggr, {KernelID::MorMixedSedGroup4}},
      {AggregateID::mor_nodestring_aggr, {KernelID::NodeStringMorStateCalc}},
      {AggregateID::sus_source_aggr, {KernelID::CellDataInterpolation, KernelID::CellDataModification, KernelID::SusSource}},
      {AggregateID::trb_source_aggr, {KernelID::CellDataInterpolation, KernelID::CellDataModification, KernelID::TrbSource}},
      {AggregateID::trc_source_aggr, {KernelID::CellDataInterpolation, KernelID::CellDataModification, KernelID::TrcSource}},
      {AggregateID::temperature_aggr, {KernelID::TmpWallBFluxes, KernelID::TmpInternalFluxes, KernelID::TmpTimeStepCalculation, KernelID::TemperatureUpdate}},
      {AggregateID::tmp_boundary_aggr, {KernelID::NodeStringHydStateCalc, KernelID::EdgeDataInterpolation, KernelID::EdgeDataModification, KernelID::HydBoundaryFluxes, KernelID::TmpBoundaryFluxes}},
      {AggregateID::tmp_source_aggr, {KernelID::CellDataInterpolation, KernelID::CellDataModification, KernelID::TmpSource}},
      {AggregateID::tmp_diffusion_aggr, {KernelID::InitCellTmpFeatures, KernelID::TmpDiffusionRelax}},
      {AggregateID::lagrangian_aggr, {KernelID::LagrangianLocate, KernelID::LagrangianTransport, KernelID::LagrangianTimestep, KernelID::LagrangianSynchronize, KernelID::LagrangianSorting, KernelID::LagrangianShifting}},
      {AggregateID::lag_boundary_aggr, {KernelID::EdgeDataInterpolation, KernelID::EdgeDataModification, KernelID::LagBoundaryFluxes, KernelID::LagBoundaryFluxCount}},
  };
  // The keys are the same 40 identifiers as in the rows above, but nothing in this function
  // compares the two, so they have to be kept in step by hand. An aggregate with a row and no
  // entry here would have a name and a help text, yet at() would throw std::out_of_range when its
  // kernels are looked up. A key entered twice would keep just one of its lists, without an error.
  return table;
}

}  // namespace model
