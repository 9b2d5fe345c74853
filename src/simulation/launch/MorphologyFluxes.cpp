// Launch functions of the bed-load fluxes: the boundary edges (24, run once the step is known),
// the wall edges (27) and the internal edges (38). Each writes the fraction groups of `FluxesM` that the class count uses;
// the Chezy values are passed when friction is on. (The approximate HLL solver carries one grain
// class; the load check of the bed-load capacity refuses it for more, MorphologyCells.cpp.)
#include "HydraulicTimeStep.h"
#include "MorphologyArguments.h"
#include "LaunchRegistry.h"
#include "Precision.h"

#include "kernels/morphology/BoundaryFluxes.h"
#include "kernels/morphology/EdgeFluxes.h"

namespace simulation::launch {

namespace {

void runMorBoundaryFluxes(KORVdomain& domain) {
  const Real dt = static_cast<Real>(domain.timeStep);
  const int friction = flagWhen(ParameterID::FrictionOn, 1);
  const GroupFlags groups = usedGroups();
  const MapID edge = MapID::EdgMorBC_EdgesAll;
  const MapID cells = MapID::EdgMorBC_CellsAll;
  const auto pair = [&](DataID id) { return leftAndRight(domain, id, cells, Access::Read); };
  parLoopOf(loopName(domain, KernelID::MorBoundaryFluxes, "kernel_MORPHOLOGY_Boundary"),
            domain.set(SetID::EdgMorBC), body<kernels::kernel_MORPHOLOGY_Boundary<Real>>,
            argGbl(&dt, 1, Access::Read),
            own(domain, DataID::MorBType, Access::Read),
            through(domain, DataID::NumValue_EdgeData, MapID::EdgMorBC_EdgeData, 0, Access::Read),
            through(domain, DataID::GeomLeng, edge, 0, Access::Read),
            pair(DataID::HydState_CellsAll), pair(DataID::BottomEl),
            throughIf(friction, domain, DataID::ChezyCoe, cells, 0, Access::Read),
            throughIf(friction, domain, DataID::ChezyCoe, cells, 1, Access::Read),
            pair(DataID::GeomArea_CellsAll),
            through(domain, DataID::NormVect, edge, 0, Access::Read),
            through(domain, DataID::CharSize, edge, 0, Access::Read),
            pair(DataID::IsWetted), pair(DataID::AcLThick),
            pairedGroups(domain, groups, activeLayerFractions, cells, Access::Read),
            pairedGroups(domain, groups, transportCapacities, cells, Access::Read),
            pairedGroups(domain, groups, capacityDerivatives, cells, Access::Read),
            throughGroups(domain, groups, bedloadFluxes, edge, 0, Access::Write));
}

// The boundary fluxes bring or take bed volumes per step: they run once the step is known
// (HydraulicTimeStep.h).
void launchMorBoundaryFluxes(KORVdomain& domain) { afterHydraulicFluxes(domain, runMorBoundaryFluxes); }

void launchMorWallBFluxes(KORVdomain& domain) {
  parLoopOf(loopName(domain, KernelID::MorWallBFluxes, "kernel_MORPHOLOGY_WallFluxes"), domain.set(SetID::EdgMorWL),
            body<kernels::kernel_MORPHOLOGY_WallFluxes<Real>>,
            throughGroups(domain, usedGroups(), bedloadFluxes, MapID::EdgMorWL_EdgesAll, 0, Access::Write));
}

void launchMorInternalFluxes(KORVdomain& domain) {
  const int friction = flagWhen(ParameterID::FrictionOn, 1);
  const GroupFlags groups = usedGroups();
  const MapID edge = MapID::EdgesEXN_EdgesAll;
  const MapID cells = MapID::EdgesEXN_CellsAll;
  const auto pair = [&](DataID id) { return leftAndRight(domain, id, cells, Access::Read); };
  parLoopOf(loopName(domain, KernelID::MorInternalFluxes, "kernel_MORPHOLOGY_InternalFluxes"),
            domain.set(SetID::EdgesEXN), body<kernels::kernel_MORPHOLOGY_InternalFluxes<Real>>,
            through(domain, DataID::NormVect, edge, 0, Access::Read),
            through(domain, DataID::CharSize, edge, 0, Access::Read),
            pair(DataID::IsWetted), pair(DataID::HydState_CellsAll), pair(DataID::BottomEl),
            throughIf(friction, domain, DataID::ChezyCoe, cells, 0, Access::Read),
            throughIf(friction, domain, DataID::ChezyCoe, cells, 1, Access::Read),
            pairedGroups(domain, groups, transportCapacities, cells, Access::Read),
            pairedGroups(domain, groups, capacityDerivatives, cells, Access::Read),
            throughGroups(domain, groups, bedloadFluxes, edge, 0, Access::Write));
}

}  // namespace

KORV_REGISTER_LAUNCH(model::KernelID::MorBoundaryFluxes, launchMorBoundaryFluxes);
KORV_REGISTER_LAUNCH(model::KernelID::MorWallBFluxes, launchMorWallBFluxes);
KORV_REGISTER_LAUNCH(model::KernelID::MorInternalFluxes, launchMorInternalFluxes);

}  // namespace simulation::launch
