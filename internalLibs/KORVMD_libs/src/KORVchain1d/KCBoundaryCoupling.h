// The coupled boundary fluxes of a river chain: the boundaries of KCBoundary.h that also are
// hydraulic coupling interfaces (Korvella::CouplingInterfaceHydr), made from the BOUNDARY
// blocks of the "coupling_" types and registered in the sub-domain under the block's name.
//
//   type                     offers (value 1)                  takes (value 1)
//   coupling_hydrograph      level of the first element        the inflow discharge
//   coupling_hqrelation      its discharge                     two-way: the level downstream
//   coupling_gate            its discharge                     two-way: the level downstream
//   coupling_weir            its discharge                     two-way: the level downstream
//   coupling_zero_gradient   its discharge                     two-way: the level downstream
//   coupling_zhydrograph     its relaxation discharge          the target level
//   coupling_connection      nothing (ConnectionCoupling, KCBoundary.h: discharge and momentum)
//
// A coupling configures each interface once (configureCoupling); only then do the series of
// the received values exist. They go on the sub-domain's series list, which evaluates them
// before every step, so a received row becomes the boundary's value of the next step. The
// offered discharges are kept in a series of their own, one row per completed step of the
// own sub-domain (updateInterface), never negative, averaged over the coupling's
// average_steps in two-way couplings. A received level series starts with (-1, -1e32): a level
// far below any bed until the partner's first value arrives. Each keeps its offered and
// received series for a continued run (keptSeries: the offered one first).
#pragma once

#include "KORVchain/hydraulics/KCBoundary.h"
#include "KORVcoupling/CouplingInterface.h"
#include "KORVcoupling/CouplingSeries.h"

#include <memory>
#include <string>

namespace KorvChain {

// The offered discharges and the received levels are the engine's (KORVcoupling/CouplingSeries.h),
// shared with the plane model.
using Korvella::OfferedDischarge;

class HydrographCoupling : public Hydrograph, public Korvella::CouplingInterfaceHydr {
public:
  HydrographCoupling(const KORVparse::IRbndr1d& block, SeriesList& series);
  // Fatal while no coupling has configured the boundary.
  void computeFlux(Edge& edge, const double& minWaterDepth, const double& dt) override;

  void updateInterface(Korvella::SubDomain* own) override;
  int getNumSerieValues() const override;
  void printCouplingSerie(const std::string& subDomainName) override;
  // The received discharges: interpolated (two-way) or the mean over each step (one-way).
  void configureCoupling(bool twoWay, bool printSeries, int averageSteps,
                         Korvella::SubDomain* own) override;
  double getCouplingValue1(double time) override;
  void setCouplingValue1(double time, double value) override;
  Korvella::KeptSeries keptSeries(Korvella::SubDomain* own) override;
  void takeUpSeries(const Korvella::KeptSeries& series) override;
  // The critical discharge of the first cross section filled to its highest point: more than
  // it flows in only faster than critical over the whole section, or not at all.
  std::optional<DischargeBound> carriedDischarge(Korvella::SubDomain& own) const override;

private:
  // What updateInterface records into the offered levels.
  void offerInto(Korvella::BoundarySerie& levels, Korvella::SubDomain& own) const;

  SeriesList& series_;
  std::unique_ptr<Korvella::BoundarySerie> levels_;  // offered: the first element's level
};

// What the coupled outflow boundaries share: the offered discharge and the received level.
template <typename Boundary>
class OutflowCoupling : public Boundary, public Korvella::CouplingInterfaceHydr {
public:
  template <typename... Args>
  OutflowCoupling(const std::string& kind, bool startsAtZero, SeriesList& series,
                  Args&&... args)
      : Boundary(std::forward<Args>(args)...), series_(series), offered_(kind, startsAtZero) {}

  void updateInterface(Korvella::SubDomain* own) override {
    offered_.record(*own, Boundary::lastMassFlux_, averageFrom_);
  }
  int getNumSerieValues() const override { return offered_.size(); }
  void printCouplingSerie(const std::string&) override { offered_.print(getInterfaceName()); }
  void configureCoupling(bool twoWay, bool printSeries, int averageSteps,
                         Korvella::SubDomain*) override {
    if (twoWay && Boundary::downstreamLevel_ == nullptr)
      Boundary::downstreamLevel_ = series_.add(Korvella::makeReceivedLevelSerie());
    offered_.configure(twoWay, printSeries, averageSteps);
  }
  double getCouplingValue1(double time) override { return offered_.valueAt(time); }
  void setCouplingValue1(double time, double level) override {
    if (Boundary::downstreamLevel_ != nullptr)
      Boundary::downstreamLevel_->addValuesNoCheck(time, level);
  }
  Korvella::KeptSeries keptSeries(Korvella::SubDomain* own) override {
    Korvella::KeptSeries kept{offered_.keptRows(*own, Boundary::lastMassFlux_, averageFrom_)};
    if (Boundary::downstreamLevel_ != nullptr) kept.push_back(Korvella::latestRows(*Boundary::downstreamLevel_));
    return kept;
  }
  void takeUpSeries(const Korvella::KeptSeries& series) override {
    if (!series.empty()) offered_.takeUp(series[0]);
    if (series.size() > 1 && Boundary::downstreamLevel_ != nullptr) Boundary::downstreamLevel_->replaceRows(series[1]);
  }
  // The discharge it offers after a pass without a hydraulic step.
  std::vector<double> getLastFluxState() const override { return {Boundary::lastMassFlux_}; }
  void setLastFluxState(const std::vector<double>& state) override { Boundary::lastMassFlux_ = state.at(0); }

protected:
  SeriesList& series_;
  OfferedDischarge offered_;
  std::size_t averageFrom_ = 0;  // an averaged offer waits for more rows than this
};

class HQRelationCoupling : public OutflowCoupling<HQRelation> {
public:
  HQRelationCoupling(Korvella::BoundarySerie* ratingCurve, const KORVparse::IRbndr1d& block,
                     SeriesList& series)
      : OutflowCoupling("HQRelationCoupling", false, series, ratingCurve, block) {}
};

class GateCoupling : public OutflowCoupling<Gate> {
public:
  GateCoupling(const KORVparse::IRbndr1d& block, BoundarySetup& setup)
      : OutflowCoupling("GateCoupling", true, setup.series, block, setup) {}
};

class WeirCoupling : public OutflowCoupling<Weir> {
public:
  WeirCoupling(const KORVparse::IRbndr1d& block, BoundarySetup& setup)
      : OutflowCoupling("WeirCoupling", true, setup.series, block, setup) {}
};

// Averages its offered discharge only once it holds more than three rows.
class InOutCoupling : public OutflowCoupling<InOut> {
public:
  explicit InOutCoupling(SeriesList& series) : OutflowCoupling("InOutCoupling", false, series) { averageFrom_ = 3; }
};

// Its target level is received (two-way) or read from the block's file (one-way).
class ZHydrographCoupling : public ZHydrograph, public Korvella::CouplingInterfaceHydr {
public:
  ZHydrographCoupling(double tau, Korvella::BoundarySerie* target,
                      const KORVparse::IRbndr1d& block);

  void updateInterface(Korvella::SubDomain* own) override;
  int getNumSerieValues() const override { return offered_.size(); }
  void printCouplingSerie(const std::string&) override { offered_.print(getInterfaceName()); }
  // Two-way: the target series must be empty (it comes from the partner); one-way: it must
  // hold the file's rows. Either fault is an error.
  void configureCoupling(bool twoWay, bool printSeries, int averageSteps,
                         Korvella::SubDomain* own) override;
  double getCouplingValue1(double time) override { return offered_.valueAt(time); }
  void setCouplingValue1(double time, double level) override;
  Korvella::KeptSeries keptSeries(Korvella::SubDomain* own) override;
  void takeUpSeries(const Korvella::KeptSeries& series) override;
  // The relaxation discharge it offers after a pass without a hydraulic step.
  std::vector<double> getLastFluxState() const override { return {lastMassFlux_}; }
  void setLastFluxState(const std::vector<double>& state) override { lastMassFlux_ = state.at(0); }

private:
  OfferedDischarge offered_{"ZHydrographCoupling", false};
};

}  // namespace KorvChain
