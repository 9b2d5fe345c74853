// IRtimestep1d: the TIMESTEP block of a KORVCHAIN_1D region (mandatory, single, no
// sub-blocks): CFL number, largest and first time step, end time and start time. The
// river-chain model's time-step control reads cfl_, maximumTimeStep_, initialTimeStep_ and
// totalRunTime_; the initial condition reads startTime_ (negative: not given).
#pragma once

#include "KORVparse/tree/InputBlock.h"

namespace KORVparse {

class IRtimestep1d : public InputBlock {
public:
  explicit IRtimestep1d(InputBlock* logicalParent);
  IRtimestep1d(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::string getLongDescription() const override;
  std::string getExample() const override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  double totalRunTime_ = 0.0;
  double initialTimeStep_ = 0.1;
  double maximumTimeStep_ = 100.0;
  double cfl_ = 1.0;
  double startTime_ = -1.0;
};

}  // namespace KORVparse
