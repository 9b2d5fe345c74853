// IRGravitationalTransport: the GRAVITATIONAL_TRANSPORT block of a 2D MORPHOLOGY block
// (optional, single): slope failures where the bed is steeper than the failure angles of dry,
// wetted and freshly deposited material, given per material index (index with the three angle
// lists, in degrees). The 2D sediment model reads the members: on which cells it acts, the
// deposition height of the deposited-material angle, every how many sediment steps it runs
// (cycle_step; 0 and 1 run it at every step), how long the failure iteration runs, which cells
// count as wetted, and the switches of the failure-angle variant.
#pragma once

#include "KORVparse/tree/InputBlock.h"

#include <string>
#include <vector>

namespace KORVparse {

class IRGravitationalTransport : public InputBlock {
public:
  explicit IRGravitationalTransport(InputBlock* logicalParent);
  IRGravitationalTransport(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::string getExample() const override;
  // The inherited checks; without errors, then the three angle lists against the indices.
  int validate() override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  std::string gravity_transport_on_cells;
  std::vector<double> angle_failure_dry;        // [degrees], one per entry of index
  std::vector<double> angle_failure_wetted;     // [degrees]
  std::vector<double> angle_failure_deposited;  // [degrees]
  double max_delta_z;                           // [m]
  int max_iterations;
  int cycle_step;
  std::vector<int> index;
  double min_changed_volume = 0.0;  // [m3]; the parser always fills its tag in
  std::string angle_wetted_criterion;
  std::string only_subsurface_angle;
  std::string check_hydrostatic_stabilization;
  double stabilization_height = 0.0;  // [m]; the parser always fills its tag in

private:
  void resetMembers();
};

}  // namespace KORVparse
