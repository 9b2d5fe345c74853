// IRbedload1d: the BEDLOAD block of a 1D MORPHOLOGY block (optional, single, no tags): bed-load
// transport with its PARAMETER (IRbedparameter1d) and FORMULA (IRbedloadFormula1d) blocks and
// one BOUNDARY (IRbedbndr1d) for each end of the chain.
#pragma once

#include "KORVparse/chain/IRbedbndr1d.h"
#include "KORVparse/chain/IRbedloadFormula1d.h"
#include "KORVparse/chain/IRbedparameter1d.h"
#include "KORVparse/tree/LinkedBlock.h"

#include <vector>

namespace KORVparse {

class IRmorph1d;

class IRbedload1d : public LinkedBlock {
public:
  explicit IRbedload1d(InputBlock* logicalParent);
  // The actual block; its parent must be a IRmorph1d.
  IRbedload1d(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::string getLongDescription() const override;
  std::string getExample() const override;
  // The inherited checks; then exactly two boundaries on different ends, and each end kind at
  // its end of a chain of at least two cross sections.
  int validate() override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  IRbedparameter1d* parameter_ptr = nullptr;
  IRbedloadFormula1d* formula_ptr = nullptr;
  std::vector<IRbedbndr1d*> bndr_ptrV;  // input order
  IRmorph1d* parent_ = nullptr;         // null in the definition

private:
  void linkSubBlocks();
  // Boundary kinds that act at one end only, against that end and the chain's length.
  int checkEndKinds();
};

}  // namespace KORVparse
