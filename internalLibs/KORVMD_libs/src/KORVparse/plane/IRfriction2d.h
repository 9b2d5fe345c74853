// IRfriction2d: the FRICTION block of a 2D HYDRAULICS block: the flow-resistance law of the
// plane and its grain-size friction, which the sediment parameters read for the fixed bed.
#pragma once

#include "KORVparse/tree/InputBlock.h"

namespace KORVparse {

class IRfriction2d : public InputBlock {
public:
  explicit IRfriction2d(InputBlock* logicalParent);
  IRfriction2d(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  std::string type;
  std::string grainSizeFriction;  // "yes" or "no"
  double stricklerFactor = 21.1;
  double roughnessFactor = 3.0;
  double fixedBedD90 = 10.0;  // [mm]
};

}  // namespace KORVparse
