/*
 * Keeps the discharges a boundary offers to its coupled partner as a series over time, averaged
 * where wanted. configure() has to come first: without a series, recording, keeping, taking up and
 * printing do nothing, while valueAt() asserts. keptRows() runs the same recordInto() as record(),
 * but on copies, so the live series and balance stay unchanged.
 */
#include "KORVcoupling/CouplingSeries.h"

#include "KORVcoupling/KeptSeries.h"
#include "KORVcoupling/SubDomain.h"
#include "KorvException.h"

#include <algorithm>

namespace Korvella {

// Can be called repeatedly: averaging is only ever switched on, the first series is kept, and
// rolling follows the last call. A negative step count becomes 0 before the cast, which would
// otherwise wrap to a huge number.
void OfferedDischarge::configure(bool twoWay, bool printSeries, int averageSteps) {
  if (twoWay) {
    twoWay_ = true;
    averageSteps_ = static_cast<unsigned>(std::max(averageSteps, 0));
  }
  if (!serie_) serie_ = std::make_unique<BoundarySerie>(true);
  serie_->setRolling(!printSeries);
}

void OfferedDischarge::record(const SubDomain& own, double discharge, std::size_t averageFrom) {
  if (!serie_) return;  // no coupling takes the discharge
  recordInto(*serie_, owing_, own, discharge, averageFrom);
}

void OfferedDischarge::recordInto(BoundarySerie& serie, Owing& owing, const SubDomain& own,
                                  double discharge, std::size_t averageFrom) const {
  if (serie.getSize() == 0) serie.addValues(startsAtZero_ ? 0.0 : own.getInitialTime(), discharge);
  if (own.getEndTime() <= serie.getMaxTime()) return;
  const double time = own.getCurrentRunTime();
  const double span = time - serie.getMaxTime();
  double offered = discharge;
  if (twoWay_ && serie.getSize() > averageFrom) {
    if (!carriesAll_) {
      offered = serie.getMeanOfLast(discharge, averageSteps_);
    } else if (span > 0.0) {
      // The mean of what is due (this step's discharge and what earlier offers fell short of,
      // spread over no less than the step before: a short step makes no burst) and the last
      // offers.
      const double due = discharge + owing.owed / std::max(span, owing.lastSpan);
      // With a discharge of 10, 20 owed, a span of 5 and a last span of 10, due is 10 + 20 / 10 =
      // 12. If the mean is 11, owed changes by (10 - 11) * 5 to 15. The offer is cut at zero
      // before this booking, so the balance counts what is really recorded.
      offered = std::max(serie.getMeanOfLast(due, averageSteps_), 0.0);
      owing.owed += (discharge - offered) * span;
    }
  }
  serie.addValues(time, std::max(offered, 0.0));
  owing.lastSpan = span;
}

SerieTable OfferedDischarge::keptRows(const SubDomain& own, double discharge, std::size_t averageFrom) const {
  if (!serie_) return {};
  BoundarySerie recorded(*serie_);
  Owing owing = owing_;
  recordInto(recorded, owing, own, discharge, averageFrom);
  SerieTable rows = latestRows(recorded);
  if (carriesAll_) rows.push_back({owing.owed, owing.lastSpan});
  return rows;
}

void OfferedDischarge::takeUp(const SerieTable& rows) {
  if (!serie_) return;
  SerieTable offers = rows;
  // The balance row looks like any pair of time and discharge, and only carriesAll_ tells it
  // apart. It must come off before the rows enter the series, or it would be read as an offer.
  if (carriesAll_ && !offers.empty() && offers.back().size() == 2) {
    owing_ = {offers.back()[0], offers.back()[1]};
    offers.pop_back();
  }
  serie_->replaceRows(offers);
}

double OfferedDischarge::valueAt(double time) {
  KORV_ASSERT(serie_ != nullptr, "KORVcoupling/CouplingSeries",
              "QTSerie_ in " + kind_ + " is not initialized!");
  return serie_->getSize() == 0 ? 0.0 : serie_->getValueAtTime(time);
}

int OfferedDischarge::size() const { return serie_ ? static_cast<int>(serie_->getSize()) : 0; }

void OfferedDischarge::print(const std::string& name) {
  if (serie_) serie_->printSerie(name);
}

std::unique_ptr<BoundarySerie> makeReceivedLevelSerie() {
  auto level = std::make_unique<BoundarySerie>(true);
  level->addValuesNoCheck(-1.0, noReceivedLevel);
  level->setRolling(true);
  return level;
}

}  // namespace Korvella
