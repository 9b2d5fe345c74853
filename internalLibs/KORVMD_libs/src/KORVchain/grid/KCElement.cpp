/*
 * Links each element to its two edges, derives its length from the neighbours' positions and makes
 * newly computed areas and discharges current. Edges must be added upstream first, and the lengths
 * need the neighbours' cross sections to be attached already. In a hydraulic step the cross
 * section's cached values are refreshed from the new area, and the momentum flux then reads them.
 * The edge methods take a bed slope from the mean bottom levels on both sides.
 */
#include "KORVchain/grid/KCElement.h"

#include "KORVchain/grid/KCCrossSection.h"
#include "KORVchain/grid/KCEdge.h"
#include "KORVcore/MessageReporter.h"
#include "KorvException.h"

#include <cmath>
#include <sstream>

namespace KorvChain {

// The order of the calls sets the direction: the first edge gets this element on its right, the
// second on its left. The assertions keep one side of an edge from being taken twice.
void Element::addEdge(Edge* edge) {
  KORV_ASSERT(edges_.size() < 2, "KORVchain/grid/KCElement", "element already has two edges!");
  if (edges_.empty()) {
    KORV_ASSERT(edge->elemRgt_ == nullptr, "KORVchain/grid/KCElement", "edge->elemRgt_ == nullptr");
    edge->elemRgt_ = this;
  } else {
    KORV_ASSERT(edge->elemLft_ == nullptr, "KORVchain/grid/KCElement", "edge->elemLft_ == nullptr");
    edge->elemLft_ = this;
  }
  edges_.push_back(edge);
}

Edge* Element::getEdge(std::size_t index) const {
  KORV_ASSERT(index < getNumEdges(), "KORVchain/grid/KCElement", "idx < getNumEdges()");
  return edges_[index];
}

double Element::computeLength() {
  KORV_ASSERT(getEdge(0)->elemRgt_ == this, "KORVchain/grid/KCElement",
              "this->getEdge(0)->elemRgt_ == this");
  KORV_ASSERT(getEdge(1)->elemLft_ == this, "KORVchain/grid/KCElement",
              "this->getEdge(1)->elemLft_ == this");
  // With the own section at 200 m and neighbours at 100 m and 400 m, the halves become 50 and 100
  // and the length 150. A missing neighbour leaves its half at 0.
  leftHalfLength_ = rightHalfLength_ = length_ = 0.0;
  const double own = crossSection_->lCoord_;
  if (const Element* upstream = getEdge(0)->elemLft_)
    leftHalfLength_ = (own - upstream->crossSection_->lCoord_) * 0.5;
  if (const Element* downstream = getEdge(1)->elemRgt_)
    rightHalfLength_ = (downstream->crossSection_->lCoord_ - own) * 0.5;
  // Positions that fall along the chain make both halves negative, so both are turned positive. A
  // single negative half means a mixed order and is reported.
  if (leftHalfLength_ <= 0.0 && rightHalfLength_ <= 0.0) {
    leftHalfLength_ = -leftHalfLength_;
    rightHalfLength_ = -rightHalfLength_;
  } else if (leftHalfLength_ < 0.0 || rightHalfLength_ < 0.0) {
    std::ostringstream text;
    text << "There is a problem in the element containing the cross-section '"
         << crossSection_->getSectionName() << "'. The left segment has a 'distance' of "
         << leftHalfLength_ << " and the right one has a distance of '" << rightHalfLength_
         << "'. Probably, the cross sections are not ordered.";
    Korvella::getMessageReporter().report(1, text.str());
  }
  length_ = leftHalfLength_ + rightHalfLength_;
  // An end element keeps one half at 0 and so stays a boundary element; sectionDischarge relies on
  // this to pick the flux of its boundary edge.
  if (leftHalfLength_ > 0.0 && rightHalfLength_ > 0.0) isBoundaryElement_ = false;
  return length_;
}

void Element::updateHydraulicState() {
  // Must come first, because the refresh below reads area_, which until then holds the old value.
  consVar_.acceptNewValues();
  crossSection_->refreshState(consVar_.area_);
}

double Element::getMomentumFlux(double A) const {
  // Avoids dividing by zero for a dry section. The beta factor is the one cached at the last
  // refresh, even if A is a different area.
  if (A == 0.0) return 0.0;
  const double q = consVar_.dischargeNum_;
  return crossSection_->getTables().betaFactor_ * q * q / A;
}

double& Element::getSurfaceWidth() { return crossSection_->getTables().surfaceWidth_; }

// Signed distance, right minus left. It dereferences both elements, so it may be called for inner
// edges only.
double Edge::distance() const {
  const CrossSection& right = *elemRgt_->getCrossSection();
  const CrossSection& left = *elemLft_->getCrossSection();
  const double deltaX = right.lCoord_ - left.lCoord_;
  KORV_ASSERT(deltaX != 0.0, "KORVchain/grid/KCElement",
              "interal error: fluxCal(). two cross sections have same "
              "x-coordinates!" +
                  left.getSectionName() + " " + right.getSectionName());
  KORV_ASSERT(!std::isnan(right.getMeanBottomSlicesLevel()), "KORVchain/grid/KCElement",
              "!std::isnan(elemRgt_->getCrossSection()->getMeanBottomSlicesLevel())");
  KORV_ASSERT(!std::isnan(left.getMeanBottomSlicesLevel()), "KORVchain/grid/KCElement",
              "!std::isnan(elemLft_->getCrossSection()->getMeanBottomSlicesLevel())");
  return deltaX;
}

double Edge::getBedSlope() const {
  const double deltaX = distance();
  return (elemRgt_->getCrossSection()->getMeanBottomSlicesLevel() -
          elemLft_->getCrossSection()->getMeanBottomSlicesLevel()) /
         deltaX;
}

double Edge::getLimitedBedSlope(double maximumSlope) const {
  double slope = getBedSlope();
  // With levels 10 m left and 8 m right over 100 m the slope is -0.02. Reversed flow makes it
  // 0.02, and a maximum of 0.01 then cuts it to 0.01 with the sign kept.
  if (elemLft_->consVar_.discharge_ + elemRgt_->consVar_.discharge_ < 0.0) slope = -slope;
  return std::fabs(slope) > maximumSlope ? std::copysign(maximumSlope, slope) : slope;
}

}  // namespace KorvChain
