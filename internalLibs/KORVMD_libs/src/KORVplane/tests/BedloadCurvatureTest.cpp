// The curvature deviation of the bed load, with the flow set by hand: a static radius turns the
// nodal vectors by atan(alpha h / R), counter-clockwise in a bend to the left; the dynamic radii
// of straight uniform flow stay straight (1e15), and on the circles around a centre 200 m away
// both kinds find that radius (5 %), with its sign by the sense of the flow; they are computed
// when fmod(t, update_timestep_radius) <= dt; the rule for small radii; a dynamic block after a
// static one for the same index is an error.
#include "BedloadTestSupport.h"

#include "FailureReport.h"
#include "KORVplane/grid/KPElement.h"
#include "KORVplane/sediment/KPCellSediment.h"
#include "KORVplane/sediment/KPRadiusCurvature.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using korv::testing::failsWith;
using planetest::BedloadModel;

constexpr double g = 9.81;

// The single-grain morphology with DIRECTION blocks of the tags given (one block per entry).
std::string withDirections(const std::vector<std::string>& blocks) {
  std::string text = planetest::singleGrainMorphology();
  const std::string bedload = "         BEDLOAD {\n";
  std::string directions;
  for (const std::string& tags : blocks) directions += "            DIRECTION {\n" + tags + "            }\n";
  text.insert(text.find(bedload) + bedload.size(), directions);
  return text;
}

std::string dynamic(const std::string& by, const std::string& extra = "") {
  return "               lateral_transport_type = curvature_effect_dynamic\n               lateral_index = ( 1 )\n"
         "               radius_calculation_type = " + by + "\n" + extra;
}

double directionOf(const Korvella::Vector2& q) { return std::atan2(q.y, q.x); }

// The cells whose corners lie under the water surface count as fully wet, as the hydraulic
// update marks them.
void markFullyWet(KorvPlane::Grid& grid) {
  for (std::size_t c = 0; c < grid.getNumElements(); ++c) {
    KorvPlane::Element& cell = grid.getElement(c);
    cell.setFullyWet(cell.allNodesWet(cell.startState().wse_, 0.0));
  }
}

TEST(PlaneBedloadCurvature, AStaticRadiusTurnsTheBedLoadByAlphaHOverR) {
  const double h = 0.5, u = 1.5;
  struct Case {
    double radius;
    std::string extra;
    bool dynamicFactor;
  };
  const Case cases[] = {
      {100.0, "", false},
      {-100.0, "", false},
      {50.0, "               min_abs_radius = 100\n", false},  // a static radius keeps its value
      {100.0, "               curvature_transport_factor_type = dynamic\n               dynamic_prefactor = 2\n",
       true},
  };
  for (const Case& c : cases) {
    std::ostringstream radius;
    radius << c.radius;
    BedloadModel model(planetest::rectangleMesh(8, 4, 2.0, 2.0, true, [](double x, double) { return -0.002 * x; }),
                       planetest::regionWithMorphology(withDirections(
                           {"               lateral_transport_type = curvature_effect_static\n"
                            "               lateral_index = ( 1 )\n               radius_static = ( " +
                            radius.str() + " )\n" + c.extra})));
    model.setUniformDischarge(h, u * h);
    model.start();
    model.step(1.0);
    const KorvPlane::CellSediment& cell = *model.grid->getElement(20).getSediment();
    const double alpha = c.dynamicFactor ? 2.0 / 0.16 * (1.0 - 2.0 / (0.4 * cell.chezyFactor_)) : 7.0;
    EXPECT_NEAR(directionOf(cell.totalVectors_.at(0)), std::atan(alpha * h / c.radius), 1e-12) << c.radius << c.extra;
  }
}

// 12 x 6 cells of 1 m (triangles) with the flow set by hand; steps at t = 60 s so that the
// radii are computed.
struct CurvedFlow {
  explicit CurvedFlow(const std::string& direction, double slope = 0.0)
      : model(planetest::rectangleMesh(12, 6, 1.0, 1.0, true, [slope](double x, double) { return -slope * x; }),
              planetest::regionWithMorphology(withDirections({direction}))) {}

  // Flow of speed u on the circles around (6, -200) in the sense given (counter-clockwise: the
  // bend turns left), the water surface rising outwards by u^2 / (g r) as in a bend.
  void setBend(bool counterClockwise, double u = 1.0) {
    model.hydraulics->setState([=](double x, double y, double, double& h, double& uu, double& v) {
      const double rx = x - 6.0, ry = y + 200.0, r = std::hypot(rx, ry);
      const double sense = counterClockwise ? 1.0 : -1.0;
      uu = -sense * u * ry / r;
      v = sense * u * rx / r;
      h = 1.0 + u * u / g * std::log(r / 200.0);
    });
    markFullyWet(*model.grid);
  }
  double radiusAt(std::size_t cell) const { return KorvPlane::radiusOf(model.grid->getElement(cell))->getRadius(); }
  double centreDistance(std::size_t cell) const {
    const Korvella::Node& c = model.grid->getElement(cell).getCenter();
    return std::hypot(c.x - 6.0, c.y + 200.0);
  }

  BedloadModel model;
};

// The velocity kind on a reach of 2 per mill, the water-surface kind on a level surface. (On a
// sloping reach the averaging of the levels shifts each neighbour's level along the slope by a
// little, which the water-surface kind reads as a slope across: about -1700 m on these
// triangles at 2 per mill.)
TEST(PlaneBedloadCurvature, StraightUniformFlowKeepsTheRadiusStraight) {
  for (const char* by : {"velocity_vectors", "water_surface_elevation"}) {
    CurvedFlow flow(dynamic(by), std::string(by) == "velocity_vectors" ? 0.002 : 0.0);
    flow.model.setUniformDischarge(0.8, 1.2);
    markFullyWet(*flow.model.grid);
    flow.model.start();
    flow.model.time = 59.0;
    flow.model.step(1.0);
    for (std::size_t c = 0; c < flow.model.grid->getNumElements(); ++c) {
      EXPECT_DOUBLE_EQ(flow.radiusAt(c), KorvPlane::straightRadius) << by << " cell " << c;
      const Korvella::Vector2 q = flow.model.grid->getElement(c).getSediment()->totalVectors_.at(0);
      EXPECT_LT(std::fabs(q.y), 1e-14 * q.x) << by << " cell " << c;
    }
  }
}

// The cells away from the rim within 0.5 %; the others within 20 %: the cells at the rim take
// their computed neighbours' mean, and the averages of the cells beside them lean on fewer
// neighbours, which shifts them.
TEST(PlaneBedloadCurvature, BothDynamicKindsFindTheRadiusOfABend) {
  for (const char* by : {"velocity_vectors", "water_surface_elevation"})
    for (bool counterClockwise : {true, false}) {
      CurvedFlow flow(dynamic(by));
      flow.setBend(counterClockwise);
      flow.model.start();
      flow.model.time = 59.0;
      flow.model.step(1.0);
      for (std::size_t c = 0; c < flow.model.grid->getNumElements(); ++c) {
        const KorvPlane::Element& cell = flow.model.grid->getElement(c);
        bool inside = !KorvPlane::radiusOf(cell)->border_;
        for (std::size_t e = 0; e < cell.getNumEdges(); ++e)
          inside = inside && !KorvPlane::radiusOf(*cell.getNeighbour(e))->border_;
        const double expected = (counterClockwise ? 1.0 : -1.0) * flow.centreDistance(c);
        EXPECT_NEAR(flow.radiusAt(c), expected, (inside ? 0.005 : 0.2) * std::fabs(expected)) << by << " cell " << c;
      }
    }
}

// Steps of 1 s with an update interval of 60 s: the radius is computed at t = 60 s and at 61 s
// (fmod 0 and 1 are both within the step), not at 59 s or 62 s, where the last one stands.
TEST(PlaneBedloadCurvature, TheRadiiAreComputedWhenTheIntervalIsWithinTheStep) {
  CurvedFlow flow(dynamic("velocity_vectors", "               initial_radius = 5000\n"));
  flow.model.start();
  const std::size_t cell = 30;
  const struct {
    double time;
    bool counterClockwise;
    double sign;  // of the radius after the step; 0: still the initial 5000 m
  } steps[] = {{59.0, true, 0.0}, {60.0, true, 1.0}, {61.0, false, -1.0}, {62.0, true, -1.0}};
  flow.model.time = 58.0;
  for (const auto& step : steps) {
    flow.setBend(step.counterClockwise);
    flow.model.step(1.0);
    ASSERT_EQ(flow.model.time, step.time);
    if (step.sign == 0.0) EXPECT_EQ(flow.radiusAt(cell), 5000.0);
    else EXPECT_NEAR(flow.radiusAt(cell), step.sign * flow.centreDistance(cell), 5.0) << step.time;
  }
}

// Below min_abs_radius a radius is straight ("significance_value") or min_abs_radius
// ("min_value"), with its sign.
TEST(PlaneBedloadCurvature, ASmallRadiusIsStraightOrTheMinimum) {
  using KorvPlane::RadiusCurvature;
  const struct {
    double radius;
    bool significance;
    double expected;
  } cases[] = {{50.0, true, 1e15}, {-50.0, true, -1e15}, {50.0, false, 100.0},
               {-50.0, false, -100.0}, {150.0, true, 150.0}, {-100.0, false, -100.0}};
  for (const auto& c : cases)
    EXPECT_EQ(RadiusCurvature::limited(c.radius, 100.0, c.significance), c.expected) << c.radius << c.significance;
  CurvedFlow flow(dynamic("velocity_vectors", "               min_abs_radius = 300\n"
                                              "               min_abs_radius_use = min_value\n"));
  flow.setBend(true);
  flow.model.start();
  flow.model.time = 59.0;
  flow.model.step(1.0);
  for (std::size_t c = 0; c < flow.model.grid->getNumElements(); ++c) EXPECT_EQ(flow.radiusAt(c), 300.0) << c;
}

// A neighbour's centre on the flow line through the cell's (its distance across the flow 0):
// the weights have no scale, the course counts as straight. The lower right triangle of a square
// has its right neighbour's centre at (2/3, 1/3) from its own.
TEST(PlaneBedloadCurvature, ANeighbourOnTheFlowLineLeavesTheCourseStraight) {
  CurvedFlow flow(dynamic("velocity_vectors"));
  flow.setBend(true);
  flow.model.start();
  KorvPlane::Element& cell = flow.model.grid->getElement(30);
  KorvPlane::RadiusCurvature& radius = *KorvPlane::radiusOf(cell);
  radius.averagedVelocity_ = Korvella::Vector2(2.0, 1.0);
  for (std::size_t e = 0; e < cell.getNumEdges(); ++e)
    KorvPlane::radiusOf(*cell.getNeighbour(e))->averagedVelocity_ = Korvella::Vector2(2.0, 1.0).rotatedByDegrees(1.0);
  const Korvella::Node& centre = cell.getCenter();
  bool onTheLine = false;
  for (std::size_t e = 0; e < cell.getNumEdges(); ++e) {
    const Korvella::Node& other = cell.getNeighbour(e)->getCenter();
    onTheLine = onTheLine || std::fabs((other.x - centre.x) - 2.0 * (other.y - centre.y)) < 1e-12;
  }
  ASSERT_TRUE(onTheLine);
  radius.update();
  EXPECT_EQ(radius.getRadius(), KorvPlane::straightRadius);
}

TEST(PlaneBedloadCurvature, ADynamicBlockAfterAnotherForTheSameIndexIsAnError) {
  const std::string fixed = "               lateral_transport_type = curvature_effect_static\n"
                            "               lateral_index = ( 1 )\n               radius_static = ( 100 )\n";
  BedloadModel model(planetest::rectangleMesh(2, 2, 1.0, 1.0, true),
                     planetest::regionWithMorphology(withDirections({fixed, dynamic("velocity_vectors")})));
  EXPECT_TRUE(failsWith([&] { model.start(); },
                        "Element with index 1 is used multiple times for lateral bedload. Please fix the DIRECTION "
                        "blocks in your input file."));
  // The other way round the static block replaces the dynamic one.
  BedloadModel reversed(planetest::rectangleMesh(2, 2, 1.0, 1.0, true),
                        planetest::regionWithMorphology(withDirections({dynamic("velocity_vectors"), fixed})));
  reversed.start();
  EXPECT_EQ(KorvPlane::radiusOf(reversed.grid->getElement(0))->getKind(), KorvPlane::RadiusCurvature::Kind::fixed);
}

}  // namespace
