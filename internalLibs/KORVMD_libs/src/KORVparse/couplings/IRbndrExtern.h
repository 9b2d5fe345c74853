// IRbndrExtern: a BOUNDARY block inside KORV_EXTERN (optional, repeatable): one boundary whose
// values the external program delivers, named so that a COUPLING can join it to a boundary of
// a 1D or 2D region. The external sub-domain reads name and type ("discharge").
#pragma once

#include "KORVparse/tree/InputBlock.h"

namespace KORVparse {

class IRkorvextern;

class IRbndrExtern : public InputBlock {
public:
  explicit IRbndrExtern(InputBlock* logicalParent);
  IRbndrExtern(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::string getLongDescription() const override;
  std::string getExample() const override;
  int validate() override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  IRkorvextern* parent_ = nullptr;  // the actual KORV_EXTERN block; null in the definition
  std::string type;
  std::string name;

private:
  void resetMembers();
};

}  // namespace KORVparse
