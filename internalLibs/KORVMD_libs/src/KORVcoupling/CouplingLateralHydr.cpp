/*
 * Moves water between the cross sections of a river and the cells of a plane, one connection at a
 * time, over a weir along each mesh side. The constructor asks both regions for a source per
 * connection and sizes arrays that run parallel to the coupling's connection list, so one index
 * names the same connection in sources, levels and flags. At an exchange the two levels are damped
 * with the stored ones, turned into a discharge by overflow() and handed to both sources with
 * opposite signs. The stored levels, flags and series rows pass through keptSeries() and
 * takeUpSeries(), which must agree on the order of the tables.
 */
#include "KORVcoupling/CouplingLateralHydr.h"

#include "KORVcoupling/CouplingInterface.h"

#include "KORVcore/BoundarySerie.h"
#include "KORVcore/MessageReporter.h"
#include "KORVcore/Settings.h"
#include "KORVparse/couplings/IRcouplingLateral.h"
#include "KorvException.h"

#include <algorithm>

namespace Korvella {

namespace {

// Marks a missing level. It is an ordinary finite number far below the limit in isLevel(), so it
// still works in max and min, where it loses to a real level.
constexpr double noLevel = -1e32;
// The kept series of the connections' states, before those of the printed series.
constexpr std::size_t connectionStates = 3;

bool isLevel(double level) { return level > -99999.0; }

// The level damped with the last one; none where either is missing.
double damped(double level, double previous, double factor) {
  // Blending the marker in would ruin the result: with factor 0.5, a level of 10 and a missing
  // previous one would give about -5e31. Two real levels 10 and 12 with factor 0.25 give 0.75 * 10
  // + 0.25 * 12 = 10.5.
  if (!isLevel(level) || !isLevel(previous)) return level;
  return (1.0 - factor) * level + factor * previous;
}

}  // namespace

// Keeps a reference to the coupling, which must therefore outlive this object. The registration in
// the river's region comes last, once the arrays have their size, under the key that writeSeries()
// later releases.
CouplingLateralHydr::CouplingLateralHydr(const CouplingLateral& coupling,
                                         const KORVparse::IRcouplingLateral& block)
    : coupling_(coupling),
      stateKey_(couplingStateKey + coupling.getBlockName()),
      weir_(block.cM),
      factorAdjust_(block.factorAdjust),
      dampingFactor_(block.dampingFactor),
      suppressedOverfall_(block.suppressedOverfall) {
  const std::size_t n = coupling.getConnections().size();
  // Starting without levels leaves the first exchange undamped, unless takeUpSeries() brings in
  // those of an earlier run.
  previousRiverLevels_.assign(n, noLevel);
  previousPlaneLevels_.assign(n, noLevel);
  exchanged_.assign(n, false);
  if (coupling.printsSeries()) {
    inflow_ = std::make_unique<BoundarySerie>(false);
    outflow_ = std::make_unique<BoundarySerie>(false);
  }
  for (const LateralConnection& connection : coupling.getConnections()) {
    CouplingInterfaceHydr& river = coupling.getRiver().addCoupledLateralInflow(
        connection.section, block.momentumSink == "yes", block.momentumFactor);
    river.configureCoupling(true, false, -1, &coupling.getRiverRegion());
    // Only the address is kept, so the source must stay in place in its region for as long as
    // exchanges run.
    riverSources_.push_back(&river);
    CouplingInterfaceHydr& plane = coupling.getPlane().addCoupledCellSource(connection.edge.cell);
    plane.configureCoupling(true, false, -1, &coupling.getPlaneRegion());
    planeSources_.push_back(&plane);
  }
  coupling.getRiverRegion().registerKeptState(stateKey_, *this);
}

CouplingLateralHydr::~CouplingLateralHydr() = default;

KeptSeries CouplingLateralHydr::keptSeries() const {
  // takeUpSeries() reads these tables by position, so a new one must be added in both places. The
  // flags become 1.0 and 0.0 to fit the same form.
  KeptSeries kept{indexedRows(previousRiverLevels_), indexedRows(previousPlaneLevels_),
                  indexedRows(std::vector<double>(exchanged_.begin(), exchanged_.end()))};
  if (inflow_ != nullptr) kept.insert(kept.end(), {latestRows(*inflow_), latestRows(*outflow_)});
  return kept;
}

void CouplingLateralHydr::takeUpSeries(const KeptSeries& series, const std::string& source) {
  const std::size_t n = exchanged_.size();
  const bool withSeries = series.size() == connectionStates + 2;
  // The size test must stand first: all_of steps three tables on from begin() and would run past
  // the end of a shorter list.
  const bool fits = (series.size() == connectionStates || withSeries) &&
                    std::all_of(series.begin(), series.begin() + connectionStates, [n](const SerieTable& rows) {
    // Rows must be pairs of index and value, with the indices 0 to n-1 in order, so that position
    // i in the values taken below belongs to connection i.
    if (rows.size() != n) return false;
    for (std::size_t i = 0; i < n; ++i)
      if (rows[i].size() != 2 || rows[i][0] != static_cast<double>(i)) return false;
    return true;
  });
  if (!fits)
    korv::fail("The restart '" + source + "' holds the last exchange of " + coupling_.getBlockName() +
               " for " + std::to_string(series.empty() ? 0 : series[0].size()) + " connections, but the block has " +
               std::to_string(n) + ": the run continued from it is another model.");
  previousRiverLevels_ = indexedValues(series[0]);
  previousPlaneLevels_ = indexedValues(series[1]);
  const std::vector<double> exchanged = indexedValues(series[2]);
  for (std::size_t i = 0; i < n; ++i) exchanged_[i] = exchanged[i] != 0.0;
  if (withSeries && inflow_ != nullptr) {
    inflow_->replaceRows(series[connectionStates]);
    outflow_->replaceRows(series[connectionStates + 1]);
  }
}

void CouplingLateralHydr::printSeries() {
  if (inflow_ == nullptr) return;
  inflow_->printSerie(resolvePath("lateral_exchange_in_1D", ""));
  outflow_->printSerie(resolvePath("lateral_exchange_out_1D", ""));
}

// Treats the sloping crest of the side as a level one at the mean height of its wetted part. With
// crests from 10 to 12, a length of 20 and high at 11, wet is 1 - (12 - 11) / 2 = 0.5, so the
// length is 10, top is 11 and the crest 10.5. With high at 12 or more the full length counts, with
// a crest at 11.
double CouplingLateralHydr::overflow(const LateralConnection& connection, double high,
                                     double low) const {
  const double zmin = connection.minWeirLevel;
  const double zmax = connection.maxWeirLevel;
  // The negated form also returns zero when high is not a number. Past this test, high < zmax
  // implies zmax > zmin, so the division below has a positive divisor even for sides with a level
  // crest.
  if (!(high > zmin)) return 0.0;
  double length = connection.edge.length;
  double top = zmax;
  if (high < zmax) {
    const double wet = 1.0 - std::clamp((zmax - high) / (zmax - zmin), 0.0, 1.0);
    length *= wet;
    top = zmin + wet * (zmax - zmin);
  }
  const double crest = 0.5 * (top + zmin);
  const double q = suppressedOverfall_ ? weir_.getSubmergedDischarge(crest, high, low, 0.0, 0.0)
                                       : weir_.getDischarge(crest, high, 0.0);
  return q * length * factorAdjust_;
}

void CouplingLateralHydr::exchange(int level) {
  if (!coupling_.opensAt(level)) return;
  const CoupledChain& river = coupling_.getRiver();
  const CoupledPlane& plane = coupling_.getPlane();
  const double t = coupling_.getRiverRegion().getCurrentRunTime();
  const double minDepth = coupling_.getPlaneRegion().getMinWaterDepth();
  const double untilNext =
      std::max(coupling_.getRiverRegion().getTimeStep(), coupling_.getPlaneRegion().getTimeStep());
  double intoRiver = 0.0;
  double intoPlane = 0.0;
  const std::vector<LateralConnection>& connections = coupling_.getConnections();
  for (std::size_t i = 0; i < connections.size(); ++i) {
    const LateralConnection& connection = connections[i];
    const double own = river.getSection(connection.section).getWaterLevel();
    const double next = river.getSection(connection.neighbour).getWaterLevel();
    // With own 5.0, next 5.4 and factor 0.25 the level at the side is 5.1 before damping.
    const double riverLevel =
        damped(own + connection.factor * (next - own), previousRiverLevels_[i], dampingFactor_);
    // The damped level is stored, not the raw one, so an older level keeps a share that shrinks by
    // the damping factor at each further exchange.
    previousRiverLevels_[i] = riverLevel;
    const PlaneCellWater water = plane.getCellWater(connection.edge.cell);
    const bool held = water.level >= connection.edge.meanBedLevel && water.depth >= minDepth &&
                      water.fullyWet;
    double planeLevel = held ? water.level : noLevel;
    // The min lets damping hold back a rise but not a fall. With factor 0.5, a cell rising from
    // 2.0 to 3.0 counts with 2.5, while one falling from 3.0 to 2.0 counts with 2.0 and not 2.5.
    if (isLevel(planeLevel))
      planeLevel = std::min(damped(planeLevel, previousPlaneLevels_[i], dampingFactor_), planeLevel);
    previousPlaneLevels_[i] = planeLevel;

    const double high = std::max(riverLevel, planeLevel);
    const double low = std::min(riverLevel, planeLevel);
    double q = overflow(connection, high, low);
    if (q > 0.0) exchanged_[i] = true;
    // A plane without a level holds the marker here, so a real river level is the higher one and
    // water can still enter a dry or partly wet cell.
    if (riverLevel > planeLevel) {
      KORV_ASSERT(q >= 0.0, "KORVcoupling/CouplingLateralHydr", "value >= 0.0");
      planeSources_[i]->setCouplingValue1(t, q);
      riverSources_[i]->setCouplingValue1(t, -q);
      intoPlane += q;
    } else if (water.fullyWet) {
      KORV_ASSERT(q >= 0.0, "KORVcoupling/CouplingLateralHydr", "Q >= 0.0");
      // A cell with depth 0.4 and area 50 gives at most 0.5 * 0.4 * 50 / 10 = 1.0 over a step of
      // 10. The test keeps a zero step out of the division.
      if (untilNext > 0.0) q = std::min(q, 0.5 * water.depth * water.area / untilNext);
      riverSources_[i]->setCouplingValue1(t, q);
      planeSources_[i]->setCouplingValue1(t, -q);
      intoRiver += q;
    } else {
      // The sources go on applying what they were last given, so a connection without flow must be
      // set to zero explicitly.
      riverSources_[i]->setCouplingValue1(t, 0.0);
      planeSources_[i]->setCouplingValue1(t, 0.0);
    }
  }
  if (inflow_ == nullptr) return;
  inflow_->addValuesNoCheck(t, intoRiver);
  outflow_->addValuesNoCheck(t, -intoPlane);
}

void CouplingLateralHydr::writeSeries() {
  // The run is over: the river's last restart keeps the state as it stands now.
  coupling_.getRiverRegion().releaseKeptState(stateKey_);
  const auto count = static_cast<std::size_t>(std::count(exchanged_.begin(), exchanged_.end(), true));
  const std::string text = coupling_.getBlockName() + " (" +
                           coupling_.getRiverRegion().getSubDomainName() + " - " +
                           coupling_.getPlaneRegion().getSubDomainName() + "): " +
                           std::to_string(count) + " of its " + std::to_string(exchanged_.size()) +
                           " connections exchanged water during the run.";
  if (count == 0 && !exchanged_.empty())
    getMessageReporter().report(2, text + " Where the river overtops its dyke and no connection "
                                          "carries water, the connections may join the wrong "
                                          "dyke or a mesh placed elsewhere.");
  else
    getMessageReporter().report(3, text);
  printSeries();
}

}  // namespace Korvella
