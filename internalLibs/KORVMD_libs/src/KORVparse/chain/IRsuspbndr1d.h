// IRsuspbndr1d: a BOUNDARY block of a 1D SUSPENDED_LOAD block (mandatory, repeatable;
// SUSPENDED_LOAD wants one per end): the suspended-load condition at the end `string` names,
// by `type`: an inflow series with its mixture, an outflow, a wall, or the coupled forms of
// inflow and outflow, which offer an interface named `name`.
#pragma once

#include "KORVparse/tree/InputBlock.h"

#include "KORVcore/StandardSerie.h"

#include <string>

namespace KORVparse {

class IRsuspbndr1d : public InputBlock {
public:
  explicit IRsuspbndr1d(InputBlock* logicalParent);
  IRsuspbndr1d(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::string getLongDescription() const override;
  std::string getExample() const override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  std::string type;
  std::string string;  // "upstream" or "downstream"
  std::string file;
  std::string mixture;
  Korvella::SerieTable series;  // (time, volume concentration)
  std::string name;

private:
  void resetMembers();
};

}  // namespace KORVparse
