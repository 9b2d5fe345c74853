// The single-precision programs instantiate every boundary-side body with float; on a
// well-scaled edge the float boundary flux and series value agree with double to 1e-5 relative.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "KernelTestSupport.h"
#include "kernels/data/CellModification.h"
#include "kernels/data/EdgeModification.h"
#include "kernels/data/Interpolation.h"
#include "kernels/hydraulics/Boundary.h"
#include "kernels/hydraulics/Source.h"
#include "kernels/topology/NodeStringHydStates.h"
#include "kernels/tsunami/Reset.h"

namespace kernels::test {
namespace {

// Both precisions report in double, because widening a float is exact and so the comparison adds
// no rounding of its own.
struct Results {
  std::array<double, 5> outflow, inflow;
  double seriesValue;
};

// Runs the same edge and series in the chosen precision; the literals are converted to Real first,
// so the float run also carries the rounding of inputs such as 0.6 and 2.1.
template <typename Real>
Results runKernels() {
  // The kernels take no parameter argument, so this object has to exist before the first call;
  // being local, the double and float sets never overlap.
  HydraulicParameters<Real> parameters;
  // Unit length, 0.36 + 0.64 = 1; the discharge (0.9, 1.2) below is 1.5 times this vector, so the
  // flow has no component across it.
  const Real n[2] = {Real(0.6), Real(0.8)};
  const Real cell[3] = {Real(2.1), Real(0.9), Real(1.2)};
  // The level equals the bottom of 0.4, which makes the depth exactly zero in either precision.
  const Real dry[3] = {Real(0.4), Real(0), Real(0)};
  const Real bottom = Real(0.4), chezy = Real(60), size[2] = {Real(3), Real(3)};
  std::array<Real, model::BoundaryRecordSize> d{};
  d[0] = Real(2e-3), d[1] = Real(2e-3), d[2] = Real(1.5);
  Real outflow[5], inflow[5];
  const int uniformOut[3] = {104, 1, 0}, uniformIn[3] = {100, -1, 0};
  // The same cell stands on both sides of the edge, so the result does not depend on which side
  // the kernel reads.
  kernel_HYDRAULICS_Boundary(uniformOut, d.data(), n, cell, cell, &bottom, &bottom, &chezy, &chezy, size, outflow);
  kernel_HYDRAULICS_Boundary(uniformIn, d.data(), n, dry, dry, &bottom, &bottom, &chezy, &chezy, size, inflow);

  // Only the first six entries hold (position, value) pairs, and the call below passes 6, the
  // count of numbers and not of pairs.
  std::vector<Real> series(model::SeriesCapacity, noValue<Real>());
  const Real points[6] = {Real(0), Real(1.5), Real(3600), Real(4.5), Real(7200), Real(2)};
  std::copy(points, points + 6, series.begin());
  // Lies between the points at 0 and 3600; linearly, 1.5 + 3 * 1234.5 / 3600 = 2.52875.
  const Real x = Real(1234.5);

  Results r;
  for (int i = 0; i < 5; ++i) r.outflow[i] = outflow[i], r.inflow[i] = inflow[i];
  r.seriesValue = interpolateSeries(series.data(), 6, &x);
  return r;
}

TEST(SinglePrecisionBoundaryTest, FloatAndDoubleAgreeToOneInHundredThousand) {
  const Results d = runKernels<double>();
  const Results f = runKernels<float>();
  for (int i = 0; i < 5; ++i) {
    // Every component is measured against component 1 of the double flux, since a component that
    // is zero would otherwise get a zero tolerance.
    EXPECT_NEAR(f.outflow[i], d.outflow[i], 1e-5 * std::fabs(d.outflow[1])) << i;
    EXPECT_NEAR(f.inflow[i], d.inflow[i], 1e-5 * std::fabs(d.inflow[1])) << i;
  }
  EXPECT_NEAR(f.seriesValue, d.seriesValue, 1e-5 * d.seriesValue);
}

}  // namespace
}  // namespace kernels::test

namespace kernels {
// Explicit instantiation compiles each body with float even where no test calls it; the parameter
// lists must match the templates, so a changed kernel signature has to be repeated here.
template float interpolateSeries<float>(const float*, int, const float*);
template void kernel_DATA_EdgeInterpolation<float>(const float*, const int*, const int*,
                                                   const float*, const float*, float*);
template void kernel_DATA_CellInterpolation<float>(const float*, const int*, const int*,
                                                   const float*, float*);
template void kernel_DATA_EdgeModification<float>(const int*, const float*, const float*,
                                                  const float*, const float*, const int*,
                                                  const int*, const float*, const float*,
                                                  const float*, float*, float*);
template void kernel_DATA_CellModification<float>(const int*, const float*, const float*, float*);
template void kernel_HYDRAULICS_Boundary<float>(const int*, const float*, const float*,
                                                const float*, const float*, const float*,
                                                const float*, const float*, const float*,
                                                const float*, float*);
template void kernel_HYDRAULICS_Source<float>(const float*, const float*, const int*,
                                              const float*, float*, int*, int*);
template void kernel_TOPOLOGY_NodeStringHydStates<float>(const int*, const int*,
                                                         const float* const*, const float* const*,
                                                         const float* const*, const float* const*,
                                                         const float* const*, float*);
template void kernel_TSUNAMI_Reset<float>(const float*, const int*, const float*, const float*,
                                          const float*, const float*, const float*, float*, float*);
}  // namespace kernels
