// The coupled bed load of a plane region, sediment coupling interfaces registered with the
// sub-domain under their block's name:
//
//   SedimentDischargeBndCoupling  BOUNDARY "coupling_sediment_discharge": the partner's bed load
//                                 enters over the wet edges of the string as a sediment
//                                 discharge does, with the partner's grain fractions
//   SedimentIODownBndCoupling     BOUNDARY "coupling_IODown": an IODown outflow that offers,
//                                 after every step of the sub-domain, its outflow of that step
//                                 [m3/s] and the grain fractions of it
//   ExternalSourceSedCoupling     EXTERNAL_SOURCE "coupling_sediment_discharge": the partner's
//                                 bed load shared over the source's control volumes by area
//
// What the inflows receive and the outflow offers are KORVcoupling's ReceivedSedimentSeries and
// OfferedSediment, as for the river chain: a coupling configures each interface once, the
// received series then joins the sub-domain's list of step-evaluated series (the mean over each
// step in a one-way coupling, interpolated in a two-way one). A received total or fraction that
// is negative or not finite is an error naming the interface; of the fractions only the own
// grain classes' are kept. Each keeps its series for a continued run.
#pragma once

#include "KORVcoupling/SedimentCouplingSeries.h"
#include "KORVplane/sediment/KPExternalSourceSed.h"
#include "KORVplane/sediment/KPSedimentRimBoundaries.h"

namespace Korvella {
class SeriesList;
}

namespace KorvPlane {

class SedimentDischargeBndCoupling : public SedimentDischargeBnd, public Korvella::ReceivingSedimentInterface {
public:
  // series: the sub-domain's list, which the received series joins.
  SedimentDischargeBndCoupling(EdgeVString& string, const SedParameters& parameters, Korvella::SeriesList& series,
                               double minWaterDepth);
  // The received series; its first row is preceded by one at the own sub-domain's initial time
  // when that lies before it.
  void configureCoupling(bool twoWay, bool printSeries, int averageSteps, Korvella::SubDomain* own) override;
};

class SedimentIODownBndCoupling : public SedimentIODownBnd, public Korvella::CouplingInterfaceSed {
public:
  SedimentIODownBndCoupling(EdgeVString& string, const SedParameters& parameters, double fractionBoundary);

  // The outflow of the last balance update at the own sub-domain's current time.
  void updateInterface(Korvella::SubDomain* own) override;
  int getNumSerieValues() const override { return offered_.size(); }
  void printCouplingSerie(const std::string&) override { offered_.print(getInterfaceName()); }
  // The offered series (never averaged).
  void configureCoupling(bool twoWay, bool printSeries, int averageSteps, Korvella::SubDomain* own) override;
  void getSedimentValues(double time, double* total, Korvella::GrainMixture* fractions) override;
  void setSedimentValues(double, double, Korvella::GrainMixture*) override {}
  Korvella::KeptSeries keptSeries(Korvella::SubDomain* own) override {
    return offered_.kept(*own, balanceRate_, balanceClassRates_);
  }
  void takeUpSeries(const Korvella::KeptSeries& series) override { offered_.takeUp(series); }

private:
  Korvella::OfferedSediment offered_;
};

class ExternalSourceSedCoupling : public ExternalSourceSed, public Korvella::ReceivingSedimentInterface {
public:
  ExternalSourceSedCoupling(const SedParameters& parameters, const Grid& grid, const KORVparse::IRmorphextsrc2d& block,
                            Korvella::SeriesList& series);
  void configureCoupling(bool twoWay, bool printSeries, int averageSteps, Korvella::SubDomain* own) override;
};

}  // namespace KorvPlane
