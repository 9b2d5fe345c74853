/*
 * Feeds the inline reconstruction from the edge's own cells; a missing right cell is passed on as
 * a null state.
 */
#include "KORVplane/hydraulics/KPReconstruction.h"

#include "KORVplane/grid/KPEdge.h"

namespace KorvPlane {

void FirstOrder::reconstruct(Edge& edge, double hMin) const {
  reconstruct(edge.getReconstruction(), edge.getMeanBedLevel(), edge.leftCell()->startState(),
              edge.rightCell() == nullptr ? nullptr : &edge.rightCell()->startState(), hMin);
}

}  // namespace KorvPlane
