// IRextsrcSub: an EXTERNAL_SOURCE block of a KORVSUB region's SOURCE (optional, repeatable): an
// additional source of water, its strength `value` and the paired lists x_values and y_values
// (equal lengths). The model takes the value of the first block only.
#pragma once

#include "KORVparse/tree/InputBlock.h"

#include <vector>

namespace KORVparse {

class IRextsrcSub : public InputBlock {
public:
  explicit IRextsrcSub(InputBlock* logicalParent);
  IRextsrcSub(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::string getLongDescription() const override;
  std::string getExample() const override;
  int validate() override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  std::vector<double> x_values;
  std::vector<double> y_values;
  double value;  // [m2/s]

private:
  void resetMembers();
};

}  // namespace KORVparse
