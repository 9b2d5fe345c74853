// IRGravitationalTransport: the GRAVITATIONAL_TRANSPORT block of a 2D MORPHOLOGY block
// (optional, single): sediment moved by gravity where the bed is steeper than the failure
// angle. Only its keyword and flags exist so far; its presence counts as gravitational
// transport for the outputs that need it.
#pragma once

#include "KORVparse/tree/InputBlock.h"

namespace KORVparse {

class IRGravitationalTransport : public InputBlock {
public:
  explicit IRGravitationalTransport(InputBlock* logicalParent)
      : InputBlock("GRAVITATIONAL_TRANSPORT", logicalParent, false, false) {}
  IRGravitationalTransport(InputBlock* logicalMaster, InputBlock* actualParent)
      : InputBlock(logicalMaster, actualParent) {}

  std::string getShortDescription() const override {
    return "Defines the gravitational transport of sediment at steep slopes.";
  }
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override {
    return makeActual<IRGravitationalTransport>(actualParent);
  }
  void defineTags() override {}
};

}  // namespace KORVparse
