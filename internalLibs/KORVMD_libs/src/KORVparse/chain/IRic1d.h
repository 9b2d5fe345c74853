// IRic1d: the INITIAL block of a river chain's HYDRAULICS (mandatory, single): the state at the
// start, "dry", "continue" (wetted area and discharge of every cross section from file, a
// restart file of an earlier run) or "backwater" (a backwater curve from the downstream
// discharge q_out and water level WSE_out). The river-chain model reads initialType_,
// initialFile_, qOut_ and wseOut_.
#pragma once

#include "KORVparse/tree/InputBlock.h"

namespace KORVparse {

class IRic1d : public InputBlock {
public:
  explicit IRic1d(InputBlock* logicalParent);
  IRic1d(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::string getLongDescription() const override;
  std::string getExample() const override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  std::string initialType_;
  std::string initialFile_;
  double qOut_;
  double wseOut_;

private:
  void resetMembers();
};

}  // namespace KORVparse
