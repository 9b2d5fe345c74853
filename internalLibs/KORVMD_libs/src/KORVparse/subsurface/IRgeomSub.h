// IRgeomSub: the GEOMETRY block of a KORVSUB region (mandatory, single): the lattice and its
// ZONE blocks (IRzoneSub), kept in zones_ptrV in file order. So far only the zones exist; the
// lattice's tags come with the subsurface model's vocabulary.
#pragma once

#include "KORVparse/subsurface/IRzoneSub.h"
#include "KORVparse/tree/LinkedBlock.h"

#include <vector>

namespace KORVparse {

class IRgeomSub : public LinkedBlock {
public:
  explicit IRgeomSub(InputBlock* logicalParent);
  IRgeomSub(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  std::vector<IRzoneSub*> zones_ptrV;  // not owned

private:
  void linkSubBlocks();
};

}  // namespace KORVparse
