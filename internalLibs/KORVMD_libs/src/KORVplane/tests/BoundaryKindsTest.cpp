// The outflow structures, the free outflow and the water level at the rim of a small quad
// channel: which flux each edge gets, what it passes against the discharge laws, and the coupled
// kinds as a partner played in-process sees them (configuration, exchanged values, throttling
// by the partner's level, and a step before the partner's first value).
#include "FailureReport.h"
#include "KORVcore/BoundarySerie.h"
#include "KORVcoupling/SubDomain.h"
#include "KORVparse/plane/IRbndr2d.h"
#include "KORVplane/boundaries/KPHQRelationBnd.h"
#include "KORVplane/boundaries/KPHydrographBnd.h"
#include "KORVplane/boundaries/KPStructureBnd.h"
#include "KORVplane/boundaries/KPZHydrographBnd.h"
#include "KORVplane/boundaries/KPZeroGradientBnd.h"
#include "KORVplane/grid/KPStrings.h"
#include "KORVplane/hydraulics/KPGate.h"
#include "KORVplane/hydraulics/KPReconstruction.h"
#include "KORVroot/WeirCalc.h"
#include "KORVplane/hydraulics/KPRiemann.h"
#include "PlaneTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace {

using KorvPlane::Edge;
using planetest::Hydraulics;
using planetest::Solver;

// Water depth in metres up to which a cell counts as dry. The boundaries, fluxes and
// reconstructions here all receive this value, and several cases sit exactly on it or just beside
// it.
constexpr double hMin = 0.01;

// A 3 by 2 channel of 1 m quadrilaterals at bed level `bed`, its east rim the string "east".
struct Channel {
  explicit Channel(double bed = 0.0)
      : grid(planetest::readMesh("rim.2dm", planetest::rectangleMesh(3, 2, 1.0, 1.0, false,
                                                                      [bed](double, double) { return bed; }))),
        hydraulics(*grid, Solver::HLLC, hMin, 30.0) {
    // Nodes count row by row from 1, four to a row, so 4, 8 and 12 are the right-hand ends of the
    // three rows and the string has two edges of 1 m.
    grid->addEdgeString("east", std::make_unique<KorvPlane::EdgeString>("east", *grid, std::vector<int>{4, 8, 12}, ""));
  }
  // The returned pointer is not owned: it lives as long as `hydraulics`, so a boundary built with
  // it must not outlive the channel. The cast is unchecked and relies on the first flux being a
  // RiemSolver.
  KorvPlane::RiemSolver* solver() { return static_cast<KorvPlane::RiemSolver*>(hydraulics.fluxes.front().get()); }
  const KorvPlane::EdgeString& east() const { return *grid->getEdgeString("east"); }
  Edge& firstEdge() { return *east().front(); }
  // Puts one water level over the whole channel and brings the cells and edges into line with it.
  // A depth not above hMin is stored as 0 together with a velocity of 0: a level of 0.005 over a
  // bed at 0 gives a dry cell even if u is 0.5.
  void setState(double level, double u = 0.0) {
    hydraulics.setState([&](double, double, double z, double& h, double& uu, double& v) {
      h = level - z > hMin ? level - z : 0.0;
      uu = h > 0.0 ? u : 0.0;
      v = 0.0;
    });
    for (std::size_t c = 0; c < grid->getNumElements(); ++c) {
      KorvPlane::Element& cell = grid->getElement(c);
      // The wet flag is separate from the depth, so it has to be renewed from the depth just
      // written, or it would still describe the previous state.
      cell.setFullyWet(cell.consVar_.h_ > hMin);
    }
    // compute() does not reconstruct, so the edge values must be refreshed here. Without this loop
    // a flux would work on the edge values of the state before.
    for (std::size_t e = 0; e < grid->getNumEdges(); ++e) KorvPlane::FirstOrder().reconstruct(grid->getEdge(e), hMin);
  }
  // What the installed flux of the first rim edge computes.
  const KorvPlane::FluxValues& compute() {
    // The flux is looked up on the edge at each call, so one that a boundary has installed since
    // the last call is picked up. The result is a reference into the edge and changes with the
    // next computation; callers that compare two results copy the first.
    Edge& edge = firstEdge();
    edge.getFlux()->computeFlux(edge, hMin);
    return edge.getFluxValues();
  }

  // Must stay declared before `hydraulics`, which is constructed from *grid; the reverse order of
  // destruction then also keeps the grid alive until the hydraulics are gone.
  std::unique_ptr<KorvPlane::Grid> grid;
  Hydraulics hydraulics;
};

// Builds a boundary block by hand, without a parser. The string is "east" unless the test
// overwrites it, and my = -1 asks for the automatic coefficient.
std::unique_ptr<KORVparse::IRbndr2d> block(const std::string& type, double my = -1.0) {
  auto b = std::make_unique<KORVparse::IRbndr2d>(nullptr);
  b->type_ = type;
  b->string_name_ = "east";
  b->name_ = "link";
  b->my_ = my;
  return b;
}

// Two equal rows make the value the same at any time between 0 and 1e6 s. The one evaluation at
// time 0 is done here because several tests read the serie through a boundary without ever
// advancing it.
std::unique_ptr<Korvella::BoundarySerie> constant(double value) {
  auto serie = std::make_unique<Korvella::BoundarySerie>(Korvella::SerieTable{{0.0, value}, {1e6, value}}, true, 1e6);
  serie->getValue(0.0, 0.0);
  return serie;
}

// The own sub-domain of a coupled boundary: its time and end.
class Region : public Korvella::SubDomain {
public:
  // The steps, setters and outputs that the interface demands do nothing here; a test plays the
  // end of a time step by writing `time` and then calling updateInterface.
  Region() : SubDomain(nullptr, Korvella::SubDomain::chainType) {}
  void runSteps(int) override {}
  void computeFirstTimeStep(int) override {}
  void finalize(double) override {}
  double getCurrentRunTime() const override { return time; }
  void setCurrentRunTime(double t) override { time = t; }
  double getTimeStep() const override { return 1.0; }
  void setTimeStep(double) override {}
  double getEndTime() const override { return 100.0; }
  void setEndTime(double) override {}
  const std::vector<Korvella::GrainClass>* getGrainClasses() const override { return nullptr; }
  bool isImplicit() const override { return false; }
  double getMinWaterDepth() const override { return hMin; }
  void sendNetworkOutputs(double, double) override {}
  double getInitialTime() const override { return 0.0; }
  double time = 0.0;
};

// prepareStep picks the kind of flux from the cell's level and the gate's level, and compute()
// then runs what was installed. The kind is read from the installed object, the amount from its
// result.
TEST(PlaneGateBoundary, EachEdgeIsClosedUnderflowOrFreeOutflowAndTheGateFollowsItsLaw) {
  // Water at 1.0 m over a bed at 0; Gate law with my = 0.6 (fixed) and automatic (-1).
  struct Case {
    const char* name;
    double gate;
    double my;
    const char* flux;  // "wall", "gate", "free"
  };
  // With water at 1.0 the limits are: a gate at 0.01 or lower is shut; at 0.99 the water stands
  // exactly 0.01 above the gate's edge and still flows freely; at 0.5 it stands 0.5 above and is
  // held back.
  const Case cases[] = {
      {"a gate at h_min above the bed closes the edge", hMin, -1.0, "wall"},
      {"a gate lowered onto its sill closes the edge", 0.0, -1.0, "wall"},
      {"water exactly h_min above the gate's edge: free outflow", 1.0 - hMin, -1.0, "free"},
      {"water more than h_min above it: underflow, automatic coefficient", 0.5, -1.0, "gate"},
      {"underflow with a fixed coefficient", 0.5, 0.6, "gate"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Channel channel;
    channel.setState(1.0);
    // Declared before the gate, which receives a raw pointer, so that the serie is destroyed after
    // it.
    auto level = constant(c.gate);
    KorvPlane::GateBnd gate(hMin, channel.solver(), *channel.grid, *block("gate", c.my), level.get());
    // Has to follow setState, since the choice of flux depends on the water level in the cell.
    gate.prepareStep();
    const KorvPlane::FluxValues& flux = channel.compute();
    const KorvPlane::Flux& installed = *channel.firstEdge().getFlux();
    // Whatever is neither a wall nor a GateFlux counts as free outflow, so the name "free" is
    // reached by exclusion.
    const std::string kind =
        installed.isWall() ? "wall" : dynamic_cast<const KorvPlane::GateFlux*>(&installed) ? "gate" : "free";
    EXPECT_EQ(kind, c.flux);
    if (kind == "wall") {
      EXPECT_EQ(flux.fluxH_, 0.0);
    }
    if (kind == "gate") {
      // The gate law gives a discharge per metre of width; the factor 1.0 is the length of the rim
      // edge.
      EXPECT_NEAR(flux.fluxH_, KorvPlane::Gate(c.my).getFreeDischarge(c.gate, 1.0) * 1.0, 1e-12);
    }
  }
}

// A GateFlux is built directly here, because prepareStep installs a wall for a gate on its sill
// and the flux's own handling of that case would not be reached. Its result is compared bit for
// bit with that of a WallFlux on the same edge.
TEST(PlaneGateBoundary, AGateFluxAtOrBelowTheSillPassesNothingAndPressesLikeAWall) {
  Channel channel;
  channel.setState(1.0);
  for (double gateLevel : {0.0, -0.3}) {
    auto level = constant(gateLevel);
    KorvPlane::GateBnd gate(hMin, channel.solver(), *channel.grid, *block("gate"), level.get());
    KorvPlane::GateFlux underflow(channel.solver(), &gate);
    KorvPlane::WallFlux wall(channel.solver(), nullptr);
    underflow.computeFlux(channel.firstEdge(), channel.firstEdge().getReconstruction(), hMin);
    // Copied by value on purpose: the wall's computation writes to the same edge and would
    // otherwise overwrite the gate's result before the comparison.
    const KorvPlane::FluxValues underGate = channel.firstEdge().getFluxValues();
    wall.computeFlux(channel.firstEdge(), channel.firstEdge().getReconstruction(), hMin);
    const KorvPlane::FluxValues& onWall = channel.firstEdge().getFluxValues();
    EXPECT_EQ(underGate.fluxH_, 0.0) << gateLevel;
    EXPECT_EQ(underGate.fluxX_, onWall.fluxX_) << gateLevel;
    EXPECT_EQ(underGate.fluxY_, onWall.fluxY_) << gateLevel;
    // Water 1 m deep must press on the rim. Without this check the equalities above would also
    // hold if both fluxes returned nothing but zeros.
    EXPECT_GT(std::fabs(onWall.fluxX_) + std::fabs(onWall.fluxY_), 0.0);
  }
}

// Checks the weir's flux against WeirCalc, with the crest raised to the edge where it was given
// lower than the bed there.
TEST(PlaneWeirBoundary, PoleniOverTheCrestAndACrestBelowTheEdgeActsAtTheEdge) {
  struct Case {
    const char* name;
    double crest;
    double level;
    double effectiveCrest;  // -1: a wall
  };
  // Both flowing cases have a head of 0.3 m: 100.5 - 100.2, and 100.3 - 100.0 because the crest of
  // 99.0 is lifted to the edge. Taken literally, 99.0 would give a head of 1.3 m and far too much
  // discharge.
  const Case cases[] = {
      {"water above the crest flows over it", 100.2, 100.5, 100.2},
      {"water under the crest: a wall", 100.6, 100.5, -1.0},
      {"a crest of 99.0 under an edge at 100.0 works at 100.0", 99.0, 100.3, 100.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Channel channel(100.0);
    channel.setState(c.level);
    auto crest = constant(c.crest);
    KorvPlane::WeirBnd weir(hMin, channel.solver(), *channel.grid, *block("weir", 0.6), crest.get());
    weir.prepareStep();
    const KorvPlane::FluxValues& flux = channel.compute();
    if (c.effectiveCrest < 0.0) {
      EXPECT_TRUE(channel.firstEdge().getFlux()->isWall());
      // The wall case ends here, since its -1 is a marker and no crest that could go into the weir
      // formula.
      continue;
    }
    const double q = Korvella::WeirCalc(0.6).getDischarge(c.effectiveCrest, c.level, 100.0);
    // Keeps the comparison below from passing with zero on both sides.
    EXPECT_GT(q, 0.0);
    EXPECT_NEAR(flux.fluxH_, q * 1.0, 1e-12);
    EXPECT_GT(flux.fluxX_, 0.0);  // the rim's normal points in +x
  }
}

// This boundary installs its flux in the constructor, so no prepareStep is called; the same flux
// object then meets a cell at rest, a flowing cell and a dry one.
TEST(PlaneZeroGradientBoundary, FreeOutflowTakesThePlaceOfTheWallAndADryCellPassesNothing) {
  Channel channel;
  auto b = block("zero_gradient");
  // Fetched before the boundary is built, to show afterwards that the edge points elsewhere while
  // the old wall still exists.
  KorvPlane::Flux* defaultWall = channel.firstEdge().getFlux();
  KorvPlane::ZeroGradientBnd outflow(hMin, channel.solver(), *channel.grid, *b);
  EXPECT_NE(channel.firstEdge().getFlux(), defaultWall);
  EXPECT_TRUE(defaultWall->isWall());  // still there, owned by the sub-domain
  struct Case {
    double level, u;
    bool outflow;
  };
  // The third level is half of hMin, so setState stores depth 0 and drops the velocity of 0.5. The
  // first case is wet but at rest, where the mass flux vanishes though the water still presses.
  for (const Case& c : {Case{1.0, 0.0, false}, Case{1.0, 0.5, true}, Case{0.5 * hMin, 0.5, false}}) {
    channel.setState(c.level, c.u);
    const KorvPlane::FluxValues& flux = channel.compute();
    if (c.outflow) {
      EXPECT_GT(flux.fluxH_, 0.0);
    } else {
      EXPECT_NEAR(flux.fluxH_, 0.0, 1e-12);
    }
    if (c.level < hMin) {
      EXPECT_EQ(flux.fluxX_, 0.0);
    }
  }
}

// The sign of the mass flux shows which state the ghost took: the rim's normal points outward, so
// inflow is negative and outflow positive.
TEST(PlaneWaterLevelBoundary, TheGhostHoldsTheTargetOrTheCellsOwnState) {
  struct Case {
    const char* name;
    double target;
    double cell;
    bool inflowPossible;
    int massSign;  // -1 inflow, 0 none, +1 outflow
  };
  // In the last case the edge lies at 100.0 and both levels at 99.0, so the cell is dry and the
  // target does not reach the edge; nothing may flow even though inflow is allowed.
  const Case cases[] = {
      {"a target above the cell, inflow off: the cell's own state, no flow", 101.0, 100.5, false, 0},
      {"the same with inflow on: inflow", 101.0, 100.5, true, -1},
      {"a target under the cell: outflow", 100.3, 100.5, false, 1},
      {"a target under the edge beside a dry cell: nothing", 99.0, 99.0, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Channel channel(100.0);
    channel.setState(c.cell);
    auto b = block("zhydrograph");
    b->inflow_possible_ = c.inflowPossible;
    KorvPlane::ZHydrographBnd level(hMin, channel.solver(), *channel.grid, *b);
    auto target = constant(c.target);
    // The serie is handed over after construction, and has to be there before prepareStep reads
    // the target.
    level.setSerie(target.get());
    level.prepareStep();
    const double mass = channel.compute().fluxH_;
    if (c.massSign == 0) {
      EXPECT_NEAR(mass, 0.0, 1e-12);
    } else {
      // Multiplying by the expected sign makes one check serve both directions: an inflow of -0.3
      // times -1 gives +0.3.
      EXPECT_GT(mass * c.massSign, 1e-6);
    }
  }
}

// Each case first measures the flux of the boundary while it is not yet coupled, then couples the
// same object and expects a fraction of that flux.
TEST(PlaneCoupledBoundaries, APartnersLevelThrottlesTheOutflowAndAStepBeforeItsFirstValueRuns) {
  // Cell depth h = 1.2 m at level 1.2 over a bed at 0; free outflow and underflow reference.
  struct Case {
    const char* name;
    const char* kind;
    double partnerLevel;  // NaN: no value yet
    double factor;        // of the unthrottled mass flux
  };
  const double none = std::nan("");
  // The factor falls linearly with the partner's excess over the cell. At the gate it reaches 0 at
  // a third of the depth, 1.2 / 3 = 0.4, so 0.2 gives 1 - 0.2 / 0.4 = 0.5. At the zero gradient it
  // reaches 0 at a quarter, 1.2 / 4 = 0.3, so 0.15 gives 0.5.
  const Case cases[] = {
      {"gate: no partner value yet", "gate", none, 1.0},
      {"gate: a sixth of the depth above the cell halves", "gate", 1.2 + 0.2, 0.5},
      {"gate: more than a third stops", "gate", 1.2 + 0.41, 0.0},
      {"gate: a lower partner does nothing", "gate", 0.3, 1.0},
      {"zero gradient: no partner value yet", "zero_gradient", none, 1.0},
      {"zero gradient: half a quarter of the water above the cell halves", "zero_gradient", 1.2 + 0.15, 0.5},
      {"zero gradient: a quarter stops", "zero_gradient", 1.2 + 0.3, 0.0},
      {"weir: no partner value yet", "weir", none, 1.0},
      {"weir: a partner above the cell stops", "weir", 1.3, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Channel channel;
    channel.setState(1.2, 0.8);
    Korvella::SeriesList series;
    // The gate's edge at 0.6 and the weir's crest at 0.5 both lie well under the water at 1.2, so
    // either structure passes water before coupling. The zero gradient does not use this serie.
    auto structure = constant(std::string(c.kind) == "gate" ? 0.6 : 0.5);
    std::unique_ptr<KorvPlane::Boundary> boundary;
    // A second, non-owning view of the object that `boundary` owns. It is taken before the
    // unique_ptr is moved and stays valid because the object itself does not move.
    Korvella::CouplingInterfaceHydr* link = nullptr;
    if (std::string(c.kind) == "gate") {
      auto gate = std::make_unique<KorvPlane::GateBndCoupling>(hMin, channel.solver(), *channel.grid,
                                                               *block("coupling_gate", 0.6), structure.get(), series);
      link = gate.get();
      boundary = std::move(gate);
    } else if (std::string(c.kind) == "weir") {
      auto weir = std::make_unique<KorvPlane::WeirBndCoupling>(hMin, channel.solver(), *channel.grid,
                                                               *block("coupling_weir", 0.6), structure.get(), series);
      link = weir.get();
      boundary = std::move(weir);
    } else {
      auto free = std::make_unique<KorvPlane::ZeroGradientBndCoupling>(hMin, channel.solver(), *channel.grid,
                                                                       *block("coupling_zero_gradient"), series);
      link = free.get();
      boundary = std::move(free);
    }
    // The reference run must come before configureCoupling and the partner's level, and its mass
    // flux is copied, because the second computation reuses the edge's storage.
    boundary->prepareStep();
    const double unthrottled = channel.compute().fluxH_;
    ASSERT_GT(unthrottled, 0.0);
    link->configureCoupling(true, false, 1, nullptr);
    if (!std::isnan(c.partnerLevel)) {
      link->setCouplingValue1(0.0, c.partnerLevel);
      // If this 10.0 were accepted it would stand far above the cell and stop the outflow, so the
      // cases with factors 1.0 and 0.5 would fail.
      link->setCouplingValue1(0.0, 10.0);  // handed again at the same time: dropped, no error
    }
    // The order within a step: the list of series is evaluated at the new time first, then the
    // boundary prepares itself with the received level.
    series.evaluate(0.0, 1.0);
    boundary->prepareStep();
    EXPECT_NEAR(channel.compute().fluxH_, c.factor * unthrottled, 1e-12);
  }
}

// Covers the offering side of two couplings, a discharge at an outflow and a level at an inflow,
// and then the volume that the inflow receives.
TEST(PlaneCoupledBoundaries, OfferedDischargesAndTheHydrographsOfferedLevels) {
  Channel channel;
  channel.setState(1.0, 0.5);
  Korvella::SeriesList series;
  Region own;
  KorvPlane::ZeroGradientBndCoupling free(hMin, channel.solver(), *channel.grid, *block("coupling_zero_gradient"),
                                          series);
  free.configureCoupling(false, false, 1, &own);
  free.prepareStep();
  // updateDischarge works on the fluxes stored on the edges, so both edges are computed first.
  // Only then may the discharge be updated, the clock moved to 1 s and the value offered for that
  // time.
  for (Edge* edge : channel.east()) edge->getFlux()->computeFlux(*edge, hMin);
  free.updateDischarge();
  own.time = 1.0;
  free.updateInterface(&own);
  EXPECT_EQ(free.getNumSerieValues(), 2);
  EXPECT_NEAR(free.getCouplingValue1(1.0), free.getDischarge(), 1e-12);
  EXPECT_GT(free.getCouplingValue1(1.0), 0.0);

  // The hydrograph offers 1e-32 before configuration, -1e32 while no edge takes inflow, and
  // takes the partner's volumes a step late.
  Channel west;
  // The left-hand ends of the three rows of nodes, which makes two inflow edges.
  west.grid->addEdgeString("west", std::make_unique<KorvPlane::EdgeString>("west", *west.grid, std::vector<int>{1, 5, 9}, ""));
  auto b = block("coupling_hydrograph");
  b->string_name_ = "west";
  b->slope_ = 0.001;
  b->max_interval_ = 20.0;
  b->number_of_iterations_ = 100;
  b->wse_calc_method_ = "local";
  KorvPlane::HydrographBndCoupling inflow(hMin, west.solver(), *west.grid, *b, false, &west.hydraulics.law, nullptr,
                                          series);
  EXPECT_EQ(inflow.getCouplingValue1(0.0), 1e-32);
  inflow.configureCoupling(true, false, 1, &own);
  // Evaluated although the partner has sent nothing yet, to run the first step just as a coupled
  // run would.
  series.evaluate(0.0, 1.0);
  inflow.prepareStep();  // before the partner's first value: no inflow, no failure
  inflow.updateInterface(&own);
  EXPECT_EQ(inflow.getCouplingValue1(1.0), -1e32);
  inflow.setCouplingValue1(0.0, 0.0);  // the partner's start
  // 1.5 m3 within a step of 1 s is a discharge of 1.5 m3/s, the amount expected over the rim
  // below.
  inflow.setCouplingValue1(1.0, 1.5);  // its step to 1 s: 1.5 m3, passed on in the next step
  series.evaluate(1.0, 1.0);
  inflow.prepareStep();
  // The sum over both edges is checked and not the share of either; inflow is negative, hence
  // -1.5.
  double inflowSum = 0.0;
  for (Edge* edge : *west.grid->getEdgeString("west")) {
    edge->getFlux()->computeFlux(*edge, hMin);
    inflowSum += edge->getFluxValues().fluxH_;
  }
  EXPECT_NEAR(inflowSum, -1.5, 1e-9);
}

// The first two boundaries are refused for opposite reasons: a two-way coupling must not bring its
// own rows, a one-way coupling cannot do without them. The third is accepted and run.
TEST(PlaneCoupledBoundaries, TheWaterLevelsConfigurationErrors) {
  Channel channel;
  // Two lists, so that the series of the boundaries whose configuration fails stay out of the list
  // that is evaluated further down.
  Korvella::SeriesList series, refused;
  auto withFile = block("coupling_zhydrograph");
  withFile->series_ = {{0.0, 1.0}, {200.0, 1.0}};
  KorvPlane::ZHydrographBndCoupling twoWay(hMin, channel.solver(), *channel.grid, *withFile, 100.0, refused);
  EXPECT_TRUE(korv::testing::failsWith([&] { twoWay.configureCoupling(true, false, 1, nullptr); },
                                       "must not have an input serie"));
  KorvPlane::ZHydrographBndCoupling oneWay(hMin, channel.solver(), *channel.grid, *block("coupling_zhydrograph"),
                                           100.0, refused);
  EXPECT_TRUE(korv::testing::failsWith([&] { oneWay.configureCoupling(false, false, 1, nullptr); },
                                       "must have an input serie"));
  // Two-way without rows: the partner's level and velocities. Before its first level the ghost
  // lies dry under the edge (the step runs).
  KorvPlane::ZHydrographBndCoupling coupled(hMin, channel.solver(), *channel.grid, *block("coupling_zhydrograph"),
                                            100.0, series);
  coupled.configureCoupling(true, false, 1, nullptr);
  channel.setState(1.0);
  series.evaluate(0.0, 1.0);
  coupled.prepareStep();
  // With the ghost dry and the cell at 1.0 m, water can only leave, so a positive flux shows that
  // the step ran without a partner's value.
  EXPECT_GT(channel.compute().fluxH_, 0.0);
  // Level and the two velocity components arrive through separate calls, all for the time 1.0.
  // Evaluating at exactly that time must return them unaltered.
  coupled.setCouplingValue1(1.0, 1.3);
  coupled.setCouplingValue2(1.0, 0.25);
  coupled.setCouplingValue3(1.0, -0.1);
  series.evaluate(1.0, 1.0);
  EXPECT_DOUBLE_EQ(coupled.receivedVelocityX(), 0.25);
  EXPECT_DOUBLE_EQ(coupled.receivedVelocityY(), -0.1);
  EXPECT_DOUBLE_EQ(coupled.getSerieValue(), 1.3);
}

// Every kind on the rim of a 12 by 8 channel, the edge pass in a parallel region of 1 and of 15
// threads: equal to the last bit.
TEST(PlaneBoundaryKinds, OneAndFifteenThreadsComputeTheSameEdgeFluxes) {
  const int nx = 12, ny = 8;
  auto grid = planetest::readMesh("rim.2dm", planetest::rectangleMesh(nx, ny, 1.0, 1.0, false, [](double x, double y) {
    return -0.01 * x + 0.05 * std::sin(y);
  }));
  Hydraulics hydraulics(*grid, Solver::HLLC, hMin, 30.0);
  auto solver = static_cast<KorvPlane::RiemSolver*>(hydraulics.fluxes.front().get());
  // Node number from column i and row j, both from 0: with 13 nodes to a row, node(0, 1) is 14.
  const auto node = [&](int i, int j) { return j * (nx + 1) + i + 1; };
  const auto addString = [&](const std::string& name, std::vector<int> nodes) {
    grid->addEdgeString(name, std::make_unique<KorvPlane::EdgeString>(name, *grid, nodes, ""));
  };
  std::vector<int> west, eastLow, eastHigh, southA, southB, north;
  for (int j = 0; j <= ny; ++j) west.push_back(node(0, j));
  // The two halves of the east rim share the node at ny / 2 but no edge, so no edge is claimed by
  // two boundaries.
  for (int j = 0; j <= ny / 2; ++j) eastLow.push_back(node(nx, j));
  for (int j = ny / 2; j <= ny; ++j) eastHigh.push_back(node(nx, j));
  // The south and north strings leave out the corner nodes, so the outermost edges there have no
  // boundary and keep their default flux. The two south strings meet at node nx / 2 with five
  // edges each.
  for (int i = 1; i <= nx / 2; ++i) southA.push_back(node(i, 0));
  for (int i = nx / 2; i < nx; ++i) southB.push_back(node(i, 0));
  for (int i = 1; i < nx; ++i) north.push_back(node(i, ny));
  for (const auto& [name, nodes] : std::map<std::string, std::vector<int>>{
           {"west", west}, {"eastLow", eastLow}, {"eastHigh", eastHigh}, {"southA", southA}, {"southB", southB},
           {"north", north}})
    addString(name, nodes);
  const auto blockOn = [](const std::string& type, const std::string& string, double my = -1.0) {
    auto b = block(type, my);
    b->string_name_ = string;
    b->slope_ = 0.01;
    b->max_interval_ = 20.0;
    b->number_of_iterations_ = 100;
    b->precision_ = 1e-6;
    b->wse_calc_method_ = "average";
    return b;
  };
  // The water surface set below lies between 0.78 and 0.82, so the gate at 0.3 and the crest at
  // 0.5 are under water and both structures are active. The series are declared before the
  // boundaries that point to them.
  auto inflow = constant(3.0), gateLevel = constant(0.3), crest = constant(0.5), level = constant(0.9);
  std::vector<std::unique_ptr<KorvPlane::Boundary>> boundaries;
  boundaries.push_back(std::make_unique<KorvPlane::HydrographBnd>(hMin, solver, *grid, *blockOn("hydrograph", "west"),
                                                                  false, &hydraulics.law, nullptr, inflow.get()));
  boundaries.push_back(std::make_unique<KorvPlane::HQRelationBnd>(
      hMin, solver, *grid, *blockOn("hqrelation", "eastLow"), false, &hydraulics.law, nullptr, nullptr));
  boundaries.push_back(std::make_unique<KorvPlane::GateBnd>(hMin, solver, *grid, *blockOn("gate", "eastHigh"),
                                                            gateLevel.get()));
  boundaries.push_back(
      std::make_unique<KorvPlane::WeirBnd>(hMin, solver, *grid, *blockOn("weir", "southA", 0.6), crest.get()));
  boundaries.push_back(std::make_unique<KorvPlane::ZeroGradientBnd>(hMin, solver, *grid, *blockOn("zero_gradient", "southB")));
  auto zLevel = std::make_unique<KorvPlane::ZHydrographBnd>(hMin, solver, *grid, *blockOn("zhydrograph", "north"));
  zLevel->setSerie(level.get());
  boundaries.push_back(std::move(zLevel));

  std::vector<double> single;
  for (int threads : {1, 15}) {
    // The state is written anew for each thread count, because updateDepths changes the depths at
    // the end of a pass; otherwise the second pass would start from other water.
    hydraulics.setState([](double x, double y, double z, double& h, double& u, double& v) {
      h = std::max(0.0, 0.8 - z + 0.02 * std::cos(x + y));
      u = 0.4;
      v = 0.1 * std::sin(x);
    });
    for (std::size_t c = 0; c < grid->getNumElements(); ++c)
      grid->getElement(c).setFullyWet(grid->getElement(c).consVar_.h_ > hMin);
    // Done before the team exists, so the choice of fluxes is made on a single thread and the
    // comparison concerns the edge pass and the depth update.
    for (auto& boundary : boundaries) boundary->prepareStep();
    std::vector<double> values;
    {
      const planetest::OnThreads team(threads);
      hydraulics.calc.computeEdgeFluxes();
      hydraulics.calc.updateDepths(0.01);
    }
    // Gathered serially in the order of the edges and then the cells, so equal positions in the
    // two vectors hold the same quantity and can be compared exactly.
    for (std::size_t e = 0; e < grid->getNumEdges(); ++e) {
      const KorvPlane::FluxValues& flux = grid->getEdge(e).getFluxValues();
      for (double x : {flux.fluxH_, flux.fluxX_, flux.fluxY_}) values.push_back(x);
    }
    for (std::size_t c = 0; c < grid->getNumElements(); ++c) values.push_back(grid->getElement(c).consVar_.h_);
    // The single-threaded pass comes first and becomes the reference; reversing the thread counts
    // would compare against an empty vector.
    if (threads == 1) single = values;
    else EXPECT_EQ(values, single);
  }
  // The edges still hold the fluxes of the last pass, the one with 15 threads. The west rim has to
  // carry the full 3 m3/s, negative because it enters.
  double inflowSum = 0.0;
  for (const Edge* edge : *grid->getEdgeString("west")) inflowSum += edge->getFluxValues().fluxH_;
  EXPECT_NEAR(inflowSum, -3.0, 1e-9);
}

}  // namespace

namespace {

// A hydrograph of 3 m3/s into a flat channel of 3 x 3 quadrilaterals across its west rim, the
// cells along it at rest 0.5, 0.6 and 0.7 m deep: the hydraulic step shares the inflow by the
// conveyances at the cells' own levels, the deepest edge most; between hydraulic steps the
// boundary shares its current discharge by the conveyances at their mean level, equally over
// edges of equal bed (the levels across the string, of which the step's shares grow, are evened
// out by the flow at the hydraulic steps only).
TEST(PlaneHydrographBoundary, BetweenHydraulicStepsTheInflowIsSharedAtTheMeanLevel) {
  for (const char* weighting : {"conveyance", "area"}) {
    SCOPED_TRACE(weighting);
    auto grid = planetest::readMesh("inlet.2dm", planetest::rectangleMesh(3, 3, 1.0, 1.0, false));
    // Listed from the north end to the south, with four nodes to a row, so the first edge of the
    // string belongs to the northernmost and deepest cell.
    grid->addEdgeString("west", std::make_unique<KorvPlane::EdgeString>("west", *grid, std::vector<int>{13, 9, 5, 1}, ""));
    Hydraulics hydraulics(*grid, Solver::HLLC, hMin, 30.0);
    hydraulics.setState([](double, double y, double, double& h, double& u, double& v) {
      // The cell centres lie at y = 0.5, 1.5 and 2.5, so floor gives 0, 1 and 2 and the depths
      // 0.5, 0.6 and 0.7 m.
      h = 0.5 + 0.1 * std::floor(y);
      u = v = 0.0;
    });
    for (std::size_t c = 0; c < grid->getNumElements(); ++c) grid->getElement(c).setFullyWet(true);
    auto b = block("hydrograph");
    b->string_name_ = "west";
    b->slope_ = 1.0;
    b->max_interval_ = 20.0;
    b->number_of_iterations_ = 100;
    b->precision_ = 1e-6;
    b->wse_calc_method_ = "local";
    b->weighting_type_ = weighting;
    auto discharge = constant(3.0);
    KorvPlane::HydrographBnd inflow(hMin, static_cast<KorvPlane::RiemSolver*>(hydraulics.fluxes.front().get()), *grid,
                                    *b, false, &hydraulics.law, nullptr, discharge.get());
    inflow.prepareStep();
    // The shares checked below belong to a boundary that imposes a discharge, so the test stops
    // here if it has switched to imposing a level.
    ASSERT_FALSE(inflow.isLevelMode());
    const KorvPlane::EdgeString& string = *grid->getEdgeString("west");
    std::vector<double> step;
    for (Edge* edge : string) {
      KorvPlane::FirstOrder().reconstruct(*edge, hMin);
      edge->getFlux()->computeFlux(*edge, hMin);
      // Turned positive, so that the shares of the inflow can be summed and compared as amounts.
      step.push_back(-edge->getFluxValues().fluxH_);
    }
    EXPECT_NEAR(step[0] + step[1] + step[2], 3.0, 1e-9);
    // Sharing by depth alone would already give 0.7 / 0.5 = 1.4 between the first and the last
    // edge, so a ratio of 1.1 separates a weighted share from an equal one under either weighting.
    EXPECT_GT(step.front(), step.back() * 1.1) << "the deepest cell's edge (the first, at the north) takes most";
    // Writes the mass fluxes straight to the edges, so no computeFlux follows. At the mean level
    // of 0.6 m over a flat bed the three edges are alike, and 3.0 / 3 gives 1.0 each.
    inflow.setDepthOnlyFluxes();
    for (Edge* edge : string) EXPECT_NEAR(edge->getFluxValues().fluxH_, -1.0, 1e-12);
    // The current discharge, also between the hydraulic steps.
    discharge->getValue(1.0, 0.0);
    // The serie is exchanged without another prepareStep, so the new discharge must be read by
    // setDepthOnlyFluxes itself: 4.5 / 3 = 1.5 per edge. A value kept from the hydraulic step
    // would still give 1.0.
    auto more = constant(4.5);
    inflow.setSerie(more.get());
    inflow.setDepthOnlyFluxes();
    for (Edge* edge : string) EXPECT_NEAR(edge->getFluxValues().fluxH_, -1.5, 1e-12);
  }
}

}  // namespace
