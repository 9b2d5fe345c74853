// IRproject: the PROJECT block, first top-level block of a KRC command file (mandatory, single).
// For now it defines no tags; the project's meta data and run settings come with the blocks of
// the multi-domain engine.
#pragma once

#include "KORVparse/InputBlock.h"

namespace KORVparse {

class IRproject : public InputBlock {
public:
  explicit IRproject(InputBlock* logicalParent);
  IRproject(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;
};

}  // namespace KORVparse
