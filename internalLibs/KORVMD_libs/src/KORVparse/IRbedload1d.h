// IRbedload1d: the BEDLOAD block of a 1D MORPHOLOGY block (optional, single): bed-load transport,
// with its FORMULA block.
#pragma once

#include "KORVparse/IRbedloadFormula1d.h"
#include "KORVparse/LinkedBlock.h"

namespace KORVparse {

class IRbedload1d : public LinkedBlock {
public:
  explicit IRbedload1d(InputBlock* logicalParent);
  IRbedload1d(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  IRbedloadFormula1d* formula_ptr = nullptr;

private:
  void linkSubBlocks();
};

}  // namespace KORVparse
