// SoilDescription: the bed material of one part of a 1D cross section: a run of the cross
// section's nodes (not owned), the soil layers below them (owned), the control volume on top
// (not owned) and the bed level with its changes. The KRG reader creates the soil descriptions
// with their nodes and soil index; the sediment input completes them, and the sediment model
// turns the volume it collects into a bed-level change (applyVolumeChange).
#pragma once

#include "KORVcore/KorvVector.h"
#include "KORVroot/BedloadContrVol.h"
#include "KORVroot/SedimentModelInterfaces.h"
#include "KORVroot/TransportCapacity.h"

#include <memory>
#include <vector>

namespace KorvChain {

class SoilDescription : public Korvella::SoilDescription {
public:
  // Soil index -1: a part that no SOIL_DEF covers; 1: the sediment input's definitions.
  explicit SoilDescription(int soilIndex = 1) : soilIndex_(soilIndex) {}

  bool isBedloadActive() const override { return active_; }
  double getWeight() const override { return width_; }
  const Korvella::GrainMixture& getBedloadMixture() const override;

  void addNode(Korvella::Node* node) { nodes_.push_back(node); }
  void setLastNode(Korvella::Node* node) { nodes_.back() = node; }
  std::size_t getNumNodes() const { return nodes_.size(); }
  Korvella::Node* getNode(std::size_t index) const { return nodes_.at(index); }

  // Width = sum of the y distances of consecutive nodes.
  void computeWidth();
  // Active while the water level lies above zmin + factor (zmax - zmin) of the nodes.
  void updateActiveFlag(double waterLevel, double factor);
  // The collected volume change [m3/m] becomes deltaZ = V / ((1 - porosity) width) of the bed
  // level; the nodes rise by V / ((1 - porosity) (width + mean neighbour width)).
  void applyVolumeChange();
  // The bed level and the soil's nodes move by deltaZ (the suspended load's exchange).
  void applyLevelChange(double deltaZ);
  // Bottom level of the lowest layer; 0 without layers.
  double getLowestLayerBottom() const;
  // Keeps the control volume above the fixed bottom level and, until the erosion threshold is
  // exceeded, above the initial bed level.
  void limitControlVolumeThickness();
  // Moves the layers whose bottom lies above the control volume's lower boundary into out
  // (which owns them then).
  void popLayersAboveControlVolume(std::vector<std::unique_ptr<Korvella::SoilLayer>>& out);
  static void clearLayerBuffer(std::vector<std::unique_ptr<Korvella::SoilLayer>>& buffer) {
    buffer.clear();
  }
  // Sets the threshold flag once the armour layer's or the erosion start's limit is exceeded
  // (theta critical grows by (d90 / d_i)^0.67 with an armour layer).
  void checkTransportLimit(const Korvella::SedParameters& parameters, double theta,
                           double& thetaCritical, double tau, std::size_t grainClass);

  int getSoilIndex() const { return soilIndex_; }
  bool isActive() const { return active_; }
  double getDeltaZ() const { return deltaZ_; }

  double tauErosionStart_ = 0.0;   // [N/m2]
  double d90Armoured_ = 0.0;       // [m]
  double suspendedLevelChange_ = 0.0;  // of the step, by the suspended load [m]
  Korvella::BedloadContrVol* controlVolume_ = nullptr;  // not owned
  std::unique_ptr<Korvella::TransportCapacity> transport_;
  double initialBedLevel_ = 0.0;
  double bedLevel_ = 0.0;
  double previousBedLevel_ = 0.0;
  double volumeChange_ = 0.0;  // [m3/m] since the last bed update
  double leftNeighbourWidth_ = 0.0;
  double rightNeighbourWidth_ = 0.0;
  double fixedBottomLevel_ = 0.0;
  bool thresholdExceeded_ = true;
  std::vector<std::unique_ptr<Korvella::SoilLayer>> layers_;  // top layer first

private:
  int soilIndex_;
  double deltaZ_ = 0.0;
  double width_ = 0.0;
  std::vector<Korvella::Node*> nodes_;  // ordered by y
  bool active_ = false;
};

}  // namespace KorvChain
