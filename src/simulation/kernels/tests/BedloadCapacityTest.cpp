// The bed-load capacity of every formula against values worked out by hand from the formulas
// themselves (not from the common frame), the derivative with respect to q, and the direction
// of the transport vectors of a cell and the discharge they are taken at.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "MorphologyTestSupport.h"
#include "kernels/morphology/BedloadTransport.h"

namespace kernels::test {
namespace {

using model::ParameterID;

// A cell 1.2 m deep with q = 1.5 m2/s and c_f = 0.004.
constexpr double depth = 1.2, q = 1.5, cf = 0.004;
constexpr double u = q / depth;
const double g = gravity, s1 = relativeDensity;

double shields(double d) { return cf * u * u / (g * s1 * d); }

class BedloadCapacityTest : public ::testing::Test {
protected:
  MorphologyParameters<double> parameters;

  struct Result {
    std::array<double, 10> capacity{}, derivative{};
  };

  // capacity and derivative at q, and the derivative by central differences in q.
  Result evaluate(std::vector<double> fractions, double thetaCr, double discharge = q,
                  const double* stressRatio = nullptr) {
    fractions.resize(10, 0.0);
    const double invH = 1.0 / depth, friction = cf;
    Result r;
    if (stressRatio) {
      computeVegetatedBedloadCapacity(&discharge, &invH, &friction, &thetaCr, fractions.data(), stressRatio,
                                      r.capacity.data(), r.derivative.data());
    } else {
      computeBedloadCapacity(&discharge, &invH, &friction, &thetaCr, fractions.data(), r.capacity.data(),
                             r.derivative.data());
    }
    return r;
  }

  // The numerical derivative of class i's capacity (h and c_f fixed).
  double numericalDerivative(const std::vector<double>& fractions, double thetaCr, int i) {
    const double dq = 1e-6;
    return (evaluate(fractions, thetaCr, q + dq).capacity[i] - evaluate(fractions, thetaCr, q - dq).capacity[i]) /
           (2 * dq);
  }
};

TEST_F(BedloadCapacityTest, MeyerPeterMuellerOnTheMeanDiameter) {
  const double d = 0.002, theta = shields(d);
  const double expected = 8 * std::pow(theta - 0.047, 1.5) * std::sqrt(s1 * g * d * d * d);
  for (int type : {1, 2, 99}) {
    parameters.setInt(ParameterID::BedloadType, type);
    parameters.setClasses({d});
    const Result r = evaluate({1.0}, 0.047);
    EXPECT_NEAR(r.capacity[0], expected, 1e-15 * expected + 1e-18) << type;
    const double derivative = 8 * 1.5 * std::sqrt(theta - 0.047) * (2 * theta / q) * std::sqrt(s1 * g * d * d * d);
    EXPECT_NEAR(r.derivative[0], derivative, 1e-12 * derivative) << type;
  }
  // Below the critical value: nothing moves.
  parameters.setClasses({0.02});
  const Result still = evaluate({1.0}, 0.047);
  EXPECT_EQ(still.capacity[0], 0.0);
  EXPECT_EQ(still.derivative[0], 0.0);
  // A stage of exactly 0 has no stage term in the derivative, also for exponents below 1.
  parameters.setReal(ParameterID::BedloadExpon, 0.5);
  parameters.setClasses({d});
  EXPECT_EQ(evaluate({1.0}, theta).derivative[0], 0.0);
}

TEST_F(BedloadCapacityTest, EveryFormulaAgainstHandValues) {
  struct Case {
    const char* name;
    int type;
    std::vector<double> diameters, fractions;
    double thetaCr;
    std::vector<double> expected;  // per class
  };
  const double d = 0.002;
  const double sqrtD3 = std::sqrt(s1 * g * d * d * d);
  // Two classes of 1 and 4 mm, half and half: mean 2.5 mm.
  const double d1 = 0.001, d2 = 0.004, dm = 0.0025;
  const double hiding1 = 0.843 / (d1 / dm), hiding2 = std::pow(std::log10(19.0) / std::log10(19.0 * d2 / dm), 2);
  const double thetaM = shields(dm);
  const double alpha = 0.011 * std::pow(thetaM, -1.5) - 0.3;
  const double K = std::pow(std::min(std::max(1 / (0.0163 * std::pow(thetaM, -1.45) + 0.6), 0.3), 3.0), 0.33);
  const double xi1 = std::min(std::pow(d1 / dm, -alpha), 5.0), xi2 = std::min(std::pow(d2 / dm, -alpha), 5.0);
  const double mpmMean = 8 * std::sqrt(s1 * g * dm * dm * dm);
  const std::vector<Case> cases = {
      {"power law in the velocity", 3, {d}, {1.0}, 0.5, {8 * std::pow(u - 0.5, 1.5)}},
      {"Engelund and Hansen", 4, {d}, {1.0}, 0.047,
       {0.05 * std::pow(cf, 1.5) * std::pow(u, 5) / (g * g * s1 * s1 * d)}},
      {"Smart and Jaeggi", 5, {d}, {1.0}, 0.047,
       {8 * d * std::pow(cf / g, 0.6) * std::pow(q, 2.2) * std::pow(depth, -2.8) * (shields(d) - 0.047)}},
      {"Meyer-Peter and Mueller with hiding", 6, {d1, d2}, {0.5, 0.5}, 0.047,
       {0.5 * 8 * std::pow(shields(d1) - hiding1 * 0.047, 1.5) * std::sqrt(s1 * g * d1 * d1 * d1),
        0.5 * 8 * std::pow(shields(d2) - hiding2 * 0.047, 1.5) * std::sqrt(s1 * g * d2 * d2 * d2)}},
      {"Hunziker and Jaeggi", 7, {d1, d2}, {0.5, 0.5}, 0.047,
       {0.5 * mpmMean * std::pow(xi1 * thetaM - K * xi1 * 0.047, 1.5),
        0.5 * mpmMean * std::pow(xi2 * thetaM - K * xi2 * 0.047, 1.5)}},
      {"fraction times the single-class formula", 1, {d, d}, {0.3, 0.7}, 0.047,
       {0.3 * 8 * std::pow(shields(d) - 0.047, 1.5) * sqrtD3, 0.7 * 8 * std::pow(shields(d) - 0.047, 1.5) * sqrtD3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    parameters.setInt(ParameterID::BedloadType, c.type);
    parameters.setClasses(c.diameters);
    const Result r = evaluate(c.fractions, c.thetaCr);
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
      EXPECT_GT(c.expected[i], 0.0);
      EXPECT_NEAR(r.capacity[i], c.expected[i], 1e-12 * c.expected[i]) << "class " << i + 1;
      // Type 7 holds its hiding and critical factors fixed in the derivative.
      if (c.type != 7) {
        EXPECT_NEAR(r.derivative[i], numericalDerivative(c.fractions, c.thetaCr, static_cast<int>(i)),
                    1e-6 * std::fabs(r.derivative[i]))
            << "class " << i + 1;
      }
    }
  }
}

TEST_F(BedloadCapacityTest, EngelundHansenHasNoThresholdAndDerivativeFiveCapacityOverQ) {
  parameters.setInt(ParameterID::BedloadType, 4);
  parameters.setClasses({0.05});  // θ far below any critical value
  const Result r = evaluate({1.0}, 0.9);
  EXPECT_GT(r.capacity[0], 0.0);
  EXPECT_NEAR(r.derivative[0], 5 * r.capacity[0] / q, 1e-12 * r.derivative[0]);
}

TEST_F(BedloadCapacityTest, SmartJaeggiGrowsLinearlyWithTheExcessShieldsParameter) {
  parameters.setInt(ParameterID::BedloadType, 5);
  parameters.setClasses({0.002});
  const double excess = shields(0.002) - 0.047;
  const double a = evaluate({1.0}, 0.047).capacity[0], b = evaluate({1.0}, 0.047 + 0.5 * excess).capacity[0];
  EXPECT_NEAR(b, 0.5 * a, 1e-14 * a);
}

TEST_F(BedloadCapacityTest, PowerLawIgnoresTheGrainSize) {
  parameters.setInt(ParameterID::BedloadType, 3);
  parameters.setClasses({0.001});
  const double fine = evaluate({1.0}, 0.5).capacity[0];
  parameters.setClasses({0.05});
  EXPECT_EQ(evaluate({1.0}, 0.5).capacity[0], fine);
}

// All classes coarser than 2 mm: no sand, θ_rm = 0.036; transport 0.002 φ^7.5 below φ = 1.35,
// 14 (1 - 0.894 / sqrt φ)^4.5 from there, times u*^3 / ((s - 1) g).
TEST_F(BedloadCapacityTest, WilcockCroweOnBothSidesOfTheTransitionStress) {
  parameters.setInt(ParameterID::BedloadType, 8);
  const double d = 0.004;
  parameters.setClasses({d});
  const double tauR = std::pow(1.0, 0.67 / (1 + std::exp(0.5))) * 0.036 * s1 * 1000.0 * g * d;
  for (double phi : {1.2, 1.5}) {
    const double discharge = std::sqrt(phi * tauR / (1000.0 * cf)) * depth;
    const double uStar3 = std::pow(cf * std::pow(discharge / depth, 2), 1.5);
    const double W = phi < 1.35 ? 0.002 * std::pow(phi, 7.5) : 14 * std::pow(1 - 0.894 / std::sqrt(phi), 4.5);
    const double expected = W * uStar3 / (s1 * g);
    EXPECT_NEAR(evaluate({1.0}, 0.0, discharge).capacity[0], expected, 1e-10 * expected) << phi;
  }
}

// Type 6 keeps its row (hiding factor 1 for a single class), every other type takes the row of
// type 1.
TEST_F(BedloadCapacityTest, VegetationScalesTheStressOfTheStageTerm) {
  const double d = 0.002, ratio = 0.5;
  for (int type : {3, 6}) {
    parameters.setInt(ParameterID::BedloadType, type);
    parameters.setClasses({d});
    const double expected = 8 * std::pow(ratio * shields(d) - 0.047, 1.5) * std::sqrt(s1 * g * d * d * d);
    EXPECT_NEAR(evaluate({1.0}, 0.047, q, &ratio).capacity[0], expected, 1e-12 * expected) << type;
  }
}

// The whole cell body: vectors along the discharge, turned by the lateral slope.
class BedloadTransportTest : public BedloadCapacityTest {
protected:
  struct Vectors {
    GroupStorage<double, 2> capacity, derivative;
  };

  // The cell is the triangle (0, 0), (1, 0), (0, 1); the water crossing its edges is the uniform
  // flow `crossing` (the cell's own discharge when not given).
  Vectors transport(const std::array<double, 3>& state, const std::array<double, 2>& gradient, int friction = 1,
                    const double* crossing = nullptr) {
    const double bottom = 0.0, chezy = 1.0 / cf, thetaCrt = 0.047, curvature = 0.0;
    const int count = 2, off = 0;
    const double* flow = crossing != nullptr ? crossing : state.data() + 1;
    const double r = std::sqrt(0.5);
    const double normals[3][2] = {{0, -1}, {r, r}, {-1, 0}}, lengths[3] = {1, std::sqrt(2.0), 1};
    double edgeFluxes[3][5] = {};
    for (int i = 0; i < 3; ++i) edgeFluxes[i][0] = flow[0] * normals[i][0] + flow[1] * normals[i][1];
    const double* fluxesHy[3] = {edgeFluxes[0], edgeFluxes[1], edgeFluxes[2]};
    const double* geomLeng[3] = {&lengths[0], &lengths[1], &lengths[2]};
    const double* normVect[3] = {normals[0], normals[1], normals[2]};
    GroupStorage<double> theta, fractions;
    theta.g2 = {shields(0.001), shields(0.002)};
    fractions.g2 = {0.5, 0.5};
    Vectors v;
    kernel_MORPHOLOGY_CalcBedloadTransport<double>(
        &friction, &off, &off, nullptr, state.data(), &bottom, fluxesHy, geomLeng, normVect,
        friction ? &chezy : nullptr, &thetaCrt, gradient.data(), &curvature, nullptr, theta.group(count, 2), nullptr,
        nullptr, nullptr, fractions.group(count, 2), nullptr, nullptr, nullptr, nullptr, v.capacity.group(count, 2),
        nullptr, nullptr, nullptr, v.derivative.group(count, 2), nullptr, nullptr);
    return v;
  }
};

TEST_F(BedloadTransportTest, VectorsFollowTheDischargeAndTurnDownTheLateralSlope) {
  parameters.setClasses({0.001, 0.002});
  const Vectors along = transport({depth, 0.6 * q, 0.8 * q}, {0, 0});
  const Result r = evaluate({0.5, 0.5}, 0.047);
  EXPECT_NEAR(along.capacity.g2[0], 0.6 * r.capacity[0], 1e-15);
  EXPECT_NEAR(along.capacity.g2[3], 0.8 * r.capacity[1], 1e-15);
  EXPECT_NEAR(along.derivative.g2[2], 0.6 * r.derivative[1], 1e-15);

  // Flow in +x, bed rising to the left (+y): the transport turns right, downslope.
  parameters.setIntSlot(ParameterID::BedloadInts, 0, 1);
  parameters.setReal(ParameterID::BedloadLatSlopeFact, 1.5);
  parameters.setReal(ParameterID::BedloadLatSlopeExp, 0.5);
  const Vectors turned = transport({depth, q, 0}, {0, 0.1});
  for (int i = 0; i < 2; ++i) {
    EXPECT_LT(turned.capacity.g2[2 * i + 1], 0.0) << i;
    const double t = -1.5 * std::sqrt(std::min(0.047 / shields(i == 0 ? 0.001 : 0.002), 1.0)) * 0.1;
    EXPECT_NEAR(turned.capacity.g2[2 * i + 1] / turned.capacity.g2[2 * i], t, 1e-12) << i;
  }

  // No discharge: zero vectors.
  const Vectors still = transport({depth, 0, 0}, {0, 0.1});
  for (double value : still.capacity.g2) EXPECT_EQ(value, 0.0);
  for (double value : still.derivative.g2) EXPECT_EQ(value, 0.0);
}

// A cell lower than its neighbours holds, by the hydrostatic reconstruction of its edges, a
// discharge far above the water that crosses it; its capacity is that of the crossing water,
// along its own flow direction.
TEST_F(BedloadTransportTest, CapacityFollowsTheWaterCrossingTheCellNotItsStoredDischarge) {
  parameters.setClasses({0.001, 0.002});
  const double crossing[2] = {0.6 * q, 0.8 * q};
  const Vectors hole = transport({depth, 6 * q, 8 * q}, {0, 0}, 1, crossing);
  const Result r = evaluate({0.5, 0.5}, 0.047);
  EXPECT_NEAR(hole.capacity.g2[0], 0.6 * r.capacity[0], 1e-15);
  EXPECT_NEAR(hole.capacity.g2[3], 0.8 * r.capacity[1], 1e-15);

  // Water standing in the cell, or crossing none of its edges, carries nothing.
  const double none[2] = {0, 0};
  for (double value : transport({depth, q, 0}, {0, 0}, 1, none).capacity.g2) EXPECT_EQ(value, 0.0);
}

TEST_F(BedloadTransportTest, WithoutFrictionOnlyThePowerLawMoves) {
  parameters.setClasses({0.001, 0.002});
  EXPECT_EQ(transport({depth, q, 0}, {0, 0}, 0).capacity.g2[0], 0.0);
  parameters.setInt(ParameterID::BedloadType, 3);
  EXPECT_GT(transport({depth, q, 0}, {0, 0}, 0).capacity.g2[0], 0.0);
}

}  // namespace
}  // namespace kernels::test
