/*
 * Exchanges discharges and water levels between the ends of a river chain and a coupled partner.
 * The inflow boundary takes discharges through setCouplingValue1 and offers the level of its first
 * element, while the level boundary offers its last mass flux and takes a target level. Both need
 * configureCoupling first, since it creates or checks the series that the other calls use. After
 * that updateInterface records what is offered, and keptSeries and takeUpSeries carry both series
 * over a continued run in one fixed order.
 */
#include "KORVchain1d/KCBoundaryCoupling.h"

#include "KORVchain1d/KORVchain_1d.h"
#include "KORVcore/MessageReporter.h"
#include "KORVcore/Settings.h"
#include "KorvException.h"

#include <cmath>
#include <sstream>

namespace KorvChain {

HydrographCoupling::HydrographCoupling(const KORVparse::IRbndr1d& block, SeriesList& series)
    : Hydrograph(nullptr, block), series_(series) {}

// The constructor hands the base a null series, so discharge_ stays null until configureCoupling
// sets it; the assertion stops the run before the base computes with it.
void HydrographCoupling::computeFlux(Edge& edge, const double& minWaterDepth, const double& dt) {
  KORV_ASSERT(discharge_ != nullptr, "KORVchain1d/KCBoundaryCoupling",
              "The coupled hydrograph '" + getInterfaceName() +
                  "' has no inflow: no COUPLING block names it as its interface.");
  Hydrograph::computeFlux(edge, minWaterDepth, dt);
}

// Does nothing before configureCoupling, because levels_ does not exist until then.
void HydrographCoupling::updateInterface(Korvella::SubDomain* own) {
  if (levels_) offerInto(*levels_, *own);
}

void HydrographCoupling::offerInto(Korvella::BoundarySerie& levels, Korvella::SubDomain& own) const {
  auto& chain = dynamic_cast<KORVchain_1d&>(own);
  const double level = chain.getGrid().getElement(0).getCrossSection()->getTables().waterLevel_;
  if (levels.getSize() == 0) levels.addValues(own.getInitialTime(), level);
  if (own.getEndTime() > levels.getMaxTime()) levels.addValues(own.getCurrentRunTime(), level);
}

// Gives no bound for a sub-domain that is not a river chain, a chain without elements, or a
// section without area or width.
std::optional<Korvella::CouplingInterfaceHydr::DischargeBound> HydrographCoupling::carriedDischarge(
    Korvella::SubDomain& own) const {
  auto* chain = dynamic_cast<KORVchain_1d*>(&own);
  if (chain == nullptr || chain->getGrid().getNumElements() == 0) return std::nullopt;
  const CrossSection& section = *chain->getGrid().getElement(0).getCrossSection();
  const double top = section.getDikeMax();
  const double area = section.getTables().getArea(top);
  const double width = section.getTables().getWettedWidth(top);
  // Written as a negated "greater than" test so that a NaN area or width also ends here and not in
  // the square root.
  if (!(area > 0.0 && width > 0.0)) return std::nullopt;
  std::ostringstream basis;
  basis << "the critical discharge of its cross section '" << section.getSectionName()
        << "' filled to its highest point, " << top << " m (" << area << " m2, " << width << " m wide)";
  // Critical flow has v = sqrt(g A / b), hence Q = A sqrt(g A / b). With A = 20 m2, b = 10 m and g
  // = 9.81 m/s2 that is 20 * sqrt(19.62), about 88.6 m3/s.
  return DischargeBound{area * std::sqrt(Korvella::getSettings().gravity * area / width), basis.str()};
}

Korvella::KeptSeries HydrographCoupling::keptSeries(Korvella::SubDomain* own) {
  if (!levels_ || discharge_ == nullptr) return {};
  // The current level is added to a copy, so asking for the kept rows leaves the series offered to
  // the partner unchanged.
  Korvella::BoundarySerie offered(*levels_);
  offerInto(offered, *own);
  return {Korvella::latestRows(offered), Korvella::latestRows(*discharge_)};
}

void HydrographCoupling::takeUpSeries(const Korvella::KeptSeries& series) {
  // The rows are taken up only as a complete pair and after configuration; otherwise both series
  // stay as they are. The order must match keptSeries: levels first, then discharges.
  if (series.size() != 2 || !levels_ || discharge_ == nullptr) return;
  levels_->replaceRows(series[0]);
  discharge_->replaceRows(series[1]);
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
  // A repeated configuration keeps the levels already recorded. A new series gets a placeholder
  // row at time -1, so it is not empty before the first level is offered.
  if (!levels_) {
    levels_ = std::make_unique<Korvella::BoundarySerie>(true);
    levels_->addValues(-1.0, Korvella::noReceivedLevel);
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

ZHydrographCoupling::ZHydrographCoupling(double tau, Korvella::BoundarySerie* target,
                                         const KORVparse::IRbndr1d& block)
    : ZHydrograph(tau, false, target, block) {}

void ZHydrographCoupling::updateInterface(Korvella::SubDomain* own) {
  offered_.record(*own, lastMassFlux_);
}

void ZHydrographCoupling::configureCoupling(bool twoWay, bool printSeries, int averageSteps,
                                            Korvella::SubDomain*) {
  // Later calls dereference target_ without a test of their own, so this check has to come before
  // them.
  KORV_ASSERT(target_ != nullptr, "KORVchain1d/KCBoundaryCoupling", "ZTSerie_ != nullptr");
  // The number of rows decides: two-way accepts only an empty target series, as its rows come
  // through setCouplingValue1, while one-way needs at least one row.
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

Korvella::KeptSeries ZHydrographCoupling::keptSeries(Korvella::SubDomain* own) {
  return {offered_.keptRows(*own, lastMassFlux_), Korvella::latestRows(*target_)};
}

void ZHydrographCoupling::takeUpSeries(const Korvella::KeptSeries& series) {
  // Anything but two series is ignored as a whole, so offered discharges and target levels are
  // never restored one without the other.
  if (series.size() != 2) return;
  offered_.takeUp(series[0]);
  target_->replaceRows(series[1]);
}

}  // namespace KorvChain
