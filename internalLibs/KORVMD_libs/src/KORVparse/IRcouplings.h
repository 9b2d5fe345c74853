// IRcouplings: the COUPLINGS block inside DOMAIN (optional, single): the couplings between the
// regions (COUPLING, COUPLING_LATERAL) and their common PARAMETER block.
#pragma once

#include "KORVparse/IRcoupling.h"
#include "KORVparse/IRcouplingLateral.h"
#include "KORVparse/IRcouplingparam.h"
#include "KORVparse/LinkedBlock.h"

namespace KORVparse {

class IRcouplings : public LinkedBlock {
public:
  explicit IRcouplings(InputBlock* logicalParent);
  IRcouplings(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  IRcouplingparam* coupling_param_ptr = nullptr;
  std::vector<IRcoupling*> coupling_ptrV;                // input order
  std::vector<IRcouplingLateral*> couplingLateral_ptrV;  // input order

private:
  void linkSubBlocks();
};

}  // namespace KORVparse
