// IRsrcSub: the SOURCE block of a KORVSUB region (optional, single): a container of
// EXTERNAL_SOURCE blocks (IRextsrcSub), kept in file order in extsrc_ptrV.
#pragma once

#include "KORVparse/subsurface/IRextsrcSub.h"
#include "KORVparse/tree/LinkedBlock.h"

#include <vector>

namespace KORVparse {

class IRsrcSub : public LinkedBlock {
public:
  explicit IRsrcSub(InputBlock* logicalParent);
  IRsrcSub(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::string getExample() const override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  std::vector<IRextsrcSub*> extsrc_ptrV;  // not owned
};

}  // namespace KORVparse
