// IRmixtr: a MIXTURE block of a BEDMATERIAL block (1D and 2D; mandatory, repeatable): one named
// grain mixture, the volume fraction of every grain class in percent, in the order of the
// GRAIN_CLASS diameters. Soils, boundaries and sources name a mixture by its `name`.
#pragma once

#include "KORVparse/tree/InputBlock.h"

#include <string>
#include <vector>

namespace KORVparse {

class IRgrainclass;

class IRmixtr : public InputBlock {
public:
  // The name a MIXTURE keeps while its (mandatory) name tag is not applied.
  static const std::string unnamed;

  explicit IRmixtr(InputBlock* logicalParent);
  IRmixtr(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::string getLongDescription() const override;
  std::string getExample() const override;
  // The inherited checks; then negative fractions, a sum other than 100 and a count other
  // than that of the sibling GRAIN_CLASS diameters.
  int validate() override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  // The sibling GRAIN_CLASS block ("../GRAIN_CLASS"); null without one.
  const IRgrainclass* getGrainClassBlock();

  std::string name;
  std::vector<double> volumeFractions;  // [%]

private:
  void resetMembers();
};

}  // namespace KORVparse
