// The coupled bed-load boundaries of a river chain, sediment coupling interfaces
// (Korvella::CouplingInterfaceSed) registered under their BOUNDARY block's name:
//
//   coupling_IODown              offers the bed load leaving the chain (total and fractions),
//                                one row per completed step of the own sub-domain
//   coupling_sediment_discharge  takes the partner's bed load as its inflow
//
// A coupling configures each once; the received series then goes on the sub-domain's series
// list, which evaluates it before every step.
#pragma once

#include "KORVchain/KCSedimentBoundary.h"
#include "KORVchain1d/KCBoundaryCoupling.h"
#include "KORVcore/GrainMixture.h"
#include "KORVcoupling/CouplingInterface.h"

namespace KorvChain {

class SedimentIODownCoupling : public SedimentIODown, public Korvella::CouplingInterfaceSed {
public:
  SedimentIODownCoupling(const SedParameters& parameters, Grid& grid);

  // After a step of the own sub-domain: the last edge's total once at its current time (the
  // first row at its initial time), and the class fractions of it.
  void updateInterface(Korvella::SubDomain* own) override;
  int getNumSerieValues() const override { return offered_.size(); }
  void printCouplingSerie(const std::string& subDomainName) override;
  void configureCoupling(bool twoWay, bool printSeries, int averageSteps,
                         Korvella::SubDomain* own) override;
  void getSedimentValues(double time, double* total, Korvella::GrainMixture* fractions) override;
  void setSedimentValues(double, double, Korvella::GrainMixture*) override {}

private:
  Grid& grid_;
  OfferedDischarge offered_;
  double lastRecorded_ = -1e300;  // time of the last offered row
  Korvella::GrainMixture fractions_;
};

class SedimentDischargeCoupling : public SedimentDischarge,
                                  public Korvella::CouplingInterfaceSed {
public:
  SedimentDischargeCoupling(const SedParameters& parameters, SeriesList& series);

  void updateInterface(Korvella::SubDomain*) override {}
  int getNumSerieValues() const override;
  void printCouplingSerie(const std::string& subDomainName) override;
  // The received series (interpolated two-way, the step mean one-way) and a mixture of zeros.
  void configureCoupling(bool twoWay, bool printSeries, int averageSteps,
                         Korvella::SubDomain* own) override;
  void getSedimentValues(double, double* total, Korvella::GrainMixture*) override { *total = 0.0; }
  // The fractions become the inflow's mixture; (t, total) is appended, after a first row at the
  // own sub-domain's initial time when that lies before t.
  void setSedimentValues(double time, double total, Korvella::GrainMixture* fractions) override;

private:
  SeriesList& series_;
  Korvella::BoundarySerie* received_ = nullptr;  // on the series list
  Korvella::GrainMixture receivedMixture_;
  double initialTime_ = 0.0;
};

}  // namespace KorvChain
