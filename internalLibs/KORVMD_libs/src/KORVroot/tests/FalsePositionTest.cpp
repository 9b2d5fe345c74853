// The guarded false-position search of a normal-flow level: converged roots against closed
// forms, the tolerance that skips the search, and the guards that keep the last iterate.
#include "KORVroot/FalsePosition.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace Korvella {
namespace {

// Normal flow in a wide rectangular channel of width 10 m, bed 100 m, Strickler 30, slope
// 1e-3: K(z) = 30 b h^(5/3), so the normal depth of Q is (Q / (30 b sqrt(S)))^(3/5).
double wideChannelResidual(double q, double z) {
  const double h = std::max(z - 100.0, 0.0);
  return q - 30.0 * 10.0 * std::pow(h, 5.0 / 3.0) * std::sqrt(1e-3);
}

struct Case {
  const char* name;
  std::function<double(double)> f;
  double lo, hi, tolerance;
  int maxIterations;
  double root;       // expected
  double within;     // |root - expected| bound
  bool converged;
  bool degenerate;
};

TEST(FalsePosition, RootsGuardsAndTheLastIterate) {
  const double depthOf20 = std::pow(20.0 / (300.0 * std::sqrt(1e-3)), 0.6);
  const Case cases[] = {
      {"normal depth of 20 m3/s (closed form), 1e-6 m3/s", [](double z) { return wideChannelResidual(20.0, z); },
       100.0, 110.0, 1e-6, 5000, 100.0 + depthOf20, 1e-6, true, false},
      {"a straight line is found in one pass", [](double z) { return 3.0 - z; }, 0.0, 10.0, 1e-12, 1, 3.0, 1e-12,
       true, false},
      {"a tolerance of 100 or more returns the bracket's low end", [](double z) { return 3.0 - z; }, 0.0, 10.0,
       100.0, 10, 0.0, 0.0, true, false},
      {"equal residuals at both ends stop without dividing by zero", [](double) { return 5.0; }, 0.0, 10.0, 1e-6,
       10, 0.0, 0.0, false, true},
      {"without convergence the last iterate stands, inside the bracket",
       [](double z) { return wideChannelResidual(20.0, z); }, 100.0, 110.0, 1e-12, 3, 100.0 + depthOf20, 0.5,
       false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FalsePositionResult result = falsePosition(c.f, c.lo, c.hi, c.tolerance, c.maxIterations);
    EXPECT_NEAR(result.root, c.root, c.within);
    EXPECT_EQ(result.converged, c.converged);
    EXPECT_EQ(result.degenerate, c.degenerate);
    EXPECT_TRUE(std::isfinite(result.root));
    EXPECT_LE(result.passes, c.maxIterations);
  }
}

}  // namespace
}  // namespace Korvella
