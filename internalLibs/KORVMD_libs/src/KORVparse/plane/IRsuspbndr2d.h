// IRsuspbndr2d: a BOUNDARY block of a 2D SUSPENDED_LOAD block (optional, repeatable): the
// suspended-load condition on the STRINGDEF string string_name: an inflow of the concentration
// series file_serie split by `mixture` ("suspension_discharge"), the outflow of the last cells
// ("out_down"), or a "wall", which edges without a block are anyway.
#pragma once

#include "KORVparse/tree/InputBlock.h"

#include "KORVcore/StandardSerie.h"

#include <string>

namespace KORVparse {

class IRsuspbndr2d : public InputBlock {
public:
  explicit IRsuspbndr2d(InputBlock* logicalParent);
  IRsuspbndr2d(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::string getLongDescription() const override;
  std::string getExample() const override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  std::string type;
  std::string file;
  std::string mixture;
  Korvella::SerieTable file_serie;
  std::string string_name;
  std::string name;

private:
  void resetMembers();
};

}  // namespace KORVparse
