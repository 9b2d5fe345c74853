// IRparamSub: the PARAMETER block of a KORVSUB region (mandatory, single): the formulation of the
// lattice-Boltzmann solution of the Richards equation ("theta" or "mixed"), the stability
// factor cs_factor (the model uses its reciprocal), the water contents theta_s and theta_r (the
// model divides every conductivity by their difference, so theta_s must exceed theta_r) and
// whether cells may be activated during a coupled run. Every tag but cs_factor has a default:
// without it the model takes the value that suits the formulation and the soil.
#pragma once

#include "KORVparse/tree/InputBlock.h"

namespace KORVparse {

class IRparamSub : public InputBlock {
public:
  explicit IRparamSub(InputBlock* logicalParent);
  IRparamSub(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::string getLongDescription() const override;
  std::string getExample() const override;
  int validate() override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  std::string type;  // "theta" or "mixed"
  double cs_factor;  // csFactorNotGiven without the tag
  static constexpr double csFactorNotGiven = 0.0;
  double theta_s;
  double theta_r;
  std::string activate_cells;  // "yes" or "no"

private:
  void resetMembers();
};

}  // namespace KORVparse
