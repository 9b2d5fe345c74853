/*
 * Connects the bed load of a river chain to partner sub-domains. On the sending side, the flux at
 * the last edge is recorded after a step and handed out by time. On the receiving side, the
 * boundary and the lateral source are built without a series or mixture of their own and are then
 * pointed at the received ones. The mixture is linked in the constructor, the series in
 * configureCoupling, which must therefore run before the source can use it.
 */
#include "KORVchain1d/KCSedimentCoupling.h"

#include "KORVchain/grid/KCGrid.h"
#include "KORVchain/sediment/KCSedParameters.h"
#include "KORVcore/BoundarySerie.h"
#include "KORVcoupling/SubDomain.h"

#include <algorithm>

namespace KorvChain {

SedimentIODownCoupling::SedimentIODownCoupling(const SedParameters& parameters, Grid& grid)
    : SedimentIODown(parameters), grid_(grid),
      offered_("coupling_IODown", parameters.getNumGrainClasses(), &parameters) {}

void SedimentIODownCoupling::updateInterface(Korvella::SubDomain* own) {
  const EdgeSediment& last = grid_.getLastEdge().sediment_;
  // The total and the class fluxes come from the same edge state, so the recorded fractions belong
  // to the recorded total.
  offered_.record(*own, last.total_, last.classFlux_);
}

Korvella::KeptSeries SedimentIODownCoupling::keptSeries(Korvella::SubDomain* own) {
  // The present edge values go along with the recorded rows, as in updateInterface, so both must
  // read the same edge.
  const EdgeSediment& last = grid_.getLastEdge().sediment_;
  return offered_.kept(*own, last.total_, last.classFlux_);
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
  offered_.offer(time, total, fractions);
}

SedimentDischargeCoupling::SedimentDischargeCoupling(const SedParameters& parameters,
                                                     SeriesList& series)
    : SedimentDischarge(parameters, nullptr, nullptr),
      ReceivingSedimentInterface(series, parameters.getNumGrainClasses(), &parameters, Values::NotNegative) {
  // Set here and not in the initializer list of the base, which is constructed before the
  // receiving interface that holds the mixture.
  mixture_ = &received_.getMixture();
}

void SedimentDischargeCoupling::configureCoupling(bool twoWay, bool printSeries, int,
                                                  Korvella::SubDomain* own) {
  received_.configure(twoWay, printSeries);
  // Gives the series a row at the initial time, so that a first received row lying later does not
  // leave the start uncovered. Without an own sub-domain there is no time to seed at.
  if (own != nullptr) received_.seedAt(own->getInitialTime());
  serie_ = received_.getSerie();
}

DischargeSourceCoupling::DischargeSourceCoupling(const SedParameters& parameters,
                                                 SeriesList& series, const SourceClock& clock,
                                                 const std::string& sectionName)
    : DischargeSource(nullptr, nullptr, parameters, false, clock, sectionName, false),
      ReceivingSedimentInterface(series, parameters.getNumGrainClasses(), &parameters, Values::NotNegative) {
  mixture_ = &received_.getMixture();
}

void DischargeSourceCoupling::configureCoupling(bool twoWay, bool printSeries, int,
                                                Korvella::SubDomain*) {
  received_.configure(twoWay, printSeries);
  // Fetched after configure, which sets up the received series; the averaging steps are not used
  // on the receiving side.
  serie_ = received_.getSerie();
}

}  // namespace KorvChain
