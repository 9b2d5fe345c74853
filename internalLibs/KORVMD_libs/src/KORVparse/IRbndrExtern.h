// IRbndrExtern: one BOUNDARY block of a KORV_EXTERN region (optional, repeatable): a boundary
// through which an external program exchanges values.
#pragma once

#include "KORVparse/InputBlock.h"

namespace KORVparse {

class IRkorvextern;

class IRbndrExtern : public InputBlock {
public:
  explicit IRbndrExtern(InputBlock* logicalParent);
  IRbndrExtern(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  IRkorvextern* parent_ = nullptr;  // the KORV_EXTERN block; none in the logical block
};

}  // namespace KORVparse
