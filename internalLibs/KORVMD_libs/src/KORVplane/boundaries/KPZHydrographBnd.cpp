/*
 * Holds a string of rim edges at a water level by giving each edge its own ghost-cell flux, made
 * at construction and installed again by prepareStep. The coupled form keeps the level and two
 * velocities in series that the partner's values are appended to. It needs configureCoupling
 * first: until then the velocity series do not exist, so received velocities are dropped and
 * nothing is kept or taken up for a continued run.
 */
#include "KORVplane/boundaries/KPZHydrographBnd.h"

#include "KORVcore/MessageReporter.h"
#include "KORVparse/plane/IRbndr2d.h"
#include "KORVplane/grid/KPEdge.h"
#include "KORVplane/grid/KPGrid.h"
#include "KORVplane/grid/KPStrings.h"

namespace KorvPlane {

ZHydrographBnd::ZHydrographBnd(double hMin, RiemSolver* riemannSolver, const Grid& grid,
                               const KORVparse::IRbndr2d& block)
    : Boundary(hMin, riemannSolver) {
  resolveEdgeStrings(grid, {block.string_name_});
  checkBoundaryEdgeStrings();
  // One flux per edge in string order; prepareStep pairs them by the same index, so the string
  // must not change its order or length afterwards.
  for (std::size_t i = 0; i < edgeStrings_.front()->size(); ++i)
    fluxes_.push_back(
        std::make_unique<ZHydrographFlux>(riemannSolver, this, block.inflow_possible_, block.zero_velocity_));
}

void ZHydrographBnd::prepareStep() {
  const EdgeString& string = *edgeStrings_.front();
  for (std::size_t i = 0; i < string.size(); ++i) string[i]->setFlux(fluxes_[i].get());
}

// A missing series counts as velocity 0, so the uncoupled boundary can be asked as well.
double ZHydrographBnd::velocityOf(const Korvella::BoundarySerie* serie) {
  return serie == nullptr ? 0.0 : serie->getNewValue();
}

void ZHydrographBnd::forbidInflow() {
  for (auto& flux : fluxes_) flux->setInflowPossible(false);
}

ZHydrographBndCoupling::ZHydrographBndCoupling(double hMin, RiemSolver* riemannSolver, const Grid& grid,
                                               const KORVparse::IRbndr2d& block, double endTime, Korvella::SeriesList& series)
    : ZHydrographBnd(hMin, riemannSolver, grid, block), series_(series) {
  coupled_ = true;
  // Overrides the block's inflow_possible_. It works here because the base constructor has already
  // made the fluxes.
  forbidInflow();
  // Without rows in the block the series starts empty. configureCoupling tells by its size whether
  // the file gave a level, so no row may be added before that call.
  setSerie(series_.add(block.series_.empty()
                           ? std::make_unique<Korvella::BoundarySerie>(true)
                           : std::make_unique<Korvella::BoundarySerie>(
                                 block.series_, true, endTime, block.described() + ", series file '" + block.file_ + "'")));
}

void ZHydrographBndCoupling::configureCoupling(bool twoWay, bool printSeries, int averageSteps,
                                               Korvella::SubDomain*) {
  if (twoWay) {
    if (serie_->getSize() > 0)
      Korvella::getMessageReporter().report(1, "The zhydrograph must not have an input serie.\nThe input serie is "
                                               "determined automatically\nfrom the downstream subdomain during "
                                               "coupling.\nProgram cannot continue.");
    // Until the partner's first level: far below any bed, so the ghost stays dry.
    if (serie_->getSize() == 0) serie_->addValuesNoCheck(-1.0, Korvella::noReceivedLevel);
    serie_->setRolling(true);
  } else if (serie_->getSize() == 0) {
    Korvella::getMessageReporter().report(
        1, "The zhydrograph must have an input serie.\nProgram can not continue, please correct the input data!");
  }
  // Made in the one-way case too, since keptSeries and takeUpSeries take a null velocity for a
  // boundary that is not configured. A series that already exists is left alone, so a second call
  // adds none.
  for (Korvella::BoundarySerie** velocity : {&velocityX_, &velocityY_}) {
    if (*velocity != nullptr) continue;
    auto serie = std::make_unique<Korvella::BoundarySerie>(true);
    // The row at time -1 gives the series a value of 0 before the partner sends one.
    serie->addValuesNoCheck(-1.0, 0.0);
    serie->setRolling(true);
    *velocity = series_.add(std::move(serie));
  }
  offered_.configure(twoWay, printSeries, averageSteps);
}

Korvella::KeptSeries ZHydrographBndCoupling::keptSeries(Korvella::SubDomain* own) {
  if (velocityX_ == nullptr || velocityY_ == nullptr) return {};  // not configured
  // The order is the contract with takeUpSeries: offered discharges, level, x velocity, y
  // velocity.
  return {offered_.keptRows(*own, discharge_), Korvella::latestRows(*serie_), Korvella::latestRows(*velocityX_),
          Korvella::latestRows(*velocityY_)};
}

void ZHydrographBndCoupling::takeUpSeries(const Korvella::KeptSeries& series) {
  // Anything but the four series of keptSeries, such as its empty result, leaves the present rows
  // untouched.
  if (series.size() != 4 || velocityX_ == nullptr || velocityY_ == nullptr) return;
  offered_.takeUp(series[0]);
  serie_->replaceRows(series[1]);
  velocityX_->replaceRows(series[2]);
  velocityY_->replaceRows(series[3]);
}

void ZHydrographBndCoupling::setCouplingValue1(double time, double level) { serie_->addValuesNoCheck(time, level); }

void ZHydrographBndCoupling::setCouplingValue2(double time, double u) {
  if (velocityX_ != nullptr) velocityX_->addValuesNoCheck(time, u);
}

void ZHydrographBndCoupling::setCouplingValue3(double time, double v) {
  if (velocityY_ != nullptr) velocityY_->addValuesNoCheck(time, v);
}

}  // namespace KorvPlane
