// The execution plan of every kernel that does not simply run every step: one row per kernel
// with the rule that sets its start offset, interval and end offset, and the one process
// function that applies the rules. Kernels without a row (the hydraulic core: time step, fluxes,
// update, friction, boundaries, sources, and the data-series kernels) keep the default plan of
// the processor: every step from the start to the end.
//
// Rules:
//   Once       due once, at the start of the run (also when the run starts later than 0)
//   EveryStep  every step from the start parameter on (0 when the row names none)
//   Interval   as EveryStep, but at most once per interval: a slot of a parameter content or a
//              command-file path (0 or absent: every step)
//   Never      never due on its own: another kernel's launch runs it (the particle driver runs
//              the locate, the particle time step, the sort and the shift)
// The start of a module's kernels is the module's start parameter, a parent content. The
// kernels shared by the scalar modules (suspended load, turbulence, tracers) start with the
// earliest of the modules in the model: their start parameters are optional parents, linked
// only when the module is present.
#include "SetupTables.h"

#include "IContent.h"
#include "dataio/ICommandFileReader.h"
#include "model/ModelContracts.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace setup {

namespace {

using K = model::KernelID;

enum class Rule { Once, EveryStep, Interval, Never };

constexpr std::int32_t NoContent = -1;

struct PlanRow {
  K kernel;
  std::int32_t content;
  Rule rule;
  std::vector<std::int32_t> starts;   // the earliest of those among the parents; none: 0
  std::int32_t intervalContent = NoContent;
  const char* intervalPath = "";
  std::uint32_t intervalSlot = 0;  // of intervalContent
};

const std::vector<std::int32_t> scalarStarts = {model::SuspendedLoadStart, model::TurbulenceStart, model::TracerStart};

const std::vector<PlanRow>& planRows() {
  static const std::vector<PlanRow> rows = {
      {K::InitCellHydFeatures, 325, Rule::Once, {}},
      {K::InitCellMorFeatures, 326, Rule::Once, {}},
      {K::InitCellVegFeatures, 327, Rule::Once, {}},
      {K::InitCellSclFeatures, 328, Rule::Once, {}},
      {K::InitFrictionFeatures, 329, Rule::Once, {}},
      {K::InitHydFlood, 330, Rule::Once, {}},
      {K::InitCellTmpFeatures, 331, Rule::Once, {}},
      {K::TrcDiffTensors, 332, Rule::EveryStep, {model::TracerStart}},
      {K::TrbDiffTensors, 333, Rule::EveryStep, {model::TurbulenceStart}},
      {K::SusDiffTensors, 334, Rule::EveryStep, {model::SuspendedLoadStart}},
      {K::TmpTimeStepCalculation, 335, Rule::EveryStep, {model::TemperatureStart}},
      {K::ScalarStepCalculation, 336, Rule::EveryStep, scalarStarts},
      {K::MorCalcCritShields, 337, Rule::EveryStep, {model::MorphologyStart}},
      {K::MorCalcShields, 338, Rule::EveryStep, {model::MorphologyStart}},
      {K::NodeStringMorStateCalc, 339, Rule::EveryStep, {model::MorphologyStart}},
      {K::CalCCurvature, 340, Rule::Interval, {model::MorphologyStart}, NoContent,
       "SETUP/KORVHPC/KORVPLANE_2D/MORPHOLOGY/BEDLOAD/DIRECTION/CURVATURE/update_time"},
      {K::CalcBedGradient, 341, Rule::EveryStep, {model::MorphologyStart}},
      {K::MorBoundaryFluxes, 342, Rule::EveryStep, {model::MorphologyStart}},
      {K::TmpBoundaryFluxes, 343, Rule::EveryStep, {model::TemperatureStart}},
      {K::MorWallBFluxes, 345, Rule::EveryStep, {model::MorphologyStart}},
      {K::TmpWallBFluxes, 346, Rule::EveryStep, {model::TemperatureStart}},
      {K::SclWallBFluxes, 347, Rule::EveryStep, scalarStarts},
      {K::SclInternalFluxes, 348, Rule::EveryStep, scalarStarts},
      {K::ReyInternalFluxes, 349, Rule::EveryStep, {model::TurbulenceStart}},
      {K::TrcBoundaryFluxes, 350, Rule::EveryStep, {model::TracerStart}},
      {K::TrbBoundaryFluxes, 351, Rule::EveryStep, {model::TurbulenceStart}},
      {K::SusBoundaryFluxes, 352, Rule::EveryStep, {model::SuspendedLoadStart}},
      {K::LocalBedSlope, 353, Rule::EveryStep, {model::MorphologyStart}},
      {K::MorBedloadTransport, 354, Rule::EveryStep, {model::MorphologyStart}},
      {K::MorInternalFluxes, 355, Rule::EveryStep, {model::MorphologyStart}},
      {K::MorFixBedCorrection, 356, Rule::EveryStep, {model::MorphologyStart}},
      {K::TmpInternalFluxes, 357, Rule::EveryStep, {model::TemperatureStart}},
      {K::TemperatureUpdate, 358, Rule::EveryStep, {model::TemperatureStart}},
      {K::ScalarUpdate, 359, Rule::EveryStep, scalarStarts},
      {K::MorGravTrspCalc, 360, Rule::Interval, {model::MorphologyStart}, model::GravitationalTransportInterval},
      {K::MorGravTrspFixBed, 361, Rule::Interval, {model::MorphologyStart}, model::GravitationalTransportInterval},
      {K::MorGravTrspUpdate, 362, Rule::Interval, {model::MorphologyStart}, model::GravitationalTransportInterval},
      {K::MassMovUpdate, 363, Rule::EveryStep, {model::MorphologyStart}},
      {K::TrbProDiss, 364, Rule::EveryStep, {model::TurbulenceStart}},
      {K::SusDepSusp, 365, Rule::EveryStep, {model::SuspendedLoadStart}},
      {K::SusFixBedCorrection, 366, Rule::EveryStep, {model::SuspendedLoadStart}},
      {K::VegFeedbacks, 367, Rule::EveryStep, {model::MorphologyStart}},
      {K::HydFlood, 368, Rule::Interval, {}, NoContent, "SETUP/KORVHPC/KORVPLANE_2D/HYDRAULICS/FLOOD/tracking_timestep"},
      {K::TmpDiffusionRelax, 369, Rule::EveryStep, {model::TemperatureStart}},
      {K::MorSource, 370, Rule::EveryStep, {model::MorphologyStart}},
      {K::TmpSource, 371, Rule::Interval, {model::TemperatureStart}, model::TemperatureSourceInterval},
      {K::TrcSource, 372, Rule::EveryStep, {model::TracerStart}},
      {K::TrbSource, 373, Rule::EveryStep, {model::TurbulenceStart}},
      {K::SusSource, 374, Rule::EveryStep, {model::SuspendedLoadStart}},
      {K::LagrangianLocate, 375, Rule::Never, {}},
      {K::LagrangianTransport, 376, Rule::EveryStep, {model::LagrangianStart}},
      {K::LagrangianTimestep, 377, Rule::Never, {}},
      {K::LagrangianSynchronize, 378, Rule::EveryStep, {model::LagrangianStart}},
      {K::LagrangianSorting, 379, Rule::Never, {}},
      {K::LagrangianShifting, 380, Rule::Never, {}},
      {K::LagBoundaryFluxes, 381, Rule::Interval, {model::LagrangianStart}, model::LagrangianParameters, "",
       model::particles::lagParameters::injectionInterval},
  };
  return rows;
}

const PlanRow& rowOf(std::int32_t kernel) {
  for (const PlanRow& row : planRows())
    if (static_cast<std::int32_t>(row.kernel) == kernel) return row;
  throw std::out_of_range("no plan row for kernel " + std::to_string(kernel));
}

double startOf(api::IContent* content, const PlanRow& row) {
  const std::map<std::int32_t, api::IContent*> parents = content->getParents();
  double start = std::numeric_limits<double>::max();
  for (std::int32_t id : row.starts)
    if (parents.count(id)) start = std::min(start, content->getParent(id)->getReal());
  return start == std::numeric_limits<double>::max() ? 0.0 : start;
}

double intervalOf(api::IContent* content, api::ICommandFileReader* reader, const PlanRow& row) {
  if (row.intervalContent != NoContent) {
    api::IContent* parameter = content->getParent(row.intervalContent);
    return parameter->getType() == KR_INTEGER ? parameter->getInteger(0, row.intervalSlot)
                                              : parameter->getReal(0, row.intervalSlot);
  }
  if (*row.intervalPath) return reader->getDouble(row.intervalPath, 0.0);
  return 0.0;
}

void choosePlan(api::IContent* const& content, api::ICommandFileReader* const& reader, bool&, const bool& write) {
  if (!write) return;
  const PlanRow& row = rowOf(content->getKernelID());
  double plan[3] = {0.0, 0.0, 0.0};
  if (row.rule == Rule::Never) {
    plan[0] = plan[2] = std::numeric_limits<double>::max();  // once, at a time no run reaches
  } else if (row.rule != Rule::Once) {
    plan[0] = startOf(content, row);
    plan[1] = row.rule == Rule::Interval ? std::max(0.0, intervalOf(content, reader, row)) : 0.0;
    plan[2] = std::numeric_limits<double>::max();
  }
  content->allocate(1);
  for (std::uint32_t k = 0; k < 3; ++k) content->setReal(0, k, plan[k]);
}

ContentCatalogue planPart() {
  ContentCatalogue part;
  for (const PlanRow& row : planRows()) {
    part.processFunctions[row.content] = choosePlan;
    const bool scalar = row.starts.size() > 1;
    std::vector<std::int32_t> parents = scalar ? std::vector<std::int32_t>{} : row.starts;
    if (row.intervalContent != NoContent) parents.push_back(row.intervalContent);
    if (!parents.empty()) part.parents[row.content] = parents;
    if (scalar) part.optionalParents[row.content] = row.starts;
  }
  return part;
}

const ContentRegistration registration("kernel plans", planPart);

}  // namespace

const std::map<model::KernelID, std::int32_t>& KernelPlanContents() {
  static const std::map<model::KernelID, std::int32_t> table = [] {
    std::map<model::KernelID, std::int32_t> plans;
    for (const PlanRow& row : planRows()) plans[row.kernel] = row.content;
    return plans;
  }();
  return table;
}

}  // namespace setup
