// IRmorphsrc1d: the SOURCE block of a 1D MORPHOLOGY block (optional, single, no tags): its
// EXTERNAL_SOURCE blocks (IRmorphextsrc1d) in input order in extsrc_ptrV. A cross section takes
// at most one source of each kind: a discharge source (or its coupling form), a dredge source
// and a bed-load function source; a second one would replace the first in the sediment model
// and write into the same volume file.
#pragma once

#include "KORVparse/chain/IRmorphextsrc1d.h"
#include "KORVparse/tree/LinkedBlock.h"

#include <vector>

namespace KORVparse {

class IRmorph1d;

class IRmorphsrc1d : public LinkedBlock {
public:
  explicit IRmorphsrc1d(InputBlock* logicalParent);
  // The actual block; its parent must be a IRmorph1d.
  IRmorphsrc1d(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::string getLongDescription() const override;
  std::string getExample() const override;
  // The inherited checks; then two sources of one kind at one cross section.
  int validate() override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  std::vector<IRmorphextsrc1d*> extsrc_ptrV;  // input order
  IRmorph1d* parent_ = nullptr;               // null in the definition

private:
  void linkSubBlocks();
};

}  // namespace KORVparse
