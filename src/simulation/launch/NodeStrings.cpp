// Launch functions of the node-string states: hydraulic (kernel 15, NodeStringHydStateCalc):
// level, discharge, wetted area, bed, length and volume over the wet edges; morphological
// (kernel 16, NodeStringMorStateCalc): conveyance, bed-load capacity and sediment discharge per
// grain class; both for the data-series kernels and the outputs. The load check keeps every
// node string's edge count within the 200 entries its maps hold and its edge orientations at 1 or -1.
#include "MorphologyArguments.h"
#include "LaunchRegistry.h"
#include "LoadChecks.h"
#include "Precision.h"

#include "kernels/LoadValidation.h"
#include "kernels/topology/NodeStringHydStates.h"
#include "kernels/topology/NodeStringMorStates.h"

namespace simulation::launch {

namespace {

// Each node string sees its edges and cells through the full width of its maps, and
// ListSize_NodeStrg tells the kernel how many of those entries belong to it. The discharge comes
// from FluxesHy as the array stands, so the hydraulic fluxes must be computed before this launch.
// HydState_NodeStrg is Write only: nothing carries over from the previous evaluation.
void launchNodeStringHydStateCalc(KORVdomain& domain) {
  const MapID edges = MapID::NodeStrg_EdgesAll;
  const MapID cells = MapID::NodeStrg_CellsAll;
  parloop::parLoop(loopName(domain, KernelID::NodeStringHydStateCalc, "kernel_TOPOLOGY_NodeStringHydStates"),
                   domain.set(SetID::NodeStrg), parloop::body<kernels::kernel_TOPOLOGY_NodeStringHydStates<Real>>,
                   own(domain, DataID::ListSize_NodeStrg, Access::Read),
                   own(domain, DataID::EdgeSign_NodeStrg, Access::Read),
                   allThrough(domain, DataID::GeomLeng, edges, Access::Read),
                   allThrough(domain, DataID::FluxesHy, edges, Access::Read),
                   allThrough(domain, DataID::HydState_CellsAll, cells, Access::Read),
                   allThrough(domain, DataID::BottomEl, cells, Access::Read),
                   allThrough(domain, DataID::GeomArea_CellsAll, cells, Access::Read),
                   own(domain, DataID::HydState_NodeStrg, Access::Write));
}

// Shares the maps, sizes and signs of the hydraulic launch but does not read its result
// HydState_NodeStrg, so the two do not depend on each other. The bed-load fluxes and active-layer
// fractions are attached for the grain classes in use.
void launchNodeStringMorStateCalc(KORVdomain& domain) {
  // Goes to the kernel and also decides whether ChezyCoe is attached, so that the kernel does not
  // expect a friction array that the loop left out.
  const int friction = flagWhen(ParameterID::FrictionOn, 1);
  const GroupFlags groups = usedGroups();
  const MapID edges = MapID::NodeStrg_EdgesAll;
  const MapID cells = MapID::NodeStrg_CellsAll;
  parLoopOf(loopName(domain, KernelID::NodeStringMorStateCalc, "kernel_TOPOLOGY_NodeStringMorStates"),
            domain.set(SetID::NodeStrg), body<kernels::kernel_TOPOLOGY_NodeStringMorStates<Real>>,
            argGbl(&friction, 1, Access::Read),
            own(domain, DataID::ListSize_NodeStrg, Access::Read),
            own(domain, DataID::EdgeSign_NodeStrg, Access::Read),
            allThrough(domain, DataID::GeomLeng, edges, Access::Read),
            allThrough(domain, DataID::FluxesHy, edges, Access::Read),
            allThroughGroups(domain, groups, bedloadFluxes, edges, Access::Read),
            allThroughIf(friction, domain, DataID::ChezyCoe, cells, Access::Read),
            allThrough(domain, DataID::ThetaCrt, cells, Access::Read),
            allThrough(domain, DataID::HydState_CellsAll, cells, Access::Read),
            allThrough(domain, DataID::BottomEl, cells, Access::Read),
            allThroughGroups(domain, groups, activeLayerFractions, cells, Access::Read),
            allThrough(domain, DataID::GeomArea_CellsAll, cells, Access::Read),
            own(domain, DataID::MorState, Access::Write));
}

// Works on the host arrays before the loops use them, and only reads them.
void checkNodeStrings(const KORVdomain& domain) {
  parloop::Dat* sizes = domain.dat(DataID::ListSize_NodeStrg);
  // Without the size list there is no length to check the signs against either, so both checks are
  // skipped.
  if (sizes == nullptr) return;
  kernels::validateNodeStrings(sizes->hostAs<int>(), sizes->set().size());
  parloop::Dat* signs = domain.dat(DataID::EdgeSign_NodeStrg);
  // The sizes are validated first because this check is given them as well, to know how many signs
  // of each string count.
  if (signs != nullptr) kernels::validateNodeStringSigns(signs->hostAs<int>(), sizes->hostAs<int>(), sizes->set().size());
}

}  // namespace

KORV_REGISTER_LAUNCH(model::KernelID::NodeStringHydStateCalc, launchNodeStringHydStateCalc);
KORV_REGISTER_LAUNCH(model::KernelID::NodeStringMorStateCalc, launchNodeStringMorStateCalc);
// The same check stands under both kernel IDs because both loops index with the same sizes and
// signs; neither registration relies on the other kernel being in the model.
KORV_REGISTER_LOAD_CHECK(model::KernelID::NodeStringHydStateCalc, checkNodeStrings);
KORV_REGISTER_LOAD_CHECK(model::KernelID::NodeStringMorStateCalc, checkNodeStrings);

}  // namespace simulation::launch
