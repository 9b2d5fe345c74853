#include "KORVchain1d/KCSedimentCoupling.h"

#include "KORVchain/grid/KCGrid.h"
#include "KORVchain/sediment/KCSedParameters.h"
#include "KORVcore/BoundarySerie.h"
#include "KORVcoupling/SubDomain.h"

#include <algorithm>

namespace KorvChain {

SedimentIODownCoupling::SedimentIODownCoupling(const SedParameters& parameters, Grid& grid)
    : SedimentIODown(parameters), grid_(grid), offered_("coupling_IODown", false),
      fractions_(&parameters, std::vector<double>(parameters.getNumGrainClasses(), 0.0)) {}

void SedimentIODownCoupling::updateInterface(Korvella::SubDomain* own) {
  const EdgeSediment& last = grid_.getLastEdge().sediment_;
  const double total = last.total_;
  // Once per time: a second update at the same time offers nothing new.
  if (own->getCurrentRunTime() <= lastRecorded_) return;
  lastRecorded_ = own->getCurrentRunTime();
  offered_.record(*own, total);
  for (std::size_t i = 0; i < fractions_.size() && i < last.classFlux_.size(); ++i)
    fractions_[i] = total > 0.0 ? last.classFlux_[i] / total : 0.0;
}

void SedimentIODownCoupling::printCouplingSerie(const std::string&) {
  offered_.print(getInterfaceName());
}

void SedimentIODownCoupling::configureCoupling(bool twoWay, bool printSeries, int averageSteps,
                                               Korvella::SubDomain*) {
  offered_.configure(twoWay, printSeries, averageSteps);
}

void SedimentIODownCoupling::getSedimentValues(double time, double* total,
                                               Korvella::GrainMixture* fractions) {
  *total = offered_.valueAt(time);
  if (fractions != nullptr)
    static_cast<std::vector<double>&>(*fractions) = fractions_;
}

SedimentDischargeCoupling::SedimentDischargeCoupling(const SedParameters& parameters,
                                                     SeriesList& series)
    : SedimentDischarge(parameters, nullptr, nullptr),
      ReceivingSedimentInterface(series, parameters.getNumGrainClasses(), &parameters) {
  mixture_ = &received_.getMixture();
}

void SedimentDischargeCoupling::configureCoupling(bool twoWay, bool printSeries, int,
                                                  Korvella::SubDomain* own) {
  received_.configure(twoWay, printSeries);
  if (own != nullptr) received_.seedAt(own->getInitialTime());
  serie_ = received_.getSerie();
}

DischargeSourceCoupling::DischargeSourceCoupling(const SedParameters& parameters,
                                                 SeriesList& series, const SourceClock& clock,
                                                 const std::string& sectionName)
    : DischargeSource(nullptr, nullptr, parameters, false, clock, sectionName, false),
      ReceivingSedimentInterface(series, parameters.getNumGrainClasses(), &parameters) {
  mixture_ = &received_.getMixture();
}

void DischargeSourceCoupling::configureCoupling(bool twoWay, bool printSeries, int,
                                                Korvella::SubDomain*) {
  received_.configure(twoWay, printSeries);
  serie_ = received_.getSerie();
}

}  // namespace KorvChain
