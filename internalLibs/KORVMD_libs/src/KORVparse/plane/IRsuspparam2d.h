// IRsuspparam2d: the PARAMETER block of a 2D SUSPENDED_LOAD block (mandatory, single): the
// suspended fractions with their pickup factors and settling velocities, read by the 2D
// sediment parameters.
#pragma once

#include "KORVparse/tree/InputBlock.h"

namespace KORVparse {

class IRsuspparam2d : public InputBlock {
public:
  explicit IRsuspparam2d(InputBlock* logicalParent);
  IRsuspparam2d(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  int numberSuspFractions = 0;
  std::vector<double> pickupFactors;
  std::string sinkVelocityType;
  std::vector<double> settlingVelocities;  // [mm/s], one per grain class
  double coreyShapeFactor = 0.7;
};

}  // namespace KORVparse
