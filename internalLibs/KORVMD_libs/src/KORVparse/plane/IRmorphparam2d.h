// IRmorphparam2d: the PARAMETER block of a 2D MORPHOLOGY block (mandatory, single, no
// sub-blocks): the global sediment settings of the plane: porosity [%] and density of the bed
// material, how the bed-load control volume is sized (control_volume_type: a "constant"
// thickness per material index, a factor on d90, or "borah") and how its initial grain sizes are
// set, new layers during aggradation, the smallest critical Shields parameter, the angle of
// repose of the local slope correction, strong coupling of hydraulics and morphology, and a
// random grid distortion with the seed of its random numbers. The 2D sediment model reads the
// members.
#pragma once

#include "KORVparse/tree/InputBlock.h"

#include <string>
#include <vector>

namespace KORVparse {

class IRmorphparam2d : public InputBlock {
public:
  explicit IRmorphparam2d(InputBlock* logicalParent);
  IRmorphparam2d(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::string getLongDescription() const override;
  std::string getExample() const override;
  // The inherited checks; without errors, then the control volume against new layers, the two
  // thickness lists, and plausible density and porosity (warnings).
  int validate() override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  double density;
  double porosity;  // [%]
  std::string control_volume_type;
  std::string control_volume_initial;
  std::vector<double> control_volume_thickness;  // [m], one per entry of the index list
  std::vector<int> control_volume_thickness_index;
  double max_layer_thickness;
  double control_volume_factor;
  std::string create_new_layers;
  double new_layer_factor;
  double min_theta_critic;
  std::string strong_coupling;
  int strong_coupling_iter;
  double local_slope_angle_repose;  // [degrees]
  double distortion_offset;
  double distortion_time_interval;  // negative: no distortion
  std::vector<int> distortion_index;
  int distortion_seed;  // negative: seeded with the calendar time

private:
  void resetMembers();
};

}  // namespace KORVparse
