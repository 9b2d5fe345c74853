// Launch functions of the hydraulic kernels: initialisation of the cell features, the friction
// and the flood record, the CFL time step (gathered by the flux loops), internal and wall
// fluxes (the internal ones settle the step's water fluxes), friction, velocity limit, flood
// tracking and flow curvature. Each binds its body
// (kernels/hydraulics/) to the domain's handles in the body's argument order and runs it over
// the kernel's set. The friction kernels refuse at load a roughness closure they do not know.
#include "HydraulicTimeStep.h"
#include "LaunchArguments.h"
#include "LaunchRegistry.h"
#include "LoadChecks.h"
#include "Precision.h"

#include "KorvException.h"

#include "kernels/hydraulics/CellValues.h"
#include "kernels/hydraulics/Curvature.h"
#include "kernels/hydraulics/FloodTracking.h"
#include "kernels/hydraulics/Friction.h"
#include "kernels/hydraulics/FrictionLaw.h"
#include "kernels/hydraulics/Initialisation.h"
#include "kernels/hydraulics/InternalFluxes.h"
#include "kernels/hydraulics/LimitVelocity.h"
#include "kernels/hydraulics/WallFluxes.h"

#include <string>

namespace simulation::launch {

namespace {

// Derives each cell's wet flag from its water level and bed. IsWetted is only written here, while
// the flux and flood loops read it, so this has to run before them.
void launchInitCellHydFeatures(KORVdomain& domain) {
  parloop::parLoop(loopName(domain, KernelID::InitCellHydFeatures, "kernel_HYDRAULICS_InitializeCellFeatures"),
                   domain.set(SetID::CellsAll), body<kernels::kernel_HYDRAULICS_InitializeCellFeatures<Real>>,
                   own(domain, DataID::HydState_CellsAll, Access::Read),
                   own(domain, DataID::BottomEl, Access::Read),
                   own(domain, DataID::IsWetted, Access::Write));
}

// A re-run goes on with the factors the earlier run's last step computed (from the depths before
// that step's sources and bed changes), as its first step's boundaries and bed load read them.
void launchInitFrictionFeatures(KORVdomain& domain) {
  // Both factors must have been restored to skip the loop. If only one was, the loop runs and
  // overwrites both, so that they stem from the same depths.
  if (domain.restoredFromResults(DataID::ChezyCoe) && domain.restoredFromResults(DataID::ChezySus)) return;
  // The one flag both tells the body whether the term is on and decides whether FricSusp is bound,
  // so the two cannot disagree.
  const int suspended = flagWhen(ParameterID::FricSuspOn, 1);
  // FricSusp is ReadWrite here, whereas launchHydFriction binds it as Read: this initialisation is
  // the place in these loops where its values may be changed.
  parloop::parLoop(loopName(domain, KernelID::InitFrictionFeatures, "kernel_HYDRAULICS_InitializeFriction"),
                   domain.set(SetID::CellsAll), body<kernels::kernel_HYDRAULICS_InitializeFriction<Real>>,
                   argGbl(&suspended, 1, Access::Read),
                   own(domain, DataID::HydState_CellsAll, Access::Read),
                   own(domain, DataID::BottomEl, Access::Read),
                   own(domain, DataID::Friction, Access::Read),
                   own(domain, DataID::ChezyCoe, Access::Write),
                   own(domain, DataID::ChezySus, Access::Write),
                   ownIf(suspended, domain, DataID::FricSusp, Access::ReadWrite));
}

// Both flood-tracking loops update every cell's flood record from its state at the current time.
template <typename Kernel>
void floodTrackingLoop(KORVdomain& domain, KernelID id, const char* routine, Kernel kernel) {
  // The two bodies passed in as kernel must share this argument list; adding or moving an argument
  // here means changing both of them.
  const Real time = static_cast<Real>(domain.currentTime);
  // Without friction the Chezy factors are left unbound, so the body must cope with their absence.
  const int friction = flagWhen(ParameterID::FrictionOn, 1);
  // FloodVar is ReadWrite because a record builds on what it held before; the flow state and wet
  // flags are only read.
  parloop::parLoop(loopName(domain, id, routine), domain.set(SetID::CellsAll), kernel,
                   argGbl(&time, 1, Access::Read),
                   own(domain, DataID::HydState_CellsAll, Access::Read),
                   own(domain, DataID::BottomEl, Access::Read),
                   own(domain, DataID::IsWetted, Access::Read),
                   ownIf(friction, domain, DataID::ChezyCoe, Access::Read),
                   own(domain, DataID::FloodVar, Access::ReadWrite));
}

// A re-run goes on with the records the earlier run held at the output it starts from.
void launchInitHydFlood(KORVdomain& domain) {
  if (domain.restoredFromResults(DataID::FloodVar)) return;
  floodTrackingLoop(domain, KernelID::InitHydFlood, "kernel_HYDRAULICS_InitializeFloodTracking",
                    body<kernels::kernel_HYDRAULICS_InitializeFloodTracking<Real>>);
}

// The limit itself is gathered by the flux kernels of the step (HydraulicTimeStep.h).
void launchTimeStepCalculation(KORVdomain& domain) { openTimeStepGathering(domain); }

// The neighbour loops bind all entries of the maps at once, and NrTrueNb goes with them for the
// body. Neighbour values are only read and each cell writes just its own FlowCurv, so the result
// does not depend on the order of the cells.
void launchCalcCurvature(KORVdomain& domain) {
  const MapID neighbours = MapID::CellsAll_NbrCells;
  const MapID edges = MapID::CellsAll_EdgesAll;
  parloop::parLoop(loopName(domain, KernelID::CalCCurvature, "kernel_HYDRAULICS_CalcCurvature"),
                   domain.set(SetID::CellsAll), body<kernels::kernel_HYDRAULICS_CalcCurvature<Real>>,
                   allThrough(domain, DataID::Coordnts_CellsAll, neighbours, Access::Read),
                   own(domain, DataID::NrTrueNb, Access::Read),
                   allThrough(domain, DataID::UnitCent, edges, Access::Read),
                   allThrough(domain, DataID::DistCent, edges, Access::Read),
                   own(domain, DataID::HydState_CellsAll, Access::Read),
                   own(domain, DataID::BottomEl, Access::Read),
                   allThrough(domain, DataID::HydState_CellsAll, neighbours, Access::Read),
                   allThrough(domain, DataID::BottomEl, neighbours, Access::Read),
                   own(domain, DataID::FlowCurv, Access::Write));
}

// A wall edge has a single cell, hence only index 0 of the cell map. The flux goes to the edge's
// entry in the shared FluxesHy, reached through the edge map.
void launchHydWallBFluxes(KORVdomain& domain) {
  const int gathering = gatheringTimeStep(domain);
  // The reduction starts from what earlier flux loops found, not from a fresh maximum. If the
  // limit stands at 4 and the smallest value from the walls is 2.5, the loop ends with 2.5 and the
  // next loop starts there; if the walls give 6, it stays 4.
  Real limit = gatheredLimit(domain);
  const MapID cell = MapID::EdgHydWL_CellsAll;
  const MapID edge = MapID::EdgHydWL_EdgesAll;
  parloop::parLoop(loopName(domain, KernelID::HydWallBFluxes, "kernel_HYDRAULICS_WallFluxes"),
                   domain.set(SetID::EdgHydWL), body<kernels::kernel_HYDRAULICS_WallFluxes<Real>>,
                   through(domain, DataID::HydState_CellsAll, cell, 0, Access::Read),
                   through(domain, DataID::BottomEl, cell, 0, Access::Read),
                   through(domain, DataID::NormVect, edge, 0, Access::Read),
                   through(domain, DataID::FluxesHy, edge, 0, Access::Write),
                   throughIf(gathering, domain, DataID::CharSize, edge, 0, Access::Read),
                   throughIf(gathering, domain, DataID::IsWetted, cell, 0, Access::Read),
                   argGbl(&limit, 1, Access::Min));
  // Without this the minimum would be lost with the local variable. When no gathering is open the
  // stored value has no effect, since closing returns early and opening resets it.
  keepGatheredLimit(domain, limit);
}

// The edges read their cells' values of the step, computed first in a loop of the cells.
void launchHydInternalFluxes(KORVdomain& domain) {
  // A per-cell work array held by the domain. It is filled completely by the first loop and read
  // by the second, so it must not be read before this launch in a step.
  parloop::Dat* values = domain.hydCellValues();
  // Computing the values once per cell spares each edge from deriving them for both its sides. The
  // wet flag enters here only: the edge loop binds no IsWetted, so whatever it needs to know about
  // dry cells must come through these values.
  parloop::parLoop(parloop::LoopName("HydCellValues", "kernel_HYDRAULICS_CellValues"), domain.set(SetID::CellsAll),
                   body<kernels::kernel_HYDRAULICS_CellValues<Real>>,
                   own(domain, DataID::HydState_CellsAll, Access::Read),
                   own(domain, DataID::BottomEl, Access::Read),
                   own(domain, DataID::IsWetted, Access::Read),
                   parloop::argDat(values, Access::Write));
  const int gathering = gatheringTimeStep(domain);
  Real limit = gatheredLimit(domain);
  const MapID cells = MapID::EdgesSWE_CellsAll;
  const MapID edge = MapID::EdgesSWE_EdgesAll;
  // The work array is bound by pointer instead of by a DataID, so the edge loop passes the map
  // itself to argDat, with 0 and 1 choosing the edge's two cells.
  parloop::Map* cellMap = domain.map(cells);
  // CharSize serves the time-step limit alone and is bound only while gathering. FluxesHy is
  // written whether or not a limit is being gathered.
  parloop::parLoop(loopName(domain, KernelID::HydInternalFluxes, "kernel_HYDRAULICS_InternalFluxes"),
                   domain.set(SetID::EdgesSWE), body<kernels::kernel_HYDRAULICS_InternalFluxes<Real>>,
                   through(domain, DataID::NormVect, edge, 0, Access::Read),
                   parloop::argDat(values, 0, cellMap, Access::Read),
                   parloop::argDat(values, 1, cellMap, Access::Read),
                   through(domain, DataID::FluxesHy, edge, 0, Access::Write),
                   throughIf(gathering, domain, DataID::CharSize, edge, 0, Access::Read),
                   argGbl(&limit, 1, Access::Min));
  // Has to come before settling, which computes the step from the stored limit. With the order
  // reversed, the limit of the internal edges would be missing from the step. For example, a
  // stored limit of 0.5 and a CFL number of 0.9 give a step of 0.45, if nothing else sets a
  // smaller one.
  keepGatheredLimit(domain, limit);
  // From here on domain.timeStep is the step's own value and the fluxes are limited, and the loops
  // waiting for that have run.
  settleHydraulicFluxes(domain);
}

// Changes the cell state in place and stores the Chezy factors it used. The boundary fluxes read
// ChezyCoe earlier in the step, so they work with the factors of the step before, or with those of
// launchInitFrictionFeatures in the first step.
void launchHydFriction(KORVdomain& domain) {
  const int suspended = flagWhen(ParameterID::FricSuspOn, 1);
  // Read at launch, so this must run after the fluxes are settled; before that, timeStep still
  // holds the value set by the time loop.
  const Real dt = static_cast<Real>(domain.timeStep);
  parloop::parLoop(loopName(domain, KernelID::HydFriction, "kernel_HYDRAULICS_Friction"),
                   domain.set(SetID::CellsAll), body<kernels::kernel_HYDRAULICS_Friction<Real>>,
                   argGbl(&suspended, 1, Access::Read),
                   argGbl(&dt, 1, Access::Read),
                   own(domain, DataID::BottomEl, Access::Read),
                   own(domain, DataID::Friction, Access::Read),
                   ownIf(suspended, domain, DataID::FricSusp, Access::Read),
                   own(domain, DataID::ChezyCoe, Access::Write),
                   own(domain, DataID::ChezySus, Access::Write),
                   own(domain, DataID::HydState_CellsAll, Access::ReadWrite));
}

// Works on each cell alone, from its bed and state, and overwrites the state in place, so loops
// launched later see the limited values.
void launchHydLimitVel(KORVdomain& domain) {
  parloop::parLoop(loopName(domain, KernelID::HydLimitVel, "kernel_HYDRAULICS_LimitVelocity"),
                   domain.set(SetID::CellsAll), body<kernels::kernel_HYDRAULICS_LimitVelocity<Real>>,
                   own(domain, DataID::BottomEl, Access::Read),
                   own(domain, DataID::HydState_CellsAll, Access::ReadWrite));
}

// Shares its loop with launchInitHydFlood but has no restart test, as the records must go on being
// updated in a re-run too.
void launchHydFlood(KORVdomain& domain) {
  floodTrackingLoop(domain, KernelID::HydFlood, "kernel_HYDRAULICS_FloodTracking",
                    body<kernels::kernel_HYDRAULICS_FloodTracking<Real>>);
}

// The domain is unused because the type is a model parameter. Any value isKnownFrictionType
// rejects, such as 5, ends in the failure below; a closure added there must also be added to the
// message.
void checkFrictionType(const KORVdomain&) {
  const int type = kernels::intParameter(ParameterID::FrictionType);
  if (kernels::isKnownFrictionType(type)) return;
  korv::fail("The model's friction type (parameter FrictionType) is " + std::to_string(type) +
             ", expected 1 (manning), 2 (strickler), 3 (chezy) or 4 (bezzola).");
}

}  // namespace

KORV_REGISTER_LAUNCH(model::KernelID::InitCellHydFeatures, launchInitCellHydFeatures);
KORV_REGISTER_LAUNCH(model::KernelID::InitFrictionFeatures, launchInitFrictionFeatures);
KORV_REGISTER_LAUNCH(model::KernelID::InitHydFlood, launchInitHydFlood);
// This kernel runs no loop of its own: its launch only opens the gathering, so it has to come
// before the flux kernels in the step.
KORV_REGISTER_LAUNCH(model::KernelID::TimeStepCalculation, launchTimeStepCalculation);
KORV_REGISTER_LAUNCH(model::KernelID::CalCCurvature, launchCalcCurvature);
KORV_REGISTER_LAUNCH(model::KernelID::HydWallBFluxes, launchHydWallBFluxes);
KORV_REGISTER_LAUNCH(model::KernelID::HydInternalFluxes, launchHydInternalFluxes);
KORV_REGISTER_LAUNCH(model::KernelID::HydFriction, launchHydFriction);
KORV_REGISTER_LAUNCH(model::KernelID::HydLimitVel, launchHydLimitVel);
KORV_REGISTER_LAUNCH(model::KernelID::HydFlood, launchHydFlood);
// The same check is registered for both friction kernels, so a model that uses just one of them is
// still checked.
KORV_REGISTER_LOAD_CHECK(model::KernelID::InitFrictionFeatures, checkFrictionType);
KORV_REGISTER_LOAD_CHECK(model::KernelID::HydFriction, checkFrictionType);

}  // namespace simulation::launch
