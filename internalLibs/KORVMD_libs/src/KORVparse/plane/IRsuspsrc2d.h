// IRsuspsrc2d: the SOURCE block of a 2D SUSPENDED_LOAD block (optional, single, no tags): the
// container of the external suspended sources, one EXTERNAL_SOURCE block each (extsrc_ptrV, in
// file order).
#pragma once

#include "KORVparse/plane/IRsuspextsrc2d.h"
#include "KORVparse/tree/LinkedBlock.h"

#include <vector>

namespace KORVparse {

class IRsuspsrc2d : public LinkedBlock {
public:
  explicit IRsuspsrc2d(InputBlock* logicalParent);
  IRsuspsrc2d(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::string getExample() const override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  std::vector<IRsuspextsrc2d*> extsrc_ptrV;  // not owned, in file order
};

}  // namespace KORVparse
