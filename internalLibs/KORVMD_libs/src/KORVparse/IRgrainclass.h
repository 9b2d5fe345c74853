// IRgrainclass: the GRAIN_CLASS block of a BEDMATERIAL block (1D and 2D): the diameters of the
// grain classes of the sediment, in mm, strictly ascending.
#pragma once

#include "KORVparse/InputBlock.h"

namespace KORVparse {

class IRgrainclass : public InputBlock {
public:
  explicit IRgrainclass(InputBlock* logicalParent);
  IRgrainclass(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  // Refuses diameters that are not greater than 0 or not strictly ascending.
  int validate() override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  std::vector<double> diameters;  // [mm]
};

}  // namespace KORVparse
