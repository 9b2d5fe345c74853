/*
 * Keeps the thickness and lower boundary of a soil's active layer in step with a moving bed
 * surface. Each rule's update derives a thickness and passes it to setThickness, which places the
 * boundary relative to the new bed level. The constructors set only a starting thickness, so the
 * lower boundary stays 0 until the first update or a restored state. Two free functions serve the
 * surrounding model: one picks the constant thickness of a 2D soil, the other sums the soil a
 * falling boundary has passed.
 */
#include "KORVroot/BedloadContrVol.h"

#include "KorvException.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Korvella {

BedloadContrVol::BedloadContrVol(const SedParameters& sedParameters, GrainMixture mixture)
    : sedParameters_(sedParameters), mixture_(std::move(mixture)) {}

double BedloadContrVol::coarsestDiameter() const {
  return sedParameters_.getGrainDiameter(sedParameters_.getNumGrainClasses() - 1);
}

// The boundary uses hm before it is clamped: hm = -0.1 at zNew = 5 puts it at 5.1, above the bed,
// while the thickness becomes 0.
void BedloadContrVol::setThickness(double hm, double zNew) {
  lowerBoundary_ = zNew - hm;
  thickness_ = std::max(hm, 0.0);
}

void BedloadContrVol::keepState(State& state) const {
  state.fractions.assign(mixture_.begin(), mixture_.end());
  state.thickness = thickness_;
  state.lowerBoundary = lowerBoundary_;
  state.d90 = d90_;
}

void BedloadContrVol::takeBackState(const State& state) {
  mixture_.assign(state.fractions.begin(), state.fractions.end());
  thickness_ = state.thickness;
  lowerBoundary_ = state.lowerBoundary;
  d90_ = state.d90;
}

void BedloadContrVol::updateD90() {
  KORV_ASSERT(sedParameters_.getNumGrainClasses() > 0, "KORVroot/BedloadContrVol",
              "sedParameters_->getNumGrainClasses() > 0");
  // A single class has no grain distribution to interpolate, so three diameters stand in for d90.
  if (sedParameters_.getNumGrainClasses() == 1) {
    d90_ = 3.0 * sedParameters_.getGrainDiameter(0);
  } else {
    d90_ = mixture_.getCharacteristicDiameterOrNone(0.9);
    // An empty mixture or a vanished layer has no usable d90. The fixed-bed value is divided by
    // 1000 to bring it from mm to m.
    if (d90_ < 1e-15 || thickness_ < 1e-15) d90_ = sedParameters_.getFixedBedD90() / 1000.0;
  }
  KORV_ASSERT(d90_ >= 0.0, "KORVroot/BedloadContrVol", "");
}

BedloadContrVolConst::BedloadContrVolConst(const SedParameters& sedParameters,
                                           GrainMixture mixture, double thickness)
    : BedloadContrVol(sedParameters, std::move(mixture)), constantThickness_(thickness) {
  thickness_ = thickness;
}

void BedloadContrVolConst::update(double zNew, double) { setThickness(constantThickness_, zNew); }

BedloadContrVolMean::BedloadContrVolMean(const SedParameters& sedParameters,
                                         GrainMixture mixture, double factor)
    : BedloadContrVol(sedParameters, std::move(mixture)), factor_(factor) {
  // The parameter mixture has been moved from by now, so the thickness must come from the member
  // mixture_.
  thickness_ = thicknessFromMixture();
}

double BedloadContrVolMean::thicknessFromMixture() const {
  // The lower limit keeps the layer at least one finest grain thick when factor or d90 is very
  // small.
  return std::max(factor_ * mixture_.getCharacteristicDiameter(0.9), finestDiameter());
}

void BedloadContrVolMean::update(double zNew, double) { setThickness(thicknessFromMixture(), zNew); }

BedloadContrVolBorah::BedloadContrVolBorah(const SedParameters& sedParameters,
                                           GrainMixture mixture)
    : BedloadContrVol(sedParameters, std::move(mixture)) {
  thickness_ = 2.0 * mixture_.getCharacteristicDiameter(0.9);
  // A mixture with practically no d90 would start with a layer of no thickness, so the coarsest
  // grain sets it instead.
  if (thickness_ < 1e-5) thickness_ = 3.0 * coarsestDiameter();
}

// Widens the range of classes noted since the last update. The first call replaces both sentinels,
// so afterwards lowestClass_ <= highestClass_ holds.
void BedloadContrVolBorah::registerGrainClass(int classIndex) {
  lowestClass_ = std::min(lowestClass_, classIndex);
  highestClass_ = std::max(highestClass_, classIndex);
}

void BedloadContrVolBorah::update(double zNew, double zOld) {
  const double dz = zNew - zOld;
  double candidate;
  if (dz > 0.0) {
    // lowerBoundary_ still holds the level of the previous update here, which is why setThickness
    // may run only after this.
    candidate = zNew - lowerBoundary_ + dz;
  } else {
    // Erosion, and also an unchanged bed, where this term is 0. With dz = -0.01 it gives 20 * 0.01
    // = 0.2; a lowest diameter of 0.002, one minus porosity of 0.6 and a sum of 0.5 then add about
    // 0.0067.
    candidate = factor_ * std::fabs(dz);
    double sum = 0.0;
    for (int i = 0; i <= highestClass_ && i < static_cast<int>(mixture_.size()); ++i)
      sum += mixture_[i];
    // With no class registered the loop does not run and sum stays 0, so the sentinel in
    // lowestClass_ is not used as a class index and nothing is divided by zero.
    if (sum > 0.0)
      candidate += sedParameters_.getGrainDiameter(lowestClass_) /
                   (sedParameters_.getOneMinusPorosity() * sum);
  }
  setThickness(std::max(candidate, coarsestDiameter()), zNew);
  // Resetting to the sentinels makes the next update see only classes registered after this one.
  lowestClass_ = noLowest;
  highestClass_ = noHighest;
}

std::unique_ptr<BedloadContrVol> createBedloadContrVol(const SedParameters& sedParameters,
                                                       const std::string& type,
                                                       double constantThickness, double factor,
                                                       GrainMixture mixture) {
  switch (sedParameters.getBedloadContrVolKind(type)) {
    case ControlVolumeKind::D90:
      return std::make_unique<BedloadContrVolMean>(sedParameters, std::move(mixture), factor);
    case ControlVolumeKind::Borah:
      return std::make_unique<BedloadContrVolBorah>(sedParameters, std::move(mixture));
    case ControlVolumeKind::Constant:
      // The constant rule leaves the switch for the return at the end, so the function returns an
      // object on every path.
      break;
  }
  return std::make_unique<BedloadContrVolConst>(sedParameters, std::move(mixture),
                                                constantThickness);
}

double planeConstantThickness(const std::vector<int>& thicknessIndices,
                              const std::vector<double>& thicknesses,
                              const std::vector<int>& elementMaterialIndices,
                              const SedParameters& sedParameters) {
  double smallest = std::numeric_limits<double>::infinity();
  // Surplus entries of the longer list have no partner and are ignored.
  const std::size_t entries = std::min(thicknessIndices.size(), thicknesses.size());
  for (int material : elementMaterialIndices)
    for (std::size_t j = 0; j < entries; ++j)
      if (thicknessIndices[j] == material) smallest = std::min(smallest, thicknesses[j]);
  // Infinity survives only if no finite thickness matched. Indices {1, 2} with thicknesses {0.3,
  // 0.1} and elements of material 1 only give 0.3.
  if (smallest != std::numeric_limits<double>::infinity()) return smallest;
  double largest = 0.0;
  for (const GrainClass& grainClass : sedParameters.getGrainClasses())
    largest = std::max(largest, grainClass.getDiameter());
  return 3.0 * largest;
}

// Adds to what weighted already holds, so the caller sizes it and sets it to zero for a fresh sum.
// From top 10 past a layer ending at 9.5 down to bottom 9.2 in the current layer, the parts are
// 0.5 and 0.3 and the result is 0.8.
double passedSoil(double top, const std::vector<const SoilLayer*>& passed, const SoilLayer* current, double bottom,
                  std::vector<double>& weighted) {
  double thickness = 0.0;
  const auto add = [&](const SoilLayer& layer, double part) {
    for (std::size_t i = 0; i < weighted.size(); ++i) weighted[i] += part * layer.getMixture()[i];
    thickness += part;
  };
  for (const SoilLayer* layer : passed) {
    add(*layer, top - layer->getValue());
    // The bottom of this layer is the top of the next, so the list must run from top to bottom or
    // parts turn negative.
    top = layer->getValue();
  }
  if (current != nullptr) add(*current, top - bottom);
  return thickness;
}

}  // namespace Korvella
