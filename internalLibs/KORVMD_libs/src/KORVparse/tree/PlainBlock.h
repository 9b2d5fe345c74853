// PlainBlock<Derived>: what a block class without tags and without sub-blocks needs besides
// its keyword, flags and help text. The subsurface sub-blocks of KORVSUB whose vocabulary is
// not built yet derive from it:
//
//   class IRtimestepSub : public PlainBlock<IRtimestepSub> {
//   public:
//     explicit IRtimestepSub(InputBlock* logicalParent)
//         : PlainBlock("TIMESTEP", logicalParent, true, false) {}
//     using PlainBlock::PlainBlock;
//     std::string getShortDescription() const override { return "..."; }
//   };
#pragma once

#include "KORVparse/tree/InputBlock.h"

namespace KORVparse {

template <typename Derived> class PlainBlock : public InputBlock {
public:
  PlainBlock(const char* keyword, InputBlock* logicalParent, bool mandatory, bool repeatable)
      : InputBlock(keyword, logicalParent, mandatory, repeatable) {}
  PlainBlock(InputBlock* logicalMaster, InputBlock* actualParent)
      : InputBlock(logicalMaster, actualParent) {}

  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override {
    return makeActual<Derived>(actualParent);
  }
  void defineTags() override {}
};

}  // namespace KORVparse
