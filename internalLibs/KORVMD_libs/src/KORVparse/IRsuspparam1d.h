// IRsuspparam1d: the PARAMETER block of a 1D SUSPENDED_LOAD block (mandatory, single): pickup
// factor and settling velocities, read by the 1D sediment parameters.
#pragma once

#include "KORVparse/InputBlock.h"

namespace KORVparse {

class IRsuspparam1d : public InputBlock {
public:
  explicit IRsuspparam1d(InputBlock* logicalParent);
  IRsuspparam1d(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  double pickupFactor = 1.0;
  std::string sinkVelocityType;
  std::vector<double> settlingVelocities;  // [mm/s], one per grain class
};

}  // namespace KORVparse
