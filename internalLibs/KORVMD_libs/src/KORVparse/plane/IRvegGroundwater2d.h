// IRvegGroundwater2d: the GROUNDWATER block of a VEGETATION block (mandatory, single): how the
// mean groundwater level Zw of the biomass function is computed. At every time of time_Zw_
// the vegetation model gives a dry cell the level of the wet cells within maximum_distance_,
// weighted by the inverse distance to the power power_distance_; the radius grows by
// maximum_distance_increase_ until minimum_points_within_ wet cells are found, and offset_
// shifts the result.
#pragma once

#include "KORVparse/tree/InputBlock.h"

#include <vector>

namespace KORVparse {

class IRvegGroundwater2d : public InputBlock {
public:
  explicit IRvegGroundwater2d(InputBlock* logicalParent);
  IRvegGroundwater2d(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::string getLongDescription() const override;
  std::string getExample() const override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  double maximum_distance_ = 100.0;
  double maximum_distance_increase_ = 10.0;
  double power_distance_ = 1.0;
  int minimum_points_within_ = 3;
  std::vector<double> time_Zw_;
  double offset_ = 0.0;
};

}  // namespace KORVparse
