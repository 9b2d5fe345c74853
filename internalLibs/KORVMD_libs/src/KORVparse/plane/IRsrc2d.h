// IRsrc2d: the SOURCE block of a 2D HYDRAULICS block (optional, single, no tags): the
// container of the plane's external water sources, one EXTERNAL_SOURCE block each, which the
// 2D sub-domain reads from extsrc_ptrV in order.
#pragma once

#include "KORVparse/plane/IRextsrc2d.h"
#include "KORVparse/tree/LinkedBlock.h"

#include <vector>

namespace KORVparse {

class IRsrc2d : public LinkedBlock {
public:
  explicit IRsrc2d(InputBlock* logicalParent);
  IRsrc2d(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::string getExample() const override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  std::vector<IRextsrc2d*> extsrc_ptrV;  // not owned, in file order
};

}  // namespace KORVparse
