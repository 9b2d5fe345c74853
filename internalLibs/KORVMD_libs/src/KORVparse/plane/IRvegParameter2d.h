// IRvegParameter2d: the PARAMETER block of a VEGETATION block (mandatory, single): the general
// switch only_hydro_ of the vegetation model, 1 for a region without MORPHOLOGY block, 0 when
// both hydraulics and morphology run.
#pragma once

#include "KORVparse/tree/InputBlock.h"

namespace KORVparse {

class IRvegParameter2d : public InputBlock {
public:
  explicit IRvegParameter2d(InputBlock* logicalParent);
  IRvegParameter2d(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::string getLongDescription() const override;
  std::string getExample() const override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  int only_hydro_ = 0;
};

}  // namespace KORVparse
