// IRcoupling: one COUPLING block inside COUPLINGS (optional, repeatable): the kind of one
// coupling between regions and, in its HYDRAULICS, BEDLOAD, SUSPENSION and SUBSURFACE
// sub-blocks, the coupling interfaces. The Domain reads `type` and the interface names; the
// coupling built from the block reads the rest.
#pragma once

#include "KORVparse/IRcouplingsub.h"
#include "KORVparse/LinkedBlock.h"

namespace KORVparse {

class IRcoupling : public LinkedBlock {
public:
  explicit IRcoupling(InputBlock* logicalParent);
  IRcoupling(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  IRcouplingsub* couplinghyd_ptr = nullptr;
  IRcouplingsub* couplingbed_ptr = nullptr;
  IRcouplingsub* couplingsusp_ptr = nullptr;
  IRcouplingsub* coupling_subsurface_ptr = nullptr;

  std::string type;      // sequential, junction, bifurcation, riemann, confluence_wse, external
  int iterExchange = 1;  // external couplings: steps of the external side per advance
  std::string check;     // "no" switches the order check of a two-way coupling off

private:
  void linkSubBlocks();
};

}  // namespace KORVparse
