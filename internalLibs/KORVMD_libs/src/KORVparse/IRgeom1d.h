// IRgeom1d: the GEOMETRY block of a KORVCHAIN_1D region (mandatory, single): the cross sections
// of the river chain, in the order of its cross_section_order list.
#pragma once

#include "KORVparse/InputBlock.h"

namespace KORVparse {

class IRgeom1d : public InputBlock {
public:
  explicit IRgeom1d(InputBlock* logicalParent);
  IRgeom1d(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  // The place of a cross-section name in cross_section_order, counted from 0 (exact
  // comparison); -1 when the name is absent or the list empty.
  int getCrossSectionIndex(const std::string& name) const;

  std::vector<std::string> crossSectionOrder;
};

}  // namespace KORVparse
