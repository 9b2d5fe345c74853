// Lateral sources of a river chain's suspended load or pollutant (SUSPENDED_LOAD > SOURCE >
// EXTERNAL_SOURCE): a series of solid volume rate [m3/s] (negative: removal) shared among the
// grain classes by a mixture, at one cross section. The coupled form takes the rate and the
// mixture from a partner sub-domain. The calculus asks an element's source for the rate of
// every class each step.
#pragma once

#include "KORVcoupling/SedimentCouplingSeries.h"

#include <cstddef>
#include <string>
#include <vector>

namespace Korvella {
class BoundarySerie;
class GrainMixture;
class SeriesList;
}  // namespace Korvella

namespace KorvChain {

class SuspensionSource {
public:
  // serie: the rate, on the chain's list; fractions: the mixture.
  SuspensionSource(Korvella::BoundarySerie* serie, std::vector<double> fractions)
      : serie_(serie), fractions_(std::move(fractions)) {}
  virtual ~SuspensionSource() = default;
  // The rate of class k [m3/s] at the series' current value.
  virtual double getSource(std::size_t k) const;

private:
  Korvella::BoundarySerie* serie_;
  std::vector<double> fractions_;
};

class SuspensionSourceCoupling : public SuspensionSource, public Korvella::ReceivingSedimentInterface {
public:
  SuspensionSourceCoupling(Korvella::SeriesList& series, std::size_t numClasses);
  double getSource(std::size_t k) const override;
  void configureCoupling(bool twoWay, bool printSeries, int averageSteps,
                         Korvella::SubDomain* own) override;
};

}  // namespace KorvChain
