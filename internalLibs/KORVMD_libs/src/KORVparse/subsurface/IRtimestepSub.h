// IRtimestepSub: the TIMESTEP block of a KORVSUB region (mandatory, single). Only its keyword and
// flags exist so far; its tags come with the subsurface model's vocabulary.
#pragma once

#include "KORVparse/tree/PlainBlock.h"

namespace KORVparse {

class IRtimestepSub : public PlainBlock<IRtimestepSub> {
public:
  explicit IRtimestepSub(InputBlock* logicalParent)
      : PlainBlock("TIMESTEP", logicalParent, true, false) {}
  IRtimestepSub(InputBlock* logicalMaster, InputBlock* actualParent)
      : PlainBlock(logicalMaster, actualParent) {}

  std::string getShortDescription() const override {
    return "Defines the time stepping of the subsurface simulation.";
  }
};

}  // namespace KORVparse
