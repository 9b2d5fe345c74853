// IRtimestep2d: the TIMESTEP block of a KORVPLANE_2D region (mandatory, single): time-step control
// of the 2D model.
#pragma once

#include "KORVparse/tree/InputBlock.h"

namespace KORVparse {

class IRtimestep2d : public InputBlock {
public:
  explicit IRtimestep2d(InputBlock* logicalParent)
      : InputBlock("TIMESTEP", logicalParent, true, false) {}
  IRtimestep2d(InputBlock* logicalMaster, InputBlock* actualParent)
      : InputBlock(logicalMaster, actualParent) {}

  std::string getShortDescription() const override {
    return "Time-step control of the 2D simulation.";
  }
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override {
    return makeActual<IRtimestep2d>(actualParent);
  }
  void defineTags() override {}
};

}  // namespace KORVparse
