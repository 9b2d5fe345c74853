// LatSourceTimeCoupling ("coupling_qlateral"): a lateral inflow whose discharge another
// sub-domain gives through a coupling. It offers the element's water level (value 1) and takes
// the lateral discharge (value 1, positive into the river). The coupling's configureCoupling
// makes the received series (interpolated in two-way couplings, the mean over each step in
// one-way ones) and puts it on the sub-domain's series list.
#pragma once

#include "KORVchain/KCBoundary.h"
#include "KORVchain1d/KCLateralSource.h"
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

private:
  Element& element_;
  SeriesList& series_;
};

}  // namespace KorvChain
