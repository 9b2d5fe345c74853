// SoilDescription (plane): the soil column of one bed-load element: its sub-layers below the
// control volume, top first, each a Korvella::SoilLayer with its bottom level [m a.s.l.] and
// its own mixture; the fixed-bed level below which nothing erodes; and the thresholds of an
// armour, which hold the bed until the flow has once exceeded them. The sediment input also
// uses it for the template soils of the SOIL_DEF blocks, whose bottoms are relative to the
// ground. An element soil holds at least one layer, with bottoms strictly decreasing and none
// below the fixed bed.
#pragma once

#include "KORVroot/BedloadContrVol.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace KorvPlane {

class SoilDescription {
public:
  SoilDescription() = default;
  // A copy of the column: its layers copied into the layers at hand, layers made or dropped at
  // the end where the counts differ (so that a column copied back keeps its layers' places).
  SoilDescription(const SoilDescription& other) { *this = other; }
  SoilDescription& operator=(const SoilDescription& other);
  SoilDescription(SoilDescription&&) = default;
  SoilDescription& operator=(SoilDescription&&) = default;

  std::size_t getNumLayers() const { return layers_.size(); }
  // Layer 0 is the top layer; an index beyond the layers is a failed internal condition.
  Korvella::SoilLayer& getLayer(std::size_t index) const;
  Korvella::SoilLayer& getTopLayer() const { return getLayer(0); }
  Korvella::SoilLayer& getLowestLayer() const { return getLayer(layers_.size() - 1); }
  // A new layer with the bottom and the mixture's fractions, at the position (the end when
  // beyond it).
  Korvella::SoilLayer& insertLayer(std::size_t position, double bottom, const Korvella::GrainMixture& mixture);
  void removeLayer(std::size_t index);
  void clearLayers() { layers_.clear(); }

  bool hasArmor_ = false;
  double tauCriticErosion_ = -1.0;  // [N/m2]; none when not above 0
  double d90Armoured_ = -1.0;       // [m]; none when not above 0
  double zFix_ = 0.0;               // fixed-bed level [m a.s.l.]

  // Clears the armour for good: no threshold holds the bed any more.
  void breakArmour();

private:
  std::vector<std::unique_ptr<Korvella::SoilLayer>> layers_;
};

}  // namespace KorvPlane
