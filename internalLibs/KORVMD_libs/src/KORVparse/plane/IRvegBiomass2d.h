// IRvegBiomass2d: the BIOMASS block of a VEGETATION block (mandatory, single): the logistic
// growth of the biomass (growth_rate_, carrying capacity maximum_carrying_capacity_), the
// parameters z_0_, lambda_1_ and lambda_2_ of the function of Marani et al. that ties the
// biomass to the height above the mean groundwater level, and the time table
// time_veg_growth_: its first value initialises the vegetation, its last one ends it, and the
// values in pairs start and stop the growth periods (a single time initialises only).
#pragma once

#include "KORVparse/tree/InputBlock.h"

#include <vector>

namespace KORVparse {

class IRvegBiomass2d : public InputBlock {
public:
  explicit IRvegBiomass2d(InputBlock* logicalParent);
  IRvegBiomass2d(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::string getLongDescription() const override;
  std::string getExample() const override;
  // The inherited checks; without errors, then the pairs of the time table.
  int validate() override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  double growth_rate_ = 0.0;
  double maximum_carrying_capacity_ = 1.0;
  double z_0_ = 0.0;
  double lambda_1_ = 0.0;
  double lambda_2_ = 0.0;
  std::vector<double> time_veg_growth_;
};

}  // namespace KORVparse
