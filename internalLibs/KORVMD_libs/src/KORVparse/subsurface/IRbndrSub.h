// IRbndrSub: the BOUNDARY block of a KORVSUB region (optional, repeatable). Only its keyword and
// flags exist so far; its tags come with the subsurface model's vocabulary.
#pragma once

#include "KORVparse/tree/PlainBlock.h"

namespace KORVparse {

class IRbndrSub : public PlainBlock<IRbndrSub> {
public:
  explicit IRbndrSub(InputBlock* logicalParent)
      : PlainBlock("BOUNDARY", logicalParent, false, true) {}
  IRbndrSub(InputBlock* logicalMaster, InputBlock* actualParent)
      : PlainBlock(logicalMaster, actualParent) {}

  std::string getShortDescription() const override {
    return "Defines a boundary condition of the subsurface simulation.";
  }
};

}  // namespace KORVparse
