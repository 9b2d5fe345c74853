// IRoutput2d: the OUTPUT block of a KORVPLANE_2D region (mandatory, single): the 2D result files.
#pragma once

#include "KORVparse/tree/InputBlock.h"

namespace KORVparse {

class IRkorvplane;

class IRoutput2d : public InputBlock {
public:
  explicit IRoutput2d(InputBlock* logicalParent);
  // The actual block; its parent must be a IRkorvplane.
  IRoutput2d(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  IRkorvplane* parent_ = nullptr;  // none in the logical block
};

}  // namespace KORVparse
