// Flows through the outer boundaries run to their state with the explicit step, on small quad
// channels, against closed forms:
//   - normal flow: a hydrograph into an inclined Strickler channel and an h-Q outflow by its
//     slope give the normal depth h_n = (Q / (k W sqrt(S)))^(3/5) mid-channel within 1 % and
//     pass Q out within 1 %, by either weighting;
//   - structures: the steady head over a weir (fixed my) within 2 % of Poleni,
//     Q = (2/3) my W sqrt(2g) H^(3/2), and the depth before a free gate within 2 % of the gate
//     law, Q = W q(a, h);
//   - a water level of 101.0 m fills a basin from 100.5 m to 101.0 m within 1 cm with inflow
//     possible and leaves it at 100.5 m without;
//   - supercritical flow leaves through a zero-gradient rim with Q within 1 %;
//   - a discharge above what the inflow section holds enters in full: the volume gains Q t
//     within 1e-6 relative.
#include "KORVcore/BoundarySerie.h"
#include "KORVcore/Settings.h"
#include "KORVparse/plane/IRbndr2d.h"
#include "KORVplane/boundaries/KPHQRelationBnd.h"
#include "KORVplane/boundaries/KPHydrographBnd.h"
#include "KORVplane/boundaries/KPStructureBnd.h"
#include "KORVplane/boundaries/KPZHydrographBnd.h"
#include "KORVplane/boundaries/KPZeroGradientBnd.h"
#include "KORVplane/grid/KPStrings.h"
#include "KORVplane/hydraulics/KPGate.h"
#include "KORVplane/hydraulics/KPRiemann.h"
#include "PlaneTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using planetest::Solver;

constexpr double hMin = 0.01;
constexpr double strickler = 30.0;

// A channel of nx by ny cells of dx by dy, its rims the strings "west", "east", "south" and
// "north", run by the explicit step with its boundaries.
struct Flow : planetest::Flow {
  Flow(int nx, int ny, double dx, double dy, const std::function<double(double, double)>& bed)
      : planetest::Flow(planetest::readMesh("flow.2dm", planetest::rectangleMesh(nx, ny, dx, dy, false, bed)),
                        Solver::HLLC, hMin, strickler) {
    const auto node = [&](int i, int j) { return j * (nx + 1) + i + 1; };
    std::vector<int> west, east, south, north;
    for (int j = 0; j <= ny; ++j) {
      west.push_back(node(0, j));
      east.push_back(node(nx, j));
    }
    for (int i = 0; i <= nx; ++i) {
      south.push_back(node(i, 0));
      north.push_back(node(i, ny));
    }
    for (const auto& string : {std::make_pair("west", west), std::make_pair("east", east),
                               std::make_pair("south", south), std::make_pair("north", north)})
      grid->addEdgeString(string.first, std::make_unique<KorvPlane::EdgeString>(string.first, *grid, string.second, ""));
  }

  std::unique_ptr<KORVparse::IRbndr2d> block(const std::string& type, const std::string& string) {
    auto b = std::make_unique<KORVparse::IRbndr2d>(nullptr);
    b->type_ = type;
    b->string_name_ = string;
    b->max_interval_ = 20.0;
    b->number_of_iterations_ = 5000;
    b->precision_ = 1e-6;
    b->wse_calc_method_ = "average";
    return b;
  }
};

double normalDepth(double q, double width, double slope) {
  return std::pow(q / (strickler * width * std::sqrt(slope)), 0.6);
}

TEST(PlaneBoundaryFlow, AHydrographAndAnHQOutflowBySlopeKeepNormalFlowInAStricklerChannel) {
  const double slope = 0.002, q = 3.0, width = 6.0, length = 100.0;
  const double hn = normalDepth(q, width, slope);
  for (const char* weighting : {"conveyance", "area"}) {
    SCOPED_TRACE(weighting);
    Flow flow(20, 3, 5.0, 2.0, [&](double x, double) { return slope * (length - x); });
    auto in = flow.block("hydrograph", "west");
    in->slope_ = slope;
    in->weighting_type_ = weighting;
    flow.add(std::make_unique<KorvPlane::HydrographBnd>(hMin, flow.solver(), *flow.grid, *in, false,
                                                        &flow.hydraulics.law, nullptr, flow.constant(q)));
    auto out = flow.block("hqrelation", "east");
    out->slope_ = slope;
    out->weighting_type_ = weighting;
    auto& outlet = flow.add(std::make_unique<KorvPlane::HQRelationBnd>(hMin, flow.solver(), *flow.grid, *out, false,
                                                                       &flow.hydraulics.law, nullptr, nullptr));
    flow.hydraulics.setState([&](double x, double, double z, double& h, double& u, double& v) {
      h = 0.3;
      u = v = 0.0;
    });
    flow.run(3000.0);
    EXPECT_NEAR(flow.meanOver(length / 2.0 + 2.5, 5.0, false), hn, 0.01 * hn);
    EXPECT_NEAR(outlet.getDischarge(), q, 0.01 * q);
  }
}

TEST(PlaneBoundaryFlow, SteadyHeadsBeforeAWeirAndAFreeGateFollowTheirLaws) {
  const double q = 1.2, width = 4.0, my = 0.6, g = Korvella::getSettings().gravity;
  struct Case {
    const char* name;
    bool weir;
  };
  for (const Case& c : {Case{"weir, crest 1.0 m, my 0.6: Poleni", true}, Case{"gate 0.1 m over its sill: the gate law", false}}) {
    SCOPED_TRACE(c.name);
    Flow flow(10, 2, 2.0, 2.0, [](double, double) { return 0.0; });
    auto in = flow.block("hydrograph", "west");
    in->slope_ = 0.001;
    flow.add(std::make_unique<KorvPlane::HydrographBnd>(hMin, flow.solver(), *flow.grid, *in, false,
                                                        &flow.hydraulics.law, nullptr, flow.constant(q)));
    KorvPlane::Boundary* outlet = nullptr;
    if (c.weir) {
      outlet = &flow.add(std::make_unique<KorvPlane::WeirBnd>(hMin, flow.solver(), *flow.grid,
                                                              *[&] {
                                                                auto b = flow.block("weir", "east");
                                                                b->my_ = my;
                                                                return b;
                                                              }(),
                                                              flow.constant(1.0)));
    } else {
      outlet = &flow.add(std::make_unique<KorvPlane::GateBnd>(hMin, flow.solver(), *flow.grid,
                                                              *[&] {
                                                                auto b = flow.block("gate", "east");
                                                                b->my_ = my;
                                                                return b;
                                                              }(),
                                                              flow.constant(0.1)));
    }
    flow.start(1.2);
    flow.run(2000.0);
    EXPECT_NEAR(outlet->getDischarge(), q, 0.01 * q);
    const double upstream = flow.meanOver(19.0, 2.0, true);  // the cells beside the rim
    if (c.weir) {
      const double head = std::pow(q / (2.0 / 3.0 * my * width * std::sqrt(2.0 * g)), 2.0 / 3.0);
      EXPECT_NEAR(upstream - 1.0, head, 0.02 * head);
    } else {
      const double law = width * KorvPlane::Gate(my).getFreeDischarge(0.1, upstream);
      EXPECT_NEAR(law, q, 0.02 * q);
    }
  }
}

TEST(PlaneBoundaryFlow, AWaterLevelFillsABasinOnlyWhereInflowIsPossible) {
  for (bool inflow : {true, false}) {
    SCOPED_TRACE(inflow ? "inflow possible" : "no inflow");
    Flow flow(6, 3, 2.0, 2.0, [](double, double) { return 100.0; });
    auto b = flow.block("zhydrograph", "west");
    b->inflow_possible_ = inflow;
    auto& level = flow.add(std::make_unique<KorvPlane::ZHydrographBnd>(hMin, flow.solver(), *flow.grid, *b));
    level.setSerie(flow.constant(101.0));
    flow.start(100.5);
    flow.run(600.0);
    const double expected = inflow ? 101.0 : 100.5;
    for (double x : {1.0, 11.0}) EXPECT_NEAR(flow.meanOver(x, 2.0, true), expected, 0.01) << x;
  }
}

TEST(PlaneBoundaryFlow, SupercriticalFlowLeavesThroughAZeroGradientRimInFull) {
  const double slope = 0.05, q = 2.0, width = 4.0, length = 60.0;
  Flow flow(20, 2, 3.0, 2.0, [&](double x, double) { return slope * (length - x); });
  auto in = flow.block("hydrograph", "west");
  in->slope_ = slope;
  flow.add(std::make_unique<KorvPlane::HydrographBnd>(hMin, flow.solver(), *flow.grid, *in, false,
                                                      &flow.hydraulics.law, nullptr, flow.constant(q)));
  auto& outlet = flow.add(
      std::make_unique<KorvPlane::ZeroGradientBnd>(hMin, flow.solver(), *flow.grid, *flow.block("zero_gradient", "east")));
  flow.start(-1.0);
  flow.run(600.0);
  const double h = flow.meanOver(length / 2.0 + 1.5, 3.0, false);
  const double u = q / (width * h);
  EXPECT_GT(u / std::sqrt(Korvella::getSettings().gravity * h), 1.0) << "supercritical";
  EXPECT_NEAR(outlet.getDischarge(), q, 0.01 * q);
}

TEST(PlaneBoundaryFlow, ADischargeAboveWhatTheSectionHoldsEntersInFull) {
  const double q = 40.0;
  Flow flow(8, 2, 2.0, 2.0, [](double, double) { return 0.0; });
  auto in = flow.block("hydrograph", "west");
  in->slope_ = 0.001;
  in->max_interval_ = 0.05;  // the section's top 5 cm above its bed
  auto& hydrograph = flow.add(std::make_unique<KorvPlane::HydrographBnd>(
      hMin, flow.solver(), *flow.grid, *in, false, &flow.hydraulics.law, nullptr, flow.constant(q)));
  flow.start(1.0);
  const double before = flow.volume();
  flow.run(20.0);
  EXPECT_NEAR(flow.volume() - before, q * 20.0, 1e-6 * q * 20.0);
  EXPECT_NEAR(hydrograph.getDischarge(), q, 1e-9 * q);
}

}  // namespace
