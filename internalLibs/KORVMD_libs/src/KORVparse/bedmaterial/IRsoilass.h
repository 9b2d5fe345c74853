// IRsoilass: the SOIL_ASSIGNMENT block of a BEDMATERIAL block (1D and 2D; mandatory, single): an
// index table, the i-th `index` standing for the SOIL_DEF named by the i-th `soil`. The places
// carry only the index: each cross section's soil parts in the 1D model, each mesh element's
// material index in the 2D model.
#pragma once

#include "KORVparse/tree/InputBlock.h"

#include <string>
#include <vector>

namespace KORVparse {

class IRsoilass : public InputBlock {
public:
  explicit IRsoilass(InputBlock* logicalParent);
  IRsoilass(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::string getLongDescription() const override;
  std::string getExample() const override;
  // The inherited checks and, whatever they found, lists of different lengths.
  int validate() override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  std::string type;
  std::vector<int> index;
  std::vector<std::string> soil;

private:
  void resetMembers();
};

}  // namespace KORVparse
