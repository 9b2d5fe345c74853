/*
 * Keeps the bed state of one soil: its width, whether it is wet enough to be active, its level and
 * whether erosion has started. Level changes are written into the z of nodes the soil shares with
 * the slices. Changes by volume need a control volume and a computed width. Once
 * checkTransportLimit finds the threshold exceeded, the initial bed level no longer limits the
 * control volume.
 */
#include "KORVchain/grid/KCSoilDescription.h"

#include "KorvException.h"

#include <algorithm>
#include <cmath>

namespace KorvChain {

const Korvella::GrainMixture& SoilDescription::getBedloadMixture() const {
  KORV_ASSERT(controlVolume_ != nullptr, "KORVchain/grid/KCSoilDescription", "");
  return controlVolume_->getMixture();
}

void SoilDescription::computeWidth() {
  KORV_ASSERT(getNumNodes() > 0, "KORVchain/grid/KCSoilDescription", "getNumNodes() > 0");
  width_ = 0.0;
  for (std::size_t ii = 0; ii + 1 < nodes_.size(); ++ii) {
    // Nodes must run from left to right; equal y is allowed, as at a step.
    KORV_ASSERT(getNode(ii + 1)->y - getNode(ii)->y >= 0.0, "KORVchain/grid/KCSoilDescription",
                "getNode(ii + 1)->getY() - getNode(ii)->getY() >= 0.0");
    width_ += nodes_[ii + 1]->y - nodes_[ii]->y;
  }
}

void SoilDescription::updateActiveFlag(double waterLevel, double factor) {
  KORV_ASSERT(getNumNodes() > 0, "KORVchain/grid/KCSoilDescription", "getNumNodes() > 0");
  const auto [lowest, highest] = std::minmax_element(
      nodes_.begin(), nodes_.end(),
      [](const Korvella::Node* a, const Korvella::Node* b) { return a->z < b->z; });
  // With nodes between 10 and 14 and a factor of 0.25, the level must be above 11; exactly 11 is
  // inactive.
  active_ = waterLevel > (*lowest)->z + factor * ((*highest)->z - (*lowest)->z);
}

void SoilDescription::applyVolumeChange() {
  KORV_ASSERT(controlVolume_ != nullptr, "KORVchain/grid/KCSoilDescription", "");
  const double p = controlVolume_->getSedParameters().getOneMinusPorosity();
  deltaZ_ = volumeChange_ / (p * width_);
  KORV_ASSERT(std::isfinite(deltaZ_), "KORVchain/grid/KCSoilDescription", "std::isfinite(deltaZ_)");
  previousBedLevel_ = bedLevel_;
  bedLevel_ += deltaZ_;
  // Moving the end nodes also tilts the neighbouring slices, which take up half their width times
  // the rise. For a volume of 2, p = 0.5, width 8 and neighbours of 4 each, bedLevel_ rises by 0.5
  // but the nodes by 2 / (0.5 * 12) = 0.33.
  const double nodeRise =
      volumeChange_ / (p * (width_ + (leftNeighbourWidth_ + rightNeighbourWidth_) / 2.0));
  for (Korvella::Node* node : nodes_) node->z += nodeRise;
}

void SoilDescription::applyLevelChange(double deltaZ) {
  deltaZ_ = deltaZ;
  previousBedLevel_ = bedLevel_;
  bedLevel_ += deltaZ;
  for (Korvella::Node* node : nodes_) node->z += deltaZ;
}

double SoilDescription::getLowestLayerBottom() const {
  return layers_.empty() ? 0.0 : layers_.back()->getValue();
}

void SoilDescription::limitControlVolumeThickness() {
  KORV_ASSERT(controlVolume_ != nullptr, "KORVchain/grid/KCSoilDescription", "");
  const double level = bedLevel_;
  if (fixedBottomLevel_ > level - controlVolume_->getThickness())
    controlVolume_->setThickness(level - fixedBottomLevel_, level);
  // Tests the thickness the first limit may have reduced, so the tighter one holds: at level 10, a
  // fixed bottom of 9 allows 1 and an initial level of 9.5 only 0.5.
  if (!thresholdExceeded_ && initialBedLevel_ > level - controlVolume_->getThickness())
    controlVolume_->setThickness(level - initialBedLevel_, level);
}

void SoilDescription::popLayersAboveControlVolume(
    std::vector<std::unique_ptr<Korvella::SoilLayer>>& out) {
  KORV_ASSERT(controlVolume_ != nullptr, "KORVchain/grid/KCSoilDescription", "");
  out.clear();
  // Layers leave from the top and pass to the caller; one exactly at the lower boundary stays.
  while (!layers_.empty() && layers_.front()->getValue() > controlVolume_->getLowerBoundary()) {
    out.push_back(std::move(layers_.front()));
    layers_.erase(layers_.begin());
  }
}

void SoilDescription::checkTransportLimit(const Korvella::SedParameters& parameters, double theta,
                                          double& thetaCritical, double tau,
                                          std::size_t grainClass) {
  if (!active_) return;
  bool exceeded = false;
  if (d90Armoured_ > 0.0) {
    // Changes the caller's value as well: an armour d90 coarser than the grain class raises it, an
    // equal one leaves it as it is.
    thetaCritical *= std::pow(d90Armoured_ / parameters.getGrainDiameter(grainClass), 0.67);
    exceeded = theta > thetaCritical;
  } else if (tauErosionStart_ > 0.0) {
    exceeded = tau > tauErosionStart_;
  }
  // The flag is only ever set here, not cleared, so one grain class over the limit is enough.
  if (exceeded) {
#pragma omp critical(KorvChainSoilThreshold)
    thresholdExceeded_ = true;
  }
}

}  // namespace KorvChain
