// IRvegFeedback2d: the FEEDBACK block of a VEGETATION block (mandatory, single): how the
// vegetation acts back on flow and sediment. The vegetation model hands the critical Shields
// parameters with full vegetation (theta_critic_veg_) and of the bare grain
// (theta_critic_grain_) and the Strickler coefficients of the grain (ks_grain_, also the limit
// of the transport under vegetation) and of the vegetation (ks_veg_) to every cell; a plant is
// uprooted when the bed of its cell changes by more than z_uprooting_; z_burial_ is reported.
// Plants roughen the bed: ks_veg_ may not lie above ks_grain_.
#pragma once

#include "KORVparse/tree/InputBlock.h"

namespace KORVparse {

class IRvegFeedback2d : public InputBlock {
public:
  explicit IRvegFeedback2d(InputBlock* logicalParent);
  IRvegFeedback2d(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::string getLongDescription() const override;
  std::string getExample() const override;
  // The inherited checks; without errors, then ks_veg against ks_grain.
  int validate() override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  double theta_critic_veg_ = 0.047;
  double theta_critic_grain_ = 0.047;
  double ks_veg_ = 0.0;
  double ks_grain_ = 0.0;
  double z_uprooting_ = 0.0;
  double z_burial_ = 0.0;
};

}  // namespace KORVparse
