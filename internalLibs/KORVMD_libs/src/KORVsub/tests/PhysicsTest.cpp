// The lattice-Boltzmann solution against solutions known without it: a closed saturated box at
// rest stays hydrostatic and conserves its water, a draining one around an inactive block keeps
// it, a saturated column between two pressure heads carries Darcy's flux in every column beside
// closed or zero-gradient sides, and infiltration into a dry van Genuchten soil follows a fine-grid
// finite-volume solution of the same Richards equation.
#include "SubsurfaceSupport.h"

#include "KORVroot/RetentionCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <vector>

namespace KORVsub {
namespace {

using test::Region;
using test::RegionModel;
using test::sandyLoam;
using test::stepForTau;

// Steps from time 0; the action runs after every step.
template <typename Action>
void run(LatticeModel& model, int steps, Action after) {
  double time = model.start(-1.0);
  for (int n = 0; n < steps; ++n) {
    model.step(time);
    time += model.getTimeStep();
    after(n);
  }
}

class Physics : public test::InTestFolder {};

// Hydrostatic box: 10 x 4 x 20 cells of 0.1 m, the water table 0.5 m above the top, closed
// faces. Total theta stays within 1e-12 (relative) at every step; after five diffusion times
// L^2 / D the head is W - z within 1e-6 m and the flux below 1e-6 kf.
TEST_F(Physics, AClosedSaturatedBoxStaysHydrostatic) {
  Region box;
  box.cells[0] = 10;
  box.cells[1] = 4;
  box.cells[2] = 20;
  box.cellSize = 0.1;
  box.kf = 1e-4;
  box.timeStep = stepForTau(1.0, box.kf, box.cellSize);
  box.retention = sandyLoam;
  const double level = 2.5;
  box.initial = "type = hydrostatic\nvalue = 2.5\n";
  RegionModel region(box);
  LatticeModel& model = region.model();
  const Lattice3DQ15& lattice = model.getLattice();
  const double initial = test::totalTheta(model);
  const double diffusionTime = 20.0 * 20.0 / ((1.0 - 0.5) / 3.0);  // steps
  double worstMass = 0.0;
  run(model, static_cast<int>(5 * diffusionTime), [&](int) {
    worstMass = std::max(worstMass, std::abs(test::totalTheta(model) / initial - 1.0));
  });
  EXPECT_LT(worstMass, 1e-12);
  const FlowVariables& flow = model.getFlowVariables();
  double worstHead = 0.0, worstFlux = 0.0;
  for (unsigned i = 1; i < 10; ++i)
    for (unsigned j = 1; j < 4; ++j)
      for (unsigned k = 1; k < 20; ++k) {
        ASSERT_TRUE(lattice.isComputed(i, j, k));
        worstHead = std::max(worstHead, std::abs(flow.pressureHead_(i, j, k) - (level - k * 0.1)));
        double x, y, z;
        flow.computeVelocity(i, j, k, x, y, z);
        worstFlux = std::max(worstFlux, std::sqrt(x * x + y * y + z * z));
      }
  EXPECT_LT(worstHead, 1e-6);
  EXPECT_LT(worstFlux, 1e-6 * box.kf);
}

// Saturated column of 8 x 8 x 20 cells of 0.1 m between the pressure heads 1.0 m at the bottom
// and 0.2 m at the top, its side faces closed or of zero gradient: the steady flux is Darcy's
// -kf (dpsi/dz + 1) of the computed head within 1 % in every column, those beside the faces and
// in the corners too, and its size kf (dpsi / L + 1) within 1 % for a length L between 19 and
// 20 cells. Neither kind of side takes water in or gives it out: every layer carries the same
// discharge (1e-9, relative), and zero gradients give the closed column's state (1e-9).
TEST_F(Physics, ASaturatedColumnCarriesDarcysFlux) {
  write("bottom.txt", "0 1.0\n1e30 1.0\n");
  write("top.txt", "0 0.2\n1e30 0.2\n");
  const double h = 0.1;
  const double kf = 1e-4;
  std::vector<std::vector<double>> columns;  // the flux of every node, per kind of side
  for (const char* sides : {"", "zero_gradient"}) {
    Region column;
    column.cells[0] = column.cells[1] = 8;
    column.cells[2] = 20;
    column.cellSize = h;
    column.kf = kf;
    column.timeStep = stepForTau(1.0, column.kf, column.cellSize);
    column.retention = sandyLoam;
    column.initial = "type = hydrostatic\nvalue = 1.0\n";
    const std::string face = "from_to1 = ( 0 0.8 )\nfrom_to2 = ( 0 0.8 )\n";
    column.boundaries =
        test::boundary("type = pressure\nface = south\n" + face + "file = bottom.txt\n") +
        test::boundary("type = pressure\nface = north\n" + face + "file = top.txt\n");
    if (*sides != '\0')
      for (const char* side : {"west", "east", "front", "back"}) {
        const bool alongX = side[0] == 'f' || side[0] == 'b';
        column.boundaries += test::boundary(
            std::string("type = ") + sides + "\nface = " + side + "\nfrom_to1 = ( 0 " +
            (alongX ? "0.8" : "2") + " )\nfrom_to2 = ( 0 " + (alongX ? "2" : "0.8") + " )\n");
      }
    RegionModel region(column);
    LatticeModel& model = region.model();
    const double diffusionTime = 20.0 * 20.0 / ((1.0 - 0.5) / 3.0);
    run(model, static_cast<int>(5 * diffusionTime), [](int) {});

    const FlowVariables& flow = model.getFlowVariables();
    std::vector<double>& fluxes = columns.emplace_back();
    std::vector<double> discharge(20, 0.0);
    for (unsigned i = 1; i <= 7; ++i)
      for (unsigned j = 1; j <= 7; ++j)
        for (unsigned k = 1; k <= 19; ++k) {
          double x, y, z;
          flow.computeVelocity(i, j, k, x, y, z);
          fluxes.push_back(z);
          discharge[k] += z;
          if (k < 2 || k > 18) continue;
          const double gradient =
              (flow.pressureHead_(i, j, k + 1) - flow.pressureHead_(i, j, k - 1)) / (2 * h);
          const double darcy = -kf * (gradient + 1.0);
          EXPECT_NEAR(z, darcy, 0.01 * std::abs(darcy)) << sides << " " << i << " " << j << " " << k;
        }
    for (unsigned k = 2; k <= 19; ++k)
      EXPECT_NEAR(discharge[k], discharge[1], 1e-9 * std::abs(discharge[1])) << sides << " " << k;
    const double difference = 0.2 - 1.0;
    const double shortest = kf * (difference / (19 * h) + 1.0);
    const double longest = kf * (difference / (20 * h) + 1.0);
    for (unsigned corner : {1u, 4u}) {
      double x, y, z;
      flow.computeVelocity(corner, corner, 10, x, y, z);
      EXPECT_GE(std::abs(z), 0.99 * std::min(std::abs(shortest), std::abs(longest))) << sides;
      EXPECT_LE(std::abs(z), 1.01 * std::max(std::abs(shortest), std::abs(longest))) << sides;
    }
  }
  for (std::size_t n = 0; n < columns[0].size(); ++n)
    EXPECT_NEAR(columns[1][n], columns[0][n], 1e-9 * kf) << n;
}

// A closed box of 4 x 5 x 10 cells of 0.1 m, its soil at saturation 0.5 draining under
// gravity around an inactive block in a corner: total theta stays within 1e-12 (relative) at
// every step, while the soil at the top dries by more than 0.02.
TEST_F(Physics, AClosedBoxKeepsItsWaterWhileItDrainsAroundABlock) {
  Region box;
  box.cells[0] = 4;
  box.cells[1] = 5;
  box.cells[2] = 10;
  box.cellSize = 0.1;
  box.timeStep = stepForTau(1.3, box.kf, box.cellSize);
  box.retention = sandyLoam;
  box.zones =
      "ZONE {\nname = block\ntype = block\ninactive = yes\nymin = -1\nymax = 0.25\n"
      "x_values = ( -1 0.15 0.15 -1 -1 )\nz_values = ( -1 -1 0.55 0.55 -1 )\n}\n";
  RegionModel region(box);
  LatticeModel& model = region.model();
  const double initial = test::totalTheta(model);
  double worst = 0.0;
  run(model, 3000, [&](int) {
    worst = std::max(worst, std::abs(test::totalTheta(model) / initial - 1.0));
  });
  EXPECT_LT(worst, 1e-12);
  EXPECT_LT(model.getFlowVariables().theta_(3, 4, 9), 0.48);
}

// The soil of Celia et al. (1990): van Genuchten alpha 3.35 1/m, n 2, theta_s 0.368, theta_r
// 0.102, kf 9.22e-5 m/s; initial head -10 m, -0.75 m held at the top.
struct CeliaSoil {
  double alpha = 3.35, n = 2.0, hs = -0.001;
  double thetaS = 0.368, thetaR = 0.102, kf = 9.22e-5;
  double initialHead = -10.0, topHead = -0.75;
};

// The same Richards equation in one dimension by finite volumes on a fine grid: cells of
// length dz from the bottom to the top face, where the head is held; free drainage at the
// bottom; implicit in time, the mixed form linearised by the modified Picard iteration (Celia
// et al. 1990), so that the water balance holds in every step.
class FiniteVolumeColumn {
public:
  FiniteVolumeColumn(const CeliaSoil& soil, double length, int cells)
      : soil_(soil),
        curve_(soil.hs, soil.alpha, soil.n),
        dz_(length / cells),
        head_(cells, soil.initialHead) {}

  void advance(double duration, double dt) {
    for (double t = 0.0; t < duration - 1e-9; t += dt) step(dt);
  }

  // Depth below the top face at which the saturation falls below s.
  double frontDepth(double s) const {
    const int cells = static_cast<int>(head_.size());
    for (int i = cells - 1; i > 0; --i) {
      const double upper = saturation(head_[i]), lower = saturation(head_[i - 1]);
      if (upper >= s && lower < s) {
        const double z = (i - 1 + 0.5) * dz_ + dz_ * (s - lower) / (upper - lower);
        return cells * dz_ - z;
      }
    }
    return 0.0;
  }

private:
  double saturation(double head) const { return curve_.getSaturation(head); }
  double conductivity(double head) const {
    return soil_.kf * curve_.getRelativeConductivity(saturation(head));
  }

  void step(double dt) {
    const int cells = static_cast<int>(head_.size());
    const std::vector<double> old = head_;
    const double range = soil_.thetaS - soil_.thetaR;
    std::vector<double> lower(cells), diagonal(cells), upper(cells), right(cells);
    for (int iteration = 0; iteration < 50; ++iteration) {
      for (int i = 0; i < cells; ++i) {
        const double s = saturation(head_[i]);
        const double capacity = range / curve_.getPressureHeadDerivative(s);
        const double k = conductivity(head_[i]);
        // Faces below and above: free drainage at the bottom, the held head half a cell above
        // the top cell.
        const double below = i > 0 ? 0.5 * (k + conductivity(head_[i - 1])) : 0.0;
        const double above = i + 1 < cells ? 0.5 * (k + conductivity(head_[i + 1]))
                                           : 0.5 * (k + conductivity(soil_.topHead));
        const double spacingAbove = i + 1 < cells ? dz_ : 0.5 * dz_;
        lower[i] = i > 0 ? -below / (dz_ * dz_) : 0.0;
        upper[i] = i + 1 < cells ? -above / (spacingAbove * dz_) : 0.0;
        diagonal[i] = capacity / dt + below / (dz_ * dz_) * (i > 0) + above / (spacingAbove * dz_);
        right[i] = capacity / dt * head_[i] - range * (s - saturation(old[i])) / dt +
                   (above - (i > 0 ? below : k)) / dz_;
        if (i + 1 == cells) right[i] += above / (spacingAbove * dz_) * soil_.topHead;
      }
      const std::vector<double> next = solveTridiagonal(lower, diagonal, upper, right);
      double change = 0.0;
      for (int i = 0; i < cells; ++i) change = std::max(change, std::abs(next[i] - head_[i]));
      head_ = next;
      if (change < 1e-9) break;
    }
  }

  static std::vector<double> solveTridiagonal(std::vector<double> a, std::vector<double> b,
                                              std::vector<double> c, std::vector<double> d) {
    const std::size_t n = b.size();
    for (std::size_t i = 1; i < n; ++i) {
      const double m = a[i] / b[i - 1];
      b[i] -= m * c[i - 1];
      d[i] -= m * d[i - 1];
    }
    std::vector<double> x(n);
    x[n - 1] = d[n - 1] / b[n - 1];
    for (std::size_t i = n - 1; i-- > 0;) x[i] = (d[i] - c[i] * x[i + 1]) / b[i];
    return x;
  }

  CeliaSoil soil_;
  Korvella::RetentionCurveVanGenuchten curve_;
  double dz_;
  std::vector<double> head_;
};

// Infiltration into Celia's soil: a column of 4 x 4 x 30 cells of 1 cm, the head -0.75 m held
// at the top, zero gradient at the bottom and on the sides (a laterally uniform soil). The
// wetting front (the saturation halfway between the initial and the top one) lies within two
// cells of the finite-volume solution after 1, 2 and 3 hours. The mixed formulation carries the
// pressure head in cell sizes in its equilibrium; its cs_factor keeps w |P| near the size of S,
// and its soil starts at -2 m.
TEST_F(Physics, InfiltrationFollowsAFiniteVolumeSolution) {
  write("top.txt", "0 -0.75\n1e30 -0.75\n");
  const unsigned cells = 30;
  const double h = 0.01;
  const std::string faces = "from_to1 = ( 0 0.04 )\nfrom_to2 = ( 0 0.04 )\n";
  const std::string sides = "from_to1 = ( 0 0.3 )\nfrom_to2 = ( 0 0.04 )\n";
  const std::string ends = "from_to1 = ( 0 0.04 )\nfrom_to2 = ( 0 0.3 )\n";
  struct Case {
    const char* formulation;
    double initialHead, csFactor, timeStep;
  };
  for (const Case& c : {Case{"theta", -10.0, 3.0, 10.0}, Case{"mixed", -2.0, 5000.0, 1.5}}) {
    CeliaSoil soil;
    soil.initialHead = c.initialHead;
    const Korvella::RetentionCurveVanGenuchten curve(soil.hs, soil.alpha, soil.n);
    const double frontS =
        0.5 * (curve.getSaturation(soil.initialHead) + curve.getSaturation(soil.topHead));
    Region column;
    column.cells[0] = column.cells[1] = 4;
    column.cells[2] = cells;
    column.cellSize = h;
    column.timeStep = c.timeStep;
    column.kf = soil.kf;
    std::ostringstream parameter;
    parameter << "type = " << c.formulation << "\ncs_factor = " << c.csFactor
              << "\ntheta_s = 0.368\ntheta_r = 0.102\n";
    column.parameter = parameter.str();
    column.retention = "type = van_genuchten\nalpha = 3.35\nn = 2\nhs = -0.001\n";
    column.initial = "type = pressure\nvalue = " + std::to_string(c.initialHead) + "\n";
    for (const char* face : {"west", "east"})
      column.boundaries +=
          test::boundary(std::string("type = zero_gradient\nface = ") + face + "\n" + sides);
    for (const char* face : {"back", "front"})
      column.boundaries +=
          test::boundary(std::string("type = zero_gradient\nface = ") + face + "\n" + ends);
    column.boundaries +=
        test::boundary("type = zero_gradient\nface = south\n" + faces) +
        test::boundary("type = pressure\nface = north\n" + faces + "file = top.txt\n");
    RegionModel region(column);
    LatticeModel& model = region.model();
    // The held head acts halfway between the top soil node and the boundary node above it.
    const double top = (cells - 0.5) * h;
    FiniteVolumeColumn reference(soil, top - 0.5 * h, (cells - 1) * 5);
    double time = model.start(-1.0);
    double done = 0.0;
    for (double until : {3600.0, 7200.0, 10800.0}) {
      while (time < until - 1e-9) {
        model.step(time);
        time += model.getTimeStep();
      }
      reference.advance(until - done, 10.0);
      done = until;
      const Array3D& theta = model.getFlowVariables().theta_;
      double depth = -1.0;
      for (unsigned k = cells - 1; k > 1 && depth < 0.0; --k)
        if (theta(2, 2, k) >= frontS && theta(2, 2, k - 1) < frontS)
          depth = top - (k - 1) * h -
                  h * (frontS - theta(2, 2, k - 1)) / (theta(2, 2, k) - theta(2, 2, k - 1));
      EXPECT_NEAR(depth, reference.frontDepth(frontS), 2 * h)
          << c.formulation << " after " << until << " s";
    }
  }
}

}  // namespace
}  // namespace KORVsub

