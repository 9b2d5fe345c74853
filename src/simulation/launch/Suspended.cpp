// Launch functions of the suspended load (kernels/suspended/): the dispersion tensor (kernel 9,
// SusDiffTensors), the boundary fluxes (35) and the sources (70). The internal and wall fluxes,
// the time step and the update are those of the shared scalar scheme (Scalars.cpp). The tensor
// takes the turbulence's part from `TurbulStart` on, when the turbulence tensors are attached.
#include "LaunchArguments.h"
#include "LaunchRegistry.h"
#include "ModuleActivity.h"
#include "Precision.h"

#include "kernels/suspended/Boundary.h"
#include "kernels/suspended/DiffusionTensors.h"
#include "kernels/suspended/Source.h"

namespace simulation::launch {

namespace {

void launchSusDiffTensors(KORVdomain& domain) {
  const int turbulence = isActive(domain, ParameterID::TurbulStart);
  parloop::parLoop(loopName(domain, KernelID::SusDiffTensors, "kernel_SUSPENDED_CalcDiffusionTensors"),
                   domain.set(SetID::CellsAll), body<kernels::kernel_SUSPENDED_CalcDiffusionTensors<Real>>,
                   own(domain, DataID::SuTensor, Access::Write),
                   ownIf(turbulence, domain, DataID::TbTensor, Access::Read),
                   own(domain, DataID::BottomEl, Access::Read),
                   own(domain, DataID::HydState_CellsAll, Access::Read));
}

void launchSusBoundaryFluxes(KORVdomain& domain) {
  const MapID cells = MapID::EdgSusBC_CellsAll;
  const MapID edge = MapID::EdgSusBC_EdgesAll;
  parloop::parLoop(loopName(domain, KernelID::SusBoundaryFluxes, "kernel_SUSPENDED_Boundary"),
                   domain.set(SetID::EdgSusBC), body<kernels::kernel_SUSPENDED_Boundary<Real>>,
                   through(domain, DataID::FluxesSu, edge, 0, Access::Write),
                   through(domain, DataID::SusState, cells, 1, Access::Read),
                   through(domain, DataID::BottomEl, cells, 1, Access::Read),
                   through(domain, DataID::HydState_CellsAll, cells, 1, Access::Read),
                   through(domain, DataID::SusState, cells, 0, Access::Read),
                   through(domain, DataID::BottomEl, cells, 0, Access::Read),
                   through(domain, DataID::HydState_CellsAll, cells, 0, Access::Read),
                   through(domain, DataID::FluxesHy, edge, 0, Access::Read),
                   through(domain, DataID::NumValue_EdgeData, MapID::EdgSusBC_EdgeData, 0, Access::Read),
                   own(domain, DataID::SusBType, Access::Read));
}

void launchSusSource(KORVdomain& domain) {
  const Real dt = static_cast<Real>(domain.timeStep);
  const MapID cell = MapID::ClSusSrc_CellsAll;
  parloop::parLoop(loopName(domain, KernelID::SusSource, "kernel_SUSPENDED_Source"), domain.set(SetID::ClSusSrc),
                   body<kernels::kernel_SUSPENDED_Source<Real>>,
                   through(domain, DataID::SusState, cell, 0, Access::ReadWrite),
                   through(domain, DataID::IsWetted, cell, 0, Access::Read),
                   through(domain, DataID::BottomEl, cell, 0, Access::Read),
                   through(domain, DataID::HydState_CellsAll, cell, 0, Access::Read),
                   own(domain, DataID::SinkType_ClSusSrc, Access::Read),
                   through(domain, DataID::NumValue_CellData, MapID::ClSusSrc_CellData, 0, Access::Read),
                   argGbl(&dt, 1, Access::Read));
}

}  // namespace

KORV_REGISTER_LAUNCH(model::KernelID::SusDiffTensors, launchSusDiffTensors);
KORV_REGISTER_LAUNCH(model::KernelID::SusBoundaryFluxes, launchSusBoundaryFluxes);
KORV_REGISTER_LAUNCH(model::KernelID::SusSource, launchSusSource);

}  // namespace simulation::launch
