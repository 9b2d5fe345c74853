// Launch functions of the gravitational transport: the fluxes of the cells whose slopes exceed
// the critical angle (48, MorGravTrspCalc) and the update of the bed by them (50,
// MorGravTrspUpdate), which checks the cells' water depths (the run stops when SafeMode is 1)
// and then resets the fluxes under the name of kernel 51 (MorGravTrspReset). Between them the
// fixed-bed correction may scale the fluxes (49, MorphologyFixedBed.cpp). The loops are in
// kernels/morphology/GravitationalTransport.h.
#include "MorphologyArguments.h"
#include "LaunchRegistry.h"
#include "Precision.h"

#include "kernels/MassCheck.h"
#include "kernels/morphology/GravitationalTransport.h"

namespace simulation::launch {

namespace {

// Runs over cells while the fluxes lie on edges, so an edge between two cells is reached from
// both. The fluxes are therefore ReadWrite: what one cell left on an edge is still there when the
// other visits it, and stays until the reset at the end of launchMorGravTrspUpdate. The
// neighbours' bed elevations go in as three separate arguments, map slots 0 to 2, and the
// arguments must keep the order of the kernel's parameters.
void launchMorGravTrspCalc(KORVdomain& domain) {
  const Real dt = static_cast<Real>(domain.timeStep);
  const GroupFlags groups = usedGroups();
  const MapID edges = MapID::CellsAll_EdgesAll;
  const MapID neighbours = MapID::CellsAll_NbrCells;
  parLoopOf(loopName(domain, KernelID::MorGravTrspCalc, "kernel_MORPHOLOGY_GravTrspCalcFluxes"),
            domain.set(SetID::CellsAll), body<kernels::kernel_MORPHOLOGY_GravTrspCalcFluxes<Real>>,
            argGbl(&dt, 1, Access::Read),
            own(domain, DataID::IsWetted, Access::Read),
            allThrough(domain, DataID::IsWetted, neighbours, Access::Read),
            own(domain, DataID::GeomArea_CellsAll, Access::Read),
            allThrough(domain, DataID::GeomLeng, edges, Access::Read),
            allThrough(domain, DataID::DistCent, edges, Access::Read),
            allThrough(domain, DataID::GeomArea_CellsAll, neighbours, Access::Read),
            own(domain, DataID::BottomEl, Access::Read),
            through(domain, DataID::BottomEl, neighbours, 0, Access::Read),
            through(domain, DataID::BottomEl, neighbours, 1, Access::Read),
            through(domain, DataID::BottomEl, neighbours, 2, Access::Read),
            own(domain, DataID::EdgeSign_CellsAll, Access::Read),
            own(domain, DataID::AcLThick, Access::Read),
            ownGroups(domain, groups, activeLayerFractions, Access::Read),
            allThroughGroups(domain, groups, gravitationalFluxes, edges, Access::ReadWrite));
}

// Three steps in a fixed order: the update reads the edge fluxes, the check judges its result, the
// reset prepares the edges for the next calculation. IsWetted is declared Write only, so the
// kernel has to set it for each cell and cannot rely on the old value.
void launchMorGravTrspUpdate(KORVdomain& domain) {
  const Real dt = static_cast<Real>(domain.timeStep);
  // Reduced to 0 or 1 because it decides whether the cell enumerator is attached to the loop as an
  // optional argument.
  const int debug = kernels::G_Debug != 0 ? 1 : 0;
  const GroupFlags groups = usedGroups();
  const MapID edges = MapID::CellsAll_EdgesAll;
  // Starts at 1 and is reduced with Min, so one cell is enough to fail the loop: contributions 1,
  // 1 and 0 give 0.
  int check = 1;
  parLoopOf(loopName(domain, KernelID::MorGravTrspUpdate, "kernel_MORPHOLOGY_GravTrspUpdate"),
            domain.set(SetID::CellsAll), body<kernels::kernel_MORPHOLOGY_GravTrspUpdate<Real>>,
            parloop::argOptDat(debug, domain.enumerator(SetID::CellsAll), Access::Read),
            argGbl(&dt, 1, Access::Read),
            own(domain, DataID::GeomArea_CellsAll, Access::Read),
            allThrough(domain, DataID::GeomLeng, edges, Access::Read),
            allThroughGroups(domain, groups, gravitationalFluxes, edges, Access::Read),
            own(domain, DataID::EdgeSign_CellsAll, Access::Read),
            own(domain, DataID::HydState_CellsAll, Access::ReadWrite),
            own(domain, DataID::BottomEl, Access::ReadWrite),
            own(domain, DataID::AcLThick, Access::ReadWrite),
            own(domain, DataID::SubLayEl, Access::ReadWrite),
            own(domain, DataID::SubLayId, Access::ReadWrite),
            ownLayerFractions(domain, groups, Access::ReadWrite),
            own(domain, DataID::IsWetted, Access::Write),
            argGbl(&check, 1, Access::Min));
  // Needs the finished reduction, so it follows the loop; the bed and water states have been
  // changed by then. If it stops the run, the reset below is not reached.
  kernels::enforceMassCheck(check, "ERROR in kernel_MORPHOLOGY_GravTrspUpdate... MASS not conserved");
  // Must come after the update, which still reads these fluxes. It runs over the edges themselves,
  // so each edge is reset once, whatever number of cells share it.
  parLoopOf(loopName(domain, KernelID::MorGravTrspReset, "kernel_MORPHOLOGY_GravTrspResetFluxes"),
            domain.set(SetID::EdgesAll), body<kernels::kernel_MORPHOLOGY_GravTrspResetFluxes<Real>>,
            ownGroups(domain, groups, gravitationalFluxes, Access::Write));
}

}  // namespace

KORV_REGISTER_LAUNCH(model::KernelID::MorGravTrspCalc, launchMorGravTrspCalc);
// MorGravTrspReset gets no launch of its own here, since this one runs its loop.
KORV_REGISTER_LAUNCH(model::KernelID::MorGravTrspUpdate, launchMorGravTrspUpdate);

}  // namespace simulation::launch
