// The same kernel bodies in float and double agree to 1e-5 relative on well-scaled states
// (edge fluxes with a bed step, friction, time step).
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "KernelTestSupport.h"
#include "kernels/hydraulics/Curvature.h"
#include "kernels/hydraulics/ExplicitUpdate.h"
#include "kernels/hydraulics/FloodTracking.h"
#include "kernels/hydraulics/Friction.h"
#include "kernels/hydraulics/Initialisation.h"
#include "kernels/hydraulics/InternalFluxes.h"
#include "kernels/hydraulics/LimitVelocity.h"
#include "kernels/hydraulics/OutflowLimit.h"
#include "kernels/hydraulics/TimeStep.h"
#include "kernels/hydraulics/WallFluxes.h"

namespace kernels::test {
namespace {

// Held in double for both precisions. Widening a float is exact, so storing the results here adds
// no error to the comparison.
struct Results {
  std::array<double, 5> flux;
  std::array<double, 3> friction;
  double timeStep;
};

template <typename Real>
Results runKernels() {
  // Built before the kernel calls and alive until the function returns, though nothing below names
  // it again.
  HydraulicParameters<Real> parameters;
  const Real n[2] = {Real(0.6), Real(0.8)};
  // States are surface level and the two discharges, so with the beds below the depths are 2.1 -
  // 0.4 = 1.7 and 1.7 - 0.9 = 0.8. Both sides are well wet, which fits the wet flag of 1 passed
  // for each.
  const Real stateL[3] = {Real(2.1), Real(1.3), Real(-0.4)};
  const Real stateR[3] = {Real(1.7), Real(-0.2), Real(0.9)};
  const Real bottomL = Real(0.4), bottomR = Real(0.9);
  const int wet = 1;
  const Real size[2] = {Real(3.0), Real(2.5)};
  // Passed by address and read back as the time step, so it needs a start value; huge leaves room
  // for any lower limit of the edge.
  Real limit = Thresholds<Real>::huge;
  Real flux[5];
  internalEdgeFlux(n, wet, wet, stateL, stateR, bottomL, bottomR, flux, size, &limit);

  // A copy, because the friction kernel changes the state in place while stateL is const.
  Real frictionState[3] = {stateL[0], stateL[1], stateL[2]};
  const int off = 0;
  const Real dt = Real(0.5), manning = Real(0.035);
  Real chezyCoe = 0, chezySus = 0;
  // The null pointer is cast because the template argument is deduced here, and a bare nullptr
  // would make that deduction fail. The two Chezy values are passed by address but not compared.
  kernel_HYDRAULICS_Friction(&off, &dt, &bottomL, &manning, static_cast<const Real*>(nullptr),
                             &chezyCoe, &chezySus, frictionState);

  Results r;
  for (int i = 0; i < 5; ++i) r.flux[i] = flux[i];
  for (int i = 0; i < 3; ++i) r.friction[i] = frictionState[i];
  r.timeStep = limit;
  return r;
}

TEST(PrecisionAgreementTest, FloatAndDoubleAgreeToOneInHundredThousand) {
  const Results d = runKernels<double>();
  const Results f = runKernels<float>();
  // All five components share the largest double magnitude as their scale. A small component can
  // be the difference of larger terms, and its rounding error then follows those terms rather than
  // its own size.
  double fluxScale = 0;
  for (double v : d.flux) fluxScale = std::max(fluxScale, std::fabs(v));
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(f.flux[i], d.flux[i], 1e-5 * fluxScale) << i;
  // Here each component is held to its own magnitude, so a double result of exactly 0 would demand
  // an exact match. The tolerance of 1e-5 is about 84 times the float epsilon of 1.2e-7, which has
  // to cover the rounded inputs as well.
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(f.friction[i], d.friction[i], 1e-5 * std::fabs(d.friction[i])) << i;
  EXPECT_NEAR(f.timeStep, d.timeStep, 1e-5 * d.timeStep);
}

}  // namespace
}  // namespace kernels::test

// The single-precision programs instantiate every body with float.
namespace kernels {
// An explicit instantiation compiles the whole body although nothing here calls it, so code that
// does not build with float stops the build. Each parameter list must match its template exactly
// and has to change along with it. The edge flux and friction kernels are not listed because
// runKernels<float>() already instantiates them.
template void kernel_HYDRAULICS_InitializeCellFeatures<float>(const float*, const float*, int*);
template void kernel_HYDRAULICS_InitializeFriction<float>(const int*, const float*, const float*,
                                                          const float*, float*, float*, float*);
template void kernel_HYDRAULICS_InitializeFloodTracking<float>(const float*, const float*,
                                                               const float*, const int*,
                                                               const float*, float*);
template void kernel_HYDRAULICS_FloodTracking<float>(const float*, const float*, const float*,
                                                     const int*, const float*, float*);
template void kernel_HYDRAULICS_WallFluxes<float>(const float*, const float*, const float*, float*,
                                                  const float*, const int*, float*);
template void kernel_HYDRAULICS_CellValues<float>(const float*, const float*, const int*, float*);
template void kernel_HYDRAULICS_OutflowFactor<float>(const float*, const float*, const float* const*, const int*,
                                                     const float*, const float*, const float* const*, float*,
                                                     float*, float*);
template void kernel_HYDRAULICS_ScaleOutflow<float>(const float*, const float*, const float*, const float*,
                                                    const float*, const float*, const int*, const int*, float*);
template void kernel_HYDRAULICS_LimitVelocity<float>(const float*, float*);
template void kernel_HYDRAULICS_CalcCurvature<float>(const float* const*, const int*,
                                                     const float* const*, const float* const*,
                                                     const float*, const float*,
                                                     const float* const*, const float* const*,
                                                     float*);
// The second parameter, the time step, goes by value, so it is a plain float among the pointers.
template void updateCellHydraulics<float>(const int*, float, const float*, const float* const*,
                                          const float* const*, const int*, float*, const float*,
                                          int*, int*);
// Unlike the kernels above, this one hands back a float as its return value and takes a bool by
// reference, so both types are part of the signature to match.
template float lowerHydraulicTimeStep<float>(float, bool&, float, float);
}  // namespace kernels
