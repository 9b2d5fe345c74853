// IRcouplingLateral: one COUPLING_LATERAL block inside COUPLINGS (optional, repeatable): a lateral
// coupling of a 1D and a 2D region, given whole to the lateral coupling.
#pragma once

#include "KORVparse/InputBlock.h"

namespace KORVparse {

class IRcouplingLateral : public InputBlock {
public:
  explicit IRcouplingLateral(InputBlock* logicalParent)
      : InputBlock("COUPLING_LATERAL", logicalParent, false, true) {}
  IRcouplingLateral(InputBlock* logicalMaster, InputBlock* actualParent)
      : InputBlock(logicalMaster, actualParent) {}

  std::string getShortDescription() const override {
    return "Defines a lateral coupling between a 1D and a 2D region.";
  }
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override {
    return makeActual<IRcouplingLateral>(actualParent);
  }
  void defineTags() override {}
};

}  // namespace KORVparse
