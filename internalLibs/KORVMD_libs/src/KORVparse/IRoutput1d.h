// IRoutput1d: the OUTPUT block of a KORVCHAIN_1D region (mandatory, single): the 1D result files.
#pragma once

#include "KORVparse/InputBlock.h"

namespace KORVparse {

class IRoutput1d : public InputBlock {
public:
  explicit IRoutput1d(InputBlock* logicalParent)
      : InputBlock("OUTPUT", logicalParent, true, false) {}
  IRoutput1d(InputBlock* logicalMaster, InputBlock* actualParent)
      : InputBlock(logicalMaster, actualParent) {}

  std::string getShortDescription() const override { return "Output of the 1D simulation."; }
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override {
    return makeActual<IRoutput1d>(actualParent);
  }
  void defineTags() override {}
};

}  // namespace KORVparse
