// Inner structures on the edge between C1 and C2 of a closed four-cell channel 10 m wide at
// rest: the discharge of the first step through each law, from the initial levels.
#include "ChainSubDomainFixture.h"
#include "ProcessRun.h"

#include <gtest/gtest.h>

#include <cmath>

namespace KorvChain {
namespace {

using test::ChainSubDomain;
using test::json;
using test::poleni;
using test::RiverSpec;

// The free outflow under a gate of opening a for the headwater depth h (contraction psi).
double underflow(double psi, double width, double a, double h) {
  return psi / std::sqrt(1.0 + psi * a / h) * width * a * std::sqrt(2.0 * 9.81 * h);
}

struct StructureCase {
  const char* name;
  double left;   // level of C0, C1 [m]
  double right;  // level of C2, C3 [m]
  json tags;
  double discharge;  // through the structure edge [m3/s]
};

const json weir = {{"type", "weir"},       {"width", 10.0},
                   {"weir_my", 0.65},      {"weir_level", 1.0},
                   {"calculation_type", "standard"}};
// The block with some tags changed.
json with(json block, const json& tags) {
  block.update(tags);
  return block;
}
const json sluice = {{"type", "gate"},          {"gate_type", "sluice_gate"}, {"width", 10.0},
                     {"gate_bottom_level", 0.2}, {"gate_level", 0.5},
                     {"contraction_factor", 0.62}, {"weir_my", 0.65},
                     {"calculation_type", "standard"}};

class InnerStructures : public ChainSubDomain,
                        public ::testing::WithParamInterface<StructureCase> {};

TEST_P(InnerStructures, PassTheirLawsDischarge) {
  const StructureCase& c = GetParam();
  RiverSpec river;
  river.cells = 4;
  river.dx = 10.0;
  river.width = 10.0;
  river.runTime = 1e-3;
  river.initial = river.restingState(
      folder, [&](double x) { return x < 20.0 ? c.left : c.right; });
  json block = c.tags;
  block.update({{"cross_section_name_1", "C1"},
                {"cross_section_name_2", "C2"},
                {"ehead_reference_location", "C0"}});
  river.hydraulics["INNER_BOUNDARY"] = {block};
  const auto console = start(river);
  ASSERT_EQ(console.err.find("ERROR"), std::string::npos) << console.err;
  run();
  const Edge& edge = chain().getGrid().getEdge(2);
  EXPECT_NEAR(edge.tmpVar_.massFlux_, c.discharge, 1e-9 + 1e-6 * std::fabs(c.discharge));
  // The momentum flux goes the same way as the water.
  EXPECT_GE(edge.tmpVar_.momentumFlux_ * c.discharge, 0.0);
}

const double psi = 0.62;
const double radialMu = 0.6559 * std::pow(0.3 / 1.3, -0.1084);

INSTANTIATE_TEST_SUITE_P(
    Laws, InnerStructures,
    ::testing::Values(
        StructureCase{"FreeWeir", 1.3, 0.5, weir, poleni(0.65, 10.0, 0.3)},
        StructureCase{"ReversedWeir", 0.5, 1.3, weir, -poleni(0.65, 10.0, 0.3)},
        StructureCase{"WeirAtItsCrestIsAWall", 1.0, 0.5, weir, 0.0},
        StructureCase{"CrestAboveTheHeadwater", 1.3, 0.5, with(weir, {{"weir_bottom_level", 1.5}}),
                      0.0},
        StructureCase{"PiersCloseTheWidth", 1.3, 0.5,
                      with(weir, {{"num_piers", 10.0}, {"c_pier", 1.0}}), 0.0},
        StructureCase{"PiersNarrowTheWidth", 1.3, 0.5,
                      with(weir, {{"num_piers", 1.0}, {"c_pier", 0.5}}),
                      poleni(0.65, 10.0 - 2.0 * 0.5 * 1.3, 0.3)},
        StructureCase{"SluiceGate", 1.3, 0.3, sluice, underflow(psi, 10.0, 0.3, 1.1)},
        StructureCase{"ClosedSluiceGate", 1.3, 0.3, with(sluice, {{"gate_level", 0.2}}), 0.0},
        StructureCase{"PiersCloseTheGate", 1.3, 0.3,
                      with(sluice, {{"num_piers", 10.0}, {"c_pier", 1.0}}), 0.0},
        StructureCase{"GateAboveTheWaterLetsTheSillOverflow", 1.3, 0.15,
                      with(sluice, {{"gate_level", 2.0}}), poleni(0.65, 10.0, 1.1)},
        StructureCase{"GateWithFlap", 1.3, 0.3,
                      with(sluice, {{"gate_type", "gate_with_flap"}, {"gate_size", 0.5},
                                {"gate_my", 0.6}}),
                      underflow(psi, 10.0, 0.3, 1.1) + poleni(0.6, 10.0, 0.3)},
        StructureCase{"RadialGateWithFlap", 1.3, 0.3,
                      with(sluice, {{"gate_type", "radial_gate_with_flap"}, {"gate_size", 0.5},
                                {"gate_my", 0.6}}),
                      radialMu * 10.0 * 0.3 * std::sqrt(2.0 * 9.81 * (1.3 - 0.15)) +
                          poleni(0.6, 10.0, 0.3)}),
    [](const ::testing::TestParamInfo<StructureCase>& info) { return info.param.name; });

// A critical weir shows its critical level in the element above it and passes Poleni's
// discharge of the head over its crest.
TEST_F(ChainSubDomain, ACriticalInnerWeirShowsItsCriticalLevelUpstream) {
  RiverSpec river;
  river.cells = 4;
  river.dx = 10.0;
  river.width = 10.0;
  river.runTime = 1e-3;
  river.initial = river.restingState(folder, [](double x) { return x < 20.0 ? 1.3 : 0.5; });
  json block = with(weir, {{"calculation_type", "critical"}});
  block.update({{"cross_section_name_1", "C1"},
                {"cross_section_name_2", "C2"},
                {"ehead_reference_location", "C0"}});
  river.hydraulics["INNER_BOUNDARY"] = {block};
  start(river);
  run();
  Grid& grid = chain().getGrid();
  EXPECT_NEAR(grid.getEdge(2).tmpVar_.massFlux_, poleni(0.65, 10.0, 0.3), 1e-9);
  EXPECT_NEAR(grid.getElement(1).tmpVar_.outputWaterLevel_, 1.0 + 2.0 / 3.0 * 0.3, 1e-9);
  EXPECT_NEAR(grid.getEdge(2).tmpVar_.structureLevel_, 1.2, 1e-9);
}

TEST_F(ChainSubDomain, InnerStructuresBetweenCrossSectionsInEitherOrderFindTheirEdge) {
  for (const auto& names : {std::pair("C1", "C2"), std::pair("C2", "C1")}) {
    RiverSpec river;
    river.cells = 4;
    river.runTime = 1e-3;
    river.initial = river.restingState(folder, [](double x) { return x < 2.0 ? 1.3 : 0.5; });
    json block = weir;
    block.update({{"cross_section_name_1", names.first},
                  {"cross_section_name_2", names.second},
                  {"ehead_reference_location", "C0"},
                  {"width", 1.0}});
    river.hydraulics["INNER_BOUNDARY"] = {block};
    start(river);
    run();
    EXPECT_NEAR(chain().getGrid().getEdge(2).tmpVar_.massFlux_, poleni(0.65, 1.0, 0.3), 1e-9)
        << names.first;
  }
}

// The gate law of the users' reference (docs/reference/doc_KORVELLA.html, the river chain's
// INNER_BOUNDARY and BOUNDARY "gate"), in its words and computed as it reads: the chain passes
// that discharge under an inner sluice gate, free and drowned, and under its end gate.
TEST_F(ChainSubDomain, GatesPassTheDischargeOfTheLawTheReferenceStates) {
  const std::string page = korv::testing::readTextFile(std::string(KORV_SOURCE_DIR) + "/docs/reference/doc_KORVELLA.html");
  for (const char* statement :
       {"Q = mu b a (2 g h_u)^(1/2)", "mu = psi / (1 + psi a / h_u)^(1/2), psi the contraction_factor",
        "h_d / a &gt; ((16 h_u / (psi (1 + r) a) + 1)^(1/2) - 1) psi / 2 with r = psi a / h_u",
        "mu = psi (m - ((h_d / h_u)^2 + m^2 - 1)^(1/2))^(1/2) with m = 1 - 2 r (1 - psi a / h_d)",
        "(a drowned mu of 0.01 or less counts as free outflow)"})
    EXPECT_NE(page.find(statement), std::string::npos) << statement;
  // The law as stated, for the width b, opening a, depth h_u over the sill and h_d below.
  const auto stated = [](double psi, double b, double a, double hu, double hd) {
    const double r = psi * a / hu;
    double mu = psi / std::pow(1.0 + psi * a / hu, 0.5);
    if (hd / a > (std::pow(16.0 * hu / (psi * (1.0 + r) * a) + 1.0, 0.5) - 1.0) * psi / 2.0) {
      const double m = 1.0 - 2.0 * r * (1.0 - psi * a / hd);
      const double drowned = psi * std::pow(m - std::pow(std::pow(hd / hu, 2.0) + m * m - 1.0, 0.5), 0.5);
      if (drowned > 0.01) mu = drowned;
    }
    return mu * b * a * std::pow(2.0 * 9.81 * hu, 0.5);
  };
  const json endGate = {{"name", "down"},          {"type", "gate"},          {"string", "downstream"},
                        {"gate_level", 0.5},       {"gate_bottom_level", 0.2}, {"width", 10.0},
                        {"contraction_factor", 0.62}, {"weir_my", 0.65},    {"calculation_type", "standard"}};
  const struct {
    const char* name;
    double right;  // level of C2, C3 below the gate; C0, C1 stand at 1.3 m over the bed at 0
    bool inner;    // the sluice between C1 and C2, else the gate at the end
    double hd;
  } cases[] = {{"free inner sluice", 0.3, true, 0.3},
               {"drowned inner sluice", 1.0, true, 1.0},
               {"end gate", 1.3, false, 0.0}};
  for (const auto& c : cases) {
    RiverSpec river;
    river.cells = 4;
    river.dx = 10.0;
    river.width = 10.0;
    river.runTime = 1e-3;
    river.initial = river.restingState(folder, [&](double x) { return x < 20.0 ? 1.3 : c.right; });
    if (c.inner) {
      json block = sluice;
      block.update({{"cross_section_name_1", "C1"}, {"cross_section_name_2", "C2"}, {"ehead_reference_location", "C0"}});
      river.hydraulics["INNER_BOUNDARY"] = {block};
    } else {
      river.downstream = endGate;
    }
    const auto console = start(river);
    ASSERT_EQ(console.err.find("ERROR"), std::string::npos) << console.err;
    run();
    const Edge& edge = chain().getGrid().getEdge(c.inner ? 2 : 4);
    const double expected = stated(0.62, 10.0, 0.3, 1.1, c.hd);
    EXPECT_NEAR(edge.tmpVar_.massFlux_, expected, 1e-12 * expected) << c.name;
  }
}

}  // namespace
}  // namespace KorvChain
