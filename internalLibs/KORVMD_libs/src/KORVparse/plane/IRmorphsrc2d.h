// IRmorphsrc2d: the SOURCE block of a 2D MORPHOLOGY block (optional, single, no tags): the
// container of the external sources and sinks of the bed, one EXTERNAL_SOURCE block each
// (extsrc_ptrV, in file order).
#pragma once

#include "KORVparse/plane/IRmorphextsrc2d.h"
#include "KORVparse/tree/LinkedBlock.h"

#include <vector>

namespace KORVparse {

class IRmorphsrc2d : public LinkedBlock {
public:
  explicit IRmorphsrc2d(InputBlock* logicalParent);
  IRmorphsrc2d(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::string getExample() const override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  std::vector<IRmorphextsrc2d*> extsrc_ptrV;  // not owned, in file order
};

}  // namespace KORVparse
