/*
 * Keeps the grain composition of a soil's control volume and of the layer beneath it in balance
 * with the moving bed. updateComposition is the centre: it moves the control volume to the new bed
 * level, gets each class's content from the caller's grainArea function, exchanges material
 * through the lower boundary and normalises what it changed. The front of a soil's layers is its
 * top layer, and a layer's value is the level of its bottom. The soil's present and previous bed
 * levels must be set before the update.
 */
#include "KORVchain/sediment/KCCalculusSedBase.h"

#include "KORVchain/grid/KCCrossSection.h"
#include "KORVchain/grid/KCEdge.h"
#include "KORVchain/grid/KCElement.h"
#include "KORVchain/sediment/KCSedParameters.h"
#include "KORVchain/sediment/KCSedimentFlux.h"
#include "KORVchain/sediment/KCSedimentSource.h"
#include "KORVcore/MessageReporter.h"
#include "KorvException.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace KorvChain {

double CalculusSedBase::computeGrainAreaInControlVolume(const SoilDescription& soil,
                                                        const Element& element, double oldArea,
                                                        double dt, std::size_t i) const {
  // With negative discharge in a wet element the edges swap roles: edge 0 is the outflow and edge
  // 1 the inflow.
  const bool upstreamFlow = element.consVar_.area_ > 0.0 && element.consVar_.discharge_ < 0.0;
  const Edge& outflow = *element.getEdge(upstreamFlow ? 0 : 1);
  const Edge& inflow = *element.getEdge(upstreamFlow ? 1 : 0);
  const double abrasion = abrasionFactorOf(*element.getEdge(0));
  // The soil's share of the edges' fluxes, as the bed level takes it.
  const double width = element.getCrossSection()->getActiveBedloadWidth();
  // A cross section without active width would divide by zero; the soil then takes the whole flux.
  const double share = width > 1e-15 ? soil.getWeight() / width : 1.0;
  // With a fraction of 0.5, an old area of 2 m2 and 0.6 solid, the soil holds 0.6 m2. Half the
  // width, an outflow 0.01 m3/s above the inflow, 10 s and 100 m take 0.0005 from it, which leaves
  // 0.5995.
  double g = soil.controlVolume_->getMixture()[i] * oldArea * parameters_.getOneMinusPorosity() -
             share * (outflow.sediment_.classFlux_[i] - abrasion * inflow.sediment_.classFlux_[i]) *
                 dt / element.length_;
  const double rate = element.sediment_.sourceRates_[i];
  if (rate != 0.0) g += rate * soil.getWeight() * dt;
  return std::max(0.0, g);
}

void CalculusSedBase::addSublayer(SoilDescription& soil, const SedParameters& parameters) {
  auto layer = std::make_unique<Korvella::SoilLayer>(&parameters);
  if (!soil.layers_.empty()) {
    // The new layer's bottom lies a hundredth of the control volume thickness parameter below the
    // lower boundary: at a boundary of 400 m and a parameter of 0.1 it is 399.999 m. The layer
    // thus starts with a thickness above zero, by which updateSublayer divides.
    layer->setValue(soil.controlVolume_->getLowerBoundary() -
                    parameters.controlVolumeThickness_ / 100.0);
    layer->getMixture().assign(soil.layers_.front()->getMixture().begin(),
                               soil.layers_.front()->getMixture().end());
  } else {
    // A soil without layers rests on its fixed bed.
    layer->setValue(soil.fixedBottomLevel_);
    layer->getMixture().assign(soil.controlVolume_->getMixture().begin(),
                               soil.controlVolume_->getMixture().end());
  }
  // Inserted only after the mixture is copied, since from here on front() is the new layer.
  soil.layers_.insert(soil.layers_.begin(), std::move(layer));
}

void CalculusSedBase::normalizeMixture(Korvella::GrainMixture& mixture,
                                       const SoilDescription& soil, const Element& element) const {
  double sum = 0.0;
  for (double beta : mixture) sum += beta;
  if (std::fabs(sum - 1.0) <= 1e-10) return;
  if (std::fabs(sum) > 1e-10) {
    const double thickness = soil.controlVolume_->getThickness();
    // A sum of 1.0005 is rescaled silently, one of 1.002 with a warning; a control volume of
    // almost no thickness gives no warning.
    if (std::fabs(sum - 1.0) > 0.001 && thickness > 1e-10) {
      std::ostringstream text;
      text << "Bedload control volume mixtures differ more than 0.1 percent, is sumofbeta = "
           << sum << ", thickness = " << thickness
           << ", element = " << element.getCrossSection()->getSectionName();
      Korvella::getMessageReporter().report(2, text.str());
    }
    for (double& beta : mixture) beta /= sum;
    return;
  }
  // A NaN sum fails both comparisons above and so arrives here, where it must not pass for an
  // empty mixture.
  KORV_ASSERT(!std::isnan(sum), "KORVchain/sediment/KCCalculusSedBase",
              "Bedload control volume mixtures isnan. (!std::isnan(sumOfBeta))");
  for (double& beta : mixture) beta = 1.0 / static_cast<double>(mixture.size());
}

// A solid balance per unit width for one class: the old content up to the reference level, less
// what left, spread over the new thickness. With 0.6 solid, a fraction of 0.5, 1 m before, 0.9 m
// now and 0.06 m exchanged, it gives 0.24 / 0.54 = 0.444. The control volume must already be at
// its new level. The other classes stay as they are, so the fractions need correctBetas
// afterwards.
bool CalculusSedBase::updateSublayer(SoilDescription& soil, std::size_t i, double exchanged,
                                     double referenceLevel) const {
  if (soil.layers_.empty()) {
    Korvella::getMessageReporter().report(2, "Sublayer cannot be updated, no layers found!");
    return false;
  }
  Korvella::SoilLayer& top = *soil.layers_.front();
  const double bottom = top.getValue();
  const double lower = soil.controlVolume_->getLowerBoundary();
  if (std::fabs(lower - bottom) <= 1e-20) return false;
  const double p = parameters_.getOneMinusPorosity();
  double& beta = top.getMixture()[i];
  beta = std::max(0.0, (p * beta * (referenceLevel - bottom) - exchanged) / (p * (lower - bottom)));
  return true;
}

void CalculusSedBase::correctBetas(Element& element, int layerType) const {
  // Suspended fractions belong to the element, not to its soils, and are done before the loop over
  // soils.
  if (layerType == SuspendedFractions) {
    normaliseSuspendedFractions(element);
    return;
  }
  CrossSection& section = *element.getCrossSection();
  if (layerType != ControlVolume && layerType != TopLayer) {
    Korvella::getMessageReporter().report(1, "internal error in correctBetas(). The layer type " +
                                                 std::to_string(layerType) + " is unknown.");
    return;
  }
  for (std::size_t s = 0; s < section.getNumSoils(); ++s) {
    SoilDescription& soil = section.getSoil(s);
    if (soil.controlVolume_ == nullptr) continue;
    if (layerType == ControlVolume)
      normalizeMixture(soil.controlVolume_->getMixture(), soil, element);
    else if (!soil.layers_.empty())
      normalizeMixture(soil.layers_.front()->getMixture(), soil, element);
  }
}

void CalculusSedBase::normaliseSuspendedFractions(Element& element) {
  std::vector<double>& fractions = element.susp_.fractionsNew_;
  double sum = 0.0;
  for (double f : fractions) sum += f;
  if (sum == 1.0 || sum == 0.0) return;
  for (double& f : fractions) f /= sum;
}

void CalculusSedBase::updateComposition(Element& element, SoilDescription& soil,
                                        const GrainArea& grainArea, std::vector<double>& grains,
                                        std::vector<double>& exchange) const {
  const std::size_t n = grains.size();
  const double p = parameters_.getOneMinusPorosity();
  const double b = soil.getWeight();
  Korvella::BedloadContrVol& volume = *soil.controlVolume_;
  // The old boundary and area are taken before update moves the control volume; the balances below
  // need both states.
  const double oldLower = volume.getLowerBoundary();
  const double oldArea = volume.getThickness() * b;
  volume.update(soil.bedLevel_, soil.previousBedLevel_);
  soil.limitControlVolumeThickness();
  const double newArea = volume.getThickness() * b;
  const double newLower = volume.getLowerBoundary();
  Korvella::GrainMixture& mixture = volume.getMixture();
  // An unmoved bed keeps its mixture, whatever passed through the control volume.
  if (soil.getDeltaZ() == 0.0) return;
  if (soil.getDeltaZ() < 0.0) {
    ErasedLayers erased;
    // Layers the control volume has cut through leave the soil but are kept in erased, from which
    // the lower boundary flux draws their grains.
    soil.popLayersAboveControlVolume(erased);
    if (volume.getThickness() <= 0.0) return;
    double sum = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
      grains[i] = grainArea(soil, oldArea, i);
      KORV_ASSERT(!std::isnan(grains[i]), "KORVchain/sediment/KCCalculusSedBase",
                  "!std::isnan(grainAreasInControlVolume[gg])");
      // The flux is per unit width, hence the factor b to match the grain areas.
      grains[i] += b * element.sediment_.lowerBoundaryExchange_->computeLowerBoundaryFlux(
                           soil, i, oldLower, erased);
      if (grains[i] < 0.0) {
        Korvella::getMessageReporter().report(2, "betaHmPNew is negative");
        grains[i] = 0.0;
      }
      sum += grains[i];
    }
    for (std::size_t i = 0; i < n; ++i) {
      mixture[i] = sum > 0.0 ? grains[i] / sum : 0.0;
      KORV_ASSERT(!std::isnan(mixture[i]), "KORVchain/sediment/KCCalculusSedBase",
                  "!std::isnan(betaNew)");
    }
    normalizeMixture(mixture, soil, element);
    return;
  }
  // Deposition.
  if (parameters_.createNewLayers) {
    // Decided at the new lower boundary and before the exchange, so that the deposit goes into the
    // new layer if one is made.
    const bool thickTop = !soil.layers_.empty() &&
                          newLower - soil.layers_.front()->getValue() > parameters_.maxLayerThickness;
    const bool firstLayer = soil.layers_.empty() && newLower > soil.fixedBottomLevel_;
    if (thickTop || firstLayer) addSublayer(soil, parameters_);
  }
  if (newArea < 1e-20) return;
  KORV_ASSERT(!std::isnan(oldArea), "KORVchain/sediment/KCCalculusSedBase",
              "!std::isnan(grainAreaInControlVolumeTotalOld)");
  double sum = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    grains[i] = grainArea(soil, oldArea, i);
    KORV_ASSERT(!std::isnan(grains[i]), "KORVchain/sediment/KCCalculusSedBase",
                "!std::isnan(grainAreasInControlVolume[gg])");
    sum += grains[i];
  }
  if (sum <= 1e-20) return;
  for (std::size_t i = 0; i < n; ++i) {
    double beta = grains[i] / sum;
    KORV_ASSERT(!std::isnan(beta), "KORVchain/sediment/KCCalculusSedBase", "!std::isnan(betaNew)");
    // Negative means material passing down into the top layer. A boundary rising 0.1 m with 0.6
    // solid and a fraction of 0.5 gives -0.03 m.
    exchange[i] = -(newLower - oldLower) * p * beta;
    // The lower boundary can sink even under deposition when the control volume grows thicker; the
    // class then gains material from below and its fraction is taken anew from the new area.
    if (exchange[i] > 0.0) {
      grains[i] += exchange[i] * b;
      beta = grains[i] / (p * newArea);
    }
    mixture[i] = beta;
  }
  bool topChanged = false;
  if (!soil.layers_.empty()) {
    Korvella::GrainMixture& top = soil.layers_.front()->getMixture();
    const double bottom = soil.layers_.front()->getValue();
    // A top layer of no thickness has no composition to compute; only the control volume is
    // normalised.
    if (std::fabs(newLower - bottom) < 1e-20) {
      normalizeMixture(mixture, soil, element);
      return;
    }
    double total = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
      grains[i] = 0.0;  // reused for the sublayer contents
      if (exchange[i] < 0.0) {
        // What the class had between the layer's bottom and the old boundary plus what came down:
        // 1 m at a fraction of 0.2 and 0.6 solid is 0.12, and an exchange of -0.03 makes it 0.15.
        grains[i] = (oldLower - bottom) * top[i] * p - exchange[i];
        total += grains[i];
      }
    }
    if (total < 1e-20) {
      normalizeMixture(mixture, soil, element);
      return;
    }
    for (std::size_t i = 0; i < n; ++i) {
      if (exchange[i] > 0.0) continue;
      top[i] = grains[i] / total;
      if (top[i] < 0.0) {
        Korvella::getMessageReporter().report(2, "Grain fraction of sublayer is negative!");
        top[i] = 0.0;
      }
    }
    topChanged = true;
  }
  normalizeMixture(mixture, soil, element);
  if (topChanged) normalizeMixture(soil.layers_.front()->getMixture(), soil, element);
}

}  // namespace KorvChain
