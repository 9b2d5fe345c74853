// LateralSourceWeir: a side weir on one element: Poleni outflow over its crest,
// Q = 2/3 poleni length sqrt(2g) H^1.5 with H the new level above the crest, with the momentum
// momentum_factor Q Qnum / A_f when the block's momentum_sink is "yes".
#pragma once

#include "KORVchain1d/KCLateralOutflow.h"

namespace KorvChain {

class LateralSourceWeir : public LateralOutflow {
public:
  LateralSourceWeir(double startTime, double outputInterval, const KORVparse::IRextsrc1d& block);
  void apply(Element& element, const double& dt, double& newQnum, double& newArea,
             double minWaterDepth) override;

private:
  double crestLevel_;
  double crestLength_;
  double coefficient_;
};

}  // namespace KorvChain
