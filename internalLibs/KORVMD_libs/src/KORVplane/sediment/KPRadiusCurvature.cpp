/*
 * Computes bend radii in passes over the whole grid. The averages of all cells are formed first,
 * because a radius is derived from the averaged values of the neighbours; then the cells away from
 * the edge of the curvature area compute their own radius, and the edge cells derive theirs from
 * those results. No pass reads a value that it writes itself, so the order of the cells within a
 * pass does not matter.
 */
#include "KORVplane/sediment/KPRadiusCurvature.h"

#include "KORVplane/grid/KPElement.h"
#include "KORVplane/grid/KPGrid.h"
#include "KORVplane/sediment/KPCellSediment.h"
#include "KORVplane/sediment/KPTransportLateral.h"
#include "KorvException.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace KorvPlane {

namespace {

double withSignOf(double magnitude, double radius) { return radius < 0.0 ? -magnitude : magnitude; }

}  // namespace

RadiusCurvature::RadiusCurvature(Element& element, double radius, double minAbsRadius, bool significance, Kind kind)
    : element_(element), radius_(radius), minAbsRadius_(minAbsRadius), significance_(significance), kind_(kind) {}

// A radius of exactly 0 takes the positive sign. Example with a minimum of 10: -3 becomes -1e15
// with the significance flag and -10 without, while -12 is returned as it is.
double RadiusCurvature::limited(double radius, double minAbsRadius, bool significance) {
  if (std::fabs(radius) >= minAbsRadius) return radius;
  return withSignOf(significance ? straightRadius : minAbsRadius, radius);
}

// The pointer is borrowed from the cell's curvature_ and is lost when that object is replaced.
RadiusCurvature* radiusOf(const Element& cell) {
  const CellSediment* sediment = cell.getSediment();
  return sediment != nullptr && sediment->curvature_ ? &sediment->curvature_->getRadiusCurvature() : nullptr;
}

void RadiusCurvatureDynamicWSE::update() {
  if (!element_.isTriangle()) {
    radius_ = straightRadius;
    return;
  }
  // The neighbours and their radius objects are dereferenced unchecked: call this only where all
  // three exist and carry one. updateRadii leaves out the border cells for this reason.
  Korvella::Vector3 points[3];
  for (std::size_t i = 0; i < 3; ++i) {
    const Element& neighbour = *element_.getNeighbour(i);
    points[i] = {neighbour.getCenter().x, neighbour.getCenter().y, radiusOf(neighbour)->averagedLevel_};
  }
  Korvella::Vector3 n = (points[1] - points[0]).cross(points[2] - points[0]);
  // The normal's direction depends on the order of the neighbours. The across-flow vector t is
  // cubic in n, so a downward normal would reverse t and with it the sign of the radius.
  if (n.z < 0.0) n = n * -1.0;
  // Only the direction counts here, as the length of u cancels in h / t.z; the speed enters
  // separately below.
  const Korvella::Vector3 u(element_.consVar_.u_, element_.consVar_.v_, 0.0);
  // Across the flow in the plane of the neighbours' levels, to the right of the flow.
  const Korvella::Vector3 t = n.cross(u.cross(n)).cross(n);
  const double h = std::sqrt(t.x * t.x + t.y * t.y);
  // A surface that is level across the flow, or a velocity of zero, leaves no slope to divide by.
  if (std::fabs(t.z) < 1e-15) {
    radius_ = straightRadius;
    return;
  }
  const double speed = element_.startState().speed();
  // Example: a rise of 0.01 per metre to the right at 2 m/s gives 100 * 4 / 9.81, about 40.8 m,
  // positive and so a bend to the left.
  radius_ = limited(h / t.z * speed * speed / 9.81, minAbsRadius_, significance_);
}

void RadiusCurvatureDynamicVEL::update() {
  const Korvella::Vector2 v = averagedVelocity_;
  // Without a flow direction there is no turning to measure; the radius of the last update stays.
  if (v.length() < 1e-15) return;
  if (!element_.isTriangle()) {
    radius_ = straightRadius;
    return;
  }
  const Korvella::Vector2 centre(element_.getCenter().x, element_.getCenter().y);
  double b[3], p[3], q[3], s[3];
  bool bit[3];
  double pMin = 1e15, qMin = 1e15;
  for (std::size_t i = 0; i < 3; ++i) {
    const Element& neighbour = *element_.getNeighbour(i);
    const Korvella::Vector2 d = Korvella::Vector2(neighbour.getCenter().x, neighbour.getCenter().y) - centre;
    b[i] = v.signedAngleTo(radiusOf(neighbour)->averagedVelocity_);
    // p is the neighbour's distance from the flow line through this cell's centre, q the distance
    // along that line by Pythagoras. The max keeps rounding from putting a negative number under
    // the root.
    p[i] = (d * -1.0).distanceFromLine(v);
    q[i] = std::sqrt(std::max(0.0, d.dot(d) - p[i] * p[i]));
    s[i] = v.dot(d);
    bit[i] = (s[i] >= 0.0) == (b[i] >= 0.0);
    pMin = std::min(pMin, p[i]);
    qMin = std::min(qMin, q[i]);
  }
  // A neighbour's centre on the flow line through the cell's, or right across it: the weights
  // have no scale, the course counts as straight.
  if (!(pMin > 0.0 && qMin > 0.0)) {
    radius_ = straightRadius;
    return;
  }
  double sumWeight = 0.0, sum = 0.0;
  for (std::size_t i = 0; i < 3; ++i) {
    const double w = (q[i] / qMin) * (q[i] / qMin) / ((p[i] / pMin) * (p[i] / pMin));
    sumWeight += w;
    // Turning per length along the flow, negated for a neighbour behind the cell so that a steady
    // bend counts alike on both sides: 0.1 rad over 5 m ahead and -0.1 rad over 5 m behind both
    // give 0.02, a radius of 50 m.
    sum += (s[i] >= 0.0 ? 1.0 : -1.0) * w * b[i] / q[i];
  }
  KORV_ASSERT(sumWeight != 0.0, "KORVplane/KPRadiusCurvature", "sumWeight != 0.0");
  const double kappa = sum / sumWeight;
  radius_ = std::fabs(kappa) > 0.0 ? 1.0 / kappa : straightRadius;
  // The edges whose turning agrees with their side of the cell; the odd one out, when it turns
  // the other way by much, makes the bend doubtful.
  std::vector<std::size_t> majority;
  // Three flags with two values: at least two agree, so the last branch needs no test.
  if (bit[0] == bit[1] && bit[1] == bit[2]) majority = {0, 1, 2};
  else if (bit[0] == bit[1]) majority = {0, 1};
  else if (bit[0] == bit[2]) majority = {0, 2};
  else majority = {1, 2};
  if (majority.size() == 2) {
    // The indices add up to 3, so the majority {0, 2} leaves 1.
    const std::size_t odd = 3 - majority[0] - majority[1];
    double beta = 1e-15;
    bool betaBit = true;
    for (std::size_t j : majority)
      if (std::fabs(b[j]) > 1e-15 && std::fabs(b[j]) > beta) {
        beta = std::fabs(b[j]);
        betaBit = bit[j];
      }
    const double oddTurn = std::fabs(b[odd]);
    // Example: an odd turn of 0.03 against 0.05 (ratio 0.6, above 0.02) makes the course straight,
    // while 0.015 against 0.02 does not, being under 0.02. Above 0.78 the ratio no longer matters.
    // The sign of the radius is kept.
    if (bit[odd] != betaBit && ((oddTurn / beta > 0.5 && oddTurn > 0.02) || oddTurn > 0.78))
      radius_ = withSignOf(straightRadius, radius_);
  }
  radius_ = limited(radius_, minAbsRadius_, significance_);
}

SedimentCurvatureEffect::SedimentCurvatureEffect(Grid& grid, RadiusCurvature::Kind kind, double minAbsRadius,
                                                 bool significance, double interval)
    : grid_(grid), kind_(kind), minAbsRadius_(minAbsRadius), significance_(significance), interval_(interval) {}

void SedimentCurvatureEffect::updateIfDue(double t, double dt) {
  // Example with an interval of 10 and dt 3: t = 9 leaves 9 and skips, t = 12 leaves 2 and
  // updates. For an interval of 0 fmod is NaN and nothing is updated.
  if (!(std::fmod(t, interval_) <= dt)) return;
  average();
  updateRadii();
}

void SedimentCurvatureEffect::average() {
  const bool level = kind_ == RadiusCurvature::Kind::waterSurface;
  for (std::size_t c = 0; c < grid_.getNumElements(); ++c) {
    Element& cell = grid_.getElement(c);
    RadiusCurvature* radius = radiusOf(cell);
    if (radius == nullptr || radius->getKind() != kind_) continue;
    // Example: a level of 10 with two wet neighbours at 10.5 and 11 gives (30 + 21.5) / 5 = 10.3.
    double levels = 3.0 * cell.startState().wse_;
    Korvella::Vector2 velocities = cell.startState().velocity() * 3.0;
    int wet = 0, open = 0;
    for (std::size_t e = 0; e < cell.getNumEdges(); ++e) {
      const Element* neighbour = cell.getNeighbour(e);
      if (neighbour == nullptr) {
        ++open;
      } else if (neighbour->isFullyWet()) {
        levels += neighbour->startState().wse_;
        velocities += neighbour->startState().velocity();
        ++wet;
      }
    }
    // For a triangle: each edge has a fully wet neighbour or none at all, and at least one is wet.
    // A single neighbour that is not fully wet makes the neighbourhood incomplete.
    cell.getSediment()->curvatureNeighbourhood_ =
        cell.getNumEdges() > 0 && (wet == 3 || (open == 1 && wet == 2) || (open == 2 && wet == 1));
    if (level) radius->averagedLevel_ = levels / (3.0 + wet);
    else radius->averagedVelocity_ = velocities / (3.0 + wet);
  }
}

void SedimentCurvatureEffect::updateRadii() {
  std::vector<RadiusCurvature*> ofKind;
  for (std::size_t c = 0; c < grid_.getNumElements(); ++c) {
    RadiusCurvature* radius = radiusOf(grid_.getElement(c));
    if (radius == nullptr || radius->getKind() != kind_) continue;
    // Set for all cells before any radius is computed, because the edge pass asks its neighbours
    // for this flag.
    radius->border_ = radius->getElement().isBoundary_ || !radius->interior_;
    ofKind.push_back(radius);
  }
  for (RadiusCurvature* radius : ofKind) {
    if (radius->border_) continue;
    if (radius->getElement().getSediment()->curvatureNeighbourhood_) radius->update();
    else radius->setRadius(straightRadius);
  }
  // The cells at the edge of the curvature area take the harmonic mean of their computed
  // neighbours, the largest of them when the mean is not finite.
  for (RadiusCurvature* radius : ofKind) {
    if (!radius->border_) continue;
    const Element& cell = radius->getElement();
    if (!cell.isFullyWet()) {
      radius->setRadius(straightRadius);
      continue;
    }
    int m = 0;
    double largest = 1e-15, harmonic = 0.0;
    for (std::size_t e = 0; e < cell.getNumEdges(); ++e) {
      const Element* neighbour = cell.getNeighbour(e);
      const RadiusCurvature* other = neighbour != nullptr ? radiusOf(*neighbour) : nullptr;
      // Other edge cells are left out, so no edge cell depends on one that may not have been set
      // yet.
      if (other == nullptr || !neighbour->isFullyWet() || other->border_) continue;
      const double r = other->getRadius();
      ++m;
      if (std::fabs(r) > std::fabs(largest)) largest = r;
      if (r != 0.0) harmonic += 1.0 / r;
    }
    double r = straightRadius;
    // Example: 100 and 300 give 2 / (0.01 + 0.00333) = 150. With 100 and -100 the sum vanishes and
    // the course is straight, with the sign of the largest, on a tie the first one met.
    if (m >= 2) r = std::fabs(harmonic / m) > 0.0 ? m / harmonic : withSignOf(straightRadius, largest);
    else if (m == 1) r = largest;
    // Radii limited at this same minimum cannot have a smaller harmonic mean; a smaller value
    // comes from a neighbour that holds one, such as a static radius.
    if (std::fabs(r) < minAbsRadius_)
      r = std::fabs(largest) > minAbsRadius_ ? largest : withSignOf(significance_ ? straightRadius : minAbsRadius_, r);
    radius->setRadius(r);
  }
}

}  // namespace KorvPlane
