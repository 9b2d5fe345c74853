// IRvegic2d: the INITIAL block of a VEGETATION block (mandatory, single): how the biomass of the
// cells starts. "index_table" gives the biomass B_ to the cells of the material indices in
// index_ (where vegetation grows); "continue" reads the biomass of every cell from the results
// file file_ at restart_solution_time_ and lets vegetation grow on the material indices in
// indexGrow_. validate settles a negative restart time to the largest stored one.
#pragma once

#include "KORVparse/tree/InputBlock.h"

#include <string>
#include <vector>

namespace KORVparse {

class IRvegic2d : public InputBlock {
public:
  explicit IRvegic2d(InputBlock* logicalParent);
  IRvegic2d(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::string getExample() const override;
  // The inherited checks; without errors, then for "continue" the restart file and time.
  int validate() override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  void resetMembers();

  std::string type_;
  std::string file_;
  std::vector<int> index_;
  std::vector<int> indexGrow_;
  double restart_solution_time_;
  double B_ = 0.0;
};

}  // namespace KORVparse
