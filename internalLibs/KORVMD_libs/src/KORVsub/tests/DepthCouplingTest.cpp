// The subsurface under 2D planes, in-process: a KORVSUB region with boundaries fed by 2D water
// depths, coupled with planes played by a double whose grid is read from a .2dm file with the
// plane model's reader, and the exchange played by the test (configure once, refresh, step).
// Also the plane's pore-pressure boundary reading the soil under its cells through the depths
// boundary, and the meshes zone, which takes the soil above a .2dm surface out of the lattice.
#include "FailureReport.h"
#include "SubsurfaceSupport.h"

#include "KORVplane/boundaries/KPPorePressureCoupling.h"
#include "KORVplane/grid/KPGrid.h"
#include "KORVplane/grid/KPInputSMS.h"

#include "KORVcore/Settings.h"
#include "KORVroot/RetentionCurve.h"

#include "KORVcoupling/SubsurfaceInterfaces.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace KORVsub {
namespace {

using test::literally;
using test::ParsedRegion;
using test::Region;

// A 2D plane as the subsurface sees it: its grid and its minimum water depth 0.01 m.
class PlaneDouble : public Korvella::SubDomain, public Korvella::PlaneGridHolder {
public:
  explicit PlaneDouble(const std::string& mesh) : SubDomain(nullptr, planeType) {
    setSubDomainName("plane");
    grid.setGeometryLimits(45.0, 0.06, 0.05);
    KorvPlane::InputSMS().read(mesh, grid);
  }
  // Every cell with the water surface at wse over its bed of 1.5 m.
  void flood(double wse) {
    for (std::size_t e = 0; e < grid.getNumElements(); ++e) {
      KorvPlane::Element& cell = grid.getElement(e);
      cell.startState().wse_ = wse;
      cell.consVar_.h_ = wse - 1.5;
    }
  }

  const KorvPlane::Grid* getPlaneGrid() const override { return &grid; }
  double getMinWaterDepth() const override { return 0.01; }
  void runSteps(int) override {}
  void computeFirstTimeStep(int) override {}
  void finalize(double) override {}
  double getCurrentRunTime() const override { return 0.0; }
  void setCurrentRunTime(double) override {}
  double getTimeStep() const override { return 1.0; }
  void setTimeStep(double) override {}
  double getEndTime() const override { return 1e32; }
  void setEndTime(double) override {}
  const std::vector<Korvella::GrainClass>* getGrainClasses() const override { return nullptr; }
  bool isImplicit() const override { return false; }
  void sendNetworkOutputs(double, double) override {}
  double getInitialTime() const override { return 0.0; }

  KorvPlane::Grid grid;
};

// One quadrilateral with a flat bed at 1.5 m over x from x0 to x1 and y from -0.1 to 1.1 m.
std::string flatMesh(double x0, double x1) {
  std::ostringstream mesh;
  mesh << "MESH2D\nND 1 " << x0 << " -0.1 1.5\nND 2 " << x1 << " -0.1 1.5\nND 3 " << x1
       << " 1.1 1.5\nND 4 " << x0 << " 1.1 1.5\nE4Q 1 1 2 3 4 1\n";
  return mesh.str();
}

std::string depthBoundary(const std::string& name, double depthMin) {
  return test::boundary("name = " + name + "\ntype = coupling_korvplane\ndepth_min = " +
                        std::to_string(depthMin) + "\n");
}

class DepthCoupling : public test::InTestFolder {
protected:
  // The lattice of 8 x 4 x 8 cells of 0.25 m (2 m high) with the given boundaries, set up.
  KORVsub& region(const std::string& boundaries) {
    Region soil;
    soil.cells[0] = 8;
    soil.cells[2] = 8;
    soil.boundaries = boundaries;
    parsed_ = std::make_unique<ParsedRegion>(soil);
    region_ = std::make_unique<KORVsub>(nullptr, Korvella::ProgressCallbacks{});
    region_->initialize(parsed_->block());
    return *region_;
  }
  BoundaryDepths2DMesh& depths(const std::string& name) {
    return dynamic_cast<BoundaryDepths2DMesh&>(*region_->findCouplingInterfaceHydr(name));
  }
  PlaneDouble& plane(const std::string& mesh, double x0, double x1) {
    write(mesh, flatMesh(x0, x1));
    planes_.push_back(std::make_unique<PlaneDouble>(folder + "/" + mesh));
    return *planes_.back();
  }
  const LatticeNode& node(unsigned i, unsigned j, unsigned k) {
    return region_->getModel().getLattice().node(i, j, k);
  }
  // The surface record of the column (i, 2) on the face above its top soil node k.
  const BoundaryRegion* surface(unsigned i, unsigned k) { return node(i, 2, k + 1).region[North]; }

  std::unique_ptr<ParsedRegion> parsed_;
  std::unique_ptr<KORVsub> region_;
  std::vector<std::unique_ptr<PlaneDouble>> planes_;
};

// Under a plane over x < 1.6 m with its bed at 1.5 m: the columns beyond the mesh are outside,
// the nodes above the bed switched off, and the top soil node (k = 6) of a column under water
// deeper than depth_min gets the depth as its pressure head on the face above it, else
// a seepage face; a depth equal to depth_min counts as dry.
TEST_F(DepthCoupling, TheSoilFollowsTheBedAndTheWaterOfThePlane) {
  struct Case {
    double depthMin, wse;
    int kind;
    double head;
  };
  for (const Case c : {Case{0.01, 1.80, ConstPressure, 0.30}, Case{0.25, 1.75, Seepage, 0.0},
                       Case{0.01, 1.5, Seepage, 0.0}}) {
    region(depthBoundary("top", c.depthMin));
    PlaneDouble& above = plane("bed.2dm", 0.0, 1.6);
    BoundaryDepths2DMesh& top = depths("top");
    EXPECT_NE(top.getRetentionCurve(), nullptr);
    top.configureCoupling(true, false, 1, &above);
    region_->computeFirstTimeStep(0);
    above.flood(c.wse);
    top.refreshDepthsFrom(above);
    region_->runSteps(1);

    for (unsigned k = 1; k <= 8; ++k) EXPECT_TRUE(node(7, 2, k).outside) << k;
    EXPECT_FALSE(node(7, 2, 0).outside);
    EXPECT_FALSE(node(6, 2, 3).outside);
    EXPECT_FALSE(node(2, 2, 6).inactive);
    EXPECT_TRUE(node(2, 2, 7).inactive);
    for (unsigned i : {2u, 5u}) {
      const BoundaryRegion* record = surface(i, 6);
      ASSERT_NE(record, nullptr) << c.wse << " " << i;
      EXPECT_EQ(record->kind, c.kind) << c.wse << " " << i;
      EXPECT_NEAR(record->value, c.head, 1e-12) << c.wse << " " << i;
    }
  }
}

// Two planes side by side, each with its own boundary: every column takes the depth and the
// depth_min of the boundary whose plane lies over it. Water 0.2 m deep everywhere is dry for
// the left boundary (depth_min 0.3) and ponded for the right one (depth_min 0.1); the columns
// beyond both planes are outside.
TEST_F(DepthCoupling, EachBoundaryUsesItsOwnPlaneAndDepthMin) {
  region(depthBoundary("left", 0.3) + depthBoundary("right", 0.1));
  PlaneDouble& left = plane("left.2dm", 0.0, 0.8);
  PlaneDouble& right = plane("right.2dm", 0.8, 1.6);
  depths("left").configureCoupling(true, false, 1, &left);
  depths("right").configureCoupling(true, false, 1, &right);
  region_->computeFirstTimeStep(0);
  for (PlaneDouble* water : {&left, &right}) water->flood(1.7);
  depths("left").refreshDepthsFrom(left);
  depths("right").refreshDepthsFrom(right);
  region_->runSteps(1);

  EXPECT_FALSE(node(2, 2, 3).outside);
  EXPECT_FALSE(node(5, 2, 3).outside);
  EXPECT_TRUE(node(7, 2, 3).outside);
  ASSERT_NE(surface(2, 6), nullptr);
  EXPECT_EQ(surface(2, 6)->kind, Seepage);
  ASSERT_NE(surface(5, 6), nullptr);
  EXPECT_EQ(surface(5, 6)->kind, ConstPressure);
  EXPECT_NEAR(surface(5, 6)->value, 0.2, 1e-12);
}

// A boundary that no coupling configured is refused before the first step, and one coupled
// with a sub-domain that is no plane when it is configured; both messages name it.
TEST_F(DepthCoupling, ABoundaryWithoutAPlaneIsRefused) {
  region(depthBoundary("top", 0.01));
  EXPECT_TRUE(korv::testing::failsWith(
      [&] { region_->computeFirstTimeStep(0); },
      literally("BOUNDARY 'top' (type 'coupling_korvplane') of the KORVSUB region 'dam' takes "
                "the water depths of a 2D plane, but no coupling joins it to one")));
  KORVsub other(nullptr, Korvella::ProgressCallbacks{});
  EXPECT_TRUE(korv::testing::failsWith(
      [&] { depths("top").configureCoupling(true, false, 1, &other); },
      literally("BOUNDARY 'top' (type 'coupling_korvplane') is coupled with the sub-domain '', "
                "which is no 2D plane (KORVPLANE_2D).")));
}

// The plane's pore-pressure boundary over x < 1.6 m, its bed at 1.5 m (layer 6 of 0.25 m): its
// cell takes the mean water content of layers 5 to 7 in the columns under it (x <= 1.5 m), not
// of the column beyond the mesh, and the pressure head of the soil's curve for it.
TEST_F(DepthCoupling, ThePlanesPorePressureBoundaryReadsTheSoilUnderItsCells) {
  region(depthBoundary("top", 0.01));
  PlaneDouble& above = plane("bed.2dm", 0.0, 1.6);
  BoundaryDepths2DMesh& top = depths("top");
  top.configureCoupling(true, false, 1, &above);
  Array3D& theta = region_->getModel().getFlowVariables().theta_;
  for (unsigned i = 1; i <= 7; ++i)
    for (unsigned j = 1; j <= 3; ++j) {
      theta(i, j, 5) = i == 7 ? 0.1 : 0.6;
      theta(i, j, 6) = i == 7 ? 0.1 : 0.8;
      theta(i, j, 7) = i == 7 ? 0.1 : 0.9;
    }
  KorvPlane::BoundaryPorePressureCoupling pores(0.01, nullptr, above.grid, nullptr);
  pores.updatePorePressures(top);
  const KorvPlane::TmpVarElemSubsurface& cell = above.grid.getElement(0).getSubSurface();
  const double mean = (0.6 + 0.8 + 0.9) / 3.0;
  EXPECT_NEAR(cell.theta_, mean, 1e-12);
  const Korvella::Settings& settings = Korvella::getSettings();
  EXPECT_NEAR(cell.porePressure_,
              top.getRetentionCurve()->getPressureHead(mean) * settings.density * settings.gravity,
              1e-9);
  ASSERT_EQ(top.getElementColumns().size(), 1u);
  for (const Korvella::LatticeColumn& column : top.getElementColumns().begin()->second) {
    EXPECT_LE(column.i, 6u);
    EXPECT_EQ(column.hs, -0.001);  // the air-entry head of the region's soil
  }
}

// A meshes zone above a flat surface at 1.0 m over x < 1.6 m: the nodes above it are inactive,
// those at and below it active, and the columns beside the mesh outside.
TEST_F(DepthCoupling, AMeshesZoneTakesTheSoilAboveItsSurfaceOut) {
  std::string mesh = flatMesh(0.0, 1.6);
  for (std::size_t at = mesh.find(" 1.5\n"); at != std::string::npos; at = mesh.find(" 1.5\n"))
    mesh.replace(at, 5, " 1.0\n");
  write("surface.2dm", mesh);
  Region soil;
  soil.cells[0] = 8;
  soil.cells[2] = 8;
  soil.zones = "ZONE {\nname = air\ntype = meshes\nmesh = surface.2dm\nmesh_direction = above\n}\n";
  test::RegionModel model(soil);
  const Lattice3DQ15& lattice = model.model().getLattice();
  for (unsigned i = 1; i <= 6; ++i) {
    EXPECT_FALSE(lattice.node(i, 2, 4).inactive) << i;
    EXPECT_TRUE(lattice.node(i, 2, 5).inactive) << i;
    EXPECT_FALSE(lattice.node(i, 2, 5).outside) << i;
  }
  for (unsigned k = 1; k <= 8; ++k) EXPECT_TRUE(lattice.node(7, 2, k).outside) << k;
}

}  // namespace
}  // namespace KORVsub
