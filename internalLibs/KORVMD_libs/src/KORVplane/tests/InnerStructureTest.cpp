// The structures inside a plane mesh on a small channel cut across at the structure: the
// exact free-surface flux across the cut against a bisection of the star equation and the
// closed forms of dry beds, separation and still water; which fluxes each pair gets from step
// to step (the gate's hysteresis, closed gates, the weir's crest, a dry h-Q side); the gate,
// weir and h-Q fluxes against their laws, the partner always taking the negative of the active
// mass flux; and the set-up's refusals.
#include "FailureReport.h"
#include "KORVcore/BoundarySerie.h"
#include "KORVcore/Settings.h"
#include "KORVparse/plane/IRinnerboundary2d.h"
#include "KORVplane/boundaries/KPInnerStructures.h"
#include "KORVplane/grid/KPStrings.h"
#include "KORVplane/hydraulics/KPGate.h"
#include "KORVplane/hydraulics/KPRiemann.h"
#include "PlaneTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <memory>
#include <string>

namespace {

using KorvPlane::Edge;
using KorvPlane::Flux;
using planetest::Solver;

constexpr double hMin = 0.01;

std::unique_ptr<KorvPlane::Grid> cutGrid(const planetest::CutChannel& channel) {
  auto grid = planetest::readMesh("cut.2dm", channel.mesh);
  channel.addEdgeStrings(*grid);
  return grid;
}

const planetest::CutBed flat = [](double, double, bool) { return 0.0; };

// One column of cells of 1 m on each side of the cut (ny rows of dy), no friction.
struct Cut : planetest::Flow {
  explicit Cut(int ny = 1, double dy = 1.0, bool unequal = false, const planetest::CutBed& bed = flat,
               double depth = hMin)
      : planetest::Flow(cutGrid(planetest::cutChannel(1, 1, ny, 1.0, dy, unequal, bed)), Solver::Exact, depth, 1e7) {}

  // Both sides at their levels and velocities; wet where the level stands above h_min.
  void setSides(double upLevel, double downLevel, double uUp = 0.0, double vUp = 0.0, double uDown = 0.0,
                double vDown = 0.0) {
    hydraulics.setState([&](double x, double, double z, double& h, double& u, double& v) {
      const bool up = x < 1.0;
      h = std::max(0.0, (up ? upLevel : downLevel) - z);
      if (h <= hMin) h = 0.0;
      u = h > 0.0 ? (up ? uUp : uDown) : 0.0;
      v = h > 0.0 ? (up ? vUp : vDown) : 0.0;
    });
    for (std::size_t c = 0; c < grid->getNumElements(); ++c) {
      KorvPlane::Element& cell = grid->getElement(c);
      cell.setFullyWet(cell.allNodesWet(cell.startState().wse_, 0.0));
    }
  }

  std::unique_ptr<KORVparse::IRinnerboundary2d> block(const std::string& type, double my = -1.0) {
    auto b = std::make_unique<KORVparse::IRinnerboundary2d>(nullptr);
    b->type_ = type;
    b->string_name1_ = "cut_up";
    b->string_name2_ = "cut_down";
    b->file_ = "structure.txt";
    b->my_ = my;
    return b;
  }
};

// Prepares the structure and computes both edges of every pair as the edge loop would, the
// partner's dummy after the active flux.
void step(KorvPlane::InnerStructure& structure, double depth = hMin) {
  structure.prepareStep();
  for (std::size_t i = 0; i < structure.getNumPairs(); ++i) {
    Edge& first = structure.getFirstEdge(i);
    Edge& second = structure.getSecondEdge(i);
    first.getFlux()->computeFlux(first, depth);
    second.getFlux()->computeFlux(second, depth);
  }
}

const KorvPlane::FluxValues& firstFlux(const KorvPlane::InnerStructure& s) { return s.getFirstEdge(0).getFluxValues(); }
const KorvPlane::FluxValues& secondFlux(const KorvPlane::InnerStructure& s) {
  return s.getSecondEdge(0).getFluxValues();
}
const Flux& firstKind(const KorvPlane::InnerStructure& s) { return *s.getFirstEdge(0).getFlux(); }
const Flux& secondKind(const KorvPlane::InnerStructure& s) { return *s.getSecondEdge(0).getFlux(); }

std::string kindOf(const Flux& flux) {
  if (dynamic_cast<const KorvPlane::WallFlux*>(&flux)) return "wall";
  if (dynamic_cast<const KorvPlane::InnerGateFlux*>(&flux)) return "gate";
  if (dynamic_cast<const KorvPlane::InnerExactFlux*>(&flux)) return "exact";
  if (dynamic_cast<const KorvPlane::InnerWeirFlux*>(&flux)) return "weir";
  if (dynamic_cast<const KorvPlane::InnerHQRelationFlux*>(&flux)) return "hqrelation";
  if (dynamic_cast<const KorvPlane::InnerDummyFlux*>(&flux)) return "dummy";
  return "other";
}

TEST(PlaneInnerExactFlux, StarStatesAcrossTheCutAgreeWithABisectionOfTheStarEquation) {
  // Wet states whose star region holds the cut (subcritical star, waves leaving both ways), so
  // that the cut carries the star state: mass h* u*, normal momentum h* u*^2 + g h*^2 / 2 and
  // the tangential velocity of the side the flow comes from.
  const double g = Korvella::getSettings().gravity;
  struct Case {
    const char* name;
    double hL, uL, vL, hR, uR, vR;
  };
  const Case cases[] = {
      {"two rarefactions", 1.0, -0.5, 0.2, 1.0, 0.5, -0.3},
      {"two shocks", 1.0, 0.5, 0.2, 1.0, -0.5, -0.3},
      {"rarefaction and shock (a dam break onto water)", 1.0, 0.0, 0.4, 0.5, 0.0, -0.1},
      {"shock and rarefaction", 0.5, 0.3, 0.4, 1.0, 0.2, -0.1},
      {"two shocks, unequal", 0.8, 1.2, 0.0, 1.5, -0.6, 0.7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Cut cut;
    cut.setSides(c.hL, c.hR, c.uL, c.vL, c.uR, c.vR);
    KorvPlane::InnerGateBnd gate(hMin, cut.solver(), *cut.grid, *cut.block("gate"), cut.constant(1000.0));
    step(gate);
    ASSERT_EQ(kindOf(firstKind(gate)), "exact");
    ASSERT_EQ(kindOf(secondKind(gate)), "dummy");
    const KorvPlane::NormalState l{c.hL, c.uL, c.vL, std::sqrt(g * c.hL)};
    const KorvPlane::NormalState r{c.hR, c.uR, c.vR, std::sqrt(g * c.hR)};
    const KorvPlane::StarState star = planetest::starStateByBisection(l, r, g);
    const double cStar = std::sqrt(g * star.h);
    ASSERT_LT(std::fabs(star.u), cStar) << "the fixture's star state is subcritical";
    const double mass = star.h * star.u;
    const double momentum = star.h * star.u * star.u + 0.5 * g * star.h * star.h;
    const double tangential = star.u >= 0.0 ? c.vL : c.vR;
    const KorvPlane::FluxValues& active = firstFlux(gate);
    EXPECT_NEAR(active.fluxH_, mass, 1e-8 * star.h * (std::fabs(star.u) + cStar));
    EXPECT_NEAR(active.fluxX_, momentum, 1e-8 * momentum);
    EXPECT_NEAR(active.fluxY_, mass * tangential, 1e-8 * star.h * (std::fabs(star.u) + cStar));
    // The partner's normal points the other way: the same exchange seen from its cell.
    const KorvPlane::FluxValues& partner = secondFlux(gate);
    EXPECT_EQ(partner.fluxH_, -active.fluxH_);
    EXPECT_NEAR(partner.fluxX_, -active.fluxX_, 1e-12 * momentum);
    EXPECT_NEAR(partner.fluxY_, -active.fluxY_, 1e-12 * momentum);
  }
}

TEST(PlaneInnerExactFlux, DryBedsSeparationAndStillWaterTakeTheirClosedForms) {
  const double g = Korvella::getSettings().gravity;
  const double c = std::sqrt(g);
  struct Case {
    const char* name;
    double depth;  // h_min of the step
    double up, down, uUp, uDown;
    double mass, momentum;  // expected on the active edge per metre
  };
  // A dry bed's fan at the cut: u = (u0 + 2 c0) / 3, h = u^2 / g, from either side; a dry side
  // stands at h_min without velocity, or is dry itself with h_min = 0.
  const double uFan = (0.5 + 2.0 * c) / 3.0, hFan = uFan * uFan / g;
  const Case cases[] = {
      {"fan into a dry second side", hMin, 1.0, 0.0, 0.5, 0.0, hFan * uFan, hFan * uFan * uFan + 0.5 * g * hFan * hFan},
      {"fan into a dry first side", hMin, 0.0, 1.0, 0.0, -0.5, -hFan * uFan,
       hFan * uFan * uFan + 0.5 * g * hFan * hFan},
      {"fan with h_min = 0", 0.0, 1.0, 0.0, 0.5, 0.0, hFan * uFan, hFan * uFan * uFan + 0.5 * g * hFan * hFan},
      {"separating sides leave a dry cut", hMin, 1.0, 1.0, -10.0, 10.0, 0.0, 0.0},
      {"still water at one level", hMin, 1.0, 1.0, 0.0, 0.0, 0.0, 0.5 * g},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Cut cut(1, 1.0, false, flat, k.depth);
    cut.setSides(k.up, k.down, k.uUp, 2.0, k.uDown, -3.0);
    KorvPlane::InnerGateBnd gate(k.depth, cut.solver(), *cut.grid, *cut.block("gate"), cut.constant(1000.0));
    step(gate, k.depth);
    ASSERT_EQ(kindOf(firstKind(gate)), "exact");
    const KorvPlane::FluxValues& active = firstFlux(gate);
    const KorvPlane::FluxValues& partner = secondFlux(gate);
    EXPECT_NEAR(active.fluxH_, k.mass, 1e-12);
    EXPECT_NEAR(active.fluxX_, k.momentum, 1e-12);
    EXPECT_EQ(partner.fluxH_, -active.fluxH_);
    EXPECT_NEAR(partner.fluxX_, -k.momentum, 1e-12) << "the hydrostatic force on the partner too";
    if (k.mass == 0.0) {
      EXPECT_EQ(active.fluxH_, 0.0);
      EXPECT_NEAR(active.fluxY_, 0.0, 1e-30);
    }
  }
}

TEST(PlaneInnerStructures, PairsOpenAndCloseByTheirRules) {
  // Beds at 100.0; for the weir the first side's cut at 100.3 and the second's at 100.1. The
  // rows run in order on one structure of each kind, so the gate's mode carries over.
  struct Row {
    const char* what;
    const char* kind;
    double level;  // the gate's lower edge or the crest
    double up, down;
    const char* expected;
  };
  const Row rows[] = {
      {"gate mode clear, 1.5 h_min above the gate's edge", "gate", 101.0, 101.015, 100.5, "exact"},
      {"2.5 h_min above: pressurised flow begins", "gate", 101.0, 101.025, 100.5, "gate"},
      {"back at 1.5 h_min: it stays", "gate", 101.0, 101.015, 100.5, "gate"},
      {"0.5 h_min above: free-surface flow again", "gate", 101.0, 101.005, 100.5, "exact"},
      {"into pressurised flow once more", "gate", 101.0, 101.05, 100.5, "gate"},
      {"both cells shallower than h_min: walls", "gate", 101.0, 100.005, 100.005, "wall"},
      {"the mode outlived the walls", "gate", 101.0, 101.015, 100.5, "gate"},
      {"the gate's edge at h_min over the sill: closed", "gate", 100.01, 102.0, 100.5, "wall"},
      {"the gate's edge within h_min of the sill: closed", "gate", 100.005, 102.0, 100.5, "wall"},
      {"weir: first side above the higher edge + h_min", "weir", 100.0, 100.32, 100.2, "weir"},
      {"first side below it", "weir", 100.0, 100.305, 100.2, "wall"},
      {"second side above it, first side dry", "weir", 100.0, 100.0, 100.32, "weir"},
      {"h-Q: first side wet", "hqrelation", 0.0, 100.5, 100.0, "hqrelation"},
      {"h-Q: first side dry, second side full", "hqrelation", 0.0, 100.005, 101.0, "wall"},
  };
  Cut gateCut(1, 1.0, false, [](double, double, bool) { return 100.0; });
  Cut weirCut(1, 1.0, false, [](double x, double, bool downstream) {
    return std::fabs(x - 1.0) > 0.01 ? 100.0 : downstream ? 100.1 : 100.3;
  });
  Cut hqCut(1, 1.0, false, [](double, double, bool) { return 100.0; });
  // The gate's and the weir's series give row i's level at the time i.
  Korvella::SerieTable levels;
  for (std::size_t i = 0; i < std::size(rows); ++i) levels.push_back({static_cast<double>(i), rows[i].level});
  Korvella::BoundarySerie series(levels, true, 0.0);
  KorvPlane::InnerGateBnd gate(hMin, gateCut.solver(), *gateCut.grid, *gateCut.block("gate"), &series);
  KorvPlane::InnerWeirBnd weir(hMin, weirCut.solver(), *weirCut.grid, *weirCut.block("weir"), &series);
  auto hqBlock = hqCut.block("hqrelation");
  hqBlock->series_ = {{100.0, 0.0}, {102.0, 4.0}};
  KorvPlane::InnerHQRelationBnd hq(hMin, hqCut.solver(), *hqCut.grid, *hqBlock);
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    const Row& row = rows[i];
    SCOPED_TRACE(row.what);
    const std::string kind = row.kind;
    Cut& cut = kind == "gate" ? gateCut : kind == "weir" ? weirCut : hqCut;
    KorvPlane::InnerStructure& structure = kind == "gate"   ? static_cast<KorvPlane::InnerStructure&>(gate)
                                           : kind == "weir" ? static_cast<KorvPlane::InnerStructure&>(weir)
                                                            : static_cast<KorvPlane::InnerStructure&>(hq);
    cut.setSides(row.up, row.down);
    series.getValue(static_cast<double>(i), 0.0);
    structure.prepareStep();
    EXPECT_EQ(kindOf(firstKind(structure)), row.expected);
    EXPECT_EQ(kindOf(secondKind(structure)), std::string(row.expected) == "wall" ? "wall" : "dummy");
  }
  // A weir's second side that is not fully wet does not open the pair.
  weirCut.setSides(100.0, 100.32);
  for (std::size_t c = 0; c < weirCut.grid->getNumElements(); ++c)
    weirCut.grid->getElement(c).setFullyWet(false);
  weir.prepareStep();
  EXPECT_EQ(kindOf(firstKind(weir)), "wall");
}

TEST(PlaneInnerStructures, GateWeirAndHQFluxesFollowTheirLaws) {
  const double g = Korvella::getSettings().gravity;
  const double my = 0.6;
  const auto poleni = [&](double head) { return 2.0 / 3.0 * my * std::sqrt(2.0 * g * head * head * head); };
  const KorvPlane::Gate law(my);
  struct Case {
    const char* what;
    const char* kind;
    double level;  // the gate's lower edge or the crest
    double up, down;
    double mass;                             // on the active edge, per metre
    double activeMomentum, partnerMomentum;  // the x-momentum of each edge (NaN: not checked)
  };
  const double unchecked = std::nan("");
  const double qGate = law.getDischarge(0.5, 2.0, 0.5);
  const double qWeir = poleni(0.5);
  const Case cases[] = {
      {"gate flow", "gate", 0.5, 2.0, 0.5, qGate, 0.5 * g * 4.0 + qGate * qGate / 2.0,
       -(0.5 * g * 0.25 + qGate * qGate / 0.5)},
      {"gate, first side not above the second: pressure only", "gate", 0.5, 1.0, 1.2, 0.0, 0.5 * g, -0.5 * g * 1.44},
      {"gate flow onto a dry second side: no force and no q^2 term there", "gate", 0.5, 2.0, 0.0,
       law.getDischarge(0.5, 2.0, 0.0), unchecked, 0.0},
      {"free weir flow", "weir", 0.5, 1.0, 0.2, qWeir, qWeir * qWeir + 0.5 * g, -0.5 * g * 0.04},
      {"weir flow from the second side", "weir", 0.5, 0.2, 1.0, -qWeir, 0.5 * g * 0.04, -(qWeir * qWeir + 0.5 * g)},
      {"equal levels: the second side is upstream and its submergence stops the flow", "weir", 0.5, 1.0, 1.0, 0.0,
       0.5 * g, -0.5 * g},
      {"a crest under both edges acts at the higher one", "weir", -1.0, 1.0, 0.2, poleni(0.8), unchecked, unchecked},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string kind = c.kind;
    // Bed 0, the second side's cut at 0.2 where the crest lies under both edges.
    const bool raised = c.level < 0.0;
    Cut cut(1, 1.0, false,
            [raised](double x, double, bool downstream) { return raised && downstream && x < 1.01 ? 0.2 : 0.0; });
    cut.setSides(c.up, c.down);
    std::unique_ptr<KorvPlane::InnerStructure> structure;
    if (kind == "gate")
      structure = std::make_unique<KorvPlane::InnerGateBnd>(hMin, cut.solver(), *cut.grid, *cut.block("gate", my),
                                                            cut.constant(c.level));
    else
      structure = std::make_unique<KorvPlane::InnerWeirBnd>(hMin, cut.solver(), *cut.grid, *cut.block("weir", my),
                                                            cut.constant(c.level));
    step(*structure);
    ASSERT_EQ(kindOf(firstKind(*structure)), kind);
    EXPECT_NEAR(firstFlux(*structure).fluxH_, c.mass, 1e-12);
    EXPECT_EQ(secondFlux(*structure).fluxH_, -firstFlux(*structure).fluxH_);
    if (!std::isnan(c.activeMomentum)) {
      EXPECT_NEAR(firstFlux(*structure).fluxX_, c.activeMomentum, 1e-12);
    }
    if (!std::isnan(c.partnerMomentum)) {
      EXPECT_NEAR(secondFlux(*structure).fluxX_, c.partnerMomentum, 1e-12);
    }
  }
}

// An open h-Q pair, 0.5 m on the first side and 0.2 m on the second, whose mass flux is set to ten
// times what the giving cell holds over a step of 1 s, from the first side and from the second
// (a negative flux of the active edge): the step scales both edges alike, their momentum with
// them, so that the giving cell lets out what it holds and the cell across takes it.
TEST(PlaneInnerStructures, APairLetsOutNoMoreThanItsCellHoldsAndTheCellAcrossTakesIt) {
  for (const double direction : {1.0, -1.0}) {
    SCOPED_TRACE(direction > 0.0 ? "from the first side" : "from the second side");
    Cut cut;
    auto block = cut.block("hqrelation");
    block->series_ = {{0.0, 0.0}, {2.0, 4.0}};
    KorvPlane::InnerHQRelationBnd hq(hMin, cut.solver(), *cut.grid, *block);
    cut.setSides(0.5, 0.2);
    hq.prepareStep();
    ASSERT_EQ(kindOf(firstKind(hq)), "hqrelation");
    cut.euler.computeEdgeFluxes();
    Edge& active = hq.getFirstEdge(0);
    Edge& partner = hq.getSecondEdge(0);
    const KorvPlane::Element& giver = direction > 0.0 ? *active.leftCell() : *partner.leftCell();
    const double held = giver.consVar_.h_ * giver.getArea();
    active.getFluxValues() = {direction * 10.0 * held, 3.0, 4.0};
    partner.getFluxValues() = {-direction * 10.0 * held, 5.0, 6.0};
    const double before = cut.volume();
    cut.euler.updateElements(1.0);
    EXPECT_NO_THROW(cut.euler.rethrowFailure());
    const double share = active.getFluxValues().fluxH_ / (direction * 10.0 * held);
    EXPECT_NEAR(share, 0.1, 1e-12);
    EXPECT_EQ(partner.getFluxValues().fluxH_, -active.getFluxValues().fluxH_);
    EXPECT_EQ(active.getFluxValues().fluxX_, 3.0 * share);
    EXPECT_EQ(active.getFluxValues().fluxY_, 4.0 * share);
    EXPECT_EQ(partner.getFluxValues().fluxX_, 5.0 * share);
    EXPECT_EQ(partner.getFluxValues().fluxY_, 6.0 * share);
    EXPECT_GE(giver.consVar_.h_, 0.0);
    EXPECT_LE(giver.consVar_.h_, 2e-12);
    EXPECT_NEAR(cut.volume(), before, 1e-12 * before);
    EXPECT_EQ(cut.euler.waterMadeByRepair(), 0.0);
  }
}

TEST(PlaneInnerStructures, ADryCellWhoseBedStandsAboveTheOtherSideFeedsNoWeir) {
  // The first side's cell rises from its cut edge at 0 to 1.5 m at its centre and is dry; the
  // second side holds water at 1.0 m over a crest at 0.5 m: the pair opens, yet no water
  // leaves the dry cell.
  Cut cut(1, 1.0, false, [](double x, double, bool downstream) { return downstream ? 0.0 : 3.0 * (1.0 - x); });
  cut.setSides(0.0, 1.0);
  KorvPlane::InnerWeirBnd weir(hMin, cut.solver(), *cut.grid, *cut.block("weir", 0.6), cut.constant(0.5));
  step(weir);
  ASSERT_EQ(kindOf(firstKind(weir)), "weir");
  EXPECT_EQ(firstFlux(weir).fluxH_, 0.0);
  EXPECT_EQ(secondFlux(weir).fluxH_, 0.0);
}

TEST(PlaneInnerStructures, AnHQTableSharesItsDischargeOverTheFirstStringByLength) {
  // 10 m3/s at the level 1.0 m over a first string of four 5 m edges: q = 0.5 m2/s on every
  // pair; the second string's edges are 6.5, 5, 5 and 3.5 m long, and every partner takes
  // exactly what its active edge gives.
  Cut cut(4, 5.0, true);
  cut.setSides(1.0, 0.4);
  auto block = cut.block("hqrelation");
  block->series_ = {{0.0, 0.0}, {1.0, 10.0}, {2.0, 30.0}};
  KorvPlane::InnerHQRelationBnd hq(hMin, cut.solver(), *cut.grid, *block);
  step(hq);
  double total = 0.0;
  for (std::size_t i = 0; i < hq.getNumPairs(); ++i) {
    const KorvPlane::FluxValues& active = hq.getFirstEdge(i).getFluxValues();
    ASSERT_EQ(kindOf(*hq.getFirstEdge(i).getFlux()), "hqrelation");
    EXPECT_NEAR(active.fluxH_, 0.5 * 5.0, 1e-12) << i;
    EXPECT_EQ(hq.getSecondEdge(i).getFluxValues().fluxH_, -active.fluxH_) << i;
    total += active.fluxH_;
  }
  EXPECT_NEAR(hq.getSecondEdge(0).getLength(), 6.5, 1e-12);
  EXPECT_NEAR(total, 10.0, 1e-12);
  hq.updateDischarge();
  EXPECT_NEAR(hq.getDischarge(), 10.0, 1e-12);
}

TEST(PlaneInnerStructures, FaultyStructuresAreRefusedNamingStringsOrFile) {
  struct Case {
    const char* what;
    const char* first;
    const char* second;
    Korvella::SerieTable table;
    const char* message;
  };
  const Case cases[] = {
      {"strings of different edge counts", "cut_up", "short", {}, "The string 'cut_up' has 2 edges and 'short' 1"},
      {"a string with inner edges: the mesh is not cut", "cut_up", "middle", {}, "The edge string 'middle' has inner edges"},
      {"one string on both sides", "cut_up", "cut_up", {}, "The strings share edges"},
      {"an h-Q table whose levels fall", "cut_up", "cut_down", {{0.0, 0.0}, {2.0, 10.0}, {1.0, 5.0}},
       "The water levels of the h-Q table in the file 'structure.txt' must increase strictly, but row 3 \\(1\\) "
       "does not lie above row 2 \\(2\\)"},
      {"an h-Q table with a repeated level", "cut_up", "cut_down", {{0.0, 0.0}, {1.0, 10.0}, {1.0, 5.0}},
       "row 3 \\(1\\) does not lie above row 2 \\(1\\)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Two columns upstream of the cut, so that "middle" runs between cells.
    planetest::CutChannel channel = planetest::cutChannel(2, 1, 2, 1.0, 1.0, false);
    channel.strings["short"] = {channel.strings["cut_down"][0], channel.strings["cut_down"][1]};
    channel.strings["middle"] = {2, 5, 8};
    planetest::Flow flow(cutGrid(channel), Solver::HLLC, hMin, 30.0);
    auto block = std::make_unique<KORVparse::IRinnerboundary2d>(nullptr);
    block->type_ = "hqrelation";
    block->string_name1_ = c.first;
    block->string_name2_ = c.second;
    block->file_ = "structure.txt";
    block->series_ = c.table.empty() ? Korvella::SerieTable{{0.0, 0.0}, {1.0, 1.0}} : c.table;
    EXPECT_TRUE(korv::testing::failsWith(
        [&] { KorvPlane::InnerHQRelationBnd(hMin, flow.solver(), *flow.grid, *block); }, c.message));
  }
}

}  // namespace
