// IRfriction2d: the FRICTION block of a 2D HYDRAULICS block (mandatory, single, no sub-blocks):
// the flow-resistance law of the plane (type_, compared without regard to case), the friction
// value of every cell (default_friction_, replaced per material index by friction_ for the
// entries of index_ when input_type_ is "index_table"), side-wall friction at wall boundaries
// (wall_friction_ "on"; wall_friction_factor_ -1.0: the bed values) and friction from the
// grain size (grain_size_friction_ "yes", with the factors and the fixed-bed d90, which the
// sediment parameters also read).
#pragma once

#include "KORVparse/tree/InputBlock.h"

#include <string>
#include <vector>

namespace KORVparse {

class IRhydr2d;

class IRfriction2d : public InputBlock {
public:
  explicit IRfriction2d(InputBlock* logicalParent);
  IRfriction2d(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::string getLongDescription() const override;
  std::string getExample() const override;
  // The inherited checks; without errors, then the bed material of grain-size friction and the
  // index and friction lists.
  int validate() override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  std::string type_;
  double default_friction_;
  std::string input_type_;
  std::string wall_friction_;
  double wall_friction_factor_;
  std::string grain_size_friction_;
  double fixed_bed_d90_;  // [mm]
  double strickler_factor_;
  double roughness_factor_;
  std::vector<int> index_;
  std::vector<double> friction_;
  IRhydr2d* parent_ = nullptr;  // the actual HYDRAULICS block; null in the definition

private:
  void resetMembers();
};

}  // namespace KORVparse
