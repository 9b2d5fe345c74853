#include "KORVcoupling/CouplingSeries.h"

#include "KORVcoupling/SubDomain.h"
#include "KorvException.h"

#include <algorithm>

namespace Korvella {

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
  if (serie_->getSize() == 0)
    serie_->addValues(startsAtZero_ ? 0.0 : own.getInitialTime(), discharge);
  if (own.getEndTime() <= serie_->getMaxTime()) return;
  const double time = own.getCurrentRunTime();
  const double span = time - serie_->getMaxTime();
  double offered = discharge;
  if (twoWay_ && serie_->getSize() > averageFrom) {
    if (!carriesAll_) {
      offered = serie_->getMeanOfLast(discharge, averageSteps_);
    } else if (span > 0.0) {
      // The mean of what is due (this step's discharge and what earlier offers fell short of,
      // spread over no less than the step before: a short step makes no burst) and the last
      // offers.
      const double due = discharge + owed_ / std::max(span, lastSpan_);
      offered = std::max(serie_->getMeanOfLast(due, averageSteps_), 0.0);
      owed_ += (discharge - offered) * span;
    }
  }
  serie_->addValues(time, std::max(offered, 0.0));
  lastSpan_ = span;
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
