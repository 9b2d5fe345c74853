// IRsrcSub: the SOURCE block of a KORVSUB region (optional, single). Only its keyword and flags
// exist so far; its tags come with the subsurface model's vocabulary.
#pragma once

#include "KORVparse/tree/PlainBlock.h"

namespace KORVparse {

class IRsrcSub : public PlainBlock<IRsrcSub> {
public:
  explicit IRsrcSub(InputBlock* logicalParent)
      : PlainBlock("SOURCE", logicalParent, false, false) {}
  IRsrcSub(InputBlock* logicalMaster, InputBlock* actualParent)
      : PlainBlock(logicalMaster, actualParent) {}

  std::string getShortDescription() const override {
    return "Defines the sources of the subsurface simulation.";
  }
};

}  // namespace KORVparse
