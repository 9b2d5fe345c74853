// IRbedic2d: the INITIAL block of a 2D MORPHOLOGY block (mandatory, single, no sub-blocks): how
// the bed starts: "initial_mesh" takes the bed of the mesh; "continue" loads the mesh, then the
// bed elevations and mixtures stored in the results file `file` at restart_solution_time.
// validate settles a negative restart time to the largest stored one.
#pragma once

#include "KORVparse/tree/InputBlock.h"

#include <string>

namespace KORVparse {

class IRbedic2d : public InputBlock {
public:
  explicit IRbedic2d(InputBlock* logicalParent);
  IRbedic2d(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::string getExample() const override;
  // The inherited checks; without errors and for "continue", then the restart file and time.
  int validate() override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  std::string type;
  std::string file;
  double restart_solution_time;

private:
  void resetMembers();
};

}  // namespace KORVparse
