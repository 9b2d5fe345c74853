// IRbedload2d: the BEDLOAD block of a 2D MORPHOLOGY block (optional, single): bed-load transport,
// with its FORMULA block.
#pragma once

#include "KORVparse/plane/IRbedloadFormula2d.h"
#include "KORVparse/tree/LinkedBlock.h"

namespace KORVparse {

class IRbedload2d : public LinkedBlock {
public:
  explicit IRbedload2d(InputBlock* logicalParent);
  IRbedload2d(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  IRbedloadFormula2d* formula_ptr = nullptr;

private:
  void linkSubBlocks();
};

}  // namespace KORVparse
