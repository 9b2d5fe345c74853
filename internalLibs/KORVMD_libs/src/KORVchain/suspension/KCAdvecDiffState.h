// The suspended-load and pollutant state of a river chain, carried per grain class: what an
// element holds (concentrations at the current and the new time level, the area they refer
// to, exchange and source terms) and what an edge holds between the flux sweep and the element
// update (advected values, diffusive fluxes, the side values of the MDPM profiles and the edge
// values of Holly-Preissmann). Concentrations are volumetric; arrays have one entry per class.
#pragma once

#include <cstddef>
#include <vector>

namespace KorvChain {

struct SuspendedVar {
  void resize(std::size_t numClasses) {
    for (auto* array : {&classC_, &classCNew_, &fractions_, &fractionsNew_, &exchangeRates_,
                        &exchangedVolumes_, &externalSources_, &transportTypeFactors_})
      array->assign(numClasses, 0.0);
  }

  double totalC_ = 0.0;     // C_t
  double totalCNew_ = 0.0;  // C_t of the new time level
  std::vector<double> classC_;
  std::vector<double> classCNew_;
  std::vector<double> fractions_;  // share of each class in C_t
  std::vector<double> fractionsNew_;
  double areaOld_ = 0.0;  // the wetted area the stored concentrations refer to [m2]
  std::vector<double> exchangeRates_;     // Sk, volume per bed area and time, + erosion [m/s]
  std::vector<double> exchangedVolumes_;  // V, + taken from the bed [m3]
  std::vector<double> externalSources_;   // S, lateral source rates [m3/s]
  std::vector<double> transportTypeFactors_;
  double sumExchangeRates_ = 0.0;
  double sumExchangedVolumes_ = 0.0;
  double sumExternalSources_ = 0.0;
  double suspendedVolume_ = 0.0;  // C_t * dx * A after the step [m3]
};

struct AdvecDiffEdgeVar {
  void resize(std::size_t numClasses) {
    for (auto* array : {&advectiveValues_, &diffusiveValues_, &leftSideC_, &rightSideC_})
      array->assign(numClasses, 0.0);
    newCSideLeft_.assign(numClasses, 0);
  }
  std::size_t getSizeNewCSideLeft() const { return newCSideLeft_.size(); }

  std::vector<double> advectiveValues_;  // face concentration, or moved volume under MDPM
  double advectiveSum_ = 0.0;
  std::vector<double> diffusiveValues_;  // [m3/s]
  double diffusiveSum_ = 0.0;
  std::vector<double> leftSideC_;   // of the right part of the element upstream
  std::vector<double> rightSideC_;  // of the left part of the element downstream
  std::vector<char> newCSideLeft_;  // MDPM: the left part of L reached the edge
  double newSideSum_ = 0.0;
  double predictedC_ = 0.0;  // Holly-Preissmann: total at the edge after the step
  double currentC_ = 0.0;
};

}  // namespace KorvChain
