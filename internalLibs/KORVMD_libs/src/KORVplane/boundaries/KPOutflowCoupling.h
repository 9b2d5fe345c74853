// OutflowCoupling: what the coupled outflow boundaries of the plane (h-Q, gate, weir, zero
// gradient) share as coupling interfaces. They offer the discharge of their last step (value
// 1; one row per completed step, never negative, averaged over the coupling's average_steps
// where the kind averages, the averaged offers carrying the whole outflow over time) and, in a two-way coupling, receive the partner's water level
// (value 1), which their adjustEdgeFlux reads. The received level starts at (-1, -1e32), far
// below any bed, so a step before the partner's first value neither fails nor throttles. A
// level handed again at a time it holds is dropped: a region in more than one two-way coupling
// exchanges again while it waits for another partner, its time unchanged. Both series are kept
// for a continued run.
#pragma once

#include "KORVcoupling/CouplingInterface.h"
#include "KORVcoupling/CouplingSeries.h"
#include "KORVcore/BoundarySerie.h"

#include <string>
#include <utility>

namespace KorvPlane {

// How a kind offers and receives.
struct OutflowCouplingKind {
  const char* name;       // in the message of a read before configuration
  bool startsAtZero;      // the first offered row at time 0, else at the initial time
  bool averagesAlways;    // averages its offer also in a one-way coupling
};

template <class Bnd>
class OutflowCoupling : public Bnd, public Korvella::CouplingInterfaceHydr {
public:
  template <class... Args>
  OutflowCoupling(OutflowCouplingKind kind, Korvella::SeriesList& series, Args&&... args)
      : Bnd(std::forward<Args>(args)...), series_(series),
        offered_(kind.name, kind.startsAtZero, kind.averagesAlways, true) {}

  void updateInterface(Korvella::SubDomain* own) override { offered_.record(*own, Bnd::discharge_); }
  int getNumSerieValues() const override { return offered_.size(); }
  void printCouplingSerie(const std::string&) override { offered_.print(getInterfaceName()); }
  void configureCoupling(bool twoWay, bool printSeries, int averageSteps, Korvella::SubDomain*) override {
    if (twoWay && Bnd::receivedLevel_ == nullptr) Bnd::receivedLevel_ = series_.add(Korvella::makeReceivedLevelSerie());
    offered_.configure(twoWay, printSeries, averageSteps);
  }
  double getCouplingValue1(double time) override { return offered_.valueAt(time); }
  void setCouplingValue1(double time, double level) override {
    if (Bnd::receivedLevel_ != nullptr) Bnd::receivedLevel_->addValuesNoCheck(time, level);
  }
  // For a continued run: the offered discharges, then the received levels (two-way).
  Korvella::KeptSeries keptSeries(Korvella::SubDomain* own) override {
    Korvella::KeptSeries kept{offered_.keptRows(*own, Bnd::discharge_)};
    if (Bnd::receivedLevel_ != nullptr) kept.push_back(Korvella::latestRows(*Bnd::receivedLevel_));
    return kept;
  }
  void takeUpSeries(const Korvella::KeptSeries& series) override {
    if (!series.empty()) offered_.takeUp(series[0]);
    if (series.size() > 1 && Bnd::receivedLevel_ != nullptr) Bnd::receivedLevel_->replaceRows(series[1]);
  }

private:
  Korvella::SeriesList& series_;  // the sub-domain's
  Korvella::OfferedDischarge offered_;
};

}  // namespace KorvPlane
