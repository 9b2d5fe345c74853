// IRctrlmanipulatedvar: one MANIPULATED_VARIABLE block inside CONTROLLER (optional,
// repeatable): a boundary condition of a 1D or 2D region whose value the controller sets (an
// inflow, a weir or a gate), its value at the start and the limits of the controller's moves:
// a range, a largest change per second, and a time window outside which a steady value holds.
//
// Its checks: the lists are ordered, and the position names a boundary, inner boundary or
// source of a 1D or 2D region. Validation also sets the marks of the limits written in the
// block; the controller applies only marked limits, so it reads a validated block.
#pragma once

#include "KORVparse/tree/InputBlock.h"

#include <string>
#include <vector>

namespace KORVparse {

class IRcalc1d;
class IRcontroller;
class IRkorvplane;

class IRctrlmanipulatedvar : public InputBlock {
public:
  explicit IRctrlmanipulatedvar(InputBlock* logicalParent);
  // The actual block; its parent must be an IRcontroller.
  IRctrlmanipulatedvar(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::string getLongDescription() const override;
  std::string getExample() const override;
  int validate() override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  IRcontroller* controller = nullptr;  // none in the logical block
  std::string name;
  std::string boundary;  // position after the dot
  std::string region;    // position before the dot
  double startValue = 0.0;
  double maxChangeRate = 0.0;  // per second
  bool changeRateGiven = false;
  std::vector<double> range{0.0, 0.0};  // minimum, maximum
  bool rangeGiven = false;
  std::vector<double> timeRange{0.0, 0.0};  // start, end [s]
  bool timeRangeGiven = false;
  double steadyValue = 0.0;

private:
  void clearValues();
  void checkChainBoundary(const IRcalc1d& chain);
  void checkPlaneBoundary(const IRkorvplane& plane);
};

}  // namespace KORVparse
