// BedMaterialParent: what the bed-material blocks shared by the 1D and the 2D model (MIXTURE,
// SOIL_DEF with its LAYER blocks) ask of the BEDMATERIAL block that holds them: its GRAIN_CLASS
// block and its MIXTURE blocks in input order. IRbedmat1d is the 1D one; which model a soil
// belongs to is the parent type its BEDMATERIAL definition gives the SOIL_DEF definition.
#pragma once

#include <vector>

namespace KORVparse {

class IRgrainclass;
class IRmixtr;

class BedMaterialParent {
public:
  virtual ~BedMaterialParent() = default;
  // Null without a GRAIN_CLASS block.
  virtual const IRgrainclass* grainClass() const = 0;
  virtual const std::vector<IRmixtr*>& mixtures() const = 0;
};

}  // namespace KORVparse
