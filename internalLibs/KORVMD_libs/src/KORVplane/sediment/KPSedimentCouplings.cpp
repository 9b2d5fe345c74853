/*
 * Ties plane bed-load boundaries and an areal source to the series exchanged with a coupling
 * partner. The two receiving classes build their base with a null series and mixture, then hand it
 * the received ones, so the base's flux code needs no coupling logic. The offering class works the
 * other way: the rates its balance update leaves behind are recorded once per step and then read
 * by the partner.
 */
#include "KORVplane/sediment/KPSedimentCouplings.h"

#include "KORVcoupling/SubDomain.h"
#include "KORVplane/sediment/KPSedParameters.h"

namespace KorvPlane {

SedimentDischargeBndCoupling::SedimentDischargeBndCoupling(EdgeVString& string, const SedParameters& parameters,
                                                           Korvella::SeriesList& series, double minWaterDepth)
    : SedimentDischargeBnd(string, parameters, nullptr, nullptr, minWaterDepth),
      ReceivingSedimentInterface(series, parameters.getNumGrainClasses(), &parameters, Values::NotNegative) {
  // Replaces the null given to the base; getMixtureFraction asserts a mixture as soon as a
  // positive discharge enters.
  mixture_ = &received_.getMixture();
}

void SedimentDischargeBndCoupling::configureCoupling(bool twoWay, bool printSeries, int, Korvella::SubDomain* own) {
  received_.configure(twoWay, printSeries);
  if (own != nullptr) received_.seedAt(own->getInitialTime());
  // Until this point serie_ is null and getSerieValue returns 0, so no bed load enters.
  serie_ = received_.getSerie();
}

SedimentIODownBndCoupling::SedimentIODownBndCoupling(EdgeVString& string, const SedParameters& parameters,
                                                     double fractionBoundary)
    : SedimentIODownBnd(string, parameters, fractionBoundary),
      offered_("coupling_IODown", parameters.getNumGrainClasses(), &parameters) {}

void SedimentIODownBndCoupling::updateInterface(Korvella::SubDomain* own) {
  // Has to follow updateBalance of the same step, otherwise the preceding step's rates are
  // recorded at the new time.
  offered_.record(*own, balanceRate_, balanceClassRates_);
}

void SedimentIODownBndCoupling::configureCoupling(bool, bool printSeries, int, Korvella::SubDomain*) {
  offered_.configure(false, printSeries, 0);
}

void SedimentIODownBndCoupling::getSedimentValues(double time, double* total, Korvella::GrainMixture* fractions) {
  offered_.offer(time, total, fractions);
}

ExternalSourceSedCoupling::ExternalSourceSedCoupling(const SedParameters& parameters, const Grid& grid,
                                                     const KORVparse::IRmorphextsrc2d& block,
                                                     Korvella::SeriesList& series)
    : ExternalSourceSed(parameters, grid, block, nullptr, nullptr),
      ReceivingSedimentInterface(series, parameters.getNumGrainClasses(), &parameters, Values::NotNegative) {
  mixture_ = &received_.getMixture();
}

void ExternalSourceSedCoupling::configureCoupling(bool twoWay, bool printSeries, int, Korvella::SubDomain*) {
  // Unlike the discharge boundary, this source does not seed the series at the initial time.
  received_.configure(twoWay, printSeries);
  serie_ = received_.getSerie();
}

}  // namespace KorvPlane
