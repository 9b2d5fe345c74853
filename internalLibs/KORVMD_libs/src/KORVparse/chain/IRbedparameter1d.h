// IRbedparameter1d: the PARAMETER block of a 1D BEDLOAD block (mandatory, single): the upwind
// share of the edge fluxes, abrasion, how often the hydraulics are recomputed, and which part
// of the cross section gives the velocity of the bed-load formula.
#pragma once

#include "KORVparse/tree/InputBlock.h"

#include <string>

namespace KORVparse {

class IRbedparameter1d : public InputBlock {
public:
  explicit IRbedparameter1d(InputBlock* logicalParent);
  IRbedparameter1d(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::string getLongDescription() const override;
  std::string getExample() const override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  double upwind;
  std::string abrasion;  // "on" or "off"
  int hydroStep;         // hydraulics on step h, then every (h - 1)-th; every step for h <= 1
  std::string velocityArea;

private:
  void resetMembers();
};

}  // namespace KORVparse
