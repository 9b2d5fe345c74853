// IRsuspinit1d: the INITIAL block of a 1D SUSPENDED_LOAD block (mandatory, single): the initial
// suspended state of the chain, from a file with a concentration and a mixture per cross
// section ("file") or one concentration and mixture for all ("global_value").
#pragma once

#include "KORVparse/tree/InputBlock.h"

#include <string>

namespace KORVparse {

class IRsuspload1d;

class IRsuspinit1d : public InputBlock {
public:
  explicit IRsuspinit1d(InputBlock* logicalParent);
  IRsuspinit1d(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::string getExample() const override;
  // The inherited checks; then the global mixture among the MIXTURE blocks of BEDMATERIAL.
  int validate() override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  std::string type;
  std::string file;
  double concentration;  // volume concentration [-]
  std::string mixture;
  IRsuspload1d* parent_ = nullptr;  // null in the definition

private:
  void resetMembers();
};

}  // namespace KORVparse
