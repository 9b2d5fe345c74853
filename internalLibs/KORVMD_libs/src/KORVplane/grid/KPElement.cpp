/*
 * Holds what triangles and quadrilaterals have in common: links to edges and neighbours, optional
 * records, external sources, bed updates, partly wet volumes and concentration gradients. The
 * numerical values live in shared arrays at the cell's slot, while rarely used parts are made on
 * demand in a side record; a cell made alone owns both. The shape classes compute centre and area
 * and hand them to finishGeometry, which starts the bed bookkeeping. Later bed changes go through
 * updateBedGeometry, and storeCenterElevation then records the change and shifts the start water
 * level with the bed.
 */
#include "KORVplane/grid/KPElement.h"

#include "KORVcore/MeshGeometry.h"
#include "KORVplane/grid/KPEdge.h"
#include "KORVplane/hydraulics/KPTurbulence.h"
#include "KORVplane/sources/KPExternalSource.h"
#include "KORVplane/sediment/KPCellSediment.h"
#include "KORVplane/sediment/KPVegetationState.h"
#include "KorvException.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace KorvPlane {

using Korvella::Node;

// The destructor is defined after the includes because the unique_ptr members need their complete
// types here.
CellExtras::~CellExtras() = default;

namespace {

std::unique_ptr<CellValues> valuesOfOne() {
  auto values = std::make_unique<CellValues>();
  // The one appended entry is slot 0, which the default constructor of Element uses.
  values->append();
  values->keepEddyViscosities();  // a cell made alone has every field
  return values;
}

// The extras of a cell made alone: its own state and values.
std::unique_ptr<CellExtras> extrasOfOne() {
  auto extras = std::make_unique<CellExtras>();
  extras->ownedState = std::make_unique<ConsVar>();
  extras->ownedValues = valuesOfOne();
  return extras;
}

}  // namespace

const std::vector<Discharge*> Element::noSources_;

// The base is initialised before the members, so extras_ already holds the state and values that
// consVar_ and values_ refer to.
Element::Element()
    : CellExtrasOwner{extrasOfOne()}, consVar_(*extras_->ownedState), values_(extras_->ownedValues.get()), slot_(0) {}

// The cell keeps a reference and a pointer into the entry's storage, which must therefore outlive
// it and stay in place.
Element::Element(const CellEntry& entry) : consVar_(entry.state), values_(&entry.values), slot_(entry.index) {}

Element::~Element() = default;

// Stores the edge's number instead of a pointer. Edges must be added in corner order, edge k
// joining corners k and k + 1, because computeSuspensionDerivatives pairs them that way.
void Element::addEdge(Edge* edge) {
  KORV_ASSERT(numEdges_ < maxCellCorners, "KORVplane/grid/KPElement", "a cell has at most four edges");
  const auto index = static_cast<std::uint32_t>(edge->getIndex());
  KORV_ASSERT(values_->edges != nullptr && &values_->edges[index] == edge, "KORVplane/grid/KPElement",
              "a cell's edge lies in its grid's edge array");
  edges_[numEdges_++] = index;
}

// Returns null across a boundary edge, whose right cell is missing.
Element* Element::getNeighbour(std::size_t index) const {
  const Edge& edge = getEdge(index);
  return edge.leftCell() == this ? edge.rightCell() : edge.leftCell();
}

CellExtras& Element::extras() {
  if (!extras_) extras_ = std::make_unique<CellExtras>();
  return *extras_;
}

void Element::attachMonitoring() {
  if (!hasMonitoring()) extras().monitoring = std::make_unique<MonitoringElement>();
  // The flag in the shared arrays has to go along with the record in the extras.
  values_->flags[slot_] |= CellValues::hasBalanceRecord;
}

void Element::attachExternalDischargeRecord() {
  attachMonitoring();
  if (!getExternalDischargeRecord()) extras().externalDischarge = std::make_unique<MonitoringElementExtDischarge>();
}

void Element::setVelocityDerivatives(std::unique_ptr<ElementDerivative> u, std::unique_ptr<ElementDerivative> v) {
  extras().uDerivative = std::move(u);
  extras().vDerivative = std::move(v);
  values_->keepEddyViscosities();
}

// The source is not owned and duplicates are not filtered: one added twice counts twice in the
// rate sums below.
void Element::addSource(Discharge* source) {
  extras().sources.push_back(source);
  values_->flags[slot_] |= CellValues::hasExternalSources;
}

void Element::setSuspendedState(std::unique_ptr<ConsVarSusp> state) { extras().suspendedState = std::move(state); }

void Element::setSuspensionValues(std::unique_ptr<TmpVarElemSusp> values) { extras().suspension = std::move(values); }

TmpVarElemSubsurface& Element::getSubSurface() const {
  KORV_ASSERT(isSubSurfaceFlow(), "KORVplane/grid/KPTmpVarElem", "");
  return *extras_->subsurface;
}

void Element::setSubSurface(std::unique_ptr<TmpVarElemSubsurface> subsurface) {
  extras().subsurface = std::move(subsurface);
}

void Element::setSediment(std::unique_ptr<CellSediment> sediment) { extras().sediment = std::move(sediment); }

void Element::setVegetation(std::unique_ptr<TmpVarElemVegetation> vegetation) {
  extras().vegetation = std::move(vegetation);
}

// Sums the planned rates through const sources, whereas computeExternalSources passes them the
// cell, the time step and the book flag. Both give 0 without sources.
double Element::plannedExternalSources(double hMin, double depth) const {
  double rate = 0.0;
  for (const Discharge* source : getSources()) rate += source->plannedRate(hMin, depth);
  return rate;
}

double Element::computeExternalSources(double hMin, double dt, double depth, double heldVolume, bool book) {
  double rate = 0.0;
  for (Discharge* source : getSources()) rate += source->computeRate(*this, hMin, dt, depth, heldVolume, book);
  return rate;
}

double Element::computeTriangleArea(const Node& a, const Node& b, const Node& c) {
  return Korvella::triangleArea(a, b, c);
}

// Uses corners 0 to 2, so the result is a perimeter for triangles and leaves out a quadrilateral's
// fourth corner.
double Element::computePerimeter(double& s1, double& s2, double& s3) const {
  return Korvella::trianglePerimeter(getNode(0), getNode(1), getNode(2), s1, s2, s3);
}

double Element::computeCircumradius(double s1, double s2, double s3) {
  return Korvella::triangleCircumradius(s1, s2, s3);
}

void Element::computePlaneSlope(const Node& p0, const Node& p1, const Node& p2, double& sx, double& sy) {
  Korvella::planeSlope(p0, p1, p2, sx, sy);
}

void Element::getFlowAlignedSlopes(double& along, double& across) const {
  const StartState& state = startState();
  const double speed = std::hypot(state.uOld_, state.vOld_);
  if (speed > 1e-4) {
    const double cosTeta = state.uOld_ / speed;
    const double sinTeta = state.vOld_ / speed;
    KORV_ASSERT(!std::isnan(cosTeta), "KORVplane/grid/KPElement", "");
    KORV_ASSERT(!std::isnan(sinTeta), "KORVplane/grid/KPElement", "");
    along = cosTeta * getBedSlopeX() + sinTeta * getBedSlopeY();
    across = cosTeta * getBedSlopeY() - sinTeta * getBedSlopeX();
  } else {
    along = 0.0;
    across = 0.0;
  }
}

// Stores the viscosity and returns the divisor 6 cf, so cf must not be zero. For factor 1, cf 0.1,
// speed 1.5 and depth 2 it stores 0.4 / 0.6 * 3 = 2 and returns 0.6.
double Element::computeEddyViscosity(double factor) {
  const double cf = getFrictionCoefficient();
  const StartState& state = startState();
  setEddyViscosity(factor * 0.4 / (6.0 * cf) * state.speed() * state.hOld_);
  return 6.0 * cf;
}

bool Element::allNodesWet(double wse, double minimumDepth) const {
  return allCornersUnder(corners(), wse, minimumDepth);
}

// Counts the sides crossed by a ray from the point towards larger x; an odd count means inside. In
// a square from 0 to 2, the point (1, 1) crosses just the side at x = 2.
bool Element::containsPoint(double x, double y) const {
  bool inside = false;
  const std::size_t n = getNumNodes();
  for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
    const Node& a = getNode(i);
    const Node& b = getNode(j);
    // The half-open ranges count a corner shared by two rising sides once, and they skip
    // horizontal sides, so b.y - a.y below is not zero.
    if ((a.y < y && y <= b.y) || (b.y < y && y <= a.y))
      if (a.x + (y - a.y) / (b.y - a.y) * (b.x - a.x) > x) inside = !inside;
  }
  return inside;
}

namespace {

// The wet fraction along a side from a wet corner of depth d to a dry corner; a fraction that
// is no finite number (both corners at one height: a quadrilateral's centre below the level of
// its corners, yet dry by its own depth) counts as 1.
double wetFraction(double d, const Node& wet, const Node& dry) {
  // Depth 0.5 against a rise of 2 gives 0.25. The result may exceed 1, which is why the caller
  // limits the wetted area.
  const double f = d / std::fabs(dry.z - wet.z);
  return std::isfinite(f) ? f : 1.0;
}

// The point at fraction f from a to b in the plane.
Node between(const Node& a, const Node& b, double f) { return {a.x + f * (b.x - a.x), a.y + f * (b.y - a.y), 0.0}; }

}  // namespace

// Handles one or two wet corners. With none or three it returns 0 and leaves wettedArea untouched,
// so a fully wet triangle must be dealt with before the call.
double Element::computePartlyWetTriangleVolume(const Node& p0, double d0, const Node& p1, double d1, const Node& p2,
                                               double d2, double area, double& wettedArea) {
  constexpr double wet = wetCornerDepth;
  const Node* corner[3] = {&p0, &p1, &p2};
  const double depth[3] = {d0, d1, d2};
  int wetCount = 0;
  for (double d : depth) wetCount += d > wet ? 1 : 0;
  if (wetCount == 2) {
    // The wet pair in cyclic order (0, 1), (1, 2), (2, 0); its first corner is W1.
    int first = 0;
    while (!(depth[first] > wet && depth[(first + 1) % 3] > wet)) ++first;
    const Node& w1 = *corner[first];
    const Node& w2 = *corner[(first + 1) % 3];
    const Node& dry = *corner[(first + 2) % 3];
    const double h1 = depth[first];
    const double h2 = depth[(first + 1) % 3];
    const double f1 = wetFraction(h1, w1, dry);
    const double f2 = wetFraction(h2, w2, dry);
    double a1 = area;
    double a2 = 0.0;
    // The wet part is the four-sided figure w1, w2, q2, q1, split along w1-q2. When both fractions
    // are 1 the whole triangle stays in a1.
    if (!(f1 == 1.0 && f2 == 1.0)) {
      const Node q1 = between(w1, dry, f1);
      const Node q2 = between(w2, dry, f2);
      a1 = computeTriangleArea(w1, w2, q2);
      a2 = computeTriangleArea(w1, q2, q1);
    }
    wettedArea = a1 + a2;
    // Scaling both parts by the same factor keeps their proportion while the sum falls to the
    // cell's area.
    if (wettedArea > area) {
      a1 *= area / wettedArea;
      a2 *= area / wettedArea;
      wettedArea = area;
    }
    // Area times mean corner depth for each part, with depth 0 at q1 and q2. Take w1 (0,0), w2
    // (1,0), dry corner (0,1), both depths 1 and the dry corner 2 higher: the fractions are 0.5,
    // a1 is 0.25, a2 is 0.125 and the volume is 0.625 / 3, about 0.208.
    return ((h1 + h2) * a1 + h1 * a2) / 3.0;
  }
  if (wetCount == 1) {
    int w = 0;
    while (!(depth[w] > wet)) ++w;
    const Node& wetCorner = *corner[w];
    const Node& dry1 = *corner[(w + 1) % 3];
    const Node& dry2 = *corner[(w + 2) % 3];
    const double d = depth[w];
    const double f1 = wetFraction(d, wetCorner, dry1);
    const double f2 = wetFraction(d, wetCorner, dry2);
    if (f1 == 1.0 && f2 == 1.0) {
      wettedArea = area;
    } else {
      wettedArea = computeTriangleArea(wetCorner, between(wetCorner, dry1, f1), between(wetCorner, dry2, f2));
      if (wettedArea > area) wettedArea = area;
    }
    // The water is a pyramid with depth d at the wet corner and 0 at the other two. An area of 0.5
    // with both fractions 0.5 has a wetted area of 0.125, so d = 1 gives about 0.042.
    return d * wettedArea / 3.0;
  }
  return 0.0;
}

// The elevation comes first because a quadrilateral's slope is built from part triangles that
// include the centre.
void Element::updateBedGeometry(bool morphological) {
  updateBedElevation(morphological);
  computeBedSlope();
}

double Element::getWaterVolume() {
  std::array<double, 4> volumes{};
  computeWaterVolume(volumes);
  return getLastWaterVolume();
}

Korvella::Vector2 Element::getSpecificDischarge() const {
  return {consVar_.h_ * consVar_.u_, consVar_.h_ * consVar_.v_};
}

// Gradient by the divergence theorem: the sum over the sides of concentration times side
// difference, divided by the area. The signs require counter-clockwise corners. On a unit square
// with 3 on the right side, 1 on the left and 2 on the others, sumX is 2, and so is the x
// gradient.
void Element::computeSuspensionDerivatives() {
  KORV_ASSERT(getSuspendedState() != nullptr, "KORVplane/grid/KPElement",
              "Conservative Suspension Object does not exist.");
  KORV_ASSERT(getSuspensionValues() != nullptr, "KORVplane/grid/KPElement",
              "Temporary Suspension Object does not exist.");
  const ConsVarSusp& concentrations = *getSuspendedState();
  TmpVarElemSusp& gradients = *getSuspensionValues();
  const std::size_t corners = getNumNodes();
  for (std::size_t c = 0; c < concentrations.grainConcentrationsOld_.size(); ++c) {
    KORV_ASSERT(c < gradients.derivativesCx_.size(), "KORVplane/grid/KPElement", "Index too high.");
    KORV_ASSERT(c < gradients.derivativesCy_.size(), "KORVplane/grid/KPElement", "Index too high.");
    double sumX = 0.0;
    double sumY = 0.0;
    for (std::size_t k = 0; k < getNumEdges(); ++k) {
      const Edge& edge = getEdge(k);
      // An inner side takes the mean of its two cells and a boundary side the left cell's value,
      // so neighbours need a suspended state as well.
      double value = edge.leftCell()->getSuspendedState()->getGrainConcentrationOld(c);
      if (edge.rightCell() != nullptr)
        value = 0.5 * (value + edge.rightCell()->getSuspendedState()->getGrainConcentrationOld(c));
      const Node& a = getNode(k);
      const Node& b = getNode((k + 1) % corners);
      sumX += value * (b.y - a.y);
      sumY += value * (b.x - a.x);
    }
    gradients.derivativesCx_[c] = getInverseArea() * sumX;
    gradients.derivativesCy_[c] = -getInverseArea() * sumY;
  }
}

void Element::turnCounterClockwise() {
  double twiceSignedArea = 0.0;
  const std::size_t n = getNumNodes();
  for (std::size_t i = 0; i < n; ++i) {
    const Node& a = getNode(i);
    const Node& b = getNode((i + 1) % n);
    twiceSignedArea += a.x * b.y - b.x * a.y;
  }
  CellCorners& list = values_->corners[slot_];
  // A negative sum means clockwise corners. Corner 0 keeps its place, so 0, 1, 2, 3 becomes 0, 3,
  // 2, 1. The edge list is not reordered, so edges must be added afterwards to match the corners.
  if (twiceSignedArea < 0.0) std::reverse(list.begin() + 1, list.begin() + n);
}

// Solves the plane through the first three corners; a fourth is ignored. Corners (0,0), (2,0),
// (0,2) at levels 0, 1, 4 give slopes 0.5 and 2, hence 2.5 at (1, 1). Corners on one line define
// no such plane, so their mean level is returned.
double Element::planeElevationAt(double x, double y) const {
  const Node& p0 = getNode(0);
  const Node& p1 = getNode(1);
  const Node& p2 = getNode(2);
  const double det = (p1.x - p0.x) * (p2.y - p0.y) - (p2.x - p0.x) * (p1.y - p0.y);
  if (det == 0.0) return (p0.z + p1.z + p2.z) / 3.0;
  const double sx = ((p1.z - p0.z) * (p2.y - p0.y) - (p2.z - p0.z) * (p1.y - p0.y)) / det;
  const double sy = ((p1.x - p0.x) * (p2.z - p0.z) - (p2.x - p0.x) * (p1.z - p0.z)) / det;
  return p0.z + sx * (x - p0.x) + sy * (y - p0.y);
}

void Element::finishGeometry(const Node& centre, double area) {
  values_->centreX[slot_] = centre.x;
  values_->centreY[slot_] = centre.y;
  values_->area[slot_] = area;
  // Centre and area are stored before this call. bedInitialised_ is still false on the first pass,
  // so the initial elevation is not recorded as a bed change.
  updateBedGeometry(true);
  initialBedElevation_ = getCenterElevation();
  bedInitialised_ = true;
}

void Element::storeCenterElevation(double z, bool morphological) {
  if (bedInitialised_) {
    // A change of +0 needs no record: it reads as +0 without one.
    const double change = z - getCenterElevation();
    // Once the extras exist, a zero change is written too, so that it replaces an earlier one.
    if (extras_ || change != 0.0 || std::signbit(change))
      (morphological ? extras().bedChangeMorphological : extras().bedChangeOther) = change;
  }
  writeCenterElevation(z);
  // The start of the next hydraulic step: its depth on the new bed.
  startState().wse_ = startState().hOld_ + z;
  values_->lowestBedElevation[slot_] = std::min(values_->lowestBedElevation[slot_], z);
}

}  // namespace KorvPlane
