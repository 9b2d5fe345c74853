// MDPM: per class, each element's profile is a left part (length m dx, value CLeft) and a
// right part (value CRight) with the element's mean (physics/TwoStateProfile.h, the rule the
// plane's flow tubes follow too); the edge sweep, upstream to downstream,
// rebuilds the element that the flow leaves and moves the volume that crosses the edge within
// dt. With flow towards upstream the rules are mirrored: the element downstream of the edge is
// rebuilt and its left part leaves first.
#include "KORVchain/grid/KCCrossSection.h"
#include "KORVchain/grid/KCEdge.h"
#include "KORVchain/suspension/KCAdvectionDiffusion.h"
#include "KorvException.h"
#include "physics/TwoStateProfile.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace KorvChain {

namespace {

// The class value that an end of the chain offers an MDPM profile: an inlet's, else 0.
double boundaryClassValue(const Edge& boundaryEdge, std::size_t k) {
  const auto* boundary =
      dynamic_cast<const AdvectionDiffusionBoundary*>(boundaryEdge.advecDiffFlux_.get());
  if (boundary == nullptr || boundary->getType() != typeInlet) return 0.0;
  return boundary->getClassValue(k);
}

bool isBoundaryEdge(const Edge& edge) {
  return edge.elemLft_ == nullptr || edge.elemRgt_ == nullptr;
}

void checkFlagEntry(const Edge& edge, std::size_t k) {
  KORV_ASSERT(edge.advecDiff_.getSizeNewCSideLeft() > k, "KORVchain/suspension/KCGuinot",
              "edge->tmpVar_.newCSideLeft_.size() (" +
                  std::to_string(edge.advecDiff_.getSizeNewCSideLeft()) + ") > g (" +
                  std::to_string(k) + ")");
}

}  // namespace

Guinot::Guinot(const Korvella::SedParameters& sedParameters, double diffusion,
               double dynamicFactor)
    : AdvecDiffInternal(sedParameters, diffusion, dynamicFactor),
      leftPartC_(numClasses_, 0.0),
      outgoingC_(numClasses_, 0.0) {}

std::unique_ptr<AdvecDiffInternal> Guinot::copyForEdge() const {
  return std::make_unique<Guinot>(sedParameters_, diffusion_, dynamicFactor_);
}

double Guinot::reconstructDownstream(Edge& edge, std::size_t k, double dt) {
  Element& left = *edge.elemLft_;
  Edge& upstreamEdge = *left.getEdge(0);
  const bool firstElement = isBoundaryEdge(upstreamEdge);
  double cel = left.susp_.classC_[k];
  KORV_ASSERT(!std::isnan(cel), "KORVchain/suspension/KCGuinot", "!std::isnan(C)");
  cel = areaCorrected(left, cel);
  KORV_ASSERT(!std::isnan(cel), "KORVchain/suspension/KCGuinot", "!std::isnan(C)");
  double cLeft = firstElement ? boundaryClassValue(upstreamEdge, k)
                              : areaCorrected(left, upstreamEdge.advecDiff_.rightSideC_[k]);
  double cRight = areaCorrected(left, edge.advecDiff_.leftSideC_[k]);
  KORV_ASSERT(!std::isnan(cLeft), "KORVchain/suspension/KCGuinot", "!std::isnan(CLeft)");
  KORV_ASSERT(!std::isnan(cRight), "KORVchain/suspension/KCGuinot", "!std::isnan(CRight)");
  const double m = physics::twoStateShare(cLeft, cRight, cel);
  if (m == 0.5 && firstElement) cLeft = boundaryClassValue(upstreamEdge, k);
  KORV_ASSERT(!std::isnan(cLeft), "KORVchain/suspension/KCGuinot", "!std::isnan(CLeft)");
  KORV_ASSERT(!std::isnan(cRight), "KORVchain/suspension/KCGuinot", "!std::isnan(CRight)");
  upstreamEdge.advecDiff_.rightSideC_[k] = cLeft;
  edge.advecDiff_.leftSideC_[k] = cRight;
  edge.advecDiff_.rightSideC_[k] = cRight;

  const double u = elementVelocity(left);
  const double dx = left.length_;
  const double reach = u * dt;
  const double rightLength = (1.0 - m) * dx;
  const double rightPart = physics::twoStateDownstreamPart(rightLength, reach);
  const double moved = left.consVar_.area_ * (cRight * rightPart + cLeft * (reach - rightPart));
  // After the step the edge sees CLeft when the whole right part has passed it.
  const bool leftPartArrives = dt * u / dx >= 1.0 - m;
  const double meanVelocity = 0.5 * (u + elementVelocity(*edge.elemRgt_));
  checkFlagEntry(edge, k);
  if (meanVelocity > 0.0) {
    if (auto* upstreamScheme = dynamic_cast<Guinot*>(upstreamEdge.advecDiffFlux_.get()))
      upstreamScheme->leftPartC_[k] = cLeft;
    outgoingC_[k] = cRight;
    edge.advecDiff_.newCSideLeft_[k] = leftPartArrives;
  } else {
    outgoingC_[k] = leftPartArrives ? cLeft : cRight;
    edge.advecDiff_.newCSideLeft_[k] = 0;
  }
  return moved;
}

double Guinot::reconstructUpstream(Edge& edge, std::size_t k, double dt) {
  Element& right = *edge.elemRgt_;
  Edge& downstreamEdge = *right.getEdge(1);
  const bool lastElement = isBoundaryEdge(downstreamEdge);
  const double cel = areaCorrected(right, right.susp_.classC_[k]);
  double cLeft = areaCorrected(right, edge.advecDiff_.rightSideC_[k]);
  double cRight = lastElement ? boundaryClassValue(downstreamEdge, k)
                              : areaCorrected(right, downstreamEdge.advecDiff_.leftSideC_[k]);
  const double m = physics::twoStateShare(cLeft, cRight, cel);
  if (m == 0.5 && lastElement) cRight = boundaryClassValue(downstreamEdge, k);
  KORV_ASSERT(!std::isnan(cLeft), "KORVchain/suspension/KCGuinot", "!std::isnan(CLeft)");
  KORV_ASSERT(!std::isnan(cRight), "KORVchain/suspension/KCGuinot", "!std::isnan(CRight)");
  downstreamEdge.advecDiff_.leftSideC_[k] = cRight;
  edge.advecDiff_.leftSideC_[k] = cLeft;
  edge.advecDiff_.rightSideC_[k] = cLeft;

  const double u = elementVelocity(right);
  const double dx = right.length_;
  const double reach = -u * dt;
  const double leftLength = m * dx;
  const double leftPart = physics::twoStateDownstreamPart(leftLength, reach);
  const double moved = -right.consVar_.area_ * (cLeft * leftPart + cRight * (reach - leftPart));
  // The mirror of the downstream rule: once the left part has passed, CRight lies next to
  // the edge, else CLeft.
  checkFlagEntry(edge, k);
  outgoingC_[k] = reach >= leftLength ? cRight : cLeft;
  edge.advecDiff_.newCSideLeft_[k] = 0;
  return moved;
}

double Guinot::computeFlux(Edge& edge, double dt) {
  const bool downstream =
      std::max(elementVelocity(*edge.elemLft_), elementVelocity(*edge.elemRgt_)) >= 0.0;
  AdvecDiffEdgeVar& values = edge.advecDiff_;
  values.advectiveSum_ = 0.0;
  for (std::size_t k = 0; k < numClasses_; ++k) {
    values.advectiveValues_[k] =
        downstream ? reconstructDownstream(edge, k, dt) : reconstructUpstream(edge, k, dt);
    values.advectiveSum_ += values.advectiveValues_[k];
  }
  return computeDiffusiveFlux(edge);
}

void Guinot::updateAfterStep(Edge& edge, Grid&, std::size_t) {
  AdvecDiffEdgeVar& values = edge.advecDiff_;
  const Edge& upstreamEdge = *edge.elemLft_->getEdge(0);
  const auto* upstreamScheme = dynamic_cast<const Guinot*>(upstreamEdge.advecDiffFlux_.get());
  double sum = 0.0;
  for (std::size_t k = 0; k < numClasses_; ++k) {
    double side = outgoingC_[k];
    if (values.newCSideLeft_[k])
      side = upstreamScheme != nullptr ? upstreamScheme->leftPartC_[k] : values.rightSideC_[k];
    values.leftSideC_[k] = side;
    sum += side;
  }
  KORV_ASSERT(!std::isnan(sum), "KORVchain/suspension/KCGuinot", "!std::isnan(sumC)");
  values.rightSideC_ = values.leftSideC_;
  values.newSideSum_ = sum;
}

}  // namespace KorvChain
