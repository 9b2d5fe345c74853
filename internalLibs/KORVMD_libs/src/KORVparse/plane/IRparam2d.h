// IRparam2d: the PARAMETER block of a 2D HYDRAULICS block (mandatory, single, no sub-blocks):
// the numerical parameters of the plane's hydraulics. Every tag has a default. The 2D
// sub-domain reads minimum_water_depth_ (dry below it), riemann_solver_ ("exact", "hll",
// "hllc") with riemann_tolerance_ for the exact solver, velocity_update_mode_ (0: momentum over
// the volume per wetted area, 1: over the depth; derived from velocity_update_partial by
// validate), dynamic_depth_solver_ ("on" switches the dynamic depths of the Riemann problem on)
// with its precision, and the three thresholds of the mesh checks; the sediment model compares
// simulation_scheme_ with "EXP".
#pragma once

#include "KORVparse/tree/InputBlock.h"

#include <string>

namespace KORVparse {

class IRparam2d : public InputBlock {
public:
  explicit IRparam2d(InputBlock* logicalParent);
  IRparam2d(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::string getLongDescription() const override;
  std::string getExample() const override;
  // The inherited checks; without errors, then velocity_update_mode_ from the tag.
  int validate() override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  std::string simulation_scheme_;
  std::string riemann_solver_;
  double minimum_water_depth_;
  double riemann_tolerance_;
  int velocity_update_mode_;
  double geo_max_angle_quadrilateral_;
  double geo_min_aspect_ratio_;
  double geo_min_area_ratio_;
  std::string dynamic_depth_solver_;
  double dynamic_depth_solver_precision_;

private:
  void resetMembers();
};

}  // namespace KORVparse
