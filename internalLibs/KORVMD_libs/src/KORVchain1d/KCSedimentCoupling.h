// The coupled bed-load boundaries of a river chain, sediment coupling interfaces
// (Korvella::CouplingInterfaceSed) registered under their BOUNDARY block's name:
//
//   coupling_IODown              offers the bed load leaving the chain (total and fractions),
//                                one row per completed step of the own sub-domain
//   coupling_sediment_discharge  takes the partner's bed load as its inflow
//
// and the coupled lateral bed-load source (EXTERNAL_SOURCE "coupling_sediment_discharge"),
// registered under its block's name.
//
// A coupling configures each once; the received series then goes on the sub-domain's series
// list, which evaluates it before every step. Each keeps its series for a continued run.
#pragma once

#include "KORVchain/sediment/KCSedimentBoundary.h"
#include "KORVchain/sediment/KCSourceSlk.h"
#include "KORVchain1d/KCBoundaryCoupling.h"
#include "KORVcore/GrainMixture.h"
#include "KORVcoupling/CouplingInterface.h"
#include "KORVcoupling/SedimentCouplingSeries.h"

namespace KorvChain {

class SedimentIODownCoupling : public SedimentIODown, public Korvella::CouplingInterfaceSed {
public:
  SedimentIODownCoupling(const SedParameters& parameters, Grid& grid);

  // After a step of the own sub-domain: the last edge's total and class fractions.
  void updateInterface(Korvella::SubDomain* own) override;
  int getNumSerieValues() const override { return offered_.size(); }
  void printCouplingSerie(const std::string& subDomainName) override;
  void configureCoupling(bool twoWay, bool printSeries, int averageSteps,
                         Korvella::SubDomain* own) override;
  void getSedimentValues(double time, double* total, Korvella::GrainMixture* fractions) override;
  void setSedimentValues(double, double, Korvella::GrainMixture*) override {}
  Korvella::KeptSeries keptSeries(Korvella::SubDomain* own) override;
  void takeUpSeries(const Korvella::KeptSeries& series) override { offered_.takeUp(series); }

private:
  Grid& grid_;
  Korvella::OfferedSediment offered_;
};

class SedimentDischargeCoupling : public SedimentDischarge, public Korvella::ReceivingSedimentInterface {
public:
  SedimentDischargeCoupling(const SedParameters& parameters, SeriesList& series);
  // The received series (interpolated two-way, the step mean one-way); its first row is
  // preceded by one at the own sub-domain's initial time when that lies before it.
  void configureCoupling(bool twoWay, bool printSeries, int averageSteps,
                         Korvella::SubDomain* own) override;
  void getSedimentValues(double, double* total, Korvella::GrainMixture*) override { *total = 0.0; }
};

// A lateral bed-load source whose rate and mixture come from a partner sub-domain
// (EXTERNAL_SOURCE "coupling_sediment_discharge" of MORPHOLOGY SOURCE). A sink takes at most
// what the bed holds and never erodes below the fixed bed; it writes no volume file.
class DischargeSourceCoupling : public DischargeSource, public Korvella::ReceivingSedimentInterface {
public:
  DischargeSourceCoupling(const SedParameters& parameters, SeriesList& series,
                          const SourceClock& clock, const std::string& sectionName);
  // The received series (interpolated two-way, the step mean one-way), once.
  void configureCoupling(bool twoWay, bool printSeries, int averageSteps,
                         Korvella::SubDomain* own) override;
};

}  // namespace KorvChain
