// IRsuspload1d: the SUSPENDED_LOAD block of a 1D MORPHOLOGY block (optional, single):
// suspended-load transport, with its PARAMETER block.
#pragma once

#include "KORVparse/IRsuspparam1d.h"
#include "KORVparse/LinkedBlock.h"

namespace KORVparse {

class IRsuspload1d : public LinkedBlock {
public:
  explicit IRsuspload1d(InputBlock* logicalParent);
  IRsuspload1d(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  IRsuspparam1d* susp_param_ptr = nullptr;

private:
  void linkSubBlocks();
};

}  // namespace KORVparse
