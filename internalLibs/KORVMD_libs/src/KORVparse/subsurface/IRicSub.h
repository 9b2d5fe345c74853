// IRicSub: the INITIAL block of a KORVSUB region (mandatory, single). Only its keyword and flags
// exist so far; its tags come with the subsurface model's vocabulary.
#pragma once

#include "KORVparse/tree/PlainBlock.h"

namespace KORVparse {

class IRicSub : public PlainBlock<IRicSub> {
public:
  explicit IRicSub(InputBlock* logicalParent) : PlainBlock("INITIAL", logicalParent, true, false) {}
  IRicSub(InputBlock* logicalMaster, InputBlock* actualParent)
      : PlainBlock(logicalMaster, actualParent) {}

  std::string getShortDescription() const override {
    return "Defines the initial conditions of the subsurface simulation.";
  }
};

}  // namespace KORVparse
