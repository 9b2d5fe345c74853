/*
 * Lets a partner feed a lateral source of one element and read that element's water level in
 * return. configureCoupling must come first, as it makes the series that apply evaluates through
 * the base class and that setCouplingValue1 extends. Only the received discharges are stored; the
 * offered level is read directly from the cross section.
 */
#include "KORVchain1d/KCLateralSourceCoupling.h"

#include "KORVchain/grid/KCCrossSection.h"
#include "KORVchain/grid/KCElement.h"
#include "KorvException.h"

namespace KorvChain {

void LatSourceTimeCoupling::apply(Element& element, const double& dt, double& newQnum,
                                  double& newArea, double minWaterDepth) {
  // Checked before the base class runs, because its apply dereferences the series without a test.
  KORV_ASSERT(getSerie() != nullptr, "KORVchain1d/KCLateralSourceCoupling",
              "The coupled lateral source '" + getInterfaceName() +
                  "' has no inflow: no COUPLING block names it as its interface.");
  LateralSourceTime::apply(element, dt, newQnum, newArea, minWaterDepth);
}

int LatSourceTimeCoupling::getNumSerieValues() const {
  return getSerie() != nullptr ? static_cast<int>(getSerie()->getSize()) : 0;
}

void LatSourceTimeCoupling::printCouplingSerie(const std::string&) {
  if (getSerie() != nullptr) getSerie()->printSerie(getInterfaceName());
}

void LatSourceTimeCoupling::configureCoupling(bool twoWay, bool printSeries, int,
                                              Korvella::SubDomain*) {
  setSerie(receivedDischargeSerie(series_, twoWay, printSeries));
}

// The requested time is ignored: the partner gets the level the section's tables hold at the
// moment of the call.
double LatSourceTimeCoupling::getCouplingValue1(double) {
  return element_.getCrossSection()->getTables().waterLevel_;
}

void LatSourceTimeCoupling::setCouplingValue1(double time, double discharge) {
  KORV_ASSERT(getSerie() != nullptr, "KORVchain1d/KCLateralSourceCoupling",
              "the coupled lateral source is not configured");
  getSerie()->addValuesNoCheck(time, discharge);
}

// Keeps one series only, as there is no stored level series to continue.
Korvella::KeptSeries LatSourceTimeCoupling::keptSeries(Korvella::SubDomain*) {
  if (getSerie() == nullptr) return {};
  return {Korvella::latestRows(*getSerie())};
}

void LatSourceTimeCoupling::takeUpSeries(const Korvella::KeptSeries& series) {
  // Expects exactly the one series that keptSeries returns; an empty set, as kept before
  // configuration, changes nothing.
  if (getSerie() != nullptr && series.size() == 1) getSerie()->replaceRows(series[0]);
}

}  // namespace KorvChain
