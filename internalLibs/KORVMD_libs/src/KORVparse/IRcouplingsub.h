// IRcouplingsub: the HYDRAULICS, BEDLOAD, SUSPENSION and SUBSURFACE sub-blocks of a COUPLING
// block (optional, single each): the names of the coupling interfaces through which the
// coupled regions exchange that quantity. Free texts; the couplings check them.
#pragma once

#include "KORVparse/InputBlock.h"

namespace KORVparse {

class IRcouplingsub : public InputBlock {
public:
  IRcouplingsub(const std::string& keyword, InputBlock* logicalParent);
  IRcouplingsub(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  // The six names by which the Domain asks whether a boundary is a coupling interface.
  std::vector<const std::string*> sequentialInterfaces() const;

  std::string upstream_interface;
  std::string upstream_interface1;
  std::string upstream_interface2;
  std::string downstream_interface;
  std::string downstream_interface1;
  std::string downstream_interface2;
  std::string korvella_interface;
  std::string external_interface;
};

}  // namespace KORVparse
