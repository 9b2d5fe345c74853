// Launch functions of the turbulence model (kernels/turbulence/): the viscosity and diffusion
// tensors (kernel 8, TrbDiffTensors), the Reynolds fluxes of the discharges (32), the k and
// epsilon boundary fluxes (34), the k-epsilon sources with the Reynolds terms acting on the flow
// (57) and the turbulence sources (69). The transport of k and epsilon and the update of the
// Reynolds terms are those of the shared scalar scheme (Scalars.cpp). The bed term (the cells'
// ChezyCoe) is attached when `FrictionOn` and `TurbulFrictionSrc` are both 1.
#include "LaunchArguments.h"
#include "LaunchRegistry.h"
#include "Precision.h"

#include "kernels/turbulence/Boundary.h"
#include "kernels/turbulence/Closures.h"
#include "kernels/turbulence/ReynoldsFluxes.h"
#include "kernels/turbulence/Source.h"

namespace simulation::launch {

namespace {

// Multiplying the two flags gives a logical and: FrictionOn 1 with TurbulFrictionSrc 0 yields 1 *
// 0 = 0, and ChezyCoe stays out of the loop. Both launches that attach ChezyCoe ask here, so the
// tensors and the k-epsilon sources switch the bed term under the same condition.
int bedTerm() { return flagWhen(ParameterID::FrictionOn, 1) * flagWhen(ParameterID::TurbulFrictionSrc, 1); }

// Works cell by cell without a map. The TrbVisco written here is an input of
// launchReyInternalFluxes and launchTrbProDiss, so a change to its contents reaches both of them.
void launchTrbDiffTensors(KORVdomain& domain) {
  const int bed = bedTerm();
  // The arguments reach the kernel by position, so their order has to follow its parameter list.
  // ownIf keeps the place of ChezyCoe whether bed is 0 or 1, which lets one kernel signature serve
  // both cases.
  parloop::parLoop(loopName(domain, KernelID::TrbDiffTensors, "kernel_TURBULENCE_CalcDiffusionTensors"),
                   domain.set(SetID::CellsAll), body<kernels::kernel_TURBULENCE_CalcDiffusionTensors<Real>>,
                   own(domain, DataID::TrbVisco, Access::Write),
                   own(domain, DataID::TbTensor, Access::Write),
                   own(domain, DataID::ReyState, Access::Read),
                   own(domain, DataID::TrbState, Access::Read),
                   ownIf(bed, domain, DataID::ChezyCoe, Access::Read),
                   own(domain, DataID::BottomEl, Access::Read),
                   own(domain, DataID::HydState_CellsAll, Access::Read));
}

// Visits a subset of the edges and combines the states of the two cells beside each one into a
// single flux. FluxesRe entries of edges outside EdgesSCL are not touched by this loop.
void launchReyInternalFluxes(KORVdomain& domain) {
  // Index 0 and index 1 of this map stand for the two sides of an edge. Each cell field is passed
  // as such a pair, and swapping the indices of one field alone would mix the bed or state of one
  // cell with the viscosity of the other.
  const MapID cells = MapID::EdgesSCL_CellsAll;
  // FluxesRe and NormVect are addressed by the full edge numbering, so a position in the subset
  // has to be translated before they are accessed.
  const MapID edge = MapID::EdgesSCL_EdgesAll;
  parloop::parLoop(loopName(domain, KernelID::ReyInternalFluxes, "kernel_TURBULENCE_ReynoldsFluxes"),
                   domain.set(SetID::EdgesSCL), body<kernels::kernel_TURBULENCE_ReynoldsFluxes<Real>>,
                   through(domain, DataID::FluxesRe, edge, 0, Access::Write),
                   through(domain, DataID::ReyState, cells, 0, Access::Read),
                   through(domain, DataID::ReyState, cells, 1, Access::Read),
                   through(domain, DataID::TrbVisco, cells, 0, Access::Read),
                   through(domain, DataID::TrbVisco, cells, 1, Access::Read),
                   through(domain, DataID::BottomEl, cells, 0, Access::Read),
                   through(domain, DataID::BottomEl, cells, 1, Access::Read),
                   through(domain, DataID::HydState_CellsAll, cells, 0, Access::Read),
                   through(domain, DataID::HydState_CellsAll, cells, 1, Access::Read),
                   through(domain, DataID::IsWetted, cells, 0, Access::Read),
                   through(domain, DataID::IsWetted, cells, 1, Access::Read),
                   through(domain, DataID::NormVect, edge, 0, Access::Read));
}

// Only reads TrbState: the result is left in FluxesTb at the edge, and no cell is changed here.
void launchTrbBoundaryFluxes(KORVdomain& domain) {
  const MapID cells = MapID::EdgTrbBC_CellsAll;
  const MapID edge = MapID::EdgTrbBC_EdgesAll;
  // Three kinds of addressing meet in this loop: cell and edge fields go through the maps above,
  // the boundary values through a separate map to their data record, and TrbBType is indexed
  // directly by the position in EdgTrbBC.
  parloop::parLoop(loopName(domain, KernelID::TrbBoundaryFluxes, "kernel_TURBULENCE_Boundary"),
                   domain.set(SetID::EdgTrbBC), body<kernels::kernel_TURBULENCE_Boundary<Real>>,
                   through(domain, DataID::FluxesTb, edge, 0, Access::Write),
                   through(domain, DataID::TrbState, cells, 0, Access::Read),
                   through(domain, DataID::TrbState, cells, 1, Access::Read),
                   through(domain, DataID::FluxesHy, edge, 0, Access::Read),
                   through(domain, DataID::BottomEl, cells, 0, Access::Read),
                   through(domain, DataID::BottomEl, cells, 1, Access::Read),
                   through(domain, DataID::HydState_CellsAll, cells, 0, Access::Read),
                   through(domain, DataID::HydState_CellsAll, cells, 1, Access::Read),
                   through(domain, DataID::NumValue_EdgeData, MapID::EdgTrbBC_EdgeData, 0, Access::Read),
                   own(domain, DataID::TrbBType, Access::Read));
}

// Changes ReyState, TrbState and HydState in place, so a second launch in the same step would
// start from already updated values, and loops launched later see the altered flow state.
void launchTrbProDiss(KORVdomain& domain) {
  const int bed = bedTerm();
  // argGbl takes an address, so the step is first converted to the kernels' Real in a local
  // variable that outlives the loop call.
  const Real dt = static_cast<Real>(domain.timeStep);
  parloop::parLoop(loopName(domain, KernelID::TrbProDiss, "kernel_TURBULENCE_ProductionDissipation"),
                   domain.set(SetID::CellsAll), body<kernels::kernel_TURBULENCE_ProductionDissipation<Real>>,
                   own(domain, DataID::NrTrueNb, Access::Read),
                   own(domain, DataID::ReyState, Access::ReadWrite),
                   own(domain, DataID::TrbState, Access::ReadWrite),
                   own(domain, DataID::HydState_CellsAll, Access::ReadWrite),
                   own(domain, DataID::TrbVisco, Access::Read),
                   ownIf(bed, domain, DataID::ChezyCoe, Access::Read),
                   own(domain, DataID::BottomEl, Access::Read),
                   own(domain, DataID::IsWetted, Access::Read),
                   argGbl(&dt, 1, Access::Read));
}

// Visits only the cells listed in ClTrbSrc and updates their TrbState directly, with no flux in
// between.
void launchTrbSource(KORVdomain& domain) {
  const Real dt = static_cast<Real>(domain.timeStep);
  const MapID cell = MapID::ClTrbSrc_CellsAll;
  // SinkType_ClTrbSrc belongs to the source entry and is read without a map, while the cell's
  // fields and the entry's values each need their own.
  parloop::parLoop(loopName(domain, KernelID::TrbSource, "kernel_TURBULENCE_Source"), domain.set(SetID::ClTrbSrc),
                   body<kernels::kernel_TURBULENCE_Source<Real>>,
                   through(domain, DataID::TrbState, cell, 0, Access::ReadWrite),
                   through(domain, DataID::IsWetted, cell, 0, Access::Read),
                   through(domain, DataID::BottomEl, cell, 0, Access::Read),
                   through(domain, DataID::HydState_CellsAll, cell, 0, Access::Read),
                   own(domain, DataID::SinkType_ClTrbSrc, Access::Read),
                   through(domain, DataID::NumValue_CellData, MapID::ClTrbSrc_CellData, 0, Access::Read),
                   argGbl(&dt, 1, Access::Read));
}

}  // namespace

// The launch functions have internal linkage, so other source files reach them through these
// registrations. Each id has to match the one its function gives to loopName.
KORV_REGISTER_LAUNCH(model::KernelID::TrbDiffTensors, launchTrbDiffTensors);
KORV_REGISTER_LAUNCH(model::KernelID::ReyInternalFluxes, launchReyInternalFluxes);
KORV_REGISTER_LAUNCH(model::KernelID::TrbBoundaryFluxes, launchTrbBoundaryFluxes);
KORV_REGISTER_LAUNCH(model::KernelID::TrbProDiss, launchTrbProDiss);
KORV_REGISTER_LAUNCH(model::KernelID::TrbSource, launchTrbSource);

}  // namespace simulation::launch
