/*
 * Feeds a discharge into a group of cells, or draws it from them, spread evenly over their area.
 * ExternalSourceHydr attaches one Discharge to each cell; prepareStep sums the area taking part,
 * and each Discharge turns the total into a rate per area, capping an extraction by the water its
 * cell holds. prepareStep therefore has to run before the rates of a step are computed. The
 * coupling variant starts without a series and obtains one in configureCoupling.
 */
#include "KORVplane/sources/KPExternalSource.h"

#include "KORVcore/BoundarySerie.h"
#include "KORVplane/grid/KPGrid.h"
#include "KORVplane/grid/KPStrings.h"
#include "KorvException.h"

#include <cmath>

namespace KorvPlane {

ExternalSource::~ExternalSource() = default;

ExternalSource::ExternalSource(double hMin, Korvella::BoundarySerie* serie) : serie_(serie), hMin_(hMin) {}

// Without a series the value is 0, so a coupling source neither adds nor draws water before it is
// configured.
double ExternalSource::getCurrentValue() const { return serie_ == nullptr ? 0.0 : serie_->getNewValue(); }

// The string stays owned here and the grid is handed a bare pointer to it.
void ExternalSource::createElementString(Grid& grid, const std::vector<int>& elementNumbers) {
  elementString_ = std::make_unique<ElementString>("no_name", grid, elementNumbers);
  grid.addElementString(elementString_.get());
}

double Discharge::computeSource(Element& element, double hMin, double dt, double&, double&) {
  return computeRate(element, hMin, dt, element.startState().hOld_, element.getLastWaterVolume());
}

// Inflow also reaches dry cells; only an extraction depends on the depth. A discharge of 2 over an
// area of 50 gives a rate of 0.04.
double Discharge::plannedRate(double hMin, double depth) const {
  KORV_ASSERT(externalSource_ != nullptr, "KORVplane/sources/KPDischarge",
              "discharge source has no corresponding external source object!");
  const double area = externalSource_->getActiveArea();
  const double q = externalSource_->getCurrentValue();
  // The same wet test as the extraction's area: a cell at h_min gives nothing.
  if (!(area > 1e-15) || (q < 0.0 && !(depth > hMin))) return 0.0;
  return q / area;
}

double Discharge::computeRate(const Element& element, double hMin, double dt, double depth, double heldVolume,
                              bool book) {
  double rate = plannedRate(hMin, depth);
  // The limit compares volumes, so the rate is multiplied by the cell's area for the call and
  // divided by it again afterwards.
  if (rate < 0.0) rate = externalSource_->limitToAvailableWater(rate * element.getArea(), dt, heldVolume) / element.getArea();
  // With book false a rate can be asked for without changing the balance, which sums rates per
  // area.
  if (book) balanceTotal_ += rate;
  return rate;
}

ExternalSourceHydr::ExternalSourceHydr(Grid& grid, const std::vector<int>& elementNumbers, double hMin,
                                       Korvella::BoundarySerie* serie, double fraction)
    : ExternalSource(hMin, serie), fraction_(fraction) {
  createElementString(grid, elementNumbers);
  for (Element* cell : *elementString_) {
    // Each Discharge is allocated separately, so the pointer given to the cell stays valid while
    // the vector grows.
    discharges_.push_back(std::make_unique<Discharge>(this));
    cell->addSource(discharges_.back().get());
  }
}

ExternalSourceHydr::~ExternalSourceHydr() = default;

void ExternalSourceHydr::prepareStep() {
  const bool extraction = getCurrentValue() < 0.0;
  double area = 0.0;
  // Dry cells give nothing, so counting them would lose part of an extraction: with one of four
  // cells of area 10 dry, the total is spread over 30, not 40.
  for (const Element* cell : *elementString_)
    if (!extraction || cell->startState().hOld_ > hMin_) area += cell->getArea();
  area_ = area;
}

double ExternalSourceHydr::getBalanceTotal() const {
  double total = 0.0;
  for (const auto& discharge : discharges_) total += discharge->getBalanceTotal();
  return total;
}

double ExternalSourceHydr::limitToAvailableWater(double q, double dt, double volume) const {
  if (q >= 0.0) return q;
  // A cell holding 3 and asked for 2 per unit time over dt = 2 would have to give 4; with a
  // fraction of 0.9 the flow becomes -1.35, which takes 2.7.
  return volume < std::fabs(dt * q) ? -fraction_ * volume / dt : q;
}

ExternalSourceHydrCoupling::ExternalSourceHydrCoupling(Grid& grid, const std::vector<int>& elementNumbers,
                                                       double hMin, Korvella::SeriesList& series, double fraction)
    : ExternalSourceHydr(grid, elementNumbers, hMin, nullptr, fraction), series_(&series) {}

int ExternalSourceHydrCoupling::getNumSerieValues() const {
  return serie_ == nullptr ? 0 : static_cast<int>(serie_->getSize());
}

void ExternalSourceHydrCoupling::printCouplingSerie(const std::string&) {
  if (serie_ != nullptr) serie_->printSerie(getInterfaceName());
}

void ExternalSourceHydrCoupling::configureCoupling(bool twoWay, bool printSeries, int, Korvella::SubDomain*) {
  serie_ = Korvella::receivedDischargeSerie(*series_, twoWay, printSeries);
}

// The plain mean of the water surface over all cells of the string, dry ones included and not
// weighted by area. If none is wet, -1e32 stands for "no level"; an empty string ends there too,
// before the division.
double ExternalSourceHydrCoupling::getCouplingValue1(double) {
  double sum = 0.0;
  bool anyWet = false;
  for (const Element* cell : getElementString()) {
    sum += cell->startState().wse_;
    anyWet = anyWet || cell->startState().hOld_ > hMin_;
  }
  return anyWet ? sum / static_cast<double>(getElementString().size()) : -1e32;
}

Korvella::KeptSeries ExternalSourceHydrCoupling::keptSeries(Korvella::SubDomain*) {
  if (serie_ == nullptr) return {};
  return {Korvella::latestRows(*serie_)};
}

void ExternalSourceHydrCoupling::takeUpSeries(const Korvella::KeptSeries& series) {
  // Accepts just the single entry that keptSeries returns; an empty set leaves the present rows as
  // they are.
  if (serie_ != nullptr && series.size() == 1) serie_->replaceRows(series[0]);
}

void ExternalSourceHydrCoupling::setCouplingValue1(double time, double value) {
  // A value that arrives while there is no series is dropped.
  if (serie_ != nullptr) serie_->addValuesNoCheck(time, value);
}

}  // namespace KorvPlane
