// IRtimestepSub: the TIMESTEP block of a KORVSUB region (mandatory, single): the fixed step of
// the lattice model, the simulation time at which the run ends (total_run_time, an absolute
// time) and the one at which it starts (start_time; negative: the time of the restart file of
// a hotstart, else 0).
#pragma once

#include "KORVparse/tree/InputBlock.h"

namespace KORVparse {

class IRtimestepSub : public InputBlock {
public:
  explicit IRtimestepSub(InputBlock* logicalParent);
  IRtimestepSub(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::string getLongDescription() const override;
  std::string getExample() const override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  double total_run_time;  // [s]
  double time_step;       // [s]
  double start_time;      // [s]

private:
  void resetMembers();
};

}  // namespace KORVparse
