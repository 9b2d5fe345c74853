// Initial: the saturation and pressure head of every lattice node before the first step, from
// the INITIAL block: a constant saturation ("theta"), a constant pressure head ("pressure"), a
// hydrostatic head below a water level measured from the lattice's bottom plane
// ("hydrostatic"), or the placeholder of a hotstart ("continue"), whose distributions then come
// from the restart file. Every node must carry a retention curve.
#pragma once

#include "KORVsub/KSLattice.h"

namespace KORVparse {
class IRicSub;
}

namespace KORVsub {

struct Array3D;
class FlowVariables;

class Initial {
public:
  // Fills the flow variables' theta and pressure head. An unknown type, or a head whose
  // saturation is not positive at an active node, is an input error.
  Initial(const Lattice3DQ15& lattice, const KORVparse::IRicSub& block, FlowVariables& flow);

private:
  void setTheta(double theta, FlowVariables& flow) const;
  // The pressure head of node (i, j, k) is head(k).
  template <typename Head>
  void setPressure(Head head, FlowVariables& flow) const;

  const Lattice3DQ15& lattice_;
  double outsideTheta_ = -100.0;  // saturation of inactive nodes with a saturation given
  double outsideValue_ = 0.0;     // saturation of inactive nodes with a head given
};

}  // namespace KORVsub
