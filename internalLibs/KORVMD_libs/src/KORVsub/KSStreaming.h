// Streaming: the streaming and the BGK collision of the subsurface lattice. Each pass is one
// parallel loop over i (planes in chunks) over the computed interior nodes; every iteration
// writes only its own node, so no locks are needed.
#pragma once

#include "KORVsub/KSArrays.h"
#include "KORVsub/KSLattice.h"

namespace KORVsub {

class Streaming {
public:
  explicit Streaming(const Lattice3DQ15& lattice) : lattice_(lattice) {}

  // Pull streaming: buffer_d(x) = f_d(x - e_d), then f = buffer at the computed nodes.
  void stream(Array4D& distributions, Array4D& buffer) const;
  // f_d += lambda (f_d - feq_d); a positive source q adds q / c to the rest direction.
  void collide(Array4D& distributions, const Array4D& equilibrium, const Array3D& lambda,
               const Array3D& sources) const;

private:
  template <typename Action>
  void forComputedNodes(Action action) const;

  const Lattice3DQ15& lattice_;
};

}  // namespace KORVsub
