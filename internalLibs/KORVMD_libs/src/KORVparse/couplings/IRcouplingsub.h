// IRcouplingsub: the quantity blocks HYDRAULICS, BEDLOAD, SUSPENSION and SUBSURFACE inside a
// COUPLING (optional, single each): the names of the coupling interfaces (boundaries or
// sources of the coupled regions) through which one quantity is exchanged. The keyword tells
// the quantity; the exchange parts of the coupling kinds read the interface names their kind
// uses.
#pragma once

#include "KORVparse/tree/InputBlock.h"

#include <string>
#include <vector>

namespace KORVparse {

class IRcouplingsub : public InputBlock {
public:
  IRcouplingsub(InputBlock* logicalParent, const std::string& keyword, bool mandatory);
  IRcouplingsub(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::string getExample() const override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  // The six upstream and downstream names, by which the Domain tells whether a boundary is a
  // coupling interface.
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
