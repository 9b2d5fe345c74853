// The boundary root of the plane model (its strings and the discharge over the first) and the
// pore-pressure coupling, fed by a small subsurface lattice of the test's own.
#include "KORVcore/Settings.h"
#include "KORVplane/boundaries/KPPorePressureCoupling.h"
#include "KORVplane/grid/KPStrings.h"
#include "KORVplane/sediment/KPSedParameters.h"
#include "KORVroot/RetentionCurve.h"
#include "PlaneTestSupport.h"
#include "testing/FailureReport.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using KorvPlane::BoundaryPorePressureCoupling;
using KorvPlane::LatticeColumn;

// The base class leaves prepareStep abstract, so this subclass fills it with nothing to make a
// boundary that can be created. What the tests call on it, from resolving the strings to summing
// the discharge, is the base's own code.
class Boundary : public KorvPlane::Boundary {
public:
  Boundary() : KorvPlane::Boundary(0.05, nullptr) {}
  void prepareStep() override {}
};

// The mesh has 4 by 3 nodes, numbered row by row from the south-west corner, so the south string
// has three edges and the east string two. Each boundary below shows one case of the order
// resolve, check, update.
TEST(PlaneBoundary, TheDischargeIsTheSumOfTheMassFluxesOverTheFirstString) {
  auto grid = planetest::readMesh("strings.2dm", planetest::rectangleMesh(3, 2, 1.0, 1.0, false));
  planetest::Hydraulics hydraulics(*grid, planetest::Solver::HLL, 0.05);
  // Nodes 1 to 4 run along the south side, 4, 8, 12 up the east side.
  grid->addEdgeString("south", std::make_unique<KorvPlane::EdgeString>("south", *grid, std::vector<int>{1, 2, 3, 4}, ""));
  grid->addEdgeString("east", std::make_unique<KorvPlane::EdgeString>("east", *grid, std::vector<int>{4, 8, 12}, ""));
  grid->addEdgeString("empty", std::make_unique<KorvPlane::EdgeString>("empty", *grid, std::vector<int>{}, ""));
  // The south edges get the fluxes 1, 2 and 3, which sum to 6. The east edges get 10 each, so a
  // sum that took in the second string would give 26 and be noticed.
  double value = 1.0;
  for (KorvPlane::Edge* edge : *grid->getEdgeString("south")) edge->getFluxValues().fluxH_ = value++;
  for (KorvPlane::Edge* edge : *grid->getEdgeString("east")) edge->getFluxValues().fluxH_ = 10.0;

  Boundary none;
  none.updateDischarge();
  EXPECT_EQ(none.getDischarge(), 0.0) << "no string: unchanged";
  Boundary twoStrings;
  twoStrings.resolveEdgeStrings(*grid, {"south", "east"});
  twoStrings.checkBoundaryEdgeStrings();
  twoStrings.updateDischarge();
  EXPECT_EQ(twoStrings.getDischarge(), 6.0) << "only the first string";
  // An empty string is found by its name and sums to 0. The 6 of the south string behind it is not
  // taken instead, as the place in the list decides and not whether the string has edges.
  Boundary empty;
  empty.resolveEdgeStrings(*grid, {"empty", "south"});
  empty.updateDischarge();
  EXPECT_EQ(empty.getDischarge(), 0.0);

  // An unknown name already fails while the names are resolved, before any edge is looked at.
  Boundary missing;
  EXPECT_TRUE(korv::testing::failsWith([&] { missing.resolveEdgeStrings(*grid, {"north"}); },
                                       "The edge string 'north' could not be found"));
  // Nodes 2, 6 and 10 form the grid line at x = 1, whose edges have cells on both sides. Resolving
  // accepts such a string, and only the separate check refuses it, so a caller has to run both.
  grid->addEdgeString("inner", std::make_unique<KorvPlane::EdgeString>("inner", *grid, std::vector<int>{2, 6, 10}, ""));
  Boundary inner;
  inner.resolveEdgeStrings(*grid, {"inner"});
  EXPECT_TRUE(korv::testing::failsWith([&] { inner.checkBoundaryEdgeStrings(); },
                                       "The edge string 'inner' is not correct!\n -> Edges must be boundary edges!"));
}

// A lattice of 2 by 1 columns of 1 m and 5 layers from z = 0, with solid cells by index.
class Lattice : public KorvPlane::SubsurfaceLattice {
public:
  double getSpacing() const override { return 1.0; }
  double getLowestElevation() const override { return lowest; }
  std::size_t getXSize() const override { return 2; }
  std::size_t getYSize() const override { return 1; }
  std::size_t getZSize() const override { return 5; }
  // Cells are numbered with the layer running fastest, then j, then i, so column i = 1 covers the
  // indices 5 to 9. The water contents in Coupling use the same numbering, and both must change
  // together.
  bool isSolidOrBoundary(std::size_t i, std::size_t j, std::size_t layer) const override {
    return solid.count((i * 1 + j) * 5 + layer) > 0;
  }
  // Raising this above the bed at 2 m puts the whole lattice over the cells, which the
  // faulty-column test uses.
  double lowest = 0.0;
  std::set<std::size_t> solid;
};

// A pressure head rising linearly from -2e6 Pa at theta 0 to 2e6 Pa at theta 1.
class LinearCurve : public Korvella::RetentionCurve {
public:
  LinearCurve() : RetentionCurve(-0.1) {}
  double getRelativeConductivity(const double&) const override { return 1.0; }
  double getPressureHeadForAirEntry(const double&, const double&) const override { return 0.0; }
  // The division by 1000 * 9.81 turns pascals into a head in metres. At theta 0.6 the pressure is
  // 4e6 * 0.6 - 2e6 = 0.4e6 Pa. Both ends of the line, -2e6 and 2e6 Pa, lie beyond the 1e6 Pa
  // either way that the cells are expected to store, so the limits can be tested.
  double getPressureHead(const double& theta) const override { return (4e6 * theta - 2e6) / (1000.0 * 9.81); }
  double getPressureHeadDerivative(const double&) const override { return 0.0; }
  double getSaturation(const double&) const override { return 0.0; }
};

// Member order matters here: the coupling is built from the grid and the address of the
// parameters, so both are declared before it. The field points into the contents of the same
// object, so a copy would still read the original's values.
struct Coupling {
  Coupling()
      : grid(planetest::readMesh("pores.2dm", planetest::rectangleMesh(2, 1, 1.0, 1.0, false, [](double, double) { return 2.0; }))),
        coupling(0.05, nullptr, *grid, &parameters) {
    field.xSize = 2;
    field.ySize = 1;
    field.zSize = 5;
    field.values = contents.data();
  }
  // Water content v in layers 2 and 3 (the layers around a bed at 2 m) of column i.
  void wet(std::size_t i, double v) {
    // The index is column times 5 plus layer, so column 1 is wet at 7 and 8. The other layers stay
    // at 0, and a mean that reached into them would fall below v.
    contents[i * 5 + 2] = contents[i * 5 + 3] = v;
  }
  void update() { coupling.updatePorePressures(&field, &lattice, columns, curve); }
  const KorvPlane::TmpVarElemSubsurface& state(std::size_t c) const { return grid->getElement(c).getSubSurface(); }

  KorvPlane::SedParameters parameters;
  std::unique_ptr<KorvPlane::Grid> grid;
  BoundaryPorePressureCoupling coupling;
  Lattice lattice;
  std::vector<double> contents = std::vector<double>(10, 0.0);
  KorvPlane::LatticeField field;
  // Maps a cell to its lattice columns. A cell without an entry is passed over, while an entry
  // with an empty list is an error; the two tests below cover both.
  KorvPlane::ElementColumns columns;
  LinearCurve curve;
};

TEST(PlanePorePressureCoupling, CellsTakeTheMeanWaterContentOfTheirColumns) {
  const double rhoG = Korvella::getSettings().density * Korvella::getSettings().gravity;
  struct Case {
    const char* name;
    double content;   // in the column's layers around the bed
    bool allSolid;
    double theta, pressure;
  };
  // Theta is limited to the range 0 to 1 before the curve is asked, and the pressure is limited
  // again afterwards. A content of 1.5 becomes theta 1 and 2e6 Pa, stored as 1e6; -0.5 becomes
  // theta 0 and -2e6 Pa, stored as -1e6.
  const Case cases[] = {
      {"a mean water content", 0.6, false, 0.6, 0.4e6},
      {"a mean above 1 is limited", 1.5, false, 1.0, 1e6},  // 2e6 Pa stored as 1e6
      {"negative values do not count", -0.5, false, 0.0, -1e6},
      {"all cells solid", 0.6, true, 0.0, -1e6},
  };
  for (const Case& c : cases) {
    Coupling coupling;
    coupling.wet(1, c.content);
    // 7 and 8 are layers 2 and 3 of column 1, the very cells that were wetted. With no open cell
    // left to average, theta is 0 in spite of the content of 0.6.
    if (c.allSolid) coupling.lattice.solid = {7, 8};
    coupling.columns[&coupling.grid->getElement(1)] = {LatticeColumn{1, 0, -0.1}};
    coupling.update();
    // Cell 0 keeps the values it had before the update, so -100 marks a cell that no column has
    // supplied.
    EXPECT_EQ(coupling.state(0).theta_, -100.0) << "no entry in the map";
    EXPECT_EQ(coupling.state(0).porePressure_, 0.0);
    EXPECT_NEAR(coupling.state(1).theta_, c.theta, 1e-12) << c.name;
    // The tolerance is a head of 1e-6 m expressed as a pressure, because the value passes through
    // metres on its way.
    EXPECT_NEAR(coupling.state(1).porePressure_, c.pressure, 1e-6 * rhoG) << c.name;
    EXPECT_EQ(coupling.parameters.getRetentionCurve(), &coupling.curve) << "the curve is handed on";
    EXPECT_EQ(coupling.coupling.getType(), 0);
  }
}

// Messages count cells from 1, so the cell at index 1 is reported as element # 2.
TEST(PlanePorePressureCoupling, FaultyColumnsAreReportedWithTheCell) {
  struct Case {
    const char* name;
    LatticeColumn column;
    double lowest;
    const char* pattern;
  };
  // The lattice has 2 by 1 columns, so i = 2 and j = 1 are each the first index outside. In the
  // third case the lattice begins at 3 m, above the bed at 2 m. The last differs from a valid
  // column only in its head, -0.5 instead of -0.1.
  const Case cases[] = {
      {"a column beyond the lattice along x", {2, 0, -0.1}, 0.0, "element # 2 has a lattice column outside the subsurface lattice"},
      {"a column beyond the lattice along y", {1, 1, -0.1}, 0.0, "element # 2 has a lattice column outside"},
      {"a bed below the lowest layer", {1, 0, -0.1}, 3.0, "element # 2 lies below the lowest layer"},
      {"a head far below the surface", {1, 0, -0.5}, 0.0, "hs = -0.5"},
  };
  for (const Case& c : cases) {
    Coupling coupling;
    coupling.lattice.lowest = c.lowest;
    coupling.columns[&coupling.grid->getElement(1)] = {c.column};
    EXPECT_TRUE(korv::testing::failsWith([&] { coupling.update(); }, c.pattern)) << c.name;
  }
  Coupling coupling;
  coupling.columns[&coupling.grid->getElement(0)] = {};
  EXPECT_TRUE(korv::testing::failsWith([&] { coupling.update(); }, "Element has no associated LBM-cell"));
  // The map of columns is empty here, so the missing field is reported even when no cell would
  // need it.
  EXPECT_TRUE(korv::testing::failsWith([&] { coupling.coupling.updatePorePressures(nullptr, &coupling.lattice, {}, coupling.curve); },
                                       "flowVariables != nullptr"));
  // A saturated column is a warning; the cell takes its values.
  Coupling saturated;
  saturated.wet(1, 0.6);
  saturated.columns[&saturated.grid->getElement(1)] = {LatticeColumn{1, 0, 0.0}};
  // The capture has to begin before the update, since the warning goes to stderr while the update
  // runs.
  testing::internal::CaptureStderr();
  saturated.update();
  EXPECT_NE(testing::internal::GetCapturedStderr().find("saturated"), std::string::npos);
  EXPECT_NEAR(saturated.state(1).theta_, 0.6, 1e-12);
}

}  // namespace
