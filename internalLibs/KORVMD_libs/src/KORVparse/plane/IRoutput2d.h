// IRoutput2d: the OUTPUT block of a KORVPLANE_2D region (mandatory, single): the interval of the
// console output (console_time_step_) and of the restart solutions (restart_time_step_, 1E32
// when not given: only the last step), and in file order the SPECIAL_OUTPUT blocks
// (specout_ptrV), one per output of results; without them the sub-domain writes none. The
// whole-domain file outputs take reference_julian_day_ as their reference time;
// reference_time_ is kept as written.
#pragma once

#include "KORVparse/plane/IRspecout2d.h"
#include "KORVparse/tree/LinkedBlock.h"

#include <string>
#include <vector>

namespace KORVparse {

class IRkorvplane;

class IRoutput2d : public LinkedBlock {
public:
  explicit IRoutput2d(InputBlock* logicalParent);
  // The actual block; its parent must be an IRkorvplane.
  IRoutput2d(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::string getLongDescription() const override;
  std::string getExample() const override;
  // The inherited checks; without errors, then a warning when no restart interval was given.
  int validate() override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  double console_time_step_;
  double restart_time_step_;
  std::string reference_time_;
  double reference_julian_day_;            // 1 January 1950, 00:00
  std::vector<IRspecout2d*> specout_ptrV;  // not owned, in file order
  IRkorvplane* parent_ = nullptr;          // the actual KORVPLANE_2D block; null in the definition

private:
  void resetMembers();
};

}  // namespace KORVparse
