// Launch functions of the suspended load (kernels/suspended/): the dispersion tensor (kernel 9,
// SusDiffTensors), the boundary fluxes (35), the exchange with the bed (58), the fixed-bed
// correction (59) and the sources (70). The internal and wall fluxes, the time step and the
// update are those of the shared scalar scheme (Scalars.cpp). The tensor takes the turbulence's
// part from `TurbulStart` on, when the turbulence tensors are attached. The exchange gets the
// settling velocity, computed before every loop, with a fixed bed (`FixBedOn`) the cells'
// fixed-bed levels (KORVcommon::cellFixedBed), and once the morphology has started the bed layers
// with the fraction groups the class count uses; the correction runs with a fixed bed only.
#include "LaunchRegistry.h"
#include "MorphologyArguments.h"
#include "ModuleActivity.h"
#include "Precision.h"

#include "kernels/suspended/Boundary.h"
#include "kernels/suspended/DiffusionTensors.h"
#include "kernels/suspended/Exchange.h"
#include "kernels/suspended/Settling.h"
#include "kernels/suspended/Source.h"

namespace simulation::launch {

namespace {

// The tensor of a cell depends only on that cell's own data, so every argument is direct and no
// map is needed. SuTensor is declared as written only, so its earlier content plays no part in the
// result.
void launchSusDiffTensors(KORVdomain& domain) {
  // The switch is asked again at each launch, so the turbulence tensor joins the loop at the first
  // launch that finds the module active. While it is 0, TbTensor is not attached as an input.
  const int turbulence = isActive(domain, ParameterID::TurbulStart);
  parloop::parLoop(loopName(domain, KernelID::SusDiffTensors, "kernel_SUSPENDED_CalcDiffusionTensors"),
                   domain.set(SetID::CellsAll), body<kernels::kernel_SUSPENDED_CalcDiffusionTensors<Real>>,
                   own(domain, DataID::SuTensor, Access::Write),
                   ownIf(turbulence, domain, DataID::TbTensor, Access::Read),
                   own(domain, DataID::BottomEl, Access::Read),
                   own(domain, DataID::HydState_CellsAll, Access::Read));
}

// Each boundary edge writes one entry of FluxesSu, at the edge's place in the full edge set. The
// loop reads FluxesHy at the same place, so the water fluxes have to be there before this launch.
void launchSusBoundaryFluxes(KORVdomain& domain) {
  const MapID cells = MapID::EdgSusBC_CellsAll;
  const MapID edge = MapID::EdgSusBC_EdgesAll;
  // Arguments are matched to the kernel's parameters by position. This kernel takes the data of
  // cell 1 before that of cell 0, the reverse of the tracer boundary loop, so the two lists cannot
  // be swapped or copied into each other.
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

// Grains move between water and bed here, so the suspended state, the bottom, the water state and
// the wetted flag are all read and written in one pass over the cells. Loops that need the bottom
// from before the exchange must run earlier.
void launchSusDepSusp(KORVdomain& domain) {
  // The velocity is one value for the whole domain, computed on the host and handed to the loop by
  // address, like the time step.
  const Real ws = kernels::computeSettlingVelocity<Real>();
  const Real dt = static_cast<Real>(domain.timeStep);
  // The pointer stays null without a fixed bed, and cellFixedBed is not even called. The optional
  // argument below takes its flag from this pointer and not from the parameter, so flag and data
  // cannot disagree.
  parloop::Dat* fixedBed = flagWhen(ParameterID::FixBedOn, 1) != 0 ? domain.cellFixedBed() : nullptr;
  // This one flag decides on the three bed-layer arrays and, on the next line, on the fraction
  // groups, so the layers and their fractions are attached together or left out together.
  const int layers = morphologyStarted(domain) ? 1 : 0;
  const GroupFlags groups = layers != 0 ? usedGroups() : GroupFlags{};
  parLoopOf(loopName(domain, KernelID::SusDepSusp, "kernel_SUSPENDED_DepositionSuspension"),
            domain.set(SetID::CellsAll), body<kernels::kernel_SUSPENDED_DepositionSuspension<Real>>,
            own(domain, DataID::SusState, Access::ReadWrite),
            own(domain, DataID::BottomEl, Access::ReadWrite),
            own(domain, DataID::HydState_CellsAll, Access::ReadWrite),
            own(domain, DataID::IsWetted, Access::ReadWrite),
            parloop::argOptDat(fixedBed != nullptr ? 1 : 0, fixedBed, Access::Read),
            own(domain, DataID::ChezySus, Access::Read),
            argGbl(&ws, 1, Access::Read),
            argGbl(&dt, 1, Access::Read),
            ownIf(layers, domain, DataID::AcLThick, Access::ReadWrite),
            ownIf(layers, domain, DataID::SubLayEl, Access::ReadWrite),
            ownIf(layers, domain, DataID::SubLayId, Access::ReadWrite),
            ownLayerFractions(domain, groups, Access::ReadWrite));
}

// The loop covers just the cells of CellsFix. FixBedEl is stored on that small set and read
// directly, while the bottom and the suspended state lie on the full cell set and are reached
// through the map.
void launchSusFixBedCorrection(KORVdomain& domain) {
  // Either flag being 0 ends the launch before a loop starts, so bottom and suspended state stay
  // as the exchange left them.
  if (flagWhen(ParameterID::FixBedOn, 1) == 0 || isActive(domain, ParameterID::SusloadStart) == 0) return;
  const MapID cell = MapID::CellsFix_CellsAll;
  parloop::parLoop(loopName(domain, KernelID::SusFixBedCorrection, "kernel_SUSPENDED_FixedBedCorrection"),
                   domain.set(SetID::CellsFix), body<kernels::kernel_SUSPENDED_FixedBedCorrection<Real>>,
                   through(domain, DataID::BottomEl, cell, 0, Access::ReadWrite),
                   through(domain, DataID::SusState, cell, 0, Access::ReadWrite),
                   own(domain, DataID::FixBedEl, Access::Read));
}

// Of the arrays passed, only SusState can change; the wetted flag, bottom and water state are
// inputs. The sink type is stored per source cell, whereas the rates are looked up in the shared
// cell data table through a second map.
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

// The launch functions have internal linkage, so these registrations are what makes them reachable
// from outside. Each ID must be the one the function itself passes to loopName.
KORV_REGISTER_LAUNCH(model::KernelID::SusDiffTensors, launchSusDiffTensors);
KORV_REGISTER_LAUNCH(model::KernelID::SusBoundaryFluxes, launchSusBoundaryFluxes);
KORV_REGISTER_LAUNCH(model::KernelID::SusDepSusp, launchSusDepSusp);
KORV_REGISTER_LAUNCH(model::KernelID::SusFixBedCorrection, launchSusFixBedCorrection);
KORV_REGISTER_LAUNCH(model::KernelID::SusSource, launchSusSource);

}  // namespace simulation::launch
