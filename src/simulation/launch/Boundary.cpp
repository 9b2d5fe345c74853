// Launch function of the hydraulic boundary fluxes (kernel 23, HydBoundaryFluxes): every edge
// with a boundary condition other than the default wall takes its flux from its type, its
// boundary data record and its cells, and lowers the step's gathered time-step limit by its
// cells and by the water it moves (HydraulicTimeStep.h). The Chezy factors are passed when
// friction is on.
#include "HydraulicTimeStep.h"
#include "LaunchArguments.h"
#include "LaunchRegistry.h"
#include "LoadChecks.h"
#include "Precision.h"

#include "kernels/LoadValidation.h"
#include "kernels/hydraulics/BoundaryTimeStep.h"

namespace simulation::launch {

namespace {

void launchHydBoundaryFluxes(KORVdomain& domain) {
  const int friction = flagWhen(ParameterID::FrictionOn, 1);
  const int gathering = gatheringTimeStep(domain);
  Real limit = gatheredLimit(domain);
  const MapID edge = MapID::EdgHydBC_EdgesAll;
  const MapID cells = MapID::EdgHydBC_CellsAll;
  parloop::parLoop(loopName(domain, KernelID::HydBoundaryFluxes, "kernel_HYDRAULICS_Boundary"),
                   domain.set(SetID::EdgHydBC), parloop::body<kernels::kernel_HYDRAULICS_BoundaryWithTimeStep<Real>>,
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
                   through(domain, DataID::FluxesHy, edge, 0, Access::Write),
                   throughIf(gathering, domain, DataID::IsWetted, cells, 0, Access::Read),
                   throughIf(gathering, domain, DataID::IsWetted, cells, 1, Access::Read),
                   argGbl(&limit, 1, Access::Min));
  keepGatheredLimit(domain, limit);
}

}  // namespace

void checkHydBoundaryTypes(const KORVdomain& domain) {
  parloop::Dat* types = domain.dat(DataID::HydBType);
  if (types != nullptr) kernels::validateHydBoundaryTypes(types->hostAs<int>(), types->set().size());
}

KORV_REGISTER_LAUNCH(model::KernelID::HydBoundaryFluxes, launchHydBoundaryFluxes);
KORV_REGISTER_LOAD_CHECK(model::KernelID::HydBoundaryFluxes, checkHydBoundaryTypes);

}  // namespace simulation::launch
