// IRbedloadDirection: a DIRECTION block of a 2D BEDLOAD block (optional, repeatable): one
// mechanism of lateral bed load for the material indices of lateral_index:
// "lateral_bed_slope" (Ikeda), "curvature_effect_static" (bend radii radius_static per index)
// or "curvature_effect_dynamic" (radius computed during the run). Several mechanisms take
// several blocks. Radii are signed: positive for a counter-clockwise bend.
#pragma once

#include "KORVparse/tree/InputBlock.h"

#include <string>
#include <vector>

namespace KORVparse {

class IRbedloadDirection : public InputBlock {
public:
  explicit IRbedloadDirection(InputBlock* logicalParent);
  IRbedloadDirection(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::string getLongDescription() const override;
  std::string getExample() const override;
  // The inherited checks; without errors, then the static radii of "curvature_effect_static".
  int validate() override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  std::string radius_calculation_type;
  std::string lateral_transport_type;
  std::vector<int> lateral_index;
  std::vector<double> radius_static;  // [m], parallel to lateral_index
  std::string curvature_transport_factor_type;
  double lateral_transport_factor;
  double lateral_transport_exponent;
  double curvature_transport_factor;
  double dynamic_prefactor;
  double initial_radius;  // [m]
  double min_abs_radius;  // [m]
  std::string min_abs_radius_use;
  double update_timestep_radius;  // [s]
  std::string scale_lateral_transport;

private:
  void resetMembers();
};

}  // namespace KORVparse
