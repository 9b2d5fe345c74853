// IRoutputSub: the OUTPUT block of a KORVSUB region (mandatory, single). Only its keyword and flags
// exist so far; its tags come with the subsurface model's vocabulary.
#pragma once

#include "KORVparse/tree/PlainBlock.h"

namespace KORVparse {

class IRoutputSub : public PlainBlock<IRoutputSub> {
public:
  explicit IRoutputSub(InputBlock* logicalParent)
      : PlainBlock("OUTPUT", logicalParent, true, false) {}
  IRoutputSub(InputBlock* logicalMaster, InputBlock* actualParent)
      : PlainBlock(logicalMaster, actualParent) {}

  std::string getShortDescription() const override {
    return "Defines the output of the subsurface simulation.";
  }
};

}  // namespace KORVparse
