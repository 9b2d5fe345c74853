// IRsect_comp1d: the SECTION_COMPUTATION block inside PARAMETER of a river chain's HYDRAULICS
// (mandatory, single): how the hydraulic values of a cross section are found, by iteration at
// every step (precision_) or from a table of water levels built at the start (min_interval_,
// max_interval_), and whether internal levees are treated ("on"). The river-chain model reads
// type_, precision_, iterations_ (always 100), min_interval_, max_interval_ and
// internal_levees_.
#pragma once

#include "KORVparse/tree/InputBlock.h"

namespace KORVparse {

class IRsect_comp1d : public InputBlock {
public:
  explicit IRsect_comp1d(InputBlock* logicalParent);
  IRsect_comp1d(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::string getLongDescription() const override;
  std::string getExample() const override;
  // The inherited checks, then: written intervals need min_interval < max_interval.
  int validate() override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  std::string type_;
  double precision_ = 0.0;
  double min_interval_ = 0.0;
  double max_interval_ = 0.0;
  int iterations_ = 100;
  std::string internal_levees_;
};

}  // namespace KORVparse
