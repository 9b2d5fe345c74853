// The two coupled ends of the suspended load: an inlet that takes its concentration and
// mixture from a partner sub-domain, and a free outflow that offers them.
#include "KORVchain/grid/KCEdge.h"
#include "KORVchain/grid/KCGrid.h"
#include "KORVchain/hydraulics/KCBoundary.h"
#include "KORVchain/suspension/KCAdvectionDiffusion.h"
#include "KORVcore/BoundarySerie.h"
#include "KORVcoupling/SubDomain.h"
#include "KorvException.h"

namespace KorvChain {

// The base inlet starts with a null series and an empty mixture; configureCoupling supplies the
// first, and setSedimentValues or takeUpSeries the second. The inlet base is declared before the
// receiving interface, so numClasses_ is already set when it is passed on here.
AdvectionDiffusionInletCoupling::AdvectionDiffusionInletCoupling(
    const Korvella::SedParameters& sedParameters, double diffusion, double dynamicFactor,
    SeriesList& series)
    : AdvectionDiffusionInlet(sedParameters, diffusion, dynamicFactor, nullptr, {}),
      ReceivingSedimentInterface(series, numClasses_) {}

AdvectionDiffusionInletCoupling::~AdvectionDiffusionInletCoupling() = default;

void AdvectionDiffusionInletCoupling::configureCoupling(bool twoWay, bool printSeries, int,
                                                        Korvella::SubDomain*) {
  received_.configure(twoWay, printSeries, Korvella::ReceivedSedimentSeries::Rolling::DecidedEachTime);
  // The inlet base does not own this series. Until this line its pointer is the null from the
  // constructor, so the coupling has to be configured before the inlet can look up an inflow
  // concentration.
  serie_ = received_.getSerie();
}

void AdvectionDiffusionInletCoupling::setSedimentValues(double time, double total,
                                                        Korvella::GrainMixture* fractions) {
  received_.receive(time, total, fractions);
  // The mixture is read again after each receipt, so that the fractions the inlet works with
  // belong to the total just taken in.
  inflowFractions_ = received_.getMixture();
}

void AdvectionDiffusionInletCoupling::takeUpSeries(const Korvella::KeptSeries& series) {
  ReceivingSedimentInterface::takeUpSeries(series);
  // inflowFractions_ is the inlet's own vector, so restoring the received values alone would leave
  // the old mixture in use.
  inflowFractions_ = received_.getMixture();
}

AdvecDiffOutDownCoupling::AdvecDiffOutDownCoupling(const Korvella::SedParameters& sedParameters,
                                                   double diffusion, double dynamicFactor)
    : AdvecDiffOutDown(sedParameters, diffusion, dynamicFactor) {}

AdvecDiffOutDownCoupling::~AdvecDiffOutDownCoupling() = default;

int AdvecDiffOutDownCoupling::getNumSerieValues() const {
  return serie_ ? static_cast<int>(serie_->getSize()) : 0;
}

void AdvecDiffOutDownCoupling::printCouplingSerie(const std::string&) {
  if (serie_) serie_->printSerie(getInterfaceName());
}

// Repeated calls keep the series and the fractions already there, so the printSeries of the first
// call settles whether the series rolls: a series that is to be printed does not.
void AdvecDiffOutDownCoupling::configureCoupling(bool, bool printSeries, int,
                                                 Korvella::SubDomain*) {
  if (!serie_) {
    serie_ = std::make_unique<Korvella::BoundarySerie>(false);
    serie_->setRolling(!printSeries);
  }
  // The vector gets its full length here because takeUpSeries writes only as many fractions as it
  // finds room for.
  if (outflowFractions_.empty()) outflowFractions_.assign(numClasses_, 0.0);
}

// The edge is not owned. It has to be set before a configured interface records or is kept, as
// recordInto asserts it.
void AdvecDiffOutDownCoupling::setLastEdge(const Edge* lastEdge) { lastEdge_ = lastEdge; }

// Nothing is recorded before a coupling has configured the interface.
void AdvecDiffOutDownCoupling::updateInterface(Korvella::SubDomain* own) {
  if (serie_) recordInto(*serie_, outflowFractions_, *own);
}

// Works on the series and fractions handed in, so updateInterface can record into the live ones
// and keptSeries into copies. The concentration is the edge's advective sum, so the flux sweep
// must have run before.
void AdvecDiffOutDownCoupling::recordInto(Korvella::BoundarySerie& serie, std::vector<double>& fractions,
                                          const Korvella::SubDomain& own) const {
  KORV_ASSERT(lastEdge_ != nullptr, "KORVchain/suspension/KCAdvecDiffCoupling", "");
  const double c = lastEdge_->advecDiff_.advectiveSum_;
  // An empty series first gets a row at the initial time with the present concentration. With
  // initial time 0, run time 10 and c = 0.002, the first call leaves the rows (0, 0.002) and (10,
  // 0.002).
  if (serie.getSize() == 0) serie.addValues(own.getInitialTime(), c);
  if (own.getEndTime() > serie.getMaxTime()) serie.addValues(own.getCurrentRunTime(), c);
  fractions.assign(numClasses_, 0.0);
  // Class values 0.001 and 0.003 with c = 0.004 give the shares 0.25 and 0.75. With c = 0 all
  // shares are 0, which avoids a division by zero.
  for (std::size_t k = 0; k < numClasses_; ++k)
    fractions[k] = c == 0.0 ? 0.0 : lastEdge_->advecDiff_.advectiveValues_[k] / c;
}

Korvella::KeptSeries AdvecDiffOutDownCoupling::keptSeries(Korvella::SubDomain* own) {
  if (!serie_) return {};
  // Recording goes into a copy, so writing a restart adds no row to the series that the partner
  // reads.
  Korvella::BoundarySerie offered(*serie_);
  std::vector<double> fractions;
  recordInto(offered, fractions, *own);
  return {Korvella::latestRows(offered), Korvella::indexedRows(fractions)};
}

void AdvecDiffOutDownCoupling::takeUpSeries(const Korvella::KeptSeries& series) {
  // A series that is not the pair returned by keptSeries is passed over silently, as is any call
  // before configureCoupling.
  if (!serie_ || series.size() != 2) return;
  serie_->replaceRows(series[0]);
  const std::vector<double> fractions = Korvella::indexedValues(series[1]);
  for (std::size_t k = 0; k < fractions.size() && k < outflowFractions_.size(); ++k) outflowFractions_[k] = fractions[k];
}

// The total is looked up for the requested time, but the fractions are the latest recorded ones
// whatever the time. Callers that need no mixture may pass null.
void AdvecDiffOutDownCoupling::getSedimentValues(double time, double* total,
                                                 Korvella::GrainMixture* fractions) {
  KORV_ASSERT(serie_ != nullptr, "KORVchain/suspension/KCAdvecDiffCoupling",
              "CTSerie_ in AdvecDiffOutDownCoupling is not initialized!");
  *total = serie_->getSize() == 0 ? 0.0 : serie_->getValueAtTime(time);
  if (fractions != nullptr)
    fractions->assign(outflowFractions_.begin(), outflowFractions_.end());
}

}  // namespace KorvChain
