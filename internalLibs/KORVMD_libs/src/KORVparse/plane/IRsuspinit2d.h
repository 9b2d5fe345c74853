// IRsuspinit2d: the INITIAL block of a 2D SUSPENDED_LOAD block (mandatory, single): the
// suspended concentrations at the start: "clear_water" (all zero), "index_table" (per material
// index a concentration and the mixture that splits it into grain classes) or "continue" (from
// the results file `file` at restart_solution_time; validate settles a negative time to the
// largest stored one).
#pragma once

#include "KORVparse/tree/InputBlock.h"

#include <string>
#include <vector>

namespace KORVparse {

class IRsuspinit2d : public InputBlock {
public:
  explicit IRsuspinit2d(InputBlock* logicalParent);
  IRsuspinit2d(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::string getLongDescription() const override;
  std::string getExample() const override;
  // The inherited checks; without errors, then the index-table lists or the restart file.
  int validate() override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  std::string file;
  double restart_solution_time;
  std::string type;
  std::vector<double> concentration;
  std::vector<int> index;
  std::vector<std::string> mixture;

private:
  void resetMembers();
};

}  // namespace KORVparse
