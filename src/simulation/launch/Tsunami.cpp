// Launch function of the tsunami reset (kernel 45, TsunamiBC): right after the update, the
// upstream cell of every closed impulse-wave boundary edge gets back the volume that crossed the
// edge during the step.
#include "LaunchArguments.h"
#include "LaunchRegistry.h"
#include "LoadChecks.h"
#include "Precision.h"

#include "kernels/tsunami/Reset.h"

namespace simulation::launch {

namespace {

void launchTsunamiBC(KORVdomain& domain) {
  const Real dt = static_cast<Real>(domain.timeStep);
  const MapID edge = MapID::EdgHydBC_EdgesAll;
  const MapID cells = MapID::EdgHydBC_CellsAll;
  parloop::parLoop(loopName(domain, KernelID::TsunamiBC, "kernel_TSUNAMI_Reset"), domain.set(SetID::EdgHydBC),
                   parloop::body<kernels::kernel_TSUNAMI_Reset<Real>>,
                   parloop::argGbl(&dt, 1, Access::Read),
                   own(domain, DataID::HydBType, Access::Read),
                   through(domain, DataID::NumValue_EdgeData, MapID::EdgHydBC_EdgeData, 0, Access::Read),
                   through(domain, DataID::GeomLeng, edge, 0, Access::Read),
                   through(domain, DataID::FluxesHy, edge, 0, Access::Read),
                   through(domain, DataID::GeomArea_CellsAll, cells, 0, Access::Read),
                   through(domain, DataID::GeomArea_CellsAll, cells, 1, Access::Read),
                   through(domain, DataID::HydState_CellsAll, cells, 0, Access::ReadWrite),
                   through(domain, DataID::HydState_CellsAll, cells, 1, Access::ReadWrite));
}

}  // namespace

// The boundary fluxes' check of the type codes (launch/Boundary.cpp): the reset reads them too.
void checkHydBoundaryTypes(const KORVdomain& domain);

KORV_REGISTER_LAUNCH(model::KernelID::TsunamiBC, launchTsunamiBC);
KORV_REGISTER_LOAD_CHECK(model::KernelID::TsunamiBC, checkHydBoundaryTypes);

}  // namespace simulation::launch
