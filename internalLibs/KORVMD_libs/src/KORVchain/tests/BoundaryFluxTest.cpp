// Boundary fluxes against hand values, on a 10 m wide rectangular channel of three 10 m cells
// with its bed at 0 and Strickler 30: Poleni weirs (standard, critical, piers), the sluice
// gate and its weir flow, rating curves (table, normal flow), the hydrograph's normal-flow
// level, the z-hydrograph's relaxation, zero gradient and wall; two weirs pass their sum.
#include "ChainTestSupport.h"
#include "FailureReport.h"
#include "ReporterTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace KorvChain {
namespace {

using test::Channel;
using test::River;
using test::RiverText;

constexpr double g = 9.81;

class BoundaryFluxes : public KORVparse::test::InTestFolder {
protected:
  // The river with the boundary texts, every element at level z with discharge q.
  std::unique_ptr<River> river(const std::string& upstream, const std::string& downstream,
                               double z, double q) {
    Channel channel;
    channel.cells = 3;
    channel.dx = 10.0;
    channel.width = 10.0;
    channel.top = 5.0;
    RiverText text;
    text.order = channel.names();
    text.friction = "type = strickler\n default_friction = 30";
    if (!upstream.empty()) text.upstream = upstream;
    if (!downstream.empty()) text.downstream = downstream;
    auto built = std::make_unique<River>(text, channel.geometry());
    for (std::size_t i = 0; i < 3; ++i) built->setState(i, z, q);
    built->refresh();
    built->evaluateSeries();
    return built;
  }

  // The fluxes of one end after computing them.
  static std::pair<double, double> fluxes(River& river, Edge& edge) {
    edge.getFlux()->computeFlux(edge, river.minWaterDepth(), 1.0);
    return {edge.tmpVar_.massFlux_, edge.tmpVar_.momentumFlux_};
  }
};

TEST_F(BoundaryFluxes, OutflowsMatchTheirHandValues) {
  KORVparse::test::writeFile("hq.txt", "0 0\n4 40\n");
  const std::string weir = "name = w\n type = weir\n string = downstream\n weir_level = 1.0\n"
                           " width = 10\n weir_my = 0.65\n";
  struct Case {
    const char* name;
    std::string downstream;
    double z, q, mass, momentum;
  };
  const Case cases[] = {
      // Q = 2/3 mu b sqrt(2g) h^1.5, A_w = h^2 / 999 + b h
      {"weir standard", weir + " calculation_type = standard", 2.0, 0.0, 19.194269978303424,
       36.838312481233125},
      // A_w with the critical depth 2/3 H
      {"weir critical", weir + " calculation_type = critical", 2.0, 0.0, 19.194269978303424,
       55.259312358201015},
      // b' = b - 2 (n c_pier + c_abutments) H, H = h + v^2 / 2g with v = 0.5 m/s upstream
      {"weir piers", weir + " calculation_type = standard\n num_piers = 2\n c_pier = 0.05\n"
                            " c_abutments = 0.1", 2.0, 10.0, 18.416716166949925, 35.345854719037995},
      {"weir dry crest", weir + " calculation_type = standard", 1.0, 0.0, 0.0, 0.0},
      // mu' = c / sqrt(1 + c a / H), Q = mu' a b sqrt(2 g H), M = Q^2 / (b H)
      {"sluice gate", "name = g\n type = gate\n string = downstream\n gate_level = 1.5\n"
                      " gate_bottom_level = 1.0\n width = 10\n contraction_factor = 0.61",
       3.0, 0.0, 17.796879981987725, 15.836446854663771},
      // the gate above the water: weir flow over the sill
      {"gate as weir", "name = g\n type = gate\n string = downstream\n gate_level = 4.0\n"
                       " gate_bottom_level = 1.0\n width = 10\n weir_my = 0.65\n"
                       " calculation_type = standard", 3.0, 0.0, 54.289593846334874,
       147.3385028022419},
      {"closed gate", "name = g\n type = gate\n string = downstream\n gate_level = 1.0\n"
                      " gate_bottom_level = 1.0\n width = 10\n contraction_factor = 0.61",
       3.0, 0.0, 0.0, 0.0},
      // the rating curve read at the level 2 m: 20 m3/s; M = Q^2 / A_f
      {"hq table", "name = hq\n type = hqrelation\n string = downstream\n file = hq.txt", 2.0,
       0.0, 20.0, 20.0},
      // sqrt(I) K with K = k A R^(2/3), A = 20, P = 14, I = 1 per mille
      {"hq normal flow", "name = hq\n type = hqrelation\n string = downstream\n slope = 1", 2.0,
       0.0, 24.06684847786913, 24.06684847786913 * 24.06684847786913 / 20.0},
      // Qnum, and the mean of Qnum^2 / A_f and beta Qnum^2 / A_f
      {"zero gradient", "name = zg\n type = zero_gradient\n string = downstream", 2.0, 8.0, 8.0,
       3.2},
      {"wall", "", 2.0, 8.0, 0.0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = river("", c.downstream, c.z, c.q);
    const auto [mass, momentum] = fluxes(*r, r->grid().getLastEdge());
    EXPECT_NEAR(mass, c.mass, 1e-8 * std::max(1.0, c.mass));
    EXPECT_NEAR(momentum, c.momentum, 1e-8 * std::max(1.0, c.momentum));
  }
}

TEST_F(BoundaryFluxes, ACriticalWeirLowersTheLevelAtTheWeirToTheCorrectedLevel) {
  auto r = river("", "name = w\n type = weir\n string = downstream\n weir_level = 1.0\n width = 10\n"
                 " calculation_type = critical\n zweir_fac_a = 0.1\n zweir_fac_b = 0.3", 2.0, 0.0);
  fluxes(*r, r->grid().getLastEdge());
  const double critical = 1.0 + 2.0 / 3.0;
  const double factor = 0.1 + 0.3 * 2.0 / 3.0;
  EXPECT_NEAR(r->level(2), critical + factor * (2.0 - critical), 1e-12);
  EXPECT_NEAR(r->grid().getElement(2).tmpVar_.outputWaterLevel_, critical, 1e-12);
}

TEST_F(BoundaryFluxes, AWeirClosedByItsPiersPassesNoWaterAndWarnsOnce) {
  auto r = river("", "name = w\n type = weir\n string = downstream\n weir_level = 1.0\n width = 10\n"
                 " calculation_type = standard\n c_abutments = 6", 2.0, 0.0);
  const auto console = Korvella::test::consoleOf([&r] {
    for (int i = 0; i < 3; ++i) EXPECT_EQ(fluxes(*r, r->grid().getLastEdge()).first, 0.0);
  });
  const std::string text = Korvella::test::unwrapped(console.err);
  const std::string warning = "close its whole width; the weir passes no water.";
  ASSERT_NE(text.find(warning), std::string::npos) << text;
  EXPECT_EQ(text.find(warning, text.find(warning) + 1), std::string::npos);
}

TEST_F(BoundaryFluxes, AWeirReadsTheCrestOfTheControllerThatManipulatesIt) {
  auto r = river("", "name = w\n type = weir\n string = downstream\n weir_level = 1.0\n width = 10\n"
                 " calculation_type = standard", 2.0, 0.0);
  // A controller's series, owned by its controller: the list borrows it.
  Korvella::BoundarySerie crest(Korvella::SerieTable{{0.0, 1.5}, {10.0, 1.5}}, true, 10.0);
  SeriesList series;
  BoundarySetup setup{series, 10.0, &crest};
  Weir weir(*r->chain().hydr_ptr->bndr_ptrV.at(1), setup);
  ASSERT_EQ(series.size(), 1u);
  series.evaluate(0.0, 1.0);
  Edge& edge = r->grid().getLastEdge();
  weir.computeFlux(edge, 0.001, 1.0);
  EXPECT_NEAR(edge.tmpVar_.massFlux_, 19.194269978303424 * std::pow(0.5, 1.5), 1e-9);
}

TEST_F(BoundaryFluxes, TwoWeirsAtOneEndPassTheSumOfTheirDischarges) {
  const std::string two = "name = w1\n type = weir\n string = downstream\n weir_level = 1.0\n"
                          " width = 10\n calculation_type = standard\n  }\n  BOUNDARY {\n"
                          " name = w2\n type = weir\n string = downstream\n weir_level = 1.0\n"
                          " width = 5\n calculation_type = standard";
  auto r = river("", two, 2.0, 0.0);
  EXPECT_EQ(r->end("NU").getNumBoundaries(), 2u);
  EXPECT_NEAR(fluxes(*r, r->grid().getLastEdge()).first, 1.5 * 19.194269978303424, 1e-8);
}

// Normal depth of Q = 20 m3/s at I = 1 per mille: sqrt(I) 30 A R^(2/3) = Q, A = 10 h.
double normalDepth() {
  double lo = 0.01;
  double hi = 5.0;
  for (int i = 0; i < 200; ++i) {
    const double h = (lo + hi) / 2;
    const double K = 30 * 10 * h * std::pow(10 * h / (10 + 2 * h), 2.0 / 3.0);
    (std::sqrt(0.001) * K < 20.0 ? lo : hi) = h;
  }
  return (lo + hi) / 2;
}

TEST_F(BoundaryFluxes, AHydrographEntersADryElementAtItsNormalFlowLevel) {
  KORVparse::test::writeFile("q.txt", "0 20\n100 20\n");
  const std::string hydrograph =
      "name = q\n type = hydrograph\n string = upstream\n file = q.txt\n slope = 1\n"
      " precision = 1e-9";
  auto dry = river(hydrograph, "", 0.0, 0.0);
  const auto [mass, momentum] = fluxes(*dry, dry->grid().getFirstEdge());
  EXPECT_EQ(mass, 20.0);
  EXPECT_NEAR(momentum, 400.0 / (10 * normalDepth()), 1e-4);  // K from the table

  auto wet = river(hydrograph, "", 2.0, 5.0);  // subcritical: at the element's own level
  EXPECT_NEAR(fluxes(*wet, wet->grid().getFirstEdge()).second, 400.0 / 20.0, 1e-9);
}

TEST_F(BoundaryFluxes, AZHydrographRelaxesTowardsItsTargetLevel) {
  KORVparse::test::writeFile("z.txt", "0 2.5\n100 2.5\n");
  auto r = river("", "name = z\n type = zhydrograph\n string = downstream\n file = z.txt\n"
                 " zhyd_relaxation_tau = 100", 2.0, 0.0);
  r->grid().getEdge(2).tmpVar_.massFlux_ = 3.0;
  // Q = Q_in - (A_T - A) dx / tau with the last element's half length 5 m
  const double q = 3.0 - (25.0 - 20.0) * 5.0 / 100.0;
  const auto [mass, momentum] = fluxes(*r, r->grid().getLastEdge());
  EXPECT_NEAR(mass, q, 1e-12);
  EXPECT_NEAR(momentum, q * q / 25.0, 1e-9);
  double area = 0.0;
  double unused = 0.0;
  r->end("NU").getBoundaryValue(r->grid().getLastEdge(), area, unused);
  EXPECT_NEAR(area, 25.0, 1e-9);
  // The first check compares with the start value 1 m3/s: more than 5 % off.
  double newDt = 4.0;
  double oldDt = 3.0;
  EXPECT_EQ(r->end("NU").checkNewTimeStep(newDt, oldDt), 1.5);
  EXPECT_EQ(r->end("NU").checkNewTimeStep(newDt, oldDt), 4.0);  // unchanged since
}

TEST_F(BoundaryFluxes, ADownstreamLevelAboveTheOutflowReducesItLinearlyToNothing) {
  struct Case {
    double rise, mass;
  };
  for (const Case& c : {Case{-0.1, 8.0}, Case{0.0, 8.0}, Case{0.25, 6.0}, Case{1.0, 0.0}, Case{2.0, 0.0}}) {
    double mass = 8.0;
    double momentum = 4.0;
    reduceByDownstreamLevel(c.rise, 1.0, mass, momentum);
    EXPECT_DOUBLE_EQ(mass, c.mass) << c.rise;
    EXPECT_DOUBLE_EQ(momentum, c.mass / 2) << c.rise;
  }
}

TEST_F(BoundaryFluxes, ACouplingConnectionPassesWhatItReceivesAndWatchesItsChange) {
  SeriesList series;
  BoundarySetup setup{series, 100.0};
  ConnectionCoupling connection(setup, false);
  ASSERT_EQ(series.size(), 3u);  // discharge, momentum flux, the level across the joint
  Edge edge;
  double newDt = 2.0;
  double oldDt = 1.0;
  const auto pass = [&](double t, double discharge) {
    connection.getDischargeSerie().addValues(t, discharge);
    connection.getMomentumSerie().addValues(t, discharge / 10);
    series.evaluate(t, 0.0);
    connection.computeFlux(edge, 0.001, 1.0);
    return connection.checkNewTimeStep(newDt, oldDt);
  };
  EXPECT_EQ(pass(0.0, 5.0), 0.2);  // from 0 to a positive discharge: a tenth
  EXPECT_EQ(edge.tmpVar_.massFlux_, 5.0);
  EXPECT_EQ(edge.tmpVar_.momentumFlux_, 0.5);
  EXPECT_EQ(pass(1.0, 5.05), 2.0);  // exactly 1 %
  EXPECT_EQ(pass(2.0, 6.0), 0.5);   // half the smaller step
  double level = 0.0;
  EXPECT_FALSE(connection.getLevelAcrossJoint(level));  // no partner level yet
  connection.setCouplingValue3(3.0, 1.25);
  series.evaluate(3.0, 0.0);
  EXPECT_TRUE(connection.getLevelAcrossJoint(level));
  EXPECT_EQ(level, 1.25);
  double first = 0.0;
  double second = 0.0;
  EXPECT_TRUE(korv::testing::failsWith([&] { connection.getDerivation(edge, 0.0, first, second); },
                                       "Flux::getDerivation called"));
}

TEST_F(BoundaryFluxes, MultiBoundaryWithoutMembersIsFatal) {
  MultiBoundary empty;
  Edge edge;
  EXPECT_TRUE(korv::testing::failsWith([&] { empty.computeFlux(edge, 0.001, 1.0); },
                                       "there is no boundary!"));
}

}  // namespace
}  // namespace KorvChain
