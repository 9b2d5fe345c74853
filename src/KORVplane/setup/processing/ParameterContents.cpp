// The model parameters that come straight from the command file: one row per parameter with
// its content, command-file path, default and how the value is read (SetupTables.h), and the
// one process function that serves them all. Parameters computed from several entries (grain
// classes, turbulence constants) have their own files.
#include "ParameterStore.h"
#include "SetupTables.h"

#include "IContent.h"
#include "KorvException.h"
#include "dataio/ICommandFileReader.h"
#include "kernels/hydraulics/TimeStep.h"
#include "model/ModelContracts.h"
#include "text/PlausibleValues.h"

#include <cmath>
#include <iostream>
#include <map>

namespace setup {

namespace {

using P = model::ParameterID;
using Kind = ParameterContentRow::Kind;

// These are macros because only string literals join by standing side by side: HYD "PARAMETER/CFL"
// becomes "SETUP/KORVHPC/KORVPLANE_2D/HYDRAULICS/PARAMETER/CFL" at compile time, a pointer that
// stays valid for the whole run. Each prefix ends in a slash, so what follows must not begin with
// one.
#define PHYS "SETUP/KORVHPC/PHYSICAL_PROPERTIES/"
#define PLANE "SETUP/KORVHPC/KORVPLANE_2D/"
#define HYD PLANE "HYDRAULICS/"
#define TURB HYD "TURBULENCE/"
#define MOR PLANE "MORPHOLOGY/"
#define BEDLOAD MOR "BEDLOAD/"
#define GRAV MOR "GRAVITATIONAL_TRANSPORT/"
#define SUS MOR "SUSLOAD/PARAMETER/"
#define TEMP PLANE "TEMPERATURE/"
#define VEG PLANE "VEGETATION/PARAMETER/"
#define TRC PLANE "TRACERS/PARAMETER/"

// The start parameters of the modules, each with the block that configures its module. Without
// that block the start is `notConfigured`: no activity flag of the kernels ever turns on, so no
// loop attaches the module's data, which such a model lacks.
const std::map<std::int32_t, const char*> moduleStartBlocks = {
    {257, MOR "SUSLOAD"},   {264, HYD "TURBULENCE"},        {265, PLANE "TEMPERATURE"},
    {297, PLANE "TRACERS"}, {298, PLANE "LAGRANGIAN"},
};
// The rows of these five starts default to 0.0, so without this value a module whose block is
// absent would seem to start at time zero.
constexpr double notConfigured = 1e12;

// A function, not a global: the rows are built during static initialisation of other files.
std::vector<std::pair<const char*, std::int32_t>> onOff() { return {{"on", 1}, {"off", 0}}; }

}  // namespace

// The table is built on the first call, whichever file's initialisation makes it, and is const
// afterwards, so references and pointers to its rows stay valid.
const std::vector<ParameterContentRow>& parameterContentRows() {
  // The numeric default is ignored by the kinds Keyword, which falls back on the default keyword,
  // and Presence, which has no default. Two rows may read one path: "k_epsilon" at closure_model
  // gives 2 for content 258 and 1 for content 261. An empty path means that the command file has
  // no entry and the default is stored.
  static const std::vector<ParameterContentRow> rows = {
      {211, P::CFLnumber, Kind::Real, HYD "PARAMETER/CFL", 0.9},
      {212, P::DTmax, Kind::Real, HYD "PARAMETER/max_time_step", 100.0},
      {213, P::MinWaterDepth, Kind::Real, HYD "PARAMETER/minimum_water_depth", 0.01},
      {214, P::MaxVelocity, Kind::Real, HYD "PARAMETER/max_velocity", 100.0},
      {215, P::Gravity, Kind::Real, PHYS "gravity", 9.81},
      {216, P::FrictionOn, Kind::Presence, HYD "FRICTION", 0},
      {217, P::FrictionType, Kind::Keyword, HYD "FRICTION/type", 0,
       {{"manning", 1}, {"strickler", 2}, {"chezy", 3}, {"bezzola", 4}}, "manning"},
      {218, P::FluidDensity, Kind::Real, HYD "PARAMETER/fluid_density", 1000.0},
      {219, P::FluidViscosity, Kind::Real, HYD "PARAMETER/fluid_viscosity", 1e-6},
      {220, P::SafeMode, Kind::Keyword, HYD "PARAMETER/safe_mode", 0, onOff(), "on"},
      {221, P::BedPorosity, Kind::Real, MOR "PARAMETER/sediment_porosity", 0.4},
      {222, P::SedimentDensity, Kind::Real, MOR "PARAMETER/sediment_density", 2650.0},
      {223, P::MorphStart, Kind::Real, MOR "PARAMETER/morphodynamic_start", 0.0},
      {224, P::BedGradientType, Kind::Keyword, MOR "PARAMETER/bed_gradient_type", 0,
       {{"secondary_mesh", 1}, {"area_weighted", 2}}, "secondary_mesh"},
      {225, P::BedloadFluxType, Kind::Keyword, MOR "PARAMETER/morphodynamic_solver", 0,
       {{"HLLC", model::morphology::HllBedloadSolver}, {"Upwind", model::morphology::UpwindBedloadSolver}}, "HLLC"},
      {226, P::BedloadUpwindFactor, Kind::Real, MOR "PARAMETER/upwind_factor", 0.7},
      {227, P::ActiveLayerType, Kind::Keyword, MOR "PARAMETER/ACTIVE_LAYER/active_layer_type", 0,
       {{"constant", model::morphology::ConstantThickness}, {"d90", model::morphology::GrainSizeMultiple}}, "constant"},
      {228, P::ActiveLayerFactor, Kind::Real, MOR "PARAMETER/ACTIVE_LAYER/active_layer_factor", 2.0},
      {229, P::ActiveLayerThickness, Kind::Real, MOR "PARAMETER/ACTIVE_LAYER/active_layer_thickness", 0.1},
      {230, P::MaxSublayerThickness, Kind::Real, "", 1.0},
      {231, P::BedloadType, Kind::Keyword, BEDLOAD "FORMULA/type", 0,
       {{"MPM", 1}, {"MPM_like", 2}, {"GRASS_like", 3}, {"engelundhansen", 4}, {"smartjaeggi", 5},
        {"MPM_multi", 6}, {"hunzikerjaeggi", 7}, {"wilcockcrowe", 8}},
       "MPM"},
      {232, P::BedloadFactor, Kind::Real, BEDLOAD "FORMULA/factor", 1.0},
      {233, P::BedloadCoeff, Kind::Real, BEDLOAD "FORMULA/coefficient", 8.0},
      {234, P::BedloadExpon, Kind::Real, BEDLOAD "FORMULA/exponent", 1.5},
      {235, P::ThetaCriticalType, Kind::Keyword, BEDLOAD "FORMULA/theta_critical_approach", 0,
       {{"yalin", 1}, {"constant", 2}}, "constant"},
      {236, P::ThetaCritical, Kind::Real, BEDLOAD "FORMULA/critical_value", 0.047},
      {237, P::MinThetaCritical, Kind::Real, BEDLOAD "FORMULA/min_critical_value", 0.02},
      {238, P::BedloadLatSlopeFact, Kind::Real, BEDLOAD "DIRECTION/LATERAL_SLOPE/factor", 1.5},
      {239, P::BedloadLatSlopeExp, Kind::Real, BEDLOAD "DIRECTION/LATERAL_SLOPE/exponent", 0.5},
      {240, P::BedloadCurvature, Kind::Real, BEDLOAD "DIRECTION/CURVATURE/factor", 7.0},
      {241, P::BedloadInts, Kind::Presence, BEDLOAD "DIRECTION/LATERAL_SLOPE", 0, {}, "",
       BEDLOAD "DIRECTION/CURVATURE"},
      {242, P::ReposeAngle, Kind::Radians, MOR "INCIPIENT_MOTION/repose_angle", 30.0},
      {243, P::IncipientMotType, Kind::Keyword, MOR "INCIPIENT_MOTION/type_bed", 0,
       {{"van_rijn", 1}, {"chen_et_al", 2}}, "van_rijn"},
      {244, P::CritcalAngleDry, Kind::TanDegrees, GRAV "critical_angle_dry", 40.0},
      {245, P::CritcalAngleWet, Kind::TanDegrees, GRAV "critical_angle_wet", 25.0},
      {246, P::GravTrspUpdateTime, Kind::Real, GRAV "update_time", 0.0},
      {247, P::GravTrspDzMin, Kind::Real, GRAV "min_bed_change", 0.001},
      {248, P::GravTrspDzDtMax, Kind::Real, GRAV "max_bed_change_rate", 1.0},
      {249, P::FixBedOn, Kind::Presence, MOR "BEDMATERIAL/FIXED_BED", 0},
      {250, P::FixBedAccuracy, Kind::Real, MOR "BEDMATERIAL/PARAMETER/correction_accuracy", 0.001},
      {251, P::FixBedMaxIter, Kind::Integer, MOR "BEDMATERIAL/PARAMETER/max_iteration", 10},
      {252, P::FricSuspOn, Kind::Presence, MOR "SUSLOAD/SHEAR_PARTITION", 0},
      {253, P::SusloadDiffusion, Kind::Presence, SUS "suspended_diffusivity_l", 0},
      {254, P::SusloadRelaxPar, Kind::Real, SUS "suspended_relax_par", 0.1},
      {255, P::SusloadBgdDiff, Kind::Pairs, SUS "suspended_diffusivity_l", 0.0, {}, "", SUS "suspended_diffusivity_t"},
      {256, P::SusloadTrbDiff, Kind::Pairs, SUS "suspended_turb_coef_l", 0.0, {}, "", SUS "suspended_turb_coef_t"},
      {257, P::SusloadStart, Kind::Real, MOR "PARAMETER/morphodynamic_start", 0.0},
      {258, P::NumTurbul, Kind::Keyword, TURB "REYNOLDS_STRESS/closure_model", 0,
       {{"k_epsilon", 2}, {"asm", 2}, {"mix_length", 0}, {"constant", 0}}, "constant"},
      {259, P::TurbulDiffusion, Kind::Keyword, TURB "PARAMETER/turbulence_diffusion", 0, onOff(), "on"},
      {260, P::TurbulFrictionSrc, Kind::Keyword, TURB "PARAMETER/turbulence_friction", 0, onOff(), "on"},
      {261, P::TurbulClosure, Kind::Keyword, TURB "REYNOLDS_STRESS/closure_model", 0,
       {{"k_epsilon", 1}, {"asm", 2}, {"mix_length", 3}, {"constant", 4}}, "constant"},
      {262, P::TurbulRelaxPar, Kind::Real, TURB "PARAMETER/turbulence_relax_par", 0.1},
      {264, P::TurbulStart, Kind::Real, TURB "PARAMETER/turbulence_start", 0.0},
      {265, P::TemperatureStart, Kind::Real, TEMP "PARAMETER/temperature_start", 0.0},
      {266, P::TemperatureSrcDT, Kind::Real, TEMP "PARAMETER/source_update_time", 0.0},
      {267, P::FluidSpecHeat, Kind::Real, TEMP "PARAMETER/fluid_specific_heat", 4186.0},
      {268, P::BedThermalCoeff, Kind::Real, TEMP "PARAMETER/bed_thermal_conductivity", 1.5},
      {269, P::FrictionHeatFact, Kind::Real, TEMP "PARAMETER/friction_heating_factor", 0.0},
      {272, P::InvBedThermalL, Kind::Inverse, TEMP "PARAMETER/bed_thermal_thickness", 1.0},
      {273, P::Epsilon, Kind::Real, TEMP "DIFFUSION/maximum_relaxation_parameter", 0.1},
      {275, P::TmpDiffusionType, Kind::Keyword, TEMP "DIFFUSION/diffusion_type", 0,
       {{"none", 0}, {"constant", 1}, {"dynamic", 2}}, "none"},
      {276, P::MolecularDiffu, Kind::Real, TEMP "DIFFUSION/molecular_diffusion", 1e-9},
      {277, P::LongDiffCoeff, Kind::Real, TEMP "DIFFUSION/longitudinal_diffusion_coeff", 0.0},
      {278, P::TransDiffCoeff, Kind::Real, TEMP "DIFFUSION/transversal_diffusion_coeff", 0.0},
      {279, P::VegStrickler, Kind::Real, VEG "veg_strickler_fact", 0.0},
      {280, P::VegetationOn, Kind::Presence, PLANE "VEGETATION", 0},
      {281, P::VegThetaCritical, Kind::Real, VEG "veg_theta_critical_fact", 0.0},
      {282, P::VegUprootingFact, Kind::Real, VEG "uprooting_factor", 1.0},
      {283, P::VegBurialFactor, Kind::Real, VEG "burial_factor", 1.0},
      {284, P::VegHeightFact, Kind::Real, VEG "plant_height_fact", 0.0},
      {290, P::VegHeightExp, Kind::Real, VEG "plant_height_exp", 0.0},
      {291, P::NumTracers, Kind::Integer, TRC "num_tracers", 1},
      {292, P::TracerDiffusion, Kind::Presence, TRC "tracer_diffusivity_l", 0},
      {293, P::TracerRelaxPar, Kind::Real, TRC "tracer_relax_par", 0.1},
      {294, P::TracerDensity, Kind::List, "", 1.0},
      {295, P::TracerBgdDiff, Kind::Pairs, TRC "tracer_diffusivity_l", 0.0, {}, "", TRC "tracer_diffusivity_t"},
      {296, P::TracerTrbDiff, Kind::Pairs, TRC "tracer_turb_coef_l", 0.0, {}, "", TRC "tracer_turb_coef_t"},
      {297, P::TracerStart, Kind::Real, TRC "tracers_start", 0.0},
      {298, P::LagrangianStart, Kind::Real, PLANE "LAGRANGIAN/PARAMETER/lagrangian_start", 0.0},
  };
  return rows;
}

namespace {

// The lookup throws std::out_of_range for a content number without a row. parameterPart registers
// readParameter under the numbers of the rows alone, so its calls find theirs.
const ParameterContentRow& rowOf(std::int32_t content) {
  static const std::map<std::int32_t, const ParameterContentRow*> index = [] {
    std::map<std::int32_t, const ParameterContentRow*> byContent;
    // Content numbers must be unique: a second row with the same number would silently replace the
    // first one here.
    for (const ParameterContentRow& row : parameterContentRows()) byContent[row.content] = &row;
    return byContent;
  }();
  return *index.at(content);
}

// An empty path counts as absent without asking the reader. The path must not be null, since its
// first character is read.
bool exists(api::ICommandFileReader* reader, const char* path) {
  return *path != '\0' && reader->existAll({path});
}

// The code of the keyword at the row's path; a text that is no keyword is refused.
std::int32_t keywordCode(const ParameterContentRow& row, api::ICommandFileReader* reader, bool& valid) {
  // An absent entry yields the row's default keyword, which then passes through the same search,
  // so the default must itself be one of the row's keywords.
  const std::string text = reader->getString(row.path, std::string(row.defaultKeyword));
  // The comparison is exact, including case: "hllc" does not match "HLLC".
  for (const auto& [keyword, code] : row.keywords)
    if (text == keyword) return code;
  std::string allowed;
  for (const auto& [keyword, code] : row.keywords) allowed += std::string(allowed.empty() ? "" : ", ") + keyword;
  std::cerr << " -> " << row.path << ": '" << text << "' is not one of " << allowed << "." << std::endl;
  // The 0 returned below is no error code, since "off", "none" and "mix_length" also have the code
  // 0. The caller learns of the refusal from this flag alone.
  valid = false;
  return 0;
}

// The physical constants, by the rule both setups share (text/PlausibleValues.h), whether or not
// a formula of the model uses them (the viscosity enters only the sediment, particle and
// turbulence formulas), as the multi-domain command file's checks judge theirs: far outside their
// plausible range no run can be made, refused; outside their common values warned, once.
bool judgePhysicalConstants(const api::ICommandFileReader& reader) {
  using korv::text::PhysicalConstant;
  // Keyed by parameter, so that path and default come from the table row and the value judged is
  // the one readParameter would read.
  const std::map<model::ParameterID, PhysicalConstant> constants = {
      {P::Gravity, PhysicalConstant::gravity},
      {P::FluidViscosity, PhysicalConstant::viscosity},
      {P::FluidDensity, PhysicalConstant::density}};
  // The loop goes on after a fault, so one run reports every constant that is out of range.
  bool sound = true;
  for (const ParameterContentRow& row : parameterContentRows()) {
    const auto constant = constants.find(row.parameter);
    if (constant == constants.end()) continue;
    // With no entry in the command file the default is judged, by the same rule.
    const double value = reader.getDouble(row.path, row.defaultValue);
    // The order matters: a refused value is reported once as a fault and does not also draw the
    // warning about uncommon values.
    if (const auto fault = korv::text::implausibleConstant(constant->second, value, row.path)) {
      std::cerr << " -> " << *fault << std::endl;
      sound = false;
    } else if (korv::text::isUncommon(constant->second, value)) {
      const korv::text::ConstantRange& range = korv::text::rangeOf(constant->second);
      std::cout << " -> WARNING: " << row.path << " = " << value << " " << range.unit << ": the " << range.name
                << " lies outside its common values (" << range.commonLowest << " to " << range.commonHighest << " "
                << range.unit << "; water on Earth: " << range.usual << " " << range.unit << "). Is the value meant?"
                << std::endl;
    }
  }
  return sound;
}

// The sediment's density and the bed load's factor and coefficient: beyond what rivers have, the
// same bounds as the multi-domain command file's.
void refuseImplausibleSediment(const ParameterContentRow& row, double value, api::ICommandFileReader* reader,
                               bool& valid) {
  // Stays empty for every parameter but the three tested below, so for the other rows this
  // function does nothing.
  std::optional<std::string> fault;
  // The sediment density is judged together with the fluid density, which is read again from the
  // command file because this call only has its own row. Path and default must stay equal to those
  // of the FluidDensity row, or the check would use another density than the model.
  if (row.parameter == P::SedimentDensity)
    fault = korv::text::implausibleSedimentDensity(value, reader->getDouble(HYD "PARAMETER/fluid_density", 1000.0),
                                                   row.path);
  else if (row.parameter == P::BedloadFactor || row.parameter == P::BedloadCoeff)
    fault = korv::text::implausibleBedloadCoefficient(value, row.parameter == P::BedloadCoeff, row.path);
  if (!fault) return;
  std::cerr << " -> " << *fault << std::endl;
  valid = false;
}

// An absent entry gives an empty list, with which fillSlots changes nothing and the defaults stay.
std::vector<double> listAt(api::ICommandFileReader* reader, const char* path) {
  if (!exists(reader, path)) return {};
  return reader->getDoubleVector(path, std::vector<double>{});
}

// Fills slots from the lists; a list longer than the parameter is refused.
void fillSlots(std::vector<double>& slots, const std::vector<double>& values, std::size_t stride, std::size_t offset,
               const char* path, bool& valid) {
  for (std::size_t i = 0; i < values.size(); ++i) {
    // With stride 2, offset 0 fills slots 0, 2, 4 and offset 1 fills slots 1, 3, 5, so two lists
    // interleave without overwriting each other.
    const std::size_t slot = i * stride + offset;
    // With 4 slots and stride 2 a third value would go to slot 4, past the end; the message then
    // says at most 2 values, found 3. A shorter list is accepted and leaves the remaining slots at
    // their default.
    if (slot >= slots.size()) {
      std::cerr << " -> " << path << ": at most " << slots.size() / stride << " values, found " << values.size()
                << "." << std::endl;
      valid = false;
      return;
    }
    slots[slot] = values[i];
  }
}

// Serves all rows: it finds the row by the content's number, reads the value as the row's kind
// demands, checks it and stores it only when `write` is set. Without `write` the same reading and
// checking still runs, so faults show up before anything is stored.
void readParameter(api::IContent* const& content, api::ICommandFileReader* const& reader, bool& valid,
                   const bool& write) {
  const ParameterContentRow& row = rowOf(content->getID());
  // The content must have at least one slot, as slot 0 is used below whatever the kind, and two
  // for a Presence row with a second path.
  const std::size_t size = content->getSize();
  // Every slot starts at the default, which is what List and Pairs rely on when their lists are
  // absent or short.
  std::vector<double> slots(size, row.defaultValue);
  switch (row.kind) {
    case Kind::Real:
      // A row without a path, such as MaxSublayerThickness, takes its default without asking the
      // reader.
      slots[0] = *row.path ? reader->getDouble(row.path, row.defaultValue) : row.defaultValue;
      break;
    case Kind::TanDegrees:
      // Both the entry and the default are in degrees, the stored value is the tangent: 40 becomes
      // about 0.839.
      slots[0] = std::tan(reader->getDouble(row.path, row.defaultValue) * M_PI / 180.0);
      break;
    case Kind::Radians:
      // Degrees again, stored in radians: the default of 30 becomes about 0.5236.
      slots[0] = reader->getDouble(row.path, row.defaultValue) * M_PI / 180.0;
      break;
    case Kind::Inverse: {
      const double value = reader->getDouble(row.path, row.defaultValue);
      if (value == 0.0) {
        std::cerr << " -> " << row.path << ": must not be 0." << std::endl;
        valid = false;
      }
      // A thickness of 0.5 is stored as 2. For the refused 0 a plain 0 stands in, so that no
      // infinity arises while the checks go on.
      slots[0] = value == 0.0 ? 0.0 : 1.0 / value;
      break;
    }
    case Kind::Integer:
      slots[0] = reader->getInt(row.path, static_cast<std::int32_t>(row.defaultValue));
      break;
    case Kind::Presence:
      // Only the existence of the entry counts, not its content. SusloadDiffusion thus tests the
      // same path whose values SusloadBgdDiff reads.
      slots[0] = exists(reader, row.path) ? 1 : 0;
      // Only BedloadInts has a second path among the Presence rows: slot 0 tells of the lateral
      // slope, slot 1 of the curvature.
      if (*row.secondPath) slots[1] = exists(reader, row.secondPath) ? 1 : 0;
      break;
    case Kind::Keyword:
      slots[0] = keywordCode(row, reader, valid);
      break;
    case Kind::List:
      // The one List row, TracerDensity, has an empty path, so every tracer slot keeps 1.0.
      fillSlots(slots, listAt(reader, row.path), 1, 0, row.path, valid);
      break;
    case Kind::Pairs:
      // The lists 0.1, 0.2 and 0.01, 0.02 end up as 0.1, 0.01, 0.2, 0.02. Each list may be absent
      // on its own.
      fillSlots(slots, listAt(reader, row.path), 2, 0, row.path, valid);
      fillSlots(slots, listAt(reader, row.secondPath), 2, 1, row.secondPath, valid);
      break;
  }
  refuseImplausibleSediment(row, slots[0], reader, valid);
  const auto module = moduleStartBlocks.find(content->getID());
  // This must follow the switch, as it overrides even a start that was read: SusloadStart shares
  // its path with MorphStart, so it can have a value although the SUSLOAD block is absent.
  if (module != moduleStartBlocks.end() && !exists(reader, module->second)) slots[0] = notConfigured;
  // Checks that can refuse a value belong above this line, so that they also run when nothing is
  // written.
  if (!write) return;
  // Placed after the return so that a pass without writing does not print it too. It speaks only
  // of a number given in the command file, and the value is stored unchanged.
  if (row.parameter == P::CFLnumber && exists(reader, row.path) && slots[0] > kernels::stableCourantNumber<double>) {
    std::cout << " -> WARNING: " << row.path << " is " << slots[0] << ": the time step is taken at the Courant number "
              << kernels::stableCourantNumber<double>
              << ", the largest at which the explicit scheme stays stable on triangles." << std::endl;
  }
  storeSlots(content, slots);
}

ContentCatalogue parameterPart() {
  ContentCatalogue part;
  // All rows share one function, which tells them apart by the content's number.
  for (const ParameterContentRow& row : parameterContentRows()) part.processFunctions[row.content] = readParameter;
  part.commandChecks["physical constants"] = judgePhysicalConstants;
  return part;
}

// Constructed during static initialisation, which is why the table is reached through a function
// and not through a global.
const ContentRegistration registration("model parameters", parameterPart);

}  // namespace

}  // namespace setup
