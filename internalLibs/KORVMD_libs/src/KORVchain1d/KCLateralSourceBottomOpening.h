// LateralSourceBottomOpening: an opening in the bed of one element, as long as the element,
// opening_width wide: Q = v b l c sqrt(k h / (v^2/2g + h)) with v = Qnum / A_f, h the depth
// above the mean bottom, c the contraction and k the correction coefficient. It takes at most
// the water present and at most the momentum present (momentum_factor Q v when the block's
// momentum_sink is "yes").
#pragma once

#include "KORVchain1d/KCLateralOutflow.h"

namespace KorvChain {

class LateralSourceBottomOpening : public LateralOutflow {
public:
  LateralSourceBottomOpening(double startTime, double outputInterval,
                             const KORVparse::IRextsrc1d& block, const Element& element);
  void apply(Element& element, const double& dt, double& newQnum, double& newArea,
             double minWaterDepth) override;

private:
  double openingLength_;
  double openingWidth_;
  double contraction_;
  double correction_;
};

}  // namespace KorvChain
