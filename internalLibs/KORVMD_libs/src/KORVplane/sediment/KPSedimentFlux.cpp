/*
 * Finds the bed load through an edge by projecting the transport vectors of its two control
 * volumes on the edge normal and blending them with upwindWeighted. The left volume's total
 * projection picks the upstream side once per edge, so all grain classes are weighted in the same
 * direction, even one whose own vector points the other way. The edge total is summed from the
 * class rates, which keeps the two consistent.
 */
#include "KORVplane/sediment/KPSedimentFlux.h"

#include "KORVplane/bedload/KPElementV.h"
#include "KORVplane/grid/KPElement.h"
#include "KORVplane/sediment/KPCellSediment.h"
#include "KORVplane/sediment/KPSedParameters.h"
#include "KorvException.h"

#include <cmath>

namespace KorvPlane {

bool SedimentFlux::mayCarry(const EdgeV& edge) const {
  if (!sedParameters_.limitBedloadWetted_) return true;
  const ElementV& left = *edge.elemLft_;
  const ElementV& right = *edge.elemRgt_;
  // Only a blocked_ of exactly 1.0 stops the load; other values let it pass.
  return left.tmpVar_.wetted_ && right.tmpVar_.wetted_ && left.tmpVar_.blocked_ != 1.0 &&
         right.tmpVar_.blocked_ != 1.0;
}

void BedLoadFlux::computeFlux(EdgeV& edge, double, double) {
  // Returns without writing, so the zero on such an edge comes from the clearing done before.
  if (!mayCarry(edge)) return;
  const CellSediment& cell = *edge.cell_->getSediment();
  const std::size_t a = cell.localIndex(*edge.elemLft_, "qbiIterLeft != element->tmpVar_.qbi_index_.end()");
  const std::size_t b = cell.localIndex(*edge.elemRgt_, "qbiIterRight != element->tmpVar_.qbi_index_.end()");
  const Korvella::Vector2& n = edge.normal_;
  const double d = cell.totalVectors_[a].dot(n);
  const double m = cell.upwindFactor_;
  edge.tmpVar_.bedloadQ_ = 0.0;
  for (std::size_t i = 0; i < edge.tmpVar_.classQ_.size(); ++i) {
    // With m = 0.8, left 2 and right 1, a positive d gives 0.8 * 2 + 0.2 * 1 = 1.8 per metre, and
    // a d of zero or less gives 0.8 * 1 + 0.2 * 2 = 1.2.
    const double f = upwindWeighted(m, d, cell.classVectorsAt(a)[i].dot(n), cell.classVectorsAt(b)[i].dot(n));
    edge.tmpVar_.classQ_[i] = f * edge.getLength();
    edge.tmpVar_.bedloadQ_ += edge.tmpVar_.classQ_[i];
  }
}

void BedLoadFluxAveraged::computeFlux(EdgeV& edge, double, double) {
  if (!mayCarry(edge)) return;
  const TmpVarElemV& left = edge.elemLft_->tmpVar_;
  const TmpVarElemV& right = edge.elemRgt_->tmpVar_;
  const Korvella::Vector2& n = edge.normal_;
  const std::size_t classes = edge.tmpVar_.classQ_.size();
  double d = 0.0;
  // The direction must be known before the first class is weighted, so the left total is summed in
  // a loop of its own.
  for (std::size_t i = 0; i < classes; ++i) d += left.averagedX_[i] * n.x + left.averagedY_[i] * n.y;
  const double m = edge.cell_->getSediment()->upwindFactor_;
  const double length = sedParameters_.useRealEdgeLengths_ ? edge.getLength3D() : edge.getLength();
  edge.tmpVar_.bedloadQ_ = 0.0;
  for (std::size_t i = 0; i < classes; ++i) {
    const double qa = left.averagedX_[i] * n.x + left.averagedY_[i] * n.y;
    const double qb = right.averagedX_[i] * n.x + right.averagedY_[i] * n.y;
    KORV_ASSERT(!std::isnan(qa), "KORVplane/KPBedLoadFluxAveraged", "!std::isnan(qb_left)");
    KORV_ASSERT(!std::isnan(qb), "KORVplane/KPBedLoadFluxAveraged", "!std::isnan(qb_right)");
    edge.tmpVar_.classQ_[i] = upwindWeighted(m, d, qa, qb) * length;
    edge.tmpVar_.bedloadQ_ += edge.tmpVar_.classQ_[i];
  }
  // Also catches a NaN that comes from the weight or the length, which the class checks above
  // cannot see.
  KORV_ASSERT(!std::isnan(edge.tmpVar_.bedloadQ_), "KORVplane/KPBedLoadFluxAveraged",
              "!std::isnan(edgeV.tmpVar_.bedloadQ_)");
}

void SedimentWallFlux::computeFlux(EdgeV& edge, double, double) {
  edge.tmpVar_.bedloadQ_ = 0.0;
  for (double& q : edge.tmpVar_.classQ_) q = 0.0;
}

}  // namespace KorvPlane
