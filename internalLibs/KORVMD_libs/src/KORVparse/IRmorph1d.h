// IRmorph1d: the MORPHOLOGY block of a KORVCHAIN_1D region (optional, single): its presence
// switches sediment transport on for the 1D sub-domain.
#pragma once

#include "KORVparse/IRbedload1d.h"
#include "KORVparse/IRbedmat1d.h"
#include "KORVparse/IRmorphparam1d.h"
#include "KORVparse/IRsuspload1d.h"
#include "KORVparse/LinkedBlock.h"

namespace KORVparse {

class IRcalc1d;

class IRmorph1d : public LinkedBlock {
public:
  explicit IRmorph1d(InputBlock* logicalParent);
  // The actual block; its parent must be a IRcalc1d.
  IRmorph1d(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  IRmorphparam1d* morphparam_ptr = nullptr;
  IRbedmat1d* bedmat_ptr = nullptr;
  IRbedload1d* bedload_ptr = nullptr;
  IRsuspload1d* susp_load_ptr = nullptr;
  IRcalc1d* parent_ = nullptr;  // none in the logical block

private:
  void linkSubBlocks();
};

}  // namespace KORVparse
