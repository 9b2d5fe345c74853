// IRbedinnerbndr2d: an INNER_BOUNDARY block of a 2D BEDLOAD block (optional, repeatable): bed
// load passing inside the mesh from the STRINGDEF string string_name1 (outflow, upstream) to
// string_name2 (inflow, downstream), which need as many nodes in the same order: "open" imposes
// the transport capacity at the upstream string on the downstream one; "weir" follows the
// weir level over time of file_serie.
#pragma once

#include "KORVparse/tree/InputBlock.h"

#include "KORVcore/StandardSerie.h"

#include <string>

namespace KORVparse {

class IRbedload2d;

class IRbedinnerbndr2d : public InputBlock {
public:
  explicit IRbedinnerbndr2d(InputBlock* logicalParent);
  // The actual block; its parent must be an IRbedload2d.
  IRbedinnerbndr2d(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::string getLongDescription() const override;
  std::string getExample() const override;
  // The inherited checks; without errors, then the two strings and their node counts, taken
  // from the mesh whatever the order of the blocks in the file, and that they lie on the rims of
  // a cut of the mesh, one on each side.
  int validate() override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  std::string type;
  std::string file;
  std::string mixture;  // no tag sets it
  std::string string_name1;
  std::string string_name2;
  double factor;  // no tag sets it
  Korvella::SerieTable file_serie;
  IRbedload2d* parent_ = nullptr;  // the actual BEDLOAD block; null in the definition

private:
  void resetMembers();
};

}  // namespace KORVparse
