// IRsrc1d: the SOURCE block of a river chain's HYDRAULICS (optional, single, no tags): its
// EXTERNAL_SOURCE blocks (IRextsrc1d) in file order in extsrc_ptrV, which the river-chain
// model walks to build the lateral sources.
#pragma once

#include "KORVparse/chain/IRextsrc1d.h"
#include "KORVparse/tree/LinkedBlock.h"

#include <vector>

namespace KORVparse {

class IRhydr1d;

class IRsrc1d : public LinkedBlock {
public:
  explicit IRsrc1d(InputBlock* logicalParent);
  IRsrc1d(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::string getLongDescription() const override;
  std::string getExample() const override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  std::vector<IRextsrc1d*> extsrc_ptrV;  // not owned
  IRhydr1d* parent_ = nullptr;           // the actual HYDRAULICS block; null in the definition

private:
  void linkSubBlocks();
};

}  // namespace KORVparse
