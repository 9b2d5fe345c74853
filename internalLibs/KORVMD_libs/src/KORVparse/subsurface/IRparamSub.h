// IRparamSub: the PARAMETER block of a KORVSUB region (mandatory, single). Only its keyword and
// flags exist so far; its tags come with the subsurface model's vocabulary.
#pragma once

#include "KORVparse/tree/PlainBlock.h"

namespace KORVparse {

class IRparamSub : public PlainBlock<IRparamSub> {
public:
  explicit IRparamSub(InputBlock* logicalParent)
      : PlainBlock("PARAMETER", logicalParent, true, false) {}
  IRparamSub(InputBlock* logicalMaster, InputBlock* actualParent)
      : PlainBlock(logicalMaster, actualParent) {}

  std::string getShortDescription() const override {
    return "Defines the parameters and the calculation method of the subsurface simulation.";
  }
};

}  // namespace KORVparse
