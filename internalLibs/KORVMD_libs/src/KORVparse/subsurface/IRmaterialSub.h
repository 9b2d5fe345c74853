// IRmaterialSub: the MATERIAL block of a KORVSUB region (mandatory, single): the soils of the
// lattice, its SOIL_DEF blocks (IRsoilSub) in file order in soil_ptrV.
#pragma once

#include "KORVparse/subsurface/IRsoilSub.h"
#include "KORVparse/tree/LinkedBlock.h"

#include <vector>

namespace KORVparse {

class IRmaterialSub : public LinkedBlock {
public:
  explicit IRmaterialSub(InputBlock* logicalParent);
  IRmaterialSub(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::string getLongDescription() const override;
  std::string getExample() const override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  std::vector<IRsoilSub*> soil_ptrV;  // not owned

private:
  void linkSubBlocks();
};

}  // namespace KORVparse
