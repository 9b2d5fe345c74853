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
  double offered = discharge;
  if (twoWay_ && serie_->getSize() > averageFrom)
    offered = serie_->getMeanOfLast(discharge, averageSteps_);
  serie_->addValues(own.getCurrentRunTime(), std::max(offered, 0.0));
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
