/*
 * Splits a flux edge into pieces by the edges that feed it and weights the concentrations arriving
 * through them. Each feeding edge is projected along the flow onto the flux edge's line, clipped
 * to the edge, and the clipped ends are traced back to give the tube's geometry. Mesh nodes keep
 * their identity throughout, so shared corners are recognised by address and not by distance.
 * Edges parallel to the flow are sorted out before any lines are intersected.
 */
#include "KORVplane/mdpm/KPFlowTubes.h"

#include "KORVcore/MessageReporter.h"
#include "KorvException.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <sstream>

namespace KorvPlane {

namespace {

const char* const unit = "KORVplane/KPGuinot2Old";
// Compared with positions on the edge's parameter, so it is a fraction of the edge's longer
// coordinate and not a length.
const double matchTolerance = 1e-10;

double cross(const Korvella::Vector2& a, const Korvella::Vector2& b) { return a.x * b.y - a.y * b.x; }

Korvella::Vector2 at(const Korvella::Node& node) { return {node.x, node.y}; }

// A point of the construction: a mesh node, or a point moved onto a line (node none).
struct TubePoint {
  Korvella::Vector2 at;
  const Korvella::Node* node = nullptr;
};

// Ordered by position along the longer coordinate, not from a to b: where that coordinate falls
// from a to b, b is the low end.
struct Overlap {
  TubePoint low, high;  // minP and maxP
};

class FluxEdge {
public:
  FluxEdge(const Korvella::Node& a, const Korvella::Node& b, const Korvella::Vector2& velocity)
      : a_(a), b_(b), d_(at(b) - at(a)), v_(velocity) {
    // The flux edge is measured along its longer coordinate.
    alongX_ = std::fabs(d_.x) >= std::fabs(d_.y);
    // For d = (-3, 1) the edge is measured along x with reach 3 and sign -1, so a lies at 0 and b
    // at -1.
    const double component = alongX_ ? d_.x : d_.y;
    reach_ = std::fabs(component);
    sign_ = component > 0.0 ? 1.0 : -1.0;
  }

  const Korvella::Vector2& vector() const { return d_; }

  // An end of an inflow edge moved along the flow onto the flux edge's line.
  TubePoint moved(const Korvella::Node& node) const {
    if (&node == &a_ || &node == &b_) return {at(node), &node};
    return {intersectLines(at(a_), at(b_), at(node), at(node) + v_), nullptr};
  }

  // The part of the flux edge between the moved ends p1 and p2 of the edge n1-n2.
  std::optional<Overlap> overlap(const TubePoint& p1, const TubePoint& p2, const Korvella::Node& n1,
                                 const Korvella::Node& n2) const {
    // Both ends must move downstream (or stay).
    for (const bool x : {true, false}) {
      // A component that is 0 gives no direction to test; for the other, the displacement must
      // have the velocity's sign, with 1e-9 of slack for rounding.
      const double velocity = x ? v_.x : v_.y;
      if (velocity == 0.0) continue;
      const double sign = velocity > 0.0 ? 1.0 : -1.0;
      const double moved1 = (x ? p1.at.x - n1.x : p1.at.y - n1.y) / sign;
      const double moved2 = (x ? p2.at.x - n2.x : p2.at.y - n2.y) / sign;
      if (moved1 < -1e-9 || moved2 < -1e-9) return std::nullopt;
    }
    const double lo = std::min(0.0, sign_), hi = std::max(0.0, sign_);
    const double s1 = position(p1.at), s2 = position(p2.at);
    // Pieces that merely touch pass here with length 0 and are dropped by the caller.
    if (std::max(s1, s2) < lo || hi < std::min(s1, s2)) return std::nullopt;
    const double low = std::max(lo, std::min(s1, s2));
    const double high = std::min(hi, std::max(s1, s2));
    const TubePoint a{at(a_), &a_}, b{at(b_), &b_};
    // Low and high are each one of four known positions, and the stored point is returned for
    // them. The edge's nodes are tried before the moved ends, so a shared corner keeps its node.
    // With a at 0, b at 1 and moved ends at 0.3 and 1.4, low is p1 and high is b.
    const auto identify = [&](double s, const TubePoint& first, double firstAt, const TubePoint& second,
                              double secondAt) -> TubePoint {
      if (std::fabs(firstAt - s) < matchTolerance) return first;
      if (std::fabs(secondAt - s) < matchTolerance) return second;
      if (std::fabs(s1 - s) < matchTolerance) return p1;
      if (std::fabs(s2 - s) < matchTolerance) return p2;
      KORV_ASSERT(false, unit, "This error should never happen! Please contact the developers.");
      return {};
    };
    return Overlap{identify(low, b, sign_, a, 0.0), identify(high, a, 0.0, b, sign_)};
  }

private:
  // A point of the line on the edge's parameter: a at 0, b at +-1.
  double position(const Korvella::Vector2& p) const {
    // One coordinate is enough because p lies on the edge's line; taking the longer one keeps the
    // divisor away from 0.
    return (alongX_ ? p.x - a_.x : p.y - a_.y) / reach_;
  }

  const Korvella::Node& a_;
  const Korvella::Node& b_;
  Korvella::Vector2 d_;
  Korvella::Vector2 v_;
  bool alongX_ = true;
  double reach_ = 1.0;
  double sign_ = 1.0;
};

// Rounding can push a normalised product just past 1, where acos would return NaN.
double clampedAcos(double x) { return std::acos(std::clamp(x, -1.0, 1.0)); }
double clampedAsin(double x) { return std::asin(std::clamp(x, -1.0, 1.0)); }

// An end of the flux edge's piece traced back along the flow onto the inflow edge.
Korvella::Vector2 tracedBack(const TubePoint& end, const TubeSide& side, const Korvella::Vector2& v) {
  // A corner shared with the inflow edge is already on it, so it is returned exactly, without an
  // intersection.
  if (end.node != nullptr && (end.node == side.first || end.node == side.second)) return end.at;
  return intersectLines(at(*side.first), at(*side.second), end.at, end.at + v);
}

}  // namespace

Korvella::Vector2 intersectLines(const Korvella::Vector2& a, const Korvella::Vector2& b, const Korvella::Vector2& p,
                                 const Korvella::Vector2& r) {
  const Korvella::Vector2 ab = b - a, pr = r - p;
  // The factor is the position on a-b where the offset from p becomes parallel to pr. For a (0,0),
  // b (2,0), p (1,-1), r (1,1) it is 2 / 4, giving (1,0). Parallel lines would divide by 0.
  return a + ab * (cross(p - a, pr) / cross(ab, pr));
}

double edgeConcentration(const std::vector<double>& states, const std::vector<double>& weights, double previous) {
  if (states.empty()) return previous;
  // Returning the shared value directly keeps a uniform concentration free of rounding from the
  // weighted sum.
  if (std::all_of(states.begin(), states.end(), [&](double s) { return s == states.front(); })) return states.front();
  double total = 0.0;
  for (const double w : weights) total += w;
  const double divisor = total != 0.0 ? total : 1.0;
  double sum = 0.0;
  for (std::size_t i = 0; i < states.size(); ++i) {
    sum += weights[i] / divisor * states[i];
    if (std::isnan(sum)) {
      std::ostringstream text;
      text << "cSumINvalid" << sum << "oben " << states[i] << "newFraction_" << weights[i] / divisor;
      Korvella::getMessageReporter().report(1, text.str());
    }
  }
  return sum;
}

FlowTubes traceFlowTubes(const Korvella::Node& a, const Korvella::Node& b, const std::vector<TubeSide>& sides,
                         const Korvella::Vector2& velocity) {
  FlowTubes result;
  const double speed = velocity.length();
  // Written as a negation so that a NaN speed also yields no tubes.
  if (!(speed > 1e-15)) return result;
  // The velocity turned a quarter counterclockwise: (2, 0) gives (0, 1).
  const Korvella::Vector2 n(-velocity.y / speed, velocity.x / speed);
  const FluxEdge edge(a, b, velocity);
  const Korvella::Vector2& d = edge.vector();
  const double length = d.length();
  if (std::fabs(d.dot(n)) <= 1e-15) return result;

  // The flux edge's angle against the normal of the flow; near a right angle by its sine.
  const double cosine = std::clamp(d.dot(n) / length, -1.0, 1.0);
  const double edgeAngle =
      std::fabs(cosine) < 0.001 ? clampedAsin((n.y * d.x - d.y * n.x) / length) : std::acos(cosine);

  for (std::size_t k = 0; k < sides.size(); ++k) {
    const TubeSide& side = sides[k];
    if (side.wall) continue;
    const Korvella::Node& n1 = *side.first;
    const Korvella::Node& n2 = *side.second;
    // Such an edge has no width across the flow, and moving its ends would be stable for no line:
    // this test must precede the tracing.
    if (std::fabs((at(n2) - at(n1)).dot(n)) <= 1e-15) continue;
    const TubePoint p1 = edge.moved(n1), p2 = edge.moved(n2);
    const std::optional<Overlap> piece = edge.overlap(p1, p2, n1, n2);
    if (!piece) continue;
    const double covered = (piece->high.at - piece->low.at).length();
    result.coverage += covered / length;
    // The coverage has already counted this sliver, though it becomes no tube.
    if (!(covered > 1e-10)) continue;
    const Korvella::Vector2 fk = tracedBack(piece->high, side, velocity);
    const Korvella::Vector2 ek = tracedBack(piece->low, side, velocity);
    const double inflowLength = (fk - ek).length();
    if (inflowLength == 0.0) continue;
    FlowTube tube;
    tube.side = k;
    tube.coveredLength = covered;
    tube.weight = covered / length;
    // The sides along the flow are parallel, so the tube is a trapezoid and width times mean
    // length is its exact area: width 4 with sides 2 and 4 gives 12.
    tube.meanLength = 0.5 * ((piece->high.at - fk).length() + (piece->low.at - ek).length());
    tube.edgeAngle = edgeAngle;
    tube.inflowAngle = clampedAcos((ek - fk).dot(n) / inflowLength);
    tube.width = std::fabs(std::cos(edgeAngle) * covered);
    tube.area = tube.width * tube.meanLength;
    result.tubes.push_back(tube);
  }
  // Pieces covering 0.4 and 0.2 of the edge have coverage 0.6 and end with weights 2/3 and 1/3.
  if (result.coverage > 0.0)
    for (FlowTube& tube : result.tubes) tube.weight /= result.coverage;
  return result;
}

}  // namespace KorvPlane
