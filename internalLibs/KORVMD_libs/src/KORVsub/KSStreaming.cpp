/*
 * Visits the computed interior nodes of the lattice and changes their populations in two ways.
 * Streaming pulls values from neighbours through a second array, while the collision works in
 * place because it reads its own node alone.
 */
#include "KORVsub/KSStreaming.h"

#include "KORVcore/ParallelLoop.h"

namespace KORVsub {

template <typename Action>
void Streaming::forComputedNodes(Action action) const {
  const int planes = static_cast<int>(lattice_.getXSize());
  Korvella::forEachIndex(1, planes, lattice_.planesPerChunk(), [&](int i) {
    for (unsigned j = 1; j < lattice_.getYSize(); ++j)
      for (unsigned k = 1; k < lattice_.getZSize(); ++k)
        if (lattice_.isComputed(static_cast<unsigned>(i), j, k))
          action(static_cast<unsigned>(i), j, k);
  });
}

void Streaming::stream(Array4D& distributions, Array4D& buffer) const {
  forComputedNodes([&](unsigned i, unsigned j, unsigned k) {
    for (int d = 0; d < d3q15::numDirections; ++d) {
      const int* e = d3q15::unitVector[d];
      // The indices are unsigned, so a component of -1 wraps round to i + 1; nodes start at 1, so
      // i - 1 is at least 0.
      buffer(d, i, j, k) = distributions(d, i - e[0], j - e[1], k - e[2]);
    }
  });
  // Copied back in a second pass, since neighbours still pull the old values during the first.
  forComputedNodes([&](unsigned i, unsigned j, unsigned k) {
    for (int d = 0; d < d3q15::numDirections; ++d) distributions(d, i, j, k) = buffer(d, i, j, k);
  });
}

void Streaming::collide(Array4D& distributions, const Array4D& equilibrium, const Array3D& lambda,
                        const Array3D& sources) const {
  const double c = lattice_.getLatticeSpeed();
  forComputedNodes([&](unsigned i, unsigned j, unsigned k) {
    const double relaxation = lambda(i, j, k);
    for (int d = 0; d < d3q15::numDirections; ++d) {
      double& f = distributions(d, i, j, k);
      // A negative lambda pulls f towards equilibrium: f = 0.4, feq = 0.3 and lambda = -1 give
      // 0.3.
      f = f + relaxation * (f - equilibrium(d, i, j, k));
    }
    const double q = sources(i, j, k);
    if (q > 0.0) distributions(0, i, j, k) += q / c;
  });
}

}  // namespace KORVsub
