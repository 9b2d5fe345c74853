// The boundaries that spread a discharge over a string read as a 1D section: the section's
// levels, stations and conveyances, the hydrograph's level search against the closed-form
// normal depth, and the inflow and outflow they pass, on small quadrilateral channels.
//
// The channel: nx by ny square cells of 1 m, bed z(x) falling in x, flow in +x; the inflow
// string "west" runs along x = 0, the outflow string "east" along x = nx. With a flat section
// of width W the section conveyance is K = k W h^(5/3) (Strickler k, no side walls), so normal
// flow of Q has the depth h_n = (Q / (k W sqrt(S)))^(3/5).
#include "FailureReport.h"
#include "KORVcore/BoundarySerie.h"
#include "KORVparse/plane/IRbndr2d.h"
#include "KORVplane/boundaries/KPHQRelationBnd.h"
#include "KORVplane/boundaries/KPHydrographBnd.h"
#include "KORVplane/grid/KPStrings.h"
#include "KORVplane/hydraulics/KPReconstruction.h"
#include "KORVplane/hydraulics/KPRiemann.h"
#include "PlaneTestSupport.h"
#include "ReporterTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace {

using KorvPlane::Edge;
using planetest::Hydraulics;
using planetest::Solver;

constexpr double strickler = 30.0;

// A quad channel with its west and east strings.
struct Channel {
  Channel(int nx, int ny, const std::function<double(double, double)>& bed, double hMin = 0.01)
      : grid(planetest::readMesh("channel.2dm", planetest::rectangleMesh(nx, ny, 1.0, 1.0, false, bed))),
        hydraulics(*grid, Solver::HLLC, hMin, strickler) {
    std::vector<int> west, east;
    for (int j = 0; j <= ny; ++j) {
      west.push_back(j * (nx + 1) + 1);
      east.push_back(j * (nx + 1) + nx + 1);
    }
    grid->addEdgeString("west", std::make_unique<KorvPlane::EdgeString>("west", *grid, west, ""));
    grid->addEdgeString("east", std::make_unique<KorvPlane::EdgeString>("east", *grid, east, ""));
    for (std::size_t e = 0; e < grid->getNumEdges(); ++e) KorvPlane::FirstOrder().reconstruct(grid->getEdge(e), hMin);
  }
  KorvPlane::RiemSolver* solver() { return static_cast<KorvPlane::RiemSolver*>(hydraulics.fluxes.front().get()); }
  const KorvPlane::EdgeString& string(const std::string& name) const { return *grid->getEdgeString(name); }
  // Cells at level w, the fully-wet flags as the scheme keeps them.
  void setLevel(double w) {
    hydraulics.setLevel(w);
    markWetCells();
  }
  // Cells at the depth that `depth` gives for their centre's y.
  void setDepths(const std::function<double(double)>& depth) {
    hydraulics.setState([&](double, double y, double, double& h, double& u, double& v) {
      h = depth(y);
      u = v = 0.0;
    });
    markWetCells();
  }
  void markWetCells() {
    for (std::size_t c = 0; c < grid->getNumElements(); ++c) {
      KorvPlane::Element& cell = grid->getElement(c);
      cell.setFullyWet(cell.consVar_.h_ > hydraulics.calc.getMinimumWaterDepth());
    }
    for (std::size_t e = 0; e < grid->getNumEdges(); ++e)
      KorvPlane::FirstOrder().reconstruct(grid->getEdge(e), hydraulics.calc.getMinimumWaterDepth());
  }
  double sumOfMassFluxes(const std::string& name) {
    double sum = 0.0;
    for (Edge* edge : string(name)) {
      edge->getFlux()->computeFlux(*edge, hydraulics.calc.getMinimumWaterDepth());
      sum += edge->getFluxValues().fluxH_;
    }
    return sum;
  }

  std::unique_ptr<KorvPlane::Grid> grid;
  Hydraulics hydraulics;
};

std::unique_ptr<KORVparse::IRbndr2d> block(const std::string& type, const std::string& string) {
  auto b = std::make_unique<KORVparse::IRbndr2d>(nullptr);
  b->type_ = type;
  b->string_name_ = string;
  b->max_interval_ = 20.0;
  b->number_of_iterations_ = 5000;
  b->precision_ = 1e-9;
  b->wse_calc_method_ = "local";
  return b;
}

std::unique_ptr<Korvella::BoundarySerie> constant(double value) {
  auto serie = std::make_unique<Korvella::BoundarySerie>(Korvella::SerieTable{{0.0, value}, {1e6, value}}, true, 1e6);
  serie->getValue(0.0, 0.0);
  return serie;
}

double normalDepth(double q, double width, double slope) {
  return std::pow(q / (strickler * width * std::sqrt(slope)), 0.6);
}

TEST(PlaneBoundarySection, LevelsAlongTheStringStationsAndSignificantLevels) {
  // West string nodes at elevations 2.0, 3.0, 2.5 and 2.5 (y = 0 to 3).
  const std::map<double, double> westBed = {{0.0, 2.0}, {1.0, 3.0}, {2.0, 2.5}, {3.0, 2.5}};
  Channel channel(2, 3, [&](double x, double y) { return x == 0.0 && westBed.count(y) ? westBed.at(y) : 0.0; });
  auto b = block("hqrelation", "west");
  b->slope_ = 0.001;
  b->wse_calc_method_ = "average";
  KorvPlane::HQRelationBnd section(0.01, channel.solver(), *channel.grid, *b, false, &channel.hydraulics.law, nullptr,
                                   nullptr);
  const KorvPlane::EdgeString& west = channel.string("west");
  ASSERT_EQ(west.size(), 3u);
  // The cells' depths 9, 9.4 and 9.2 m at the step's start stand on the edges' beds 2.5, 2.75 and
  // 2.5 m.
  const double depths[] = {9.0, 9.4, 9.2};
  for (std::size_t i = 0; i < 3; ++i) west[i]->leftCell()->startState().hOld_ = depths[i];
  const double local[] = {11.5, 12.15, 11.7};
  struct Case {
    const char* name;
    bool middleWetted;
    double expected[3];
  };
  const Case cases[] = {
      {"all wetted: half the own depth, a quarter of each neighbour's", true, {11.6, 12.0, 11.75}},
      {"a dry middle slice counts with the edge's own depth", false, {11.5, 12.0, 11.7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (std::size_t i = 0; i < 3; ++i) section.sliceOf(*west[i]).wetted_ = i == 1 ? c.middleWetted : true;
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_NEAR(section.computeWseAtEdge(*west[i], KorvPlane::LevelMethod::average), c.expected[i], 1e-12) << i;
      EXPECT_NEAR(section.computeWseAtEdge(*west[i], KorvPlane::LevelMethod::local), local[i], 1e-12) << i;
    }
  }
  // Stations along the string from 0, and a dry slice without area or conveyance.
  const std::vector<KorvPlane::CrossSectionSlice>& slices = section.getSlices();
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_DOUBLE_EQ(slices[i].leftPoint_->y, static_cast<double>(i));
    EXPECT_DOUBLE_EQ(slices[i].rightPoint_->y, static_cast<double>(i + 1));
  }
  section.sliceOf(*west[1]).wetted_ = false;
  section.computeConveyances();
  EXPECT_EQ(section.getEdgeConveyance(*west[1]), 0.0);
  EXPECT_GT(section.getEdgeConveyance(*west[0]), 0.0);
  EXPECT_EQ(section.getWettedAreaAtEdge(*west[1], 12.0), 0.0);

  auto h = block("hydrograph", "west");
  h->slope_ = 0.001;
  auto q = constant(1.0);
  KorvPlane::HydrographBnd hydrograph(0.01, channel.solver(), *channel.grid, *h, false, &channel.hydraulics.law,
                                      nullptr, q.get());
  EXPECT_EQ(hydrograph.getTables().getSignificantWaterlevelVector(), (std::vector<double>{2.0, 23.0}));
}

struct SearchCase {
  const char* name;
  double maxInterval;
  int iterations;
  double q;
  double within;  // of the normal depth [m]
  const char* warning;
};

TEST(PlaneHydrographBoundary, FindsTheNormalDepthAlsoAboveTheSectionsTopAndKeepsItsLastIterate) {
  const double slope = 0.002;
  const SearchCase cases[] = {
      {"converged: normal depth within 1e-6 m", 20.0, 5000, 3.0, 1e-6, ""},
      {"Q above the top's capacity: the top rises, one warning", 0.05, 5000, 30.0, 1e-6,
       "exceeds what the section of the hydrograph boundary on the string 'west' carries"},
      {"no convergence: the last iterate, not 0, and a warning", 20.0, 2, 3.0, 1.0, "Maximum number of iterations"},
  };
  for (const SearchCase& c : cases) {
    SCOPED_TRACE(c.name);
    Channel channel(4, 3, [](double x, double) { return -0.002 * x; });
    auto b = block("hydrograph", "west");
    b->slope_ = slope;
    b->max_interval_ = c.maxInterval;
    b->number_of_iterations_ = c.iterations;
    auto q = constant(c.q);
    KorvPlane::HydrographBnd hydrograph(0.01, channel.solver(), *channel.grid, *b, false, &channel.hydraulics.law,
                                        nullptr, q.get());
    const Korvella::test::Console console = Korvella::test::consoleOf([&] {
      hydrograph.prepareStep();
      hydrograph.prepareStep();
    });
    const double z = hydrograph.getComputedLevel();
    EXPECT_NEAR(z, normalDepth(c.q, 3.0, slope), c.within);
    EXPECT_GT(z, 0.0);
    EXPECT_TRUE(hydrograph.isLevelMode());
    const std::string err = Korvella::test::unwrapped(console.out + console.err);
    if (*c.warning != 0) {
      EXPECT_THAT(err, ::testing::HasSubstr(c.warning));
    } else {
      EXPECT_THAT(err, ::testing::Not(::testing::HasSubstr("WARNING")));
    }
    if (c.maxInterval < 1.0) {
      EXPECT_EQ(err.find(c.warning), err.rfind(c.warning)) << "warned once";
    }
  }
}

TEST(PlaneHydrographBoundary, TheInflowEdgesTakeTheWholeDischargeByEitherWeighting) {
  for (const char* weighting : {"conveyance", "area"}) {
    SCOPED_TRACE(weighting);
    Channel channel(4, 3, [](double x, double) { return -0.002 * x; });
    auto b = block("hydrograph", "west");
    b->slope_ = 0.002;
    b->weighting_type_ = weighting;
    auto q = constant(2.5);
    KorvPlane::HydrographBnd hydrograph(0.01, channel.solver(), *channel.grid, *b, false, &channel.hydraulics.law,
                                        nullptr, q.get());
    hydrograph.prepareStep();
    EXPECT_NEAR(channel.sumOfMassFluxes("west"), -2.5, 1e-9);
    EXPECT_DOUBLE_EQ(hydrograph.getDischarge(), 0.0);  // until the step's fluxes are summed
    hydrograph.updateDischarge();
    EXPECT_NEAR(hydrograph.getDischarge(), 2.5, 1e-9);  // an inflow reports itself positive
  }
}

TEST(PlaneHQRelationBoundary, NormalFlowOutflowEqualsKSqrtSByEveryConveyanceAndWeighting) {
  // Cells at the normal depth of 2 m3/s in a 3 m wide channel: the outflow is 2 m3/s, also
  // with the edge conveyances and area weighting (which never formed its conveyance sum).
  const double slope = 0.001;
  const double h = normalDepth(2.0, 3.0, slope);
  struct Case {
    const char* conveyance;
    const char* weighting;
  };
  const Case cases[] = {{"tables", "conveyance"}, {"tables", "area"}, {"edge", "conveyance"}, {"edge", "area"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.conveyance) + " / " + c.weighting);
    Channel channel(4, 3, [](double, double) { return 0.0; });
    channel.setLevel(h);
    auto b = block("hqrelation", "east");
    b->slope_ = slope;
    b->conveyance_type_ = c.conveyance;
    b->weighting_type_ = c.weighting;
    KorvPlane::HQRelationBnd outlet(0.01, channel.solver(), *channel.grid, *b, false, &channel.hydraulics.law, nullptr,
                                    nullptr);
    outlet.prepareStep();
    EXPECT_NEAR(outlet.getOutflow(), 2.0, 2.0 * 1e-9);
    EXPECT_NEAR(channel.sumOfMassFluxes("east"), 2.0, 2.0 * 1e-9);
  }
}

TEST(PlaneHQRelationBoundary, ATableGivesTheDischargeOfTheMeanLevelAndDryEdgesGetTheirOtherFlux) {
  Channel channel(4, 3, [](double, double) { return 0.0; });
  auto b = block("hqrelation", "east");
  Korvella::BoundarySerie table(Korvella::SerieTable{{0.0, 0.0}, {1.0, 4.0}}, false, 0.0);
  KorvPlane::HQRelationBnd outlet(0.01, channel.solver(), *channel.grid, *b, false, &channel.hydraulics.law, nullptr,
                                  &table);
  channel.setLevel(0.5);
  outlet.prepareStep();
  EXPECT_DOUBLE_EQ(outlet.getMeanLevel(), 0.5);
  EXPECT_NEAR(channel.sumOfMassFluxes("east"), 2.0, 1e-12);
  // No wet cell: mean level -1e32, walls (a table is given) and no outflow.
  channel.setLevel(0.0);
  outlet.prepareStep();
  EXPECT_EQ(outlet.getMeanLevel(), -1e32);
  for (const Edge* edge : channel.string("east")) EXPECT_TRUE(edge->getFlux()->isWall());
  EXPECT_EQ(channel.sumOfMassFluxes("east"), 0.0);
}

// The water reaches the outlet over part of its string first: on a floodplain 1 m above the
// channel (y 0 to 1 m; a bank from y 1 to 2 m, the channel's bed at 0 m from y 2 to 4 m), or
// there and in the channel. Each wet part passes normal flow at its own level, Q = sqrt(S) k
// sum W h^(5/3) over its flat slices (k Strickler); a table passes its discharge at the mean level
// times the wet parts' share of the whole section's conveyance there. The whole section at the
// mean level of the wet cells would give the channel's depth to the floodplain's few edges.
TEST(PlaneHQRelationBoundary, AStringWetOverPartOfItsLengthPassesWhatItsWetPartsCarry) {
  const double slope = 0.001;
  const auto strip = [](double width, double depth) { return strickler * width * std::pow(depth, 5.0 / 3.0); };
  struct Case {
    const char* name;
    double channelDepth;  // of the cells from y = 2 m on; the floodplain's 0.2 m, the bank dry
    double conveyance;     // of the wet parts
  };
  const Case cases[] = {
      {"the floodplain wet", 0.0, strip(1.0, 0.2)},
      {"the floodplain and the channel wet, at their own levels", 0.3, strip(1.0, 0.2) + strip(2.0, 0.3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Channel channel(4, 4, [](double, double y) { return y <= 1.0 ? 1.0 : 0.0; });
    channel.setDepths([&](double y) { return y < 1.0 ? 0.2 : y < 2.0 ? 0.0 : c.channelDepth; });
    auto b = block("hqrelation", "east");
    b->slope_ = slope;
    KorvPlane::HQRelationBnd outlet(0.01, channel.solver(), *channel.grid, *b, false, &channel.hydraulics.law, nullptr,
                                    nullptr);
    outlet.prepareStep();
    const double q = std::sqrt(slope) * c.conveyance;
    EXPECT_NEAR(outlet.getOutflow(), q, 1e-9 * q);
    EXPECT_NEAR(channel.sumOfMassFluxes("east"), q, 1e-9 * q);
  }
  // The floodplain wet under a table of 4 m3/s per metre of level: at its level 1.2 m the whole
  // section (the floodplain 0.2 m deep, the bank 1 to 2 m, the channel 1.2 m deep) conveys
  // k A R^(2/3), of which the floodplain carries its part.
  Channel channel(4, 4, [](double, double y) { return y <= 1.0 ? 1.0 : 0.0; });
  channel.setDepths([](double y) { return y < 1.0 ? 0.2 : 0.0; });
  auto b = block("hqrelation", "east");
  Korvella::BoundarySerie table(Korvella::SerieTable{{0.0, 0.0}, {1.0, 4.0}, {2.0, 8.0}}, false, 0.0);
  KorvPlane::HQRelationBnd outlet(0.01, channel.solver(), *channel.grid, *b, false, &channel.hydraulics.law, nullptr,
                                  &table);
  outlet.prepareStep();
  const double area = 0.2 + 0.5 * (0.2 + 1.2) + 2.0 * 1.2, perimeter = 1.0 + std::sqrt(2.0) + 2.0;
  const double whole = strickler * area * std::pow(area / perimeter, 2.0 / 3.0);
  const double q = 4.8 * strip(1.0, 0.2) / whole;
  EXPECT_NEAR(outlet.getOutflow(), q, 1e-9 * q);
  EXPECT_NEAR(channel.sumOfMassFluxes("east"), q, 1e-9 * q);
}

// A table out of order would give wrong discharges without a word.
TEST(PlaneHQRelationBoundary, ATableWhoseLevelsDoNotRiseIsRefusedNamingItsFile) {
  Channel channel(4, 3, [](double, double) { return 0.0; });
  auto b = block("hqrelation", "east");
  b->file_ = "outflow.txt";
  b->series_ = {{0.0, 0.0}, {1.0, 4.0}, {1.0, 5.0}};
  Korvella::BoundarySerie table(b->series_, false, 0.0);
  EXPECT_TRUE(korv::testing::failsWith(
      [&] {
        KorvPlane::HQRelationBnd(0.01, channel.solver(), *channel.grid, *b, false, &channel.hydraulics.law, nullptr,
                                 &table);
      },
      "The water levels of the h-Q table in the file 'outflow.txt' must increase strictly, but row 3 \\(1\\) does "
      "not lie above row 2 \\(1\\)."));
}

// A table whose every level lies below the bed along the string (here at 0 m) never meets the
// water there; one that starts below the bed and rises above it is sound.
TEST(PlaneHQRelationBoundary, ATableBelowTheBedIsRefusedNamingItsFileAndStringOneRisingAboveItIsKept) {
  Channel channel(4, 3, [](double, double) { return 0.0; });
  auto b = block("hqrelation", "east");
  b->file_ = "outflow.txt";
  const auto make = [&](const Korvella::SerieTable& rows) {
    b->series_ = rows;
    Korvella::BoundarySerie table(b->series_, false, 0.0);
    KorvPlane::HQRelationBnd(0.01, channel.solver(), *channel.grid, *b, false, &channel.hydraulics.law, nullptr,
                             &table);
  };
  EXPECT_TRUE(korv::testing::failsWith(
      [&] { make({{-2.0, 0.0}, {-0.5, 4.0}}); },
      "The h-Q table in the file 'outflow.txt' of the boundary on the string 'east': its highest level, -0.5 m, "
      "lies below the lowest bed along the boundary, 0 m, so the curve never meets the water there. A rating curve "
      "lists water-surface elevations above the bed"));
  EXPECT_NO_THROW(make({{-1.0, 0.0}, {1.0, 4.0}}));
}

TEST(PlaneBoundarySection, FaultyBlocksAreRefusedWhenTheBoundaryIsMade) {
  struct Case {
    const char* name;
    const char* type;
    std::function<void(KORVparse::IRbndr2d&)> fault;
    const char* message;
  };
  const Case cases[] = {
      {"a hydrograph without slope", "hydrograph", [](KORVparse::IRbndr2d& b) { b.slope_ = -100.0; },
       "hydrograph boundary on the string 'west' needs a positive 'slope'"},
      {"an unknown level method", "hqrelation", [](KORVparse::IRbndr2d& b) { b.wse_calc_method_ = "median"; },
       "wse_calc_method for hq-relation boundary has unknown string: median"},
      {"an unknown conveyance", "hqrelation", [](KORVparse::IRbndr2d& b) { b.conveyance_type_ = "slices"; },
       "unknown option in conveyance type for hq relation boundary."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Channel channel(2, 2, [](double, double) { return 0.0; });
    auto b = block(c.type, "west");
    b->slope_ = 0.001;
    c.fault(*b);
    auto q = constant(1.0);
    EXPECT_TRUE(korv::testing::failsWith(
        [&] {
          if (std::string(c.type) == "hydrograph")
            KorvPlane::HydrographBnd(0.01, channel.solver(), *channel.grid, *b, false, &channel.hydraulics.law, nullptr,
                                     q.get());
          else
            KorvPlane::HQRelationBnd(0.01, channel.solver(), *channel.grid, *b, false, &channel.hydraulics.law, nullptr,
                                     nullptr);
        },
        c.message));
  }
}

}  // namespace
