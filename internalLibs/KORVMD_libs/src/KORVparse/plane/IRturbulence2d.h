// IRturbulence2d: the TURBULENCE_MODEL block of a 2D HYDRAULICS block (optional, single, no
// sub-blocks). Its presence switches the viscous and turbulent momentum diffusion of the plane
// on. The 2D sub-domain gives every cell the eddy viscosity eddy_viscosity_ when
// eddy_viscosity_type_ is "constant", else the dynamic eddy viscosity amplified by
// turbulence_factor_; every edge diffuses with kinematic_viscosity_ (and the constant eddy
// viscosity); the velocity gradients of boundary cells follow boundary_gradient_
// ("zerogradient" or "zerovelocity"). type_ ("algebraic", the only model) is not read.
#pragma once

#include "KORVparse/tree/InputBlock.h"

#include <string>

namespace KORVparse {

class IRhydr2d;

class IRturbulence2d : public InputBlock {
public:
  explicit IRturbulence2d(InputBlock* logicalParent);
  // The actual block; its parent must be an IRhydr2d.
  IRturbulence2d(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::string getLongDescription() const override;
  std::string getExample() const override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  IRhydr2d* parent_ = nullptr;  // the actual HYDRAULICS block; null in the definition
  std::string type_;
  double kinematic_viscosity_;
  std::string eddy_viscosity_type_;
  double eddy_viscosity_;
  double turbulence_factor_;
  std::string boundary_gradient_;

private:
  void resetMembers();
};

}  // namespace KORVparse
