// Launch function of the hydraulic boundary fluxes (kernel 23, HydBoundaryFluxes): every edge
// with a boundary condition other than the default wall takes its flux from its type, its
// boundary data record and its cells. The Chezy factors are passed when friction is on.
#include "LaunchArguments.h"
#include "LaunchRegistry.h"
#include "LoadChecks.h"
#include "Precision.h"

#include "kernels/LoadValidation.h"
#include "kernels/hydraulics/Boundary.h"

namespace simulation::launch {

namespace {

void launchHydBoundaryFluxes(KORVdomain& domain) {
  const int friction = flagWhen(ParameterID::FrictionOn, 1);
  const MapID edge = MapID::EdgHydBC_EdgesAll;
  const MapID cells = MapID::EdgHydBC_CellsAll;
  parloop::parLoop(loopName(domain, KernelID::HydBoundaryFluxes, "kernel_HYDRAULICS_Boundary"),
                   domain.set(SetID::EdgHydBC), parloop::body<kernels::kernel_HYDRAULICS_Boundary<Real>>,
                   own(domain, DataID::HydBType, Access::Read),
                   through(domain, DataID::NumValue_EdgeData, MapID::EdgHydBC_EdgeData, 0, Access::Read),
                   through(domain, DataID::NormVect, edge, 0, Access::Read),
                   through(domain, DataID::HydState_CellsAll, cells, 0, Access::Read),
                   through(domain, DataID::HydState_CellsAll, cells, 1, Access::Read),
                   through(domain, DataID::BottomEl, cells, 0, Access::Read),
                   through(domain, DataID::BottomEl, cells, 1, Access::Read),
                   throughIf(friction, domain, DataID::ChezyCoe, cells, 0, Access::Read),
                   throughIf(friction, domain, DataID::ChezyCoe, cells, 1, Access::Read),
                   through(domain, DataID::CharSize, edge, 0, Access::Read),
                   through(domain, DataID::FluxesHy, edge, 0, Access::Write));
}

}  // namespace

void checkHydBoundaryTypes(const KORVdomain& domain) {
  parloop::Dat* types = domain.dat(DataID::HydBType);
  if (types != nullptr) kernels::validateHydBoundaryTypes(types->hostAs<int>(), types->set().size());
}

KORV_REGISTER_LAUNCH(model::KernelID::HydBoundaryFluxes, launchHydBoundaryFluxes);
KORV_REGISTER_LOAD_CHECK(model::KernelID::HydBoundaryFluxes, checkHydBoundaryTypes);

}  // namespace simulation::launch
