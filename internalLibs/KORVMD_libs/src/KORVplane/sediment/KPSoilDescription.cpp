#include "KORVplane/sediment/KPSoilDescription.h"

#include "KorvException.h"

namespace KorvPlane {

Korvella::SoilLayer& SoilDescription::getLayer(std::size_t index) const {
  KORV_ASSERT(index < layers_.size(), "KORVplane/KPSoilDescription", "index < getNumLayers()");
  return *layers_[index];
}

Korvella::SoilLayer& SoilDescription::insertLayer(std::size_t position, double bottom,
                                                  const Korvella::GrainMixture& mixture) {
  auto layer = std::make_unique<Korvella::SoilLayer>(mixture.getSedParameters());
  layer->getMixture() = mixture;
  layer->setValue(bottom);
  if (position > layers_.size()) position = layers_.size();
  return **layers_.insert(layers_.begin() + static_cast<std::ptrdiff_t>(position), std::move(layer));
}

void SoilDescription::removeLayer(std::size_t index) {
  KORV_ASSERT(index < layers_.size(), "KORVplane/KPSoilDescription", "index < getNumLayers()");
  layers_.erase(layers_.begin() + static_cast<std::ptrdiff_t>(index));
}

void SoilDescription::breakArmour() {
  hasArmor_ = false;
  if (d90Armoured_ > 0.0) d90Armoured_ = -1.0;
  if (tauCriticErosion_ > 0.0) tauCriticErosion_ = -1.0;
}

}  // namespace KorvPlane
