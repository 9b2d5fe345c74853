// IRparam1d: the PARAMETER block of a river chain's HYDRAULICS (mandatory, single): the
// minimum water depth, the longer boundary elements of the time-step estimate, the Riemann
// solver and the time-integration scheme, and the SECTION_COMPUTATION block (sect_comp_ptr).
// The river-chain model reads minimum_water_depth_, stretch_boundary_elem_, riemann_solver_,
// simulation_scheme_ and sect_comp_ptr (null: the type "table").
#pragma once

#include "KORVparse/chain/IRsect_comp1d.h"
#include "KORVparse/tree/LinkedBlock.h"

namespace KORVparse {

class IRhydr1d;

class IRparam1d : public LinkedBlock {
public:
  explicit IRparam1d(InputBlock* logicalParent);
  IRparam1d(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::string getLongDescription() const override;
  std::string getExample() const override;
  // The inherited checks, and (whatever they found) the rules between SECTION_COMPUTATION and
  // the region's geometry format.
  int validate() override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  double minimum_water_depth_ = 0.0;
  bool stretch_boundary_elem_ = true;
  IRsect_comp1d* sect_comp_ptr = nullptr;  // not owned
  IRhydr1d* parent_ = nullptr;             // the actual HYDRAULICS block; null in the definition
  std::string riemann_solver_;
  std::string simulation_scheme_;

private:
  void linkSubBlocks();
};

}  // namespace KORVparse
