// IRtimestep1d: the TIMESTEP block of a KORVCHAIN_1D region (mandatory, single): time-step control
// of the 1D model.
#pragma once

#include "KORVparse/InputBlock.h"

namespace KORVparse {

class IRtimestep1d : public InputBlock {
public:
  explicit IRtimestep1d(InputBlock* logicalParent)
      : InputBlock("TIMESTEP", logicalParent, true, false) {}
  IRtimestep1d(InputBlock* logicalMaster, InputBlock* actualParent)
      : InputBlock(logicalMaster, actualParent) {}

  std::string getShortDescription() const override {
    return "Time-step control of the 1D simulation.";
  }
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override {
    return makeActual<IRtimestep1d>(actualParent);
  }
  void defineTags() override {}
};

}  // namespace KORVparse
