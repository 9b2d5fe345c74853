// Launch functions of the shared scalar scheme (kernels/scalars/): the initialisation (kernel 3,
// InitCellSclFeatures), the time step (12), the wall (29) and internal (31) fluxes and the update
// (47) of the suspended load, k and epsilon, the Reynolds terms and the tracers. Each loop
// carries every family; a family takes part from the step its module starts
// (ModuleActivity.h), and only then are its data attached.
//
// At load the scalar kernels refuse a model that would have them index past their data: more
// tracers or turbulence scalars than the data hold, or a configured family without its arrays.
#include "LaunchArguments.h"
#include "LaunchRegistry.h"
#include "LoadChecks.h"
#include "ModuleActivity.h"
#include "Precision.h"
#include "TimeStepOffer.h"

#include "KorvException.h"
#include "catalogue/Catalogue.h"
#include "kernels/MassCheck.h"
#include "kernels/scalars/Fluxes.h"
#include "kernels/scalars/Initialisation.h"
#include "kernels/scalars/TimeStep.h"
#include "kernels/scalars/Update.h"

#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace simulation::launch {

namespace {

// A re-run goes on from the states its results file kept: a family whose state it restored keeps
// its gradient variables and its amounts in dry cells as the earlier run left them (its tensors,
// never kept, start at 0 either way and are computed again before they are read).
void launchInitCellSclFeatures(KORVdomain& domain) {
  // Takes the configured families, not the active ones as the time-step, flux and update launches
  // do: a family whose module starts later in the run still gets its initial values here.
  kernels::ScalarFlags on = configuredScalarFamilies();
  // A cleared flag also detaches the family's arrays below. With SusState restored, neither
  // SusState nor SuTensor is handed to the loop, so its Write access cannot replace the restored
  // values.
  if (domain.restoredFromResults(DataID::SusState)) on.suspended = 0;
  // Turbulence is switched off as a whole on the strength of TrbState alone: TbTensor, ReyState
  // and TrbVisco hang on the same flag and are left as they are too. kEpsilon is cleared with it
  // to keep the flags consistent, although this loop does not take it.
  if (domain.restoredFromResults(DataID::TrbState)) on.turbulence = on.kEpsilon = 0;
  if (domain.restoredFromResults(DataID::TrcState)) on.tracers = 0;
  // A family that is off keeps its places in the argument list, only without data, so the kernel's
  // signature is the same for every combination. For a re-run that restored only TrcState, a model
  // with all families passes the flags 1, 1 and 0.
  parloop::parLoop(loopName(domain, KernelID::InitCellSclFeatures, "kernel_SCALARS_InitializeCellFeatures"),
                   domain.set(SetID::CellsAll), body<kernels::kernel_SCALARS_InitializeCellFeatures<Real>>,
                   argGbl(&on.suspended, 1, Access::Read),
                   argGbl(&on.turbulence, 1, Access::Read),
                   argGbl(&on.tracers, 1, Access::Read),
                   own(domain, DataID::IsWetted, Access::Read),
                   ownIf(on.suspended, domain, DataID::SusState, Access::Write),
                   ownIf(on.suspended, domain, DataID::SuTensor, Access::Write),
                   ownIf(on.turbulence, domain, DataID::TrbState, Access::Write),
                   ownIf(on.turbulence, domain, DataID::TbTensor, Access::Write),
                   ownIf(on.turbulence, domain, DataID::ReyState, Access::Write),
                   ownIf(on.turbulence, domain, DataID::TrbVisco, Access::Write),
                   ownIf(on.tracers, domain, DataID::TrcState, Access::Write),
                   ownIf(on.tracers, domain, DataID::TrTensor, Access::Write));
}

// Visits each edge of EdgesSCL with the cells on its two sides, map slots 0 and 1, and reduces
// their limits to one time step. Two turbulence flags are needed: TrbVisco is attached whenever
// turbulence is active, the gradients in TbTensor only with k-epsilon, so a turbulence model
// without k-epsilon still brings its viscosity into the limit.
void launchScalarStepCalculation(KORVdomain& domain) {
  const kernels::ScalarFlags on = activeScalarFamilies(domain);
  const MapID cells = MapID::EdgesSCL_CellsAll;
  const MapID edge = MapID::EdgesSCL_EdgesAll;
  // The start value is also the upper bound, since the reduction can only lower it. With DTmax 5,
  // edges that give 0.8 and 0.3 lead to 0.3; if every edge allows more than 5, or the set is
  // empty, 5 remains.
  Real limit = kernels::realParameter<Real>(ParameterID::DTmax);
  parloop::parLoop(loopName(domain, KernelID::ScalarStepCalculation, "kernel_SCALARS_TimeStep"),
                   domain.set(SetID::EdgesSCL), body<kernels::kernel_SCALARS_TimeStep<Real>>,
                   argGbl(&on.suspended, 1, Access::Read),
                   argGbl(&on.turbulence, 1, Access::Read),
                   argGbl(&on.kEpsilon, 1, Access::Read),
                   argGbl(&on.tracers, 1, Access::Read),
                   through(domain, DataID::NormVect, edge, 0, Access::Read),
                   through(domain, DataID::CharSize, edge, 0, Access::Read),
                   through(domain, DataID::IsWetted, cells, 0, Access::Read),
                   through(domain, DataID::IsWetted, cells, 1, Access::Read),
                   through(domain, DataID::HydState_CellsAll, cells, 0, Access::Read),
                   through(domain, DataID::HydState_CellsAll, cells, 1, Access::Read),
                   through(domain, DataID::BottomEl, cells, 0, Access::Read),
                   through(domain, DataID::BottomEl, cells, 1, Access::Read),
                   throughIf(on.suspended, domain, DataID::SuTensor, cells, 0, Access::Read),
                   throughIf(on.suspended, domain, DataID::SuTensor, cells, 1, Access::Read),
                   throughIf(on.kEpsilon, domain, DataID::TbTensor, cells, 0, Access::Read),
                   throughIf(on.kEpsilon, domain, DataID::TbTensor, cells, 1, Access::Read),
                   throughIf(on.turbulence, domain, DataID::TrbVisco, cells, 0, Access::Read),
                   throughIf(on.turbulence, domain, DataID::TrbVisco, cells, 1, Access::Read),
                   throughIf(on.tracers, domain, DataID::TrTensor, cells, 0, Access::Read),
                   throughIf(on.tracers, domain, DataID::TrTensor, cells, 1, Access::Read),
                   argGbl(&limit, 1, Access::Min));
  // Only after the loop does limit hold the minimum over all edges, so the offer cannot move above
  // it.
  offerTimeStep(domain, limit);
}

// A wall edge has a cell on one side only, hence map slot 0 alone. The flux arrays are Write, so
// the kernel must set the entries of each active family and whatever an earlier step left there is
// lost. FluxesTb and FluxesRe are both attached with the turbulence flag, even when k-epsilon is
// off; the separate kEpsilon flag tells the kernel which case it has. The launch must run before
// launchScalarUpdate, which reads these fluxes.
void launchSclWallBFluxes(KORVdomain& domain) {
  const kernels::ScalarFlags on = activeScalarFamilies(domain);
  const MapID cell = MapID::EdgSclWL_CellsAll;
  const MapID edge = MapID::EdgSclWL_EdgesAll;
  parloop::parLoop(loopName(domain, KernelID::SclWallBFluxes, "kernel_SCALARS_WallFluxes"),
                   domain.set(SetID::EdgSclWL), body<kernels::kernel_SCALARS_WallFluxes<Real>>,
                   argGbl(&on.suspended, 1, Access::Read),
                   argGbl(&on.turbulence, 1, Access::Read),
                   argGbl(&on.kEpsilon, 1, Access::Read),
                   argGbl(&on.tracers, 1, Access::Read),
                   through(domain, DataID::NormVect, edge, 0, Access::Read),
                   through(domain, DataID::HydState_CellsAll, cell, 0, Access::Read),
                   through(domain, DataID::BottomEl, cell, 0, Access::Read),
                   throughIf(on.suspended, domain, DataID::SusState, cell, 0, Access::Read),
                   throughIf(on.turbulence, domain, DataID::TrbState, cell, 0, Access::Read),
                   throughIf(on.turbulence, domain, DataID::ReyState, cell, 0, Access::Read),
                   throughIf(on.tracers, domain, DataID::TrcState, cell, 0, Access::Read),
                   throughIf(on.suspended, domain, DataID::FluxesSu, edge, 0, Access::Write),
                   throughIf(on.turbulence, domain, DataID::FluxesTb, edge, 0, Access::Write),
                   throughIf(on.turbulence, domain, DataID::FluxesRe, edge, 0, Access::Write),
                   throughIf(on.tracers, domain, DataID::FluxesTr, edge, 0, Access::Write));
}

// Computes the fluxes between two cells from both sides' states and gradients and from the water
// flux in FluxesHy, which must therefore already hold the values of this step. It takes no general
// turbulence flag: only k and epsilon are handled here, and ReyState and FluxesRe are not touched.
// As at the walls, the fluxes are Write, so nothing is added to old values.
void launchSclInternalFluxes(KORVdomain& domain) {
  const kernels::ScalarFlags on = activeScalarFamilies(domain);
  const MapID cells = MapID::EdgesSCL_CellsAll;
  const MapID edge = MapID::EdgesSCL_EdgesAll;
  parloop::parLoop(loopName(domain, KernelID::SclInternalFluxes, "kernel_SCALARS_InternalFluxes"),
                   domain.set(SetID::EdgesSCL), body<kernels::kernel_SCALARS_InternalFluxes<Real>>,
                   argGbl(&on.suspended, 1, Access::Read),
                   argGbl(&on.kEpsilon, 1, Access::Read),
                   argGbl(&on.tracers, 1, Access::Read),
                   through(domain, DataID::NormVect, edge, 0, Access::Read),
                   through(domain, DataID::IsWetted, cells, 0, Access::Read),
                   through(domain, DataID::IsWetted, cells, 1, Access::Read),
                   through(domain, DataID::HydState_CellsAll, cells, 0, Access::Read),
                   through(domain, DataID::HydState_CellsAll, cells, 1, Access::Read),
                   through(domain, DataID::BottomEl, cells, 0, Access::Read),
                   through(domain, DataID::BottomEl, cells, 1, Access::Read),
                   through(domain, DataID::FluxesHy, edge, 0, Access::Read),
                   throughIf(on.suspended, domain, DataID::SuTensor, cells, 0, Access::Read),
                   throughIf(on.suspended, domain, DataID::SuTensor, cells, 1, Access::Read),
                   throughIf(on.kEpsilon, domain, DataID::TbTensor, cells, 0, Access::Read),
                   throughIf(on.kEpsilon, domain, DataID::TbTensor, cells, 1, Access::Read),
                   throughIf(on.tracers, domain, DataID::TrTensor, cells, 0, Access::Read),
                   throughIf(on.tracers, domain, DataID::TrTensor, cells, 1, Access::Read),
                   throughIf(on.suspended, domain, DataID::SusState, cells, 0, Access::Read),
                   throughIf(on.suspended, domain, DataID::SusState, cells, 1, Access::Read),
                   throughIf(on.kEpsilon, domain, DataID::TrbState, cells, 0, Access::Read),
                   throughIf(on.kEpsilon, domain, DataID::TrbState, cells, 1, Access::Read),
                   throughIf(on.tracers, domain, DataID::TrcState, cells, 0, Access::Read),
                   throughIf(on.tracers, domain, DataID::TrcState, cells, 1, Access::Read),
                   throughIf(on.suspended, domain, DataID::FluxesSu, edge, 0, Access::Write),
                   throughIf(on.kEpsilon, domain, DataID::FluxesTb, edge, 0, Access::Write),
                   throughIf(on.tracers, domain, DataID::FluxesTr, edge, 0, Access::Write));
}

// Closes the step: each cell gathers the fluxes of all its edges and changes its own state by
// them. An edge stores one flux for both its cells, and EdgeSign_CellsAll gives its direction as
// seen from this cell; with a wrong sign, what leaves one cell would not enter the other. All flux
// launches for the step have to be finished first, because an edge that was not written would
// contribute its old flux.
void launchScalarUpdate(KORVdomain& domain) {
  // The flags are worked out afresh in every launch from the domain. The flux launches and this
  // one must see the same families as active, or the update would read fluxes that nobody computed
  // in this step.
  const kernels::ScalarFlags on = activeScalarFamilies(domain);
  // The fluxes are applied over the step held by the domain now, so the limit offered by
  // launchScalarStepCalculation must have been settled into domain.timeStep before this point.
  const Real dt = static_cast<Real>(domain.timeStep);
  const MapID edges = MapID::CellsAll_EdgesAll;
  // Reduced with Min like a logical "and": it stays 1 unless some cell lowers it, and also when
  // the set has no cells.
  int check = 1;
  // FluxesTb and TrbState are attached with k-epsilon, FluxesRe and ReyState with turbulence as a
  // whole. With turbulence on and k-epsilon off, the update thus changes the Reynolds terms and
  // leaves TrbState alone, although the wall launch had FluxesTb attached.
  parloop::parLoop(loopName(domain, KernelID::ScalarUpdate, "kernel_SCALARS_Update"), domain.set(SetID::CellsAll),
                   body<kernels::kernel_SCALARS_Update<Real>>,
                   argGbl(&dt, 1, Access::Read),
                   argGbl(&on.suspended, 1, Access::Read),
                   argGbl(&on.turbulence, 1, Access::Read),
                   argGbl(&on.kEpsilon, 1, Access::Read),
                   argGbl(&on.tracers, 1, Access::Read),
                   own(domain, DataID::GeomArea_CellsAll, Access::Read),
                   allThrough(domain, DataID::GeomLeng, edges, Access::Read),
                   own(domain, DataID::EdgeSign_CellsAll, Access::Read),
                   own(domain, DataID::IsWetted, Access::Read),
                   allThroughIf(on.suspended, domain, DataID::FluxesSu, edges, Access::Read),
                   allThroughIf(on.kEpsilon, domain, DataID::FluxesTb, edges, Access::Read),
                   allThroughIf(on.turbulence, domain, DataID::FluxesRe, edges, Access::Read),
                   allThroughIf(on.tracers, domain, DataID::FluxesTr, edges, Access::Read),
                   ownIf(on.suspended, domain, DataID::SusState, Access::ReadWrite),
                   ownIf(on.kEpsilon, domain, DataID::TrbState, Access::ReadWrite),
                   ownIf(on.turbulence, domain, DataID::ReyState, Access::ReadWrite),
                   ownIf(on.tracers, domain, DataID::TrcState, Access::ReadWrite),
                   argGbl(&check, 1, Access::Min));
  // Judged once for the whole loop, after all cells have been updated, so a failing cell does not
  // hold back the changes in the others.
  kernels::enforceMassCheck(check, "ERROR in kernel_SCALAR_Update... MASS not conserved");
}

// A configured family's count within its data, and its arrays in the model.
void checkScalarFamilies(const KORVdomain& domain) {
  // One row of the table below: what the check needs to know about a scalar family, so that a new
  // family needs a new row and no new code.
  struct Family {
    const char* module;
    // Parameter with the start time of the module; it also decides whether the family is checked
    // at all.
    ParameterID start;
    std::optional<ParameterID> count;  // none: one scalar
    // Largest count the kernels' fixed limits allow; a count equal to it is still accepted.
    int most;
    // Arrays the model must hold once the family is configured. They should cover everything the
    // launches above attach under the family's flags.
    std::vector<DataID> data;
  };
  // Suspended load has no count parameter and a limit of 1, so it always passes the range test and
  // only its arrays are really checked. The turbulence row lists the k-epsilon and the Reynolds
  // arrays together, so both sets are required whichever turbulence model is chosen.
  const Family families[] = {
      {"suspended load", ParameterID::SusloadStart, std::nullopt, 1,
       {DataID::SusState, DataID::SuTensor, DataID::FluxesSu}},
      {"turbulence", ParameterID::TurbulStart, ParameterID::NumTurbul, kernels::maxTurbulenceScalars,
       {DataID::TrbState, DataID::TbTensor, DataID::FluxesTb, DataID::ReyState, DataID::FluxesRe, DataID::TrbVisco}},
      {"tracers", ParameterID::TracerStart, ParameterID::NumTracers, kernels::maxTracerScalars,
       {DataID::TrcState, DataID::TrTensor, DataID::FluxesTr}},
  };
  for (const Family& family : families) {
    // A family the model does not use may lack its arrays or carry any count. One that starts late
    // is checked at load all the same, so that the run does not get as far as its start before the
    // problem shows.
    if (isConfigured(family.start) == 0) continue;
    const int count = family.count ? kernels::intParameter(*family.count) : 1;
    // Zero passes, and the arrays are still required then, because the launches attach them by the
    // family's flag and not by its count. A count of -1 or of most + 1 is refused. Only families
    // with a count parameter can get inside, as the fixed count 1 equals its limit, so
    // family.count holds a value where the message dereferences it.
    if (count < 0 || count > family.most) {
      korv::fail(std::string("The model transports ") + std::to_string(count) + " scalars of its " + family.module +
                 " (parameter " + model::ParameterProps().at(*family.count).name + "), expected 0 to " +
                 std::to_string(family.most) + ".");
    }
    // Put together for each configured family before it is known whether an array is missing;
    // requireData takes it as the reason why the arrays are needed.
    std::ostringstream why;
    why << "The model starts its " << family.module << " at t = " << moduleStart(family.start) << " s ("
        << model::ParameterProps().at(family.start).name << ")";
    requireData(domain, family.data, why.str());
  }
}

}  // namespace

KORV_REGISTER_LAUNCH(model::KernelID::InitCellSclFeatures, launchInitCellSclFeatures);
KORV_REGISTER_LAUNCH(model::KernelID::ScalarStepCalculation, launchScalarStepCalculation);
KORV_REGISTER_LAUNCH(model::KernelID::SclWallBFluxes, launchSclWallBFluxes);
KORV_REGISTER_LAUNCH(model::KernelID::SclInternalFluxes, launchSclInternalFluxes);
KORV_REGISTER_LAUNCH(model::KernelID::ScalarUpdate, launchScalarUpdate);
// The check stands under all five scalar kernels, so it does not depend on which of them a model
// plans. It only reads parameters and the domain, so running it several times changes nothing.
KORV_REGISTER_LOAD_CHECK(model::KernelID::InitCellSclFeatures, checkScalarFamilies);
KORV_REGISTER_LOAD_CHECK(model::KernelID::ScalarStepCalculation, checkScalarFamilies);
KORV_REGISTER_LOAD_CHECK(model::KernelID::SclWallBFluxes, checkScalarFamilies);
KORV_REGISTER_LOAD_CHECK(model::KernelID::SclInternalFluxes, checkScalarFamilies);
KORV_REGISTER_LOAD_CHECK(model::KernelID::ScalarUpdate, checkScalarFamilies);

}  // namespace simulation::launch
