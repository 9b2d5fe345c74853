// IRvegetation2d: the VEGETATION block of a KORVPLANE_2D region (optional, single): vegetation
// growth and its feedback on the flow.
#pragma once

#include "KORVparse/tree/InputBlock.h"

namespace KORVparse {

class IRvegetation2d : public InputBlock {
public:
  explicit IRvegetation2d(InputBlock* logicalParent)
      : InputBlock("VEGETATION", logicalParent, false, false) {}
  IRvegetation2d(InputBlock* logicalMaster, InputBlock* actualParent)
      : InputBlock(logicalMaster, actualParent) {}

  std::string getShortDescription() const override { return "Vegetation of the 2D region."; }
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override {
    return makeActual<IRvegetation2d>(actualParent);
  }
  void defineTags() override {}
};

}  // namespace KORVparse
