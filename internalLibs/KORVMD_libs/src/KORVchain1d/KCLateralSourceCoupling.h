// The coupled lateral sources of a river chain: lateral sources that also are hydraulic coupling
// interfaces (Korvella::CouplingInterfaceHydr), registered in the sub-domain under their block's
// name.
//
//   type                   class                   offers (value 1)          takes (value 1)
//   coupling_qlateral      LatSourceTimeCoupling   the element's level       the lateral
//                                                                            discharge (> 0 in)
//   coupling_sideweir      LatSourceWeirCoupling   its outflow               nothing
//   coupling_off_channel   LatSourceLevelCoupling  the outflow of the pair   nothing
//
// The coupled time source's received series is made when its coupling configures it
// (interpolated in two-way couplings, the mean over each step in one-way ones) and goes on the
// sub-domain's series list. The side weir and the off-channel pair send their outflow: one row
// per completed step of the own sub-domain, never negative and never averaged, the first at the
// sub-domain's initial time; the off-channel interface is the "Up" source below the edge and
// sends its own outflow plus that of its "Down" partner above it. Each keeps its series for a
// continued run.
#pragma once

#include "KORVchain/hydraulics/KCBoundary.h"
#include "KORVchain/hydraulics/KCLateralSource.h"
#include "KORVchain1d/KCBoundaryCoupling.h"
#include "KORVchain1d/KCLateralSourceLevel.h"
#include "KORVchain1d/KCLateralSourceWeir.h"
#include "KORVcoupling/CouplingInterface.h"

namespace KorvChain {

class LatSourceTimeCoupling : public LateralSourceTime, public Korvella::CouplingInterfaceHydr {
public:
  LatSourceTimeCoupling(Element& element, SeriesList& series)
      : element_(element), series_(series) {}
  // Fatal while no coupling has configured the source.
  void apply(Element& element, const double& dt, double& newQnum, double& newArea,
             double minWaterDepth) override;

  void updateInterface(Korvella::SubDomain*) override {}
  int getNumSerieValues() const override;
  void printCouplingSerie(const std::string& subDomainName) override;
  void configureCoupling(bool twoWay, bool printSeries, int averageSteps,
                         Korvella::SubDomain* own) override;
  double getCouplingValue1(double time) override;
  void setCouplingValue1(double time, double discharge) override;
  // For a continued run: the received discharges.
  Korvella::KeptSeries keptSeries(Korvella::SubDomain*) override;
  void takeUpSeries(const Korvella::KeptSeries& series) override;

private:
  Element& element_;
  SeriesList& series_;
};

// What the coupled outflows share: the series of the outflow they send.
template <typename Outflow>
class SentOutflowCoupling : public Outflow, public Korvella::CouplingInterfaceHydr {
public:
  template <typename... Args>
  explicit SentOutflowCoupling(const std::string& kind, Args&&... args)
      : Outflow(std::forward<Args>(args)...), sent_(kind, false) {}

  void updateInterface(Korvella::SubDomain* own) override { sent_.record(*own, sentDischarge()); }
  int getNumSerieValues() const override { return sent_.size(); }
  void printCouplingSerie(const std::string&) override { sent_.print(getInterfaceName()); }
  // Sent as it is, whatever the coupling's direction and averaging.
  void configureCoupling(bool, bool printSeries, int, Korvella::SubDomain*) override {
    sent_.configure(false, printSeries, 0);
  }
  double getCouplingValue1(double time) override { return sent_.valueAt(time); }
  Korvella::KeptSeries keptSeries(Korvella::SubDomain* own) override {
    Korvella::SerieTable rows = sent_.keptRows(*own, sentDischarge());
    if (rows.empty()) return {};
    return {rows};
  }
  void takeUpSeries(const Korvella::KeptSeries& series) override {
    if (series.size() == 1) sent_.takeUp(series[0]);
  }

protected:
  virtual double sentDischarge() const { return Outflow::getDischarge(); }

private:
  OfferedDischarge sent_;
};

class LatSourceWeirCoupling : public SentOutflowCoupling<LateralSourceWeir> {
public:
  LatSourceWeirCoupling(double startTime, double outputInterval,
                        const KORVparse::IRextsrc1d& block)
      : SentOutflowCoupling("LatSourceWeirCoupling", startTime, outputInterval, block) {}
};

class LatSourceLevelCoupling : public SentOutflowCoupling<LateralSourceLevel> {
public:
  // The "Up" source of the edge's reach; partner: the "Down" source above the edge.
  LatSourceLevelCoupling(double startTime, double outputInterval,
                         const KORVparse::IRextsrc1d& block, const Edge& edge,
                         const LateralSourceLevel& partner)
      : SentOutflowCoupling("LateralSourceLevelCoupling", startTime, outputInterval, block, edge,
                            false),
        partner_(partner) {}

protected:
  double sentDischarge() const override { return getDischarge() + partner_.getDischarge(); }

private:
  const LateralSourceLevel& partner_;
};

}  // namespace KorvChain
