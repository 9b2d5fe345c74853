/*
 * Copies and edits a soil column whose layers are separately owned objects. Because the column
 * holds pointers, inserting or removing a layer shifts the indices of those below it but leaves
 * the other layer objects where they are in memory.
 */
#include "KORVplane/sediment/KPSoilDescription.h"

#include "KorvException.h"

#include <algorithm>

namespace KorvPlane {

SoilDescription& SoilDescription::operator=(const SoilDescription& other) {
  if (this == &other) return *this;
  // Cutting to the smaller count never creates null entries. Copying 5 layers into 3 overwrites 3
  // and appends 2; copying 1 into 3 drops 2.
  layers_.resize(std::min(layers_.size(), other.layers_.size()));
  for (std::size_t l = 0; l < layers_.size(); ++l) *layers_[l] = *other.layers_[l];
  for (std::size_t l = layers_.size(); l < other.layers_.size(); ++l)
    layers_.push_back(std::make_unique<Korvella::SoilLayer>(*other.layers_[l]));
  hasArmor_ = other.hasArmor_;
  tauCriticErosion_ = other.tauCriticErosion_;
  d90Armoured_ = other.d90Armoured_;
  zFix_ = other.zFix_;
  return *this;
}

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
  // A threshold that is already 0 or negative means none and keeps its value.
  if (d90Armoured_ > 0.0) d90Armoured_ = -1.0;
  if (tauCriticErosion_ > 0.0) tauCriticErosion_ = -1.0;
}

}  // namespace KorvPlane
