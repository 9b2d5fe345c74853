// IRhydr1d: the HYDRAULICS block of a KORVCHAIN_1D region (mandatory, single): boundaries, inner
// structures, sources and initial conditions of the 1D model.
#pragma once

#include "KORVparse/InputBlock.h"

namespace KORVparse {

class IRcalc1d;

class IRhydr1d : public InputBlock {
public:
  explicit IRhydr1d(InputBlock* logicalParent);
  // The actual block; its parent must be a IRcalc1d.
  IRhydr1d(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  IRcalc1d* parent_ = nullptr;  // none in the logical block
};

}  // namespace KORVparse
