// IRsuspload2d: the SUSPENDED_LOAD block of a 2D MORPHOLOGY block (optional, single):
// suspended-load transport, with its PARAMETER block.
#pragma once

#include "KORVparse/plane/IRsuspparam2d.h"
#include "KORVparse/tree/LinkedBlock.h"

namespace KORVparse {

class IRsuspload2d : public LinkedBlock {
public:
  explicit IRsuspload2d(InputBlock* logicalParent);
  IRsuspload2d(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  IRsuspparam2d* susp_param_ptr = nullptr;

private:
  void linkSubBlocks();
};

}  // namespace KORVparse
