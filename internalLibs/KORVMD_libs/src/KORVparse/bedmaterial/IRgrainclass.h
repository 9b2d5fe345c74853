// IRgrainclass: the GRAIN_CLASS block of a BEDMATERIAL block (1D and 2D; mandatory, single): the
// mean diameter of every grain class in mm, smallest first. The number of diameters is the
// number of grain classes of the simulation; one diameter is a single grain size simulation.
#pragma once

#include "KORVparse/tree/InputBlock.h"

#include <vector>

namespace KORVparse {

class IRgrainclass : public InputBlock {
public:
  explicit IRgrainclass(InputBlock* logicalParent);
  IRgrainclass(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::string getLongDescription() const override;
  std::string getExample() const override;
  // The inherited checks; then a first diameter not above 0 (alone), else one error per pair
  // of neighbours that does not ascend strictly.
  int validate() override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  std::vector<double> diameters;  // [mm]
};

}  // namespace KORVparse
