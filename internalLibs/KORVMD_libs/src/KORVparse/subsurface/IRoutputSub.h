// IRoutputSub: the OUTPUT block of a KORVSUB region (mandatory, single): the intervals of the
// console report and of the restart file, and its SPECIAL_OUTPUT blocks (IRspecoutSub, one
// result output each) in file order in specout_ptrV. output_time_step is validated but not
// read: every result output has its own interval.
#pragma once

#include "KORVparse/subsurface/IRspecoutSub.h"
#include "KORVparse/tree/LinkedBlock.h"

#include <vector>

namespace KORVparse {

class IRkorvSub;

class IRoutputSub : public LinkedBlock {
public:
  explicit IRoutputSub(InputBlock* logicalParent);
  IRoutputSub(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::string getLongDescription() const override;
  std::string getExample() const override;
  // A restart_time_step of 0 is warned (OutputIntervals.h).
  int validate() override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  double output_time_step;                  // [s]
  double console_time_step;                 // [s]; 0 reports every step
  double restart_time_step;                 // [s]
  std::vector<IRspecoutSub*> specout_ptrV;  // not owned
  IRkorvSub* parent_ = nullptr;             // not owned; none on the logical block

private:
  void resetMembers();
};

}  // namespace KORVparse
