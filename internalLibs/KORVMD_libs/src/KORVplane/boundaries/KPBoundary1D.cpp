/*
 * Treats the edge string of a boundary as a cross-section, one slice per edge, and derives wetted
 * areas, conveyances and water levels from it. buildSlices creates the slices and their lookup by
 * edge, layoutSlices gives them the current bed and roughness, and initSignificantWaterlevels then
 * takes the level range from them. The area and conveyance sums read the slices' wetted marks and
 * the edge levels as they stand. During the fluxes an edge can report a capped velocity, which
 * failIfBrokeDown later turns into the error that ends the run.
 */
#include "KORVplane/boundaries/KPBoundary1D.h"

#include "KORVcore/Settings.h"
#include "KORVcore/MessageReporter.h"
#include "KORVplane/grid/KPEdge.h"
#include "KORVplane/grid/KPGrid.h"
#include "KORVplane/grid/KPStrings.h"
#include "KorvException.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <sstream>

namespace KorvPlane {

namespace {
constexpr const char* unit = "KORVplane/boundaries/KPBoundary1D";
// The section is computed from its slices; these settle only the tables' unused table mode.
constexpr double levelTolerance = 0.001;
constexpr double searchPasses = 100.0;
}  // namespace

LevelMethod levelMethodOf(const std::string& text) {
  if (text == "average") return LevelMethod::average;
  if (text == "local") return LevelMethod::local;
  korv::fail("wse_calc_method for hq-relation boundary has unknown string: " + text);
}

Weighting weightingOf(const std::string& text) {
  std::string upper = text;
  // The detour through unsigned char is needed because toupper is undefined for negative char
  // values.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // Any text other than "area", in whatever case, selects conveyance without a message, unlike
  // levelMethodOf, which fails on unknown text.
  return upper == "AREA" ? Weighting::area : Weighting::conveyance;
}

void Boundary1D::checkLevelCalculation(const Grid& grid, const std::string& kind) {
  // Another calculation type is only reported and the run goes on; the precision below is
  // asserted.
  if (grid.waterLevelCalculationType_ != "iteration")
    Korvella::getMessageReporter().report(
        1, kind + ": zCalculationType is invalid: " + grid.waterLevelCalculationType_);
  KORV_ASSERT(grid.hydrographPrecision_ > 0.0, unit, "*grid->maxDelta_ > 0.0");
}

Boundary1D::Boundary1D(double hMin, RiemSolver* riemannSolver, const Korvella::ResistanceCalc* law)
    : Boundary(hMin, riemannSolver),
      tables_(law, Korvella::SectionComputation::iteration, levelTolerance, hMin, "boundary section", 0.0, 0.0, -1e32,
              searchPasses) {}

const std::vector<Edge*>& Boundary1D::edges() const {
  KORV_ASSERT(!edgeStrings_.empty() && edgeStrings_.front() != nullptr, unit, "edgestringContainer is empty");
  return *edgeStrings_.front();
}

void Boundary1D::buildSlices() {
  const std::vector<Edge*>& string = edges();
  slices_.assign(string.size(), CrossSectionSlice());
  // Two nodes per slice, sized before their addresses are taken: slice 3 uses nodes 6 and 7.
  // Neighbouring slices share no node.
  sliceNodes_.assign(2 * string.size(), Korvella::Node());
  sliceIndex_.clear();
  for (std::size_t i = 0; i < string.size(); ++i) {
    CrossSectionSlice& slice = slices_[i];
    slice.activ_ = 1;
    slice.leftPoint_ = &sliceNodes_[2 * i];
    slice.rightPoint_ = &sliceNodes_[2 * i + 1];
    sliceIndex_[string[i]] = i;
  }
  tables_.attachSlices(&slices_);
  std::vector<double>& levels = tables_.getSignificantWaterlevels();
  levels.assign(2, 0.0);
}

// Unrolls the string into a section, with y as the distance along it and z as the bed. Edges of
// length 3 and 5 give slices from 0 to 3 and from 3 to 8. Nodes and roughness are read anew, so a
// repeated call follows a moved bed. buildSlices must have run for the same string.
void Boundary1D::layoutSlices() {
  double station = 0.0;
  for (const Edge* edge : edges()) {
    const auto found = sliceIndex_.find(edge);
    KORV_ASSERT(found != sliceIndex_.end(), unit, "slice could not be found");
    const std::size_t i = found->second;
    const double length = std::hypot(edge->getDx(), edge->getDy());
    sliceNodes_[2 * i].y = station;
    sliceNodes_[2 * i].z = edge->getFirstNode().z;
    sliceNodes_[2 * i + 1].y = station + length;
    sliceNodes_[2 * i + 1].z = edge->getSecondNode().z;
    station += length;
    // The friction of the cell follows its bed's grain size under grain_size_friction.
    slices_[i].kValue_ = edge->leftCell()->getRoughness();
    slices_[i].computeWidth();
  }
}

void Boundary1D::initSignificantWaterlevels() {
  std::vector<double>& levels = tables_.getSignificantWaterlevels();
  KORV_ASSERT(levels.size() > 1, unit, "tables_.getSignificantWaterlevelVector().size() > 1");
  // Start values that any real bed level replaces; without slices they would end up in the levels.
  double lowest = 1e300;
  double highest = -1e300;
  for (const CrossSectionSlice& slice : slices_)
    for (const Korvella::Node* node : {slice.leftPoint_, slice.rightPoint_}) {
      lowest = std::min(lowest, node->z);
      highest = std::max(highest, node->z);
    }
  levels.front() = lowest;
  // A bed between 2.0 and 3.5 with an interval of 10 gives the range 2.0 to 13.5.
  levels.back() = highest + maxInterval_;
}

CrossSectionSlice& Boundary1D::sliceOf(const Edge& edge) {
  const auto found = sliceIndex_.find(&edge);
  KORV_ASSERT(found != sliceIndex_.end(), unit, "mapIterSlices != mapCrossSectionSlices_.end()");
  return slices_[found->second];
}

const CrossSectionSlice& Boundary1D::sliceOf(const Edge& edge) const {
  // The cast only lets both overloads share one lookup, which changes nothing in the object.
  return const_cast<Boundary1D*>(this)->sliceOf(edge);
}

void Boundary1D::computeTotalWettedArea() {
  double total = 0.0;
  for (const Edge* edge : edges()) {
    const CrossSectionSlice& slice = sliceOf(*edge);
    if (slice.wetted_) total += slice.getWettedArea(getWseAtEdge(*edge));
  }
  totalWettedArea_ = total;
}

void Boundary1D::computeConveyances() {
  conveyances_.clear();
  double total = 0.0;
  for (const Edge* edge : edges()) {
    // A dry edge still gets an entry of 0, so the map covers the whole string and its values add
    // up to the total.
    const double k = sliceOf(*edge).wetted_ ? conveyanceAt(*edge, getWseAtEdge(*edge)) : 0.0;
    conveyances_[edge] = k;
    total += k;
  }
  totalConveyance_ = total;
}

double Boundary1D::conveyanceAt(const Edge& edge, double z) const {
  const CrossSectionSlice& slice = sliceOf(edge);
  const double area = slice.getWettedArea(z);
  const double perimeter = slice.getWettedPerimeter(z);
  // Written as a negation so that a NaN perimeter also returns 0, along with the zero that would
  // break the division.
  if (!(perimeter > 0.0)) return 0.0;
  const double radius = area / perimeter;
  // Conveyance K, with discharge = K * sqrt(slope). An area of 10 and a perimeter of 12.5 give a
  // radius of 0.8; with gravity 9.81 the root is about 2.80, so K is about 28.0 times the friction
  // factor.
  return std::sqrt(Korvella::getSettings().gravity * radius) *
         tables_.getChezyFactor(edge.leftCell()->getRoughness(), radius) * area;
}

double Boundary1D::getEdgeConveyance(const Edge& edge) const {
  const auto found = conveyances_.find(&edge);
  // An edge without an entry counts as 0 instead of failing as in sliceOf, for instance before
  // computeConveyances has run.
  return found == conveyances_.end() ? 0.0 : found->second;
}

namespace {

// The depth of the cell at the rim at the start of the step, which the step's fluxes are formed
// on (within a morphological cycle the cell's state holds the depth that the depth-only steps
// moved since, which the next hydraulic step takes up).
double cellDepth(const Edge& edge) { return edge.leftCell()->startState().hOld_; }

}  // namespace

double Boundary1D::computeWseAtEdge(const Edge& edge, LevelMethod method) const {
  // The cell's depth stands on the edge's bed: on a sloping bed the cell's level would give the
  // edge the depth of a level surface, shallower at an inflow and deeper at an outflow than the
  // flow it bounds.
  const double own = cellDepth(edge);
  if (method == LevelMethod::local) return edge.getMeanBedLevel() + own;
  const auto found = sliceIndex_.find(&edge);
  KORV_ASSERT(found != sliceIndex_.end(), unit, "mapIterSlices != mapCrossSectionSlices_.end()");
  const std::vector<Edge*>& string = edges();
  const std::size_t i = found->second;  // slices follow the string
  const auto depthOf = [&](std::size_t neighbour) {
    // A dry neighbour is replaced by the edge's own depth, so it does not pull the level down; the
    // string's two ends are treated alike.
    return slices_[neighbour].wetted_ ? cellDepth(*string[neighbour]) : own;
  };
  const double previous = i == 0 ? own : depthOf(i - 1);
  const double next = i + 1 == string.size() ? own : depthOf(i + 1);
  // With a bed at 100, an own depth of 2.0, a previous depth of 1.0 and a dry next edge this is
  // 100 + 1.0 + 0.25 * (1.0 + 2.0) = 101.75.
  return edge.getMeanBedLevel() + 0.5 * own + 0.25 * (previous + next);
}

double Boundary1D::getWettedAreaAtEdge(const Edge& edge, double z) const {
  const CrossSectionSlice& slice = sliceOf(edge);
  return slice.wetted_ ? slice.getWettedArea(z) : 0.0;
}

void Boundary1D::activateAllSlices() {
  for (CrossSectionSlice& slice : slices_) slice.activ_ = 1;
}

void Boundary1D::reportVelocityCap(const Edge& edge, double velocity) {
  const std::lock_guard<std::mutex> lock(capMutex_);
  // Keeps the edge with the lowest index, so the error names the same edge whatever order the
  // threads report in. The lock guards the edge and its velocity as a pair.
  if (cappedEdge_ != nullptr && cappedEdge_->getIndex() < edge.getIndex()) return;
  cappedEdge_ = &edge;
  cappedVelocity_ = velocity;
}

void Boundary1D::failIfBrokeDown() {
  if (cappedEdge_ == nullptr) return;
  const Edge& edge = *cappedEdge_;
  // Cleared before the failure is raised, so no old report is left behind; the reference above
  // still points to the grid's edge.
  cappedEdge_ = nullptr;
  std::ostringstream text;
  text << "The " << (isInflow() ? "inflow" : "outflow") << " velocity of the boundary on the string '"
       << getFirstEdgeStringName() << "' reached its cap of " << velocityCap << " m/s (" << cappedVelocity_
       << " m/s) at the edge of element # " << edge.leftCell()->getExternIdx()
       << ": the flow broke down there. ";
  if (!isInflow() && followsMovableBed())
    text << "Likely cause: a movable bed at an open boundary. The boundary lays its section anew from the bed at "
            "every step, so its level follows an eroding bed down and the outlet cuts back into the reach. Fix the "
            "bed at the boundary (a bed that cannot erode over its last cells, see the README) or give the "
            "boundary a table of levels and discharges.";
  else
    text << "Likely cause: the boundary's discharge cannot pass the wetted part of its string (too few or too "
            "shallow wet cells along it, a discharge or slope beyond the section).";
  korv::fail(text.str());
}

// Counts the calls and lays the slices anew once the interval is reached. From a counter of 0 and
// an interval of 3, calls 4, 7 and 10 rebuild, since the reset is followed by the increment. An
// interval of 0 or less never rebuilds. The significant water levels are not renewed here; the
// result tells the caller that the section changed.
bool Boundary1D::rebuildDue() {
  bool due = false;
  if (rebuildInterval_ > 0 && stepCounter_ >= rebuildInterval_) {
    stepCounter_ = 0;
    layoutSlices();
    due = true;
  }
  ++stepCounter_;
  return due;
}

}  // namespace KorvPlane
