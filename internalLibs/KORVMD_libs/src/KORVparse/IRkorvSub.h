// IRkorvSub: one KORVSUB block inside DOMAIN (optional, repeatable): a subsurface region,
// given whole to the subsurface sub-domain's set-up.
#pragma once

#include "KORVparse/InputBlock.h"

namespace KORVparse {

class IRkorvSub : public InputBlock {
public:
  explicit IRkorvSub(InputBlock* logicalParent);
  IRkorvSub(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  std::string regionName;
};

}  // namespace KORVparse
