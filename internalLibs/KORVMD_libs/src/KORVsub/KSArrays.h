// Array3D and Array4D: the flat node arrays of the subsurface lattice. The solver's per-step
// loops work on them with index arithmetic; k is the fastest index, and in an Array4D the
// direction is the slowest, so that each direction is one contiguous block of the lattice.
#pragma once

#include <cstddef>
#include <vector>

namespace KORVsub {

// One double per node; (i, j, k) lies at (i * sJ + j) * sK + k.
struct Array3D {
  Array3D(unsigned sizeI, unsigned sizeJ, unsigned sizeK, double value = 0.0)
      : sI(sizeI),
        sJ(sizeJ),
        sK(sizeK),
        data(static_cast<std::size_t>(sizeI) * sizeJ * sizeK, value) {}

  std::size_t index(unsigned i, unsigned j, unsigned k) const {
    return (static_cast<std::size_t>(i) * sJ + j) * sK + k;
  }
  double& operator()(unsigned i, unsigned j, unsigned k) { return data[index(i, j, k)]; }
  double operator()(unsigned i, unsigned j, unsigned k) const { return data[index(i, j, k)]; }

  unsigned sI, sJ, sK;
  std::vector<double> data;
};

// One double per direction and node; (d, i, j, k) lies at ((d * sI + i) * sJ + j) * sK + k.
struct Array4D {
  Array4D(unsigned directions, unsigned sizeI, unsigned sizeJ, unsigned sizeK)
      : sD(directions),
        sI(sizeI),
        sJ(sizeJ),
        sK(sizeK),
        data(static_cast<std::size_t>(directions) * sizeI * sizeJ * sizeK, 0.0) {}

  std::size_t index(unsigned d, unsigned i, unsigned j, unsigned k) const {
    return ((static_cast<std::size_t>(d) * sI + i) * sJ + j) * sK + k;
  }
  double& operator()(unsigned d, unsigned i, unsigned j, unsigned k) {
    return data[index(d, i, j, k)];
  }
  double operator()(unsigned d, unsigned i, unsigned j, unsigned k) const {
    return data[index(d, i, j, k)];
  }

  unsigned sD, sI, sJ, sK;
  std::vector<double> data;
};

}  // namespace KORVsub
