// IRsoildef: a SOIL_DEF block of a BEDMATERIAL block (1D and 2D; mandatory, repeatable): one
// named soil, a stack of LAYER blocks (IRsublayer) from the uppermost down, optionally with an
// armoured top (d90_armored_layer) or an erosion threshold (tau_erosion_start). The BEDMATERIAL
// definition that creates the SOIL_DEF definition gives it its parent type, "1D" or "2D"; the
// checks differ by it. SOIL_ASSIGNMENT says where each soil lies.
#pragma once

#include "KORVparse/bedmaterial/BedMaterialParent.h"
#include "KORVparse/tree/LinkedBlock.h"

#include <optional>
#include <string>
#include <vector>

namespace KORVparse {

class IRcalc1d;
class IRsublayer;

class IRsoildef : public LinkedBlock {
public:
  IRsoildef(InputBlock* logicalParent, std::string parentType);
  // The actual block; its parent must be a BEDMATERIAL block (a BedMaterialParent).
  IRsoildef(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::string getLongDescription() const override;
  std::string getExample() const override;
  // The inherited checks; then the grain-class rules of the armoured top and the threshold, a
  // 1D soil without layers (warning) and layer bottoms that do not go strictly down.
  int validate() override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  // The rule of a BEDMATERIAL block of either model that no two soils share a name (exact
  // comparison): one error on the block per pair, named after the shared name. The number of
  // errors.
  static int reportSharedNames(InputBlock& bedMaterial, const std::vector<IRsoildef*>& soils);

  // The indices that the chain's SOIL_ASSIGNMENT gives this soil, in table order.
  std::vector<int> getAssignedIndices(const IRcalc1d& chain) const;

  // How far the soil reaches below the bed [m]: the bottom of its lowest layer; 0 without layers.
  double depth() const;

  std::string name;
  double d90ArmoredLayer;                // [mm]; negative: not given
  double tauErosionStart;                // [N/m2]; negative: not given
  std::vector<IRsublayer*> sublay_ptrV;  // not owned, from the uppermost layer down
  std::string parentType;                // "1D" or "2D"
  BedMaterialParent* parent_ = nullptr;  // the actual BEDMATERIAL; null in the definition

private:
  void resetMembers();
  // The armour rules of one grain class; true when one added an error.
  bool checkArmour1d(std::size_t grainClasses);
  bool checkArmour2d(std::size_t grainClasses);
  bool checkLayerOrder();
};

// The warning of a bed-load control volume (the active layer) thicker than the soil it lies in:
// it takes grains from below the soil's last layer, which the soil does not hold (most likely its
// thickness written in cm, or the soil's bottom_elevation too shallow). `thickness` [m] as the
// tag `given` writes it ("control_volume_thickness = 3 m"); none for a thinner one or a soil
// without layers.
std::optional<std::string> activeLayerBelowTheSoil(double thickness, const std::string& given, const IRsoildef& soil);

}  // namespace KORVparse
