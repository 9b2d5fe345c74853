/*
 * Reduces the state along an edge string to one number per quantity. getValue picks the reduction:
 * signed sums for Q and conc, a sum of magnitudes for Qsed, an area-weighted mean for the velocity
 * and length-weighted means for levels and heads. getEdgeValue supplies the contribution of one
 * edge, using the wet-state and flow-area methods for the velocity. The upstream cells stored with
 * the string, index by index, decide the sign.
 */
#include "KORVplane/output/KPOutputStringdefData.h"

#include "KORVcore/MessageReporter.h"
#include "KORVcore/Settings.h"
#include "KORVplane/bedload/KPElementV.h"
#include "KORVplane/grid/KPEdge.h"
#include "KORVplane/grid/KPElement.h"
#include "KORVplane/grid/KPStrings.h"
#include "KORVplane/sediment/KPCellSediment.h"
#include "KORVplane/sediment/KPSedParameters.h"
#include "KORVplane/suspension/KPAdvecDiffCalc.h"
#include "KORVplane/suspension/KPAdvectionDiffusionFlux.h"
#include "KorvException.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace KorvPlane {

namespace {

const char* const unit = "KORVplane/output/KPOutputStringdefData";
// getEdgeValue returns this constant unchanged for a dry boundary edge, which is why
// signedVelocity can test it with an exact comparison.
const double dryMarker = -99.0;

double positive(double x) { return std::max(x, 0.0); }

// The sign of an edge's discharge seen from the string's upstream side.
bool leftIsUpstream(const EdgeString& string, std::size_t i) {
  KORV_ASSERT(i < string.upstreamElements_.size(), unit, "nn < upstreamElements_.size()");
  // True keeps the sign of the edge's value and false turns it round; a null upstream entry
  // matches no cell and so gives false.
  return string.upstreamElements_[i] == string[i]->leftCell();
}

double energyHead(const Element& element) {
  const StartState& state = element.startState();
  const double speed = state.speed();
  // Water level plus velocity head: a speed of 2 with a gravity of 9.81 adds 4 / 19.62, about
  // 0.204.
  return state.wse_ + speed * speed / (2.0 * Korvella::getSettings().gravity);
}

}  // namespace

std::size_t OutputStringdefData::getNumComponents(std::size_t valueIdx) const {
  // energy_head serves as the highest valid index; a quantity added after it would need this bound
  // moved.
  KORV_ASSERT(valueIdx <= energy_head, unit, "unhandled value type " + std::to_string(valueIdx));
  // Only conc has one component per suspended fraction; without a suspended load it counts as one.
  return valueIdx == conc && suspendedLoad_ != nullptr ? suspendedLoad_->getNumberOfSuspendedFractions() : 1;
}

std::string OutputStringdefData::getValueLabel(std::size_t valueIdx, std::size_t component) const {
  switch (valueIdx) {
    case Q:
      return "Q[m3/s]";
    case Qsed:
      return "Qsed[m3/s]";
    case conc: {
      KORV_ASSERT(suspendedLoad_ != nullptr, unit, "suspensionCalc_ != nullptr");
      std::ostringstream text;
      // The factor turns metres into millimetres: a diameter of 0.0002 reads "d=0.2mm".
      text << "Q_susp_[m3/s]_d=" << suspendedLoad_->getSedParameters().getGrainDiameter(component) * 1000.0 << "mm";
      return text.str();
    }
    case u:
      return "u[m/s]";
    case wse:
      return "wse[m_asl]";
    case zbed:
      return "zbed[m_asl]";
    case energy_head:
      return "energy_head[m_asl]";
    default:
      KORV_ASSERT(false, unit, "unhandled value type " + std::to_string(valueIdx));
      return "";
  }
}

int OutputStringdefData::getEdgeWetState(const Edge& edge) const {
  const Element& left = *edge.leftCell();
  const double hL = left.consVar_.h_;
  const bool fL = left.isFullyWet();
  // A boundary edge has no right cell, so the left one alone decides: 0 up to the minimum depth, 2
  // if fully wet, 1 if partly wet.
  if (edge.isBoundaryEdge()) return !(hL > hMin_) ? 0 : (fL ? 2 : 1);
  const Element& right = *edge.rightCell();
  const double hR = right.consVar_.h_;
  const bool fR = right.isFullyWet();
  // Both comparisons are strict, so a depth equal to hMin_ counts as neither wet nor dry and falls
  // through to the last rules.
  const bool lw = hL > hMin_, ld = hL < hMin_, rw = hR > hMin_, rd = hR < hMin_;
  if ((ld && rd) || (lw && !fL && rd) || (rw && !fR && ld)) return 0;
  if (lw && rw && !fL && !fR) return 1;
  if (fL && (fR || rw)) return 2;
  // For ordinary numbers 3 results only if one of the depths equals hMin_ exactly. For internal
  // edges the callers here just distinguish 0 from the rest.
  const auto lastRule = [&] { return hL >= hMin_ ? 3 : (fR ? 2 : 3); };
  if (!lw && !fL) return lastRule();
  if (lw && !fL) return fR ? 2 : lastRule();
  return rd ? 2 : lastRule();
}

int OutputStringdefData::getInternalEdgeWetState(const Edge& edge) const {
  KORV_ASSERT(!edge.isBoundaryEdge(), unit,
              "This function makes sense just for internal edges, for boundary edges call the function "
              "getEdgeWetState!");
  const Element& left = *edge.leftCell();
  const Element& right = *edge.rightCell();
  const double hL = left.consVar_.h_, hR = right.consVar_.h_;
  const bool fL = left.isFullyWet(), fR = right.isFullyWet();
  const bool lw = hL > hMin_, ld = hL < hMin_, rw = hR > hMin_, rd = hR < hMin_;
  // The codes differ from those of getEdgeWetState: 1 is wet on both sides with at least one cell
  // fully wet, 2 is fully wet against dry, 3 is partly wet on both sides and 4 is no flow. The
  // order matters, as the first matching rule wins.
  if (fL && (fR || rw)) return 1;
  if (lw && !fL && fR) return 1;
  if (fL && rd) return 2;
  if (ld && fR) return 2;
  if (lw && rw && !fL && !fR) return 3;
  if ((ld && rd) || (lw && !fL && rd) || (rw && !fR && ld)) return 4;
  // Left for pairs no rule covers: with hMin_ 0.05, a partly wet left cell at exactly 0.05 beside
  // a fully wet right one ends here. Flow area and velocity are then 0.
  return 99;
}

double OutputStringdefData::getEdgeFlowArea(const Edge& edge) const {
  const double z1 = edge.getFirstNode().z, z2 = edge.getSecondNode().z, length = edge.getLength();
  const double wseL = edge.leftCell()->startState().wse_;
  double area = 0.0;
  if (edge.isBoundaryEdge()) {
    const int state = getEdgeWetState(edge);
    // Partly wet: a triangle over the full length, as high as the larger nodal depth.
    if (state == 1) area = std::max(positive(wseL - z1), positive(wseL - z2)) * length / 2.0;
    // Fully wet: a trapezoid between the nodal depths. Level 10, beds 9 and 9.5 and length 4 give
    // (1 + 0.5) * 4 / 2 = 3.
    if (state == 2) area = (positive(wseL - z1) + positive(wseL - z2)) * length / 2.0;
  } else {
    const Element& right = *edge.rightCell();
    const double mean = (wseL + right.startState().wse_) / 2.0;
    switch (getInternalEdgeWetState(edge)) {
      case 1:
        area = (positive(mean - z1) + positive(mean - z2)) * length / 2.0;
        break;
      case 2: {
        // The level of the fully wet cell is used alone, because averaging would mix in the level
        // of the dry side.
        const double w = edge.leftCell()->isFullyWet() ? wseL : right.startState().wse_;
        area = std::max(positive(w - z1), positive(w - z2)) * length / 2.0;
        break;
      }
      case 3: {
        const double d = positive(std::max(mean - z1, mean - z2));
        // The water reaches along the sloping bed only to where the level meets it. Beds 9 and 10,
        // mean level 9.5 and length 4 give depth 0.5, width 2 and area 0.5. A level bed has no
        // such point and would divide by zero, so it takes the whole length.
        const double width = std::fabs(z1 - z2) < 1e-15 ? length : length * d / std::fabs(z1 - z2);
        area = d * width / 2.0;
        break;
      }
      default:
        break;
    }
  }
  // Tiny areas become exactly 0, with the same threshold that guards the divisions by area below.
  return area < 1e-15 ? 0.0 : area;
}

double OutputStringdefData::suspendedFlux(const Edge& edge, std::size_t grainClass) const {
  KORV_ASSERT(suspendedLoad_ != nullptr, unit, "suspensionCalc_ != nullptr");
  const AdvectionDiffusionFlux* flux = edge.getAdvecDiffFlux();
  KORV_ASSERT(flux != nullptr, unit, "edge->getAdvecDiffFlux() != nullptr");
  // Before the first suspension step nothing has crossed.
  const double dt = suspendedLoad_->getSuspensionTimeStep();
  // The advective part is an amount per suspension step and is divided by its length, so 0.6 over
  // 3 s counts as 0.2; the diffusive part is added as it stands.
  const double advective = dt > 0.0 ? flux->advectiveFluxes_.at(grainClass) / dt : 0.0;
  return advective + flux->diffusiveFluxes_.at(grainClass);
}

double OutputStringdefData::getEdgeValue(const Edge& edge, std::size_t valueIdx, std::size_t component) const {
  const Element& left = *edge.leftCell();
  const Element* right = edge.rightCell();
  switch (valueIdx) {
    case Q:
      return edge.getDischarge();
    case conc:
      return suspendedFlux(edge, component);
    case u: {
      // A dry boundary edge is marked so that the mean leaves it out. A dry internal edge returns
      // 0 instead, and its zero flow area gives it no weight.
      if (edge.isBoundaryEdge() && getEdgeWetState(edge) == 0) return dryMarker;
      if (!edge.isBoundaryEdge()) {
        const int state = getInternalEdgeWetState(edge);
        if (state == 4 || state == 99) return 0.0;
      }
      const double area = getEdgeFlowArea(edge);
      return area < 1e-15 ? 0.0 : edge.getDischarge() / area;
    }
    case wse:
      return right == nullptr ? left.startState().wse_ : (left.startState().wse_ + right->startState().wse_) / 2.0;
    case Qsed: {
      const ElementV* a = edge.getFirstNode().getSedimentElement();
      const ElementV* b = edge.getSecondNode().getSedimentElement();
      KORV_ASSERT(a != nullptr && b != nullptr, unit, "node->getSedimentElement() != nullptr");
      const Korvella::Vector2 qA = nodalBedLoadVector(*a), qB = nodalBedLoadVector(*b);
      const double areas = a->area_ + b->area_;
      // Each node's bed load is weighted by its sediment element's area: areas 3 and 1 give 0.75
      // and 0.25. Two zero areas give one half each instead of a division by zero.
      const double wA = areas > 0.0 ? a->area_ / areas : 0.5, wB = 1.0 - wA;
      const Korvella::Vector2& n = edge.getNormal();
      // Magnitudes are taken before adding, so opposite loads do not cancel. With length 2, normal
      // (1, 0), those weights and x loads of 4 and -4, the result is 2 * (3 + 1) = 8.
      return edge.getLength() * (std::fabs(n.x) * (std::fabs(wA * qA.x) + std::fabs(wB * qB.x)) +
                                 std::fabs(n.y) * (std::fabs(wA * qA.y) + std::fabs(wB * qB.y)));
    }
    case zbed:
      return (edge.getFirstNode().z + edge.getSecondNode().z) / 2.0;
    case energy_head:
      return right == nullptr ? energyHead(left) : (energyHead(left) + energyHead(*right)) / 2.0;
    default:
      KORV_ASSERT(false, unit, "unhandled value type " + std::to_string(valueIdx));
      return 0.0;
  }
}

double OutputStringdefData::getValue(const EdgeString& string, std::size_t valueIdx, std::size_t component) const {
  switch (valueIdx) {
    case Q:
    case conc: {
      double sum = 0.0;
      // Edges of one string may be oriented differently, so each value is first turned to the
      // string's direction: 5 with the upstream cell on the left and -3 with it on the right add
      // up to 8.
      for (std::size_t i = 0; i < string.size(); ++i)
        sum += (leftIsUpstream(string, i) ? 1.0 : -1.0) * getEdgeValue(*string[i], valueIdx, component);
      return sum;
    }
    case Qsed: {
      double sum = 0.0;
      // The edge values carry no direction, so the upstream cells play no part here.
      for (std::size_t i = 0; i < string.size(); ++i) sum += std::fabs(getEdgeValue(*string[i], Qsed));
      return sum;
    }
    case u:
      return signedVelocity(string);
    case wse:
    case energy_head:
      // Levels and heads leave out dry edges, while the bed level below is averaged over all of
      // them.
      return lengthWeightedMean(string, valueIdx, true);
    case zbed:
      return lengthWeightedMean(string, valueIdx, false);
    default:
      KORV_ASSERT(false, unit, "unhandled value '" + std::to_string(valueIdx) + "'. please implement.");
      return 0.0;
  }
}

double OutputStringdefData::signedVelocity(const EdgeString& string) const {
  double weighted = 0.0, areas = 0.0, previous = 0.0;
  for (std::size_t i = 0; i < string.size(); ++i) {
    const Edge& edge = *string[i];
    const double velocity = getEdgeValue(edge, u);
    if (velocity == dryMarker) continue;
    KORV_ASSERT(i < string.upstreamElements_.size(), unit, "nn < upstreamElements_.size()");
    const Element* upstream = string.upstreamElements_[i];
    double signedValue;
    // On a boundary edge it only matters whether an upstream cell is given: without one the flow
    // counts as reversed.
    if (edge.isBoundaryEdge())
      signedValue = upstream != nullptr ? velocity : -velocity;
    else if (upstream == edge.leftCell())
      signedValue = velocity;
    else if (upstream == edge.rightCell())
      signedValue = -velocity;
    else {
      Korvella::getMessageReporter().report(3, "Oha. This should not happen.");
      // If the upstream cell is neither neighbour, the last signed velocity is reused, which is 0
      // when no edge has been counted yet.
      signedValue = previous;
    }
    previous = signedValue;
    const double area = getEdgeFlowArea(edge);
    weighted += area * signedValue;
    areas += area;
  }
  // Weighting by area lets large sections dominate: velocity 1 over area 2 and velocity 4 over
  // area 1 give 6 / 3 = 2.
  return areas < 1e-15 ? 0.0 : weighted / areas;
}

double OutputStringdefData::lengthWeightedMean(const EdgeString& string, std::size_t valueIdx,
                                               bool wetOnly) const {
  double weighted = 0.0, lengths = 0.0;
  for (const Edge* edge : string) {
    if (wetOnly && getEdgeWetState(*edge) == 0) continue;
    weighted += edge->getLength() * getEdgeValue(*edge, valueIdx);
    lengths += edge->getLength();
  }
  // -1 reports that no length was counted, as for an empty or entirely dry string. Otherwise
  // lengths 3 and 1 with levels 10 and 10.4 give 40.4 / 4 = 10.1.
  return lengths < 1e-15 ? -1.0 : weighted / lengths;
}

}  // namespace KorvPlane
