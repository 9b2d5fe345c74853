// Launch functions of the tracer kernels (kernels/tracers/): the dispersion tensors (kernel 7,
// TrcDiffTensors), the tracer boundary fluxes (33) and the tracer sources (68). Their internal
// and wall fluxes, time step and update are those of the shared scalar scheme (Scalars.cpp).
// These loops run whenever their plans are due; the plans start with the tracers.
#include "LaunchArguments.h"
#include "LaunchRegistry.h"
#include "ModuleActivity.h"
#include "Precision.h"

#include "kernels/tracers/Boundary.h"
#include "kernels/tracers/DiffusionTensors.h"
#include "kernels/tracers/Source.h"

namespace simulation::launch {

namespace {

// Every argument is direct, so each cell's tensor follows from its own water state and, when
// attached, its turbulent viscosity. Unlike the suspended load's tensor loop, this one takes
// neither the bottom nor TbTensor.
void launchTrcDiffTensors(KORVdomain& domain) {
  // Evaluated at each launch, so the viscosity is first attached at the launch that finds the
  // turbulence active; until then the kernel works from the water state alone.
  const int turbulence = isActive(domain, ParameterID::TurbulStart);
  parloop::parLoop(loopName(domain, KernelID::TrcDiffTensors, "kernel_TRACERS_CalcDiffusionTensors"),
                   domain.set(SetID::CellsAll), body<kernels::kernel_TRACERS_CalcDiffusionTensors<Real>>,
                   own(domain, DataID::HydState_CellsAll, Access::Read),
                   ownIf(turbulence, domain, DataID::TrbVisco, Access::Read),
                   own(domain, DataID::TrTensor, Access::Write));
}

// Both cells of the edge are read, where the temperature boundary reads only cell 0. The water
// flux of the edge is an input, so it must be computed before this launch, and the result goes to
// the edge's entry in FluxesTr.
void launchTrcBoundaryFluxes(KORVdomain& domain) {
  const MapID cells = MapID::EdgTrcBC_CellsAll;
  const MapID edge = MapID::EdgTrcBC_EdgesAll;
  parloop::parLoop(loopName(domain, KernelID::TrcBoundaryFluxes, "kernel_TRACERS_Boundary"),
                   domain.set(SetID::EdgTrcBC), body<kernels::kernel_TRACERS_Boundary<Real>>,
                   own(domain, DataID::TrcBType, Access::Read),
                   through(domain, DataID::NumValue_EdgeData, MapID::EdgTrcBC_EdgeData, 0, Access::Read),
                   through(domain, DataID::HydState_CellsAll, cells, 0, Access::Read),
                   through(domain, DataID::HydState_CellsAll, cells, 1, Access::Read),
                   through(domain, DataID::BottomEl, cells, 0, Access::Read),
                   through(domain, DataID::BottomEl, cells, 1, Access::Read),
                   through(domain, DataID::FluxesHy, edge, 0, Access::Read),
                   through(domain, DataID::TrcState, cells, 0, Access::Read),
                   through(domain, DataID::TrcState, cells, 1, Access::Read),
                   through(domain, DataID::FluxesTr, edge, 0, Access::Write));
}

// TrcState is the one array that changes. The sink type is read directly from the source set, the
// rates through the map into the cell data table, and the cell's water data through the map to the
// full cell set.
void launchTrcSource(KORVdomain& domain) {
  // The step is held as double in the domain and converted here to the precision the kernels are
  // built with.
  const Real dt = static_cast<Real>(domain.timeStep);
  const MapID cell = MapID::ClTrcSrc_CellsAll;
  parloop::parLoop(loopName(domain, KernelID::TrcSource, "kernel_TRACERS_Source"), domain.set(SetID::ClTrcSrc),
                   body<kernels::kernel_TRACERS_Source<Real>>,
                   argGbl(&dt, 1, Access::Read),
                   through(domain, DataID::NumValue_CellData, MapID::ClTrcSrc_CellData, 0, Access::Read),
                   own(domain, DataID::SinkType_ClTrcSrc, Access::Read),
                   through(domain, DataID::HydState_CellsAll, cell, 0, Access::Read),
                   through(domain, DataID::BottomEl, cell, 0, Access::Read),
                   through(domain, DataID::IsWetted, cell, 0, Access::Read),
                   through(domain, DataID::TrcState, cell, 0, Access::ReadWrite));
}

}  // namespace

// These entries are the only link between the kernel IDs and the functions above, which are not
// visible outside this source; a new tracer launch needs its own entry.
KORV_REGISTER_LAUNCH(model::KernelID::TrcDiffTensors, launchTrcDiffTensors);
KORV_REGISTER_LAUNCH(model::KernelID::TrcBoundaryFluxes, launchTrcBoundaryFluxes);
KORV_REGISTER_LAUNCH(model::KernelID::TrcSource, launchTrcSource);

}  // namespace simulation::launch
