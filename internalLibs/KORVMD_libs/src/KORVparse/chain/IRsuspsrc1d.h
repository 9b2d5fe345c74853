// IRsuspsrc1d: the SOURCE block of a 1D SUSPENDED_LOAD block (optional, single, no tags): its
// EXTERNAL_SOURCE blocks (IRsuspextsrc1d) in input order in extsrc_ptrV.
#pragma once

#include "KORVparse/chain/IRsuspextsrc1d.h"
#include "KORVparse/tree/LinkedBlock.h"

#include <vector>

namespace KORVparse {

class IRsuspsrc1d : public LinkedBlock {
public:
  explicit IRsuspsrc1d(InputBlock* logicalParent);
  IRsuspsrc1d(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::string getLongDescription() const override;
  std::string getExample() const override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  std::vector<IRsuspextsrc1d*> extsrc_ptrV;  // input order
};

}  // namespace KORVparse
