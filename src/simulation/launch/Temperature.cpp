// Launch functions of the water temperature (kernels/temperature/): the initialisation
// (kernel 6, InitCellTmpFeatures), the time step (11), the boundary (25, run once the water
// fluxes are settled), wall (28) and internal (43) fluxes, the update (46), the diffusion
// tensors for the next step (64) and the heat exchange of the source cells (67). The relaxation
// variables and tensors are attached only when the model diffuses the temperature
// (`TmpDiffusionType` not 0); the update acts from `TemperatureStart` on. A negative h T after
// the update or the source stops the run when `SafeMode` is 1.
#include "HydraulicTimeStep.h"
#include "LaunchArguments.h"
#include "LaunchRegistry.h"
#include "LoadChecks.h"
#include "ModuleActivity.h"
#include "Precision.h"
#include "TimeStepOffer.h"

#include "kernels/MassCheck.h"
#include "kernels/temperature/Diffusion.h"
#include "kernels/temperature/Fluxes.h"
#include "kernels/temperature/HeatExchange.h"
#include "kernels/temperature/TimeStep.h"
#include "kernels/temperature/Update.h"

#include <string>

namespace simulation::launch {

namespace {

// The raw type is kept apart from the yes-or-no answer below because the coefficient kernel and
// the load check's message need the number itself.
int diffusionType() { return kernels::intParameter(ParameterID::TmpDiffusionType); }
// Reduces the type to the 0 or 1 that the optional arguments expect: type 0 gives 0, and any other
// value, 2 for example, gives 1.
int diffuses() { return diffusionType() != kernels::NoTemperatureDiffusion ? 1 : 0; }

// A re-run goes on with the relaxation variables and tensors its results file kept.
void launchInitCellTmpFeatures(KORVdomain& domain) {
  // The two arrays are judged separately, as a results file may hold just one of them. If TmpDeriv
  // was restored and TempDiff was not, the flags are 0 and 1, and the loop touches TempDiff alone.
  const int clearDeriv = domain.restoredFromResults(DataID::TmpDeriv) ? 0 : 1;
  const int clearDiff = domain.restoredFromResults(DataID::TempDiff) ? 0 : 1;
  // With both arrays restored there is nothing to initialise, and a loop would only risk the
  // values the re-run depends on.
  if (clearDeriv == 0 && clearDiff == 0) return;
  // The flags go to the kernel as values as well as deciding which arrays are attached, so the
  // kernel can tell which of its last two arguments it may write.
  parloop::parLoop(loopName(domain, KernelID::InitCellTmpFeatures, "kernel_TEMPERATURE_InitializeCellFeatures"),
                   domain.set(SetID::CellsAll), body<kernels::kernel_TEMPERATURE_InitializeCellFeatures<Real>>,
                   argGbl(&clearDeriv, 1, Access::Read),
                   argGbl(&clearDiff, 1, Access::Read),
                   ownIf(clearDeriv, domain, DataID::TmpDeriv, Access::Write),
                   ownIf(clearDiff, domain, DataID::TempDiff, Access::Write));
}

// Each edge looks at the cells on both sides and lowers one shared limit; no array is written. The
// diffusion tensors count towards the limit only when the model diffuses, and are otherwise not
// attached.
void launchTmpTimeStepCalculation(KORVdomain& domain) {
  const int diffusion = diffuses();
  const MapID cells = MapID::EdgesAll_CellsAll;
  // The minimum starts from DTmax, so the reduced limit cannot exceed it, whatever the edges
  // contribute.
  Real limit = kernels::realParameter<Real>(ParameterID::DTmax);
  parloop::parLoop(loopName(domain, KernelID::TmpTimeStepCalculation, "kernel_TEMPERATURE_TimeStep"),
                   domain.set(SetID::EdgesAll), body<kernels::kernel_TEMPERATURE_TimeStep<Real>>,
                   own(domain, DataID::NormVect, Access::Read),
                   own(domain, DataID::CharSize, Access::Read),
                   through(domain, DataID::IsWetted, cells, 0, Access::Read),
                   through(domain, DataID::IsWetted, cells, 1, Access::Read),
                   through(domain, DataID::HydState_CellsAll, cells, 0, Access::Read),
                   through(domain, DataID::HydState_CellsAll, cells, 1, Access::Read),
                   through(domain, DataID::BottomEl, cells, 0, Access::Read),
                   through(domain, DataID::BottomEl, cells, 1, Access::Read),
                   throughIf(diffusion, domain, DataID::TempDiff, cells, 0, Access::Read),
                   throughIf(diffusion, domain, DataID::TempDiff, cells, 1, Access::Read),
                   argGbl(&limit, 1, Access::Min));
  // The domain's step can only shrink here. With a step of 0.5, an offer of 0.2 makes it 0.2,
  // while an offer of 0.8 leaves 0.5. The update and the source copy domain.timeStep when they are
  // launched, so they have to come after this call to work with the reduced step.
  offerTimeStep(domain, limit);
}

// Holds the loop itself, apart from the registered launch function, so that it can be handed over
// as a callback and run at the right moment. Only cell 0 of each edge is read; the outer side is
// described by the type code and the edge data record.
void runTmpBoundaryFluxes(KORVdomain& domain) {
  const MapID cell = MapID::EdgTmpBC_CellsAll;
  const MapID edge = MapID::EdgTmpBC_EdgesAll;
  parloop::parLoop(loopName(domain, KernelID::TmpBoundaryFluxes, "kernel_TEMPERATURE_Boundary"),
                   domain.set(SetID::EdgTmpBC), body<kernels::kernel_TEMPERATURE_Boundary<Real>>,
                   own(domain, DataID::TemBType, Access::Read),
                   through(domain, DataID::NumValue_EdgeData, MapID::EdgTmpBC_EdgeData, 0, Access::Read),
                   through(domain, DataID::NormVect, edge, 0, Access::Read),
                   through(domain, DataID::FluxesHy, edge, 0, Access::Read),
                   through(domain, DataID::TmpState, cell, 0, Access::Read),
                   through(domain, DataID::HydState_CellsAll, cell, 0, Access::Read),
                   through(domain, DataID::BottomEl, cell, 0, Access::Read),
                   through(domain, DataID::FluxesTP, edge, 0, Access::Write));
}

// The boundary fluxes carry the boundary's water flux, which is final only once the step's
// outflows are limited (HydraulicTimeStep.h).
void launchTmpBoundaryFluxes(KORVdomain& domain) { afterHydraulicFluxes(domain, runTmpBoundaryFluxes); }

// Runs over the hydraulic wall edges, since the temperature has no wall set of its own here. No
// water flux is among the arguments, so this loop does not have to wait for the limited outflows
// as the boundary loop does.
void launchTmpWallBFluxes(KORVdomain& domain) {
  const MapID cell = MapID::EdgHydWL_CellsAll;
  const MapID edge = MapID::EdgHydWL_EdgesAll;
  parloop::parLoop(loopName(domain, KernelID::TmpWallBFluxes, "kernel_TEMPERATURE_WallFluxes"),
                   domain.set(SetID::EdgHydWL), body<kernels::kernel_TEMPERATURE_WallFluxes<Real>>,
                   through(domain, DataID::NormVect, edge, 0, Access::Read),
                   through(domain, DataID::TmpState, cell, 0, Access::Read),
                   through(domain, DataID::HydState_CellsAll, cell, 0, Access::Read),
                   through(domain, DataID::BottomEl, cell, 0, Access::Read),
                   through(domain, DataID::FluxesTP, edge, 0, Access::Write));
}

// Fills FluxesTP for the edges between cells, while the boundary and wall loops fill it for
// theirs. The update later gathers the fluxes of all edges of a cell, so these three loops must
// have run before it.
void launchTmpInternalFluxes(KORVdomain& domain) {
  // One flag governs all four optional arguments, so the relaxation variables and the tensors of
  // both cells are present together or absent together.
  const int diffusion = diffuses();
  const MapID cells = MapID::EdgesSWE_CellsAll;
  const MapID edge = MapID::EdgesSWE_EdgesAll;
  parloop::parLoop(loopName(domain, KernelID::TmpInternalFluxes, "kernel_TEMPERATURE_InternalFluxes"),
                   domain.set(SetID::EdgesSWE), body<kernels::kernel_TEMPERATURE_InternalFluxes<Real>>,
                   through(domain, DataID::NormVect, edge, 0, Access::Read),
                   through(domain, DataID::FluxesHy, edge, 0, Access::Read),
                   through(domain, DataID::IsWetted, cells, 0, Access::Read),
                   through(domain, DataID::IsWetted, cells, 1, Access::Read),
                   through(domain, DataID::HydState_CellsAll, cells, 0, Access::Read),
                   through(domain, DataID::HydState_CellsAll, cells, 1, Access::Read),
                   through(domain, DataID::BottomEl, cells, 0, Access::Read),
                   through(domain, DataID::BottomEl, cells, 1, Access::Read),
                   through(domain, DataID::TmpState, cells, 0, Access::Read),
                   through(domain, DataID::TmpState, cells, 1, Access::Read),
                   throughIf(diffusion, domain, DataID::TmpDeriv, cells, 0, Access::Read),
                   throughIf(diffusion, domain, DataID::TmpDeriv, cells, 1, Access::Read),
                   throughIf(diffusion, domain, DataID::TempDiff, cells, 0, Access::Read),
                   throughIf(diffusion, domain, DataID::TempDiff, cells, 1, Access::Read),
                   through(domain, DataID::FluxesTP, edge, 0, Access::Write));
}

// Works cell by cell: a flux is stored once per edge, but the edge signs belong to the cell, so
// the two cells sharing an edge can apply the same value with different signs.
void launchTemperatureUpdate(KORVdomain& domain) {
  // Before the module starts, the loop still runs, but fluxes, relaxation variables and state are
  // not attached, so the temperature cannot change. The flag is also passed as a value to tell the
  // kernel so.
  const int active = isActive(domain, ParameterID::TemperatureStart);
  const Real dt = static_cast<Real>(domain.timeStep);
  // Any nonzero debug setting becomes 1, and only then does the kernel receive the cell numbers.
  const int debug = kernels::G_Debug != 0 ? 1 : 0;
  const MapID edges = MapID::CellsAll_EdgesAll;
  // Starts at 1 and is reduced by minimum, so a single failing cell decides the result: reports of
  // 1, 1 and 0 give 0.
  int positive = 1;
  parloop::parLoop(loopName(domain, KernelID::TemperatureUpdate, "kernel_TEMPERATURE_Update"),
                   domain.set(SetID::CellsAll), body<kernels::kernel_TEMPERATURE_Update<Real>>,
                   argGbl(&active, 1, Access::Read),
                   argGbl(&dt, 1, Access::Read),
                   own(domain, DataID::GeomArea_CellsAll, Access::Read),
                   allThrough(domain, DataID::GeomLeng, edges, Access::Read),
                   own(domain, DataID::EdgeSign_CellsAll, Access::Read),
                   own(domain, DataID::IsWetted, Access::Read),
                   allThroughIf(active, domain, DataID::FluxesTP, edges, Access::Read),
                   ownIf(active, domain, DataID::TmpDeriv, Access::ReadWrite),
                   ownIf(active, domain, DataID::TmpState, Access::ReadWrite),
                   parloop::argOptDat(debug, domain.enumerator(SetID::CellsAll), Access::Read),
                   argGbl(&positive, 1, Access::Min));
  // The verdict is known only once the loop has ended, so the new state is already stored when a
  // failure is reported.
  kernels::enforceMassCheck(positive, "ERROR in kernel_TEMPERATURE_Update... negative concentration");
}

// The kernel chooses its formula from the type, so it gets the number and not the 0 or 1 of
// diffuses(). TempDiff is attached here without a condition, so this launch requires a model that
// holds the array. What it writes is read by later time-step and internal flux loops.
void launchTmpDiffusionRelax(KORVdomain& domain) {
  const int type = diffusionType();
  parloop::parLoop(loopName(domain, KernelID::TmpDiffusionRelax, "kernel_TEMPERATURE_DiffusionCoeff"),
                   domain.set(SetID::CellsAll), body<kernels::kernel_TEMPERATURE_DiffusionCoeff<Real>>,
                   argGbl(&type, 1, Access::Read),
                   own(domain, DataID::ChezyCoe, Access::Read),
                   own(domain, DataID::HydState_CellsAll, Access::Read),
                   own(domain, DataID::TempDiff, Access::Write));
}

// Changes the temperature state of the source cells alone; water state, bottom and wetted flag are
// only read. The step is copied at launch, so a later change to domain.timeStep has no effect on
// this loop.
void launchTmpSource(KORVdomain& domain) {
  const Real dt = static_cast<Real>(domain.timeStep);
  const MapID cell = MapID::ClTmpSrc_CellsAll;
  // Same scheme as in the update: 1 means no cell failed, and one 0 from any source cell is enough
  // to fail the check below.
  int positive = 1;
  parloop::parLoop(loopName(domain, KernelID::TmpSource, "kernel_TEMPERATURE_Source"), domain.set(SetID::ClTmpSrc),
                   body<kernels::kernel_TEMPERATURE_Source<Real>>,
                   argGbl(&dt, 1, Access::Read),
                   own(domain, DataID::SinkType_ClTmpSrc, Access::Read),
                   through(domain, DataID::NumValue_CellData, MapID::ClTmpSrc_CellData, 0, Access::Read),
                   through(domain, DataID::IsWetted, cell, 0, Access::Read),
                   through(domain, DataID::HydState_CellsAll, cell, 0, Access::Read),
                   through(domain, DataID::BottomEl, cell, 0, Access::Read),
                   through(domain, DataID::ChezyCoe, cell, 0, Access::Read),
                   through(domain, DataID::TmpState, cell, 0, Access::ReadWrite),
                   argGbl(&positive, 1, Access::Min));
  kernels::enforceMassCheck(positive, "ERROR in kernel_TEMPERATURE_Source... TEMPERATURE not positive");
}

// A diffusing model needs its relaxation variables and tensors.
void checkTemperatureDiffusion(const KORVdomain& domain) {
  // Without diffusion the two arrays are legitimately absent, because the loops then leave them
  // out, so there is nothing to demand.
  if (diffuses() == 0) return;
  // The message carries the raw type, so with type 2 it contains "(TmpDiffusionType 2)" and points
  // the user to the setting that asks for the data.
  requireData(domain, {DataID::TmpDeriv, DataID::TempDiff},
              "The model diffuses the temperature (TmpDiffusionType " + std::to_string(diffusionType()) + ")");
}

}  // namespace

KORV_REGISTER_LAUNCH(model::KernelID::InitCellTmpFeatures, launchInitCellTmpFeatures);
KORV_REGISTER_LAUNCH(model::KernelID::TmpTimeStepCalculation, launchTmpTimeStepCalculation);
// The wrapper is registered, not runTmpBoundaryFluxes. Registering the inner function would start
// the loop without regard to whether the water fluxes are settled.
KORV_REGISTER_LAUNCH(model::KernelID::TmpBoundaryFluxes, launchTmpBoundaryFluxes);
KORV_REGISTER_LAUNCH(model::KernelID::TmpWallBFluxes, launchTmpWallBFluxes);
KORV_REGISTER_LAUNCH(model::KernelID::TmpInternalFluxes, launchTmpInternalFluxes);
KORV_REGISTER_LAUNCH(model::KernelID::TemperatureUpdate, launchTemperatureUpdate);
KORV_REGISTER_LAUNCH(model::KernelID::TmpDiffusionRelax, launchTmpDiffusionRelax);
KORV_REGISTER_LAUNCH(model::KernelID::TmpSource, launchTmpSource);
// The check is tied to the two kernels that read diffusion data under the diffuses() flag. The
// time step uses TempDiff alone and the internal fluxes use both arrays, but either registration
// demands both.
KORV_REGISTER_LOAD_CHECK(model::KernelID::TmpTimeStepCalculation, checkTemperatureDiffusion);
KORV_REGISTER_LOAD_CHECK(model::KernelID::TmpInternalFluxes, checkTemperatureDiffusion);

}  // namespace simulation::launch
