#include "KORVchain1d/KCBoundaryCoupling.h"

#include "KORVchain1d/KORVchain_1d.h"
#include "KORVcore/MessageReporter.h"
#include "KorvException.h"

#include <algorithm>

namespace KorvChain {

namespace {
// A level far below any bed: no downstream water until the partner's first value.
constexpr double noLevel = -1e32;

unsigned averagingOf(int averageSteps) { return static_cast<unsigned>(std::max(averageSteps, 0)); }
}  // namespace

void OfferedDischarge::configure(bool twoWay, bool printSeries, int averageSteps) {
  if (twoWay) {
    twoWay_ = true;
    averageSteps_ = averagingOf(averageSteps);
  }
  if (!serie_) serie_ = std::make_unique<Korvella::BoundarySerie>(true);
  serie_->setRolling(!printSeries);
}

void OfferedDischarge::record(const Korvella::SubDomain& own, double discharge,
                              std::size_t averageFrom) {
  if (!serie_) return;  // no coupling takes the discharge
  if (serie_->getSize() == 0)
    serie_->addValues(startsAtZero_ ? 0.0 : own.getInitialTime(), discharge);
  if (own.getEndTime() <= serie_->getMaxTime()) return;
  double offered = discharge;
  if (twoWay_ && serie_->getSize() > averageFrom)
    offered = serie_->getMeanOfLast(discharge, averageSteps_);
  serie_->addValues(own.getCurrentRunTime(), std::max(offered, 0.0));
}

double OfferedDischarge::valueAt(double time) {
  KORV_ASSERT(serie_ != nullptr, "KORVchain1d/KCBoundaryCoupling",
              "QTSerie_ in " + kind_ + " is not initialized!");
  return serie_->getSize() == 0 ? 0.0 : serie_->getValueAtTime(time);
}

int OfferedDischarge::size() const { return serie_ ? static_cast<int>(serie_->getSize()) : 0; }

void OfferedDischarge::print(const std::string& name) {
  if (serie_) serie_->printSerie(name);
}

Korvella::BoundarySerie* receivedLevelSerie(SeriesList& series) {
  auto level = std::make_unique<Korvella::BoundarySerie>(true);
  level->addValuesNoCheck(-1.0, noLevel);
  level->setRolling(true);
  return series.add(std::move(level));
}

HydrographCoupling::HydrographCoupling(const KORVparse::IRbndr1d& block, SeriesList& series)
    : Hydrograph(nullptr, block), series_(series) {}

void HydrographCoupling::computeFlux(Edge& edge, const double& minWaterDepth, const double& dt) {
  KORV_ASSERT(discharge_ != nullptr, "KORVchain1d/KCBoundaryCoupling",
              "The coupled hydrograph '" + getInterfaceName() +
                  "' has no inflow: no COUPLING block names it as its interface.");
  Hydrograph::computeFlux(edge, minWaterDepth, dt);
}

void HydrographCoupling::updateInterface(Korvella::SubDomain* own) {
  if (!levels_) return;
  auto& chain = dynamic_cast<KORVchain_1d&>(*own);
  const double level = chain.getGrid().getElement(0).getCrossSection()->getTables().waterLevel_;
  if (levels_->getSize() == 0) levels_->addValues(own->getInitialTime(), level);
  if (own->getEndTime() > levels_->getMaxTime())
    levels_->addValues(own->getCurrentRunTime(), level);
}

int HydrographCoupling::getNumSerieValues() const {
  return levels_ ? static_cast<int>(levels_->getSize()) : 0;
}

void HydrographCoupling::printCouplingSerie(const std::string&) {
  if (discharge_ != nullptr) discharge_->printSerie(getInterfaceName());
}

void HydrographCoupling::configureCoupling(bool twoWay, bool printSeries, int,
                                           Korvella::SubDomain*) {
  discharge_ = receivedDischargeSerie(series_, twoWay, printSeries);
  if (!levels_) {
    levels_ = std::make_unique<Korvella::BoundarySerie>(true);
    levels_->addValues(-1.0, noLevel);
  }
  levels_->setRolling(true);
}

double HydrographCoupling::getCouplingValue1(double time) {
  KORV_ASSERT(levels_ != nullptr, "KORVchain1d/KCBoundaryCoupling",
              "WSESerie_ in HydrographCoupling is not initialized!");
  return levels_->getValue(time, 0.0);
}

void HydrographCoupling::setCouplingValue1(double time, double value) {
  KORV_ASSERT(discharge_ != nullptr, "KORVchain1d/KCBoundaryCoupling",
              "discharge_ in HydrographCoupling is not initialized!");
  discharge_->addValuesNoCheck(time, value);
}

void InOutCoupling::updateInterface(Korvella::SubDomain* own) {
  offered_.record(*own, lastMassFlux_, 3);
}

ZHydrographCoupling::ZHydrographCoupling(double tau, Korvella::BoundarySerie* target,
                                         const KORVparse::IRbndr1d& block)
    : ZHydrograph(tau, false, target, block) {}

void ZHydrographCoupling::updateInterface(Korvella::SubDomain* own) {
  offered_.record(*own, lastMassFlux_);
}

void ZHydrographCoupling::configureCoupling(bool twoWay, bool printSeries, int averageSteps,
                                            Korvella::SubDomain*) {
  KORV_ASSERT(target_ != nullptr, "KORVchain1d/KCBoundaryCoupling", "ZTSerie_ != nullptr");
  if (twoWay) {
    if (target_->getSize() > 0)
      Korvella::getMessageReporter().report(
          1, "The zhydrograph must not have an input serie.\nThe input serie is determined "
             "automatically\nfrom the downstream subdomain during coupling.\nProgram cannot "
             "continue.");
    target_->setRolling(true);
  } else if (target_->getSize() == 0) {
    Korvella::getMessageReporter().report(
        1, "The zhydograph must have an input serie.\nProgram cannot continue.");
  }
  offered_.configure(twoWay, printSeries, averageSteps);
}

void ZHydrographCoupling::setCouplingValue1(double time, double level) {
  target_->addValuesNoCheck(time, level);
}

}  // namespace KorvChain
