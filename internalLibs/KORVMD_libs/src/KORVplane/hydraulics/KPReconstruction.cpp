#include "KORVplane/hydraulics/KPReconstruction.h"

#include "KORVplane/grid/KPEdge.h"

namespace KorvPlane {

void FirstOrder::reconstruct(Edge& edge, double hMin) const {
  reconstruct(edge.getReconstruction(), edge.getMeanBedLevel(), edge.elemLft_->startState(),
              edge.elemRgt_ == nullptr ? nullptr : &edge.elemRgt_->startState(), hMin);
}

}  // namespace KorvPlane
