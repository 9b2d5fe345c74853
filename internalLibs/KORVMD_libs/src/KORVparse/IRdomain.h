// IRdomain: the DOMAIN block, second top-level block of a KRC command file (mandatory, single).
// For now it defines no tags and no sub-blocks; its regions, couplings, controllers and
// physical properties come with the blocks of the multi-domain engine.
#pragma once

#include "KORVparse/InputBlock.h"

namespace KORVparse {

class IRdomain : public InputBlock {
public:
  explicit IRdomain(InputBlock* logicalParent);
  IRdomain(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;
};

}  // namespace KORVparse
