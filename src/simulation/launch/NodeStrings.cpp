// Launch function of the node-string hydraulic states (kernel 15, NodeStringHydStateCalc): every
// node string integrates level, discharge, wetted area, bed, length and volume over its wet
// edges, for the data-series kernels and the outputs. Its load check keeps every node string's
// edge count within the 200 entries its maps hold and its edge orientations at 1 or -1.
#include "LaunchArguments.h"
#include "LaunchRegistry.h"
#include "LoadChecks.h"
#include "Precision.h"

#include "kernels/LoadValidation.h"
#include "kernels/topology/NodeStringHydStates.h"

namespace simulation::launch {

namespace {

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

void checkNodeStrings(const KORVdomain& domain) {
  parloop::Dat* sizes = domain.dat(DataID::ListSize_NodeStrg);
  if (sizes == nullptr) return;
  kernels::validateNodeStrings(sizes->hostAs<int>(), sizes->set().size());
  parloop::Dat* signs = domain.dat(DataID::EdgeSign_NodeStrg);
  if (signs != nullptr) kernels::validateNodeStringSigns(signs->hostAs<int>(), sizes->hostAs<int>(), sizes->set().size());
}

}  // namespace

KORV_REGISTER_LAUNCH(model::KernelID::NodeStringHydStateCalc, launchNodeStringHydStateCalc);
KORV_REGISTER_LOAD_CHECK(model::KernelID::NodeStringHydStateCalc, checkNodeStrings);

}  // namespace simulation::launch
