// IRcouplings: the COUPLINGS block inside DOMAIN (optional, single, no tags): the coupling
// parameters (PARAMETER, coupling_param_ptr, null without one), the COUPLING blocks
// (coupling_ptrV) and the COUPLING_LATERAL blocks (couplingLateral_ptrV), each in file order.
// The Domain creates one coupling per COUPLING and COUPLING_LATERAL block.
#pragma once

#include "KORVparse/couplings/IRcoupling.h"
#include "KORVparse/couplings/IRcouplingLateral.h"
#include "KORVparse/couplings/IRcouplingparam.h"
#include "KORVparse/tree/LinkedBlock.h"

#include <vector>

namespace KORVparse {

class IRdomain;

class IRcouplings : public LinkedBlock {
public:
  explicit IRcouplings(InputBlock* logicalParent);
  IRcouplings(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::string getLongDescription() const override;
  std::string getExample() const override;
  // The inherited checks, then: a lateral coupling with a max_time_level above 1 is warned
  // about (its regions should exchange their data every step).
  int validate() override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  std::vector<IRcoupling*> coupling_ptrV;  // the links do not own
  std::vector<IRcouplingLateral*> couplingLateral_ptrV;
  IRcouplingparam* coupling_param_ptr = nullptr;
  IRdomain* parent_ = nullptr;  // the actual DOMAIN block; null in the definition

private:
  void linkSubBlocks();
};

// The warning of a lateral coupling whose regions exchange their data less often than every step.
std::string lateralTimeLevelText(int maxTimeLevel);

}  // namespace KORVparse
