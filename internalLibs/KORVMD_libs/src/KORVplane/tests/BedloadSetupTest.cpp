// The set-up of the plane bed load against the numbers of its rules: soil columns interpolated
// onto the control volumes, critical Shields values per material index, the switches of the
// sediment parameters, input faults, and the moving bed.
#include "BedloadTestSupport.h"

#include "FailureReport.h"
#include "KORVcore/RegionFailure.h"
#include "KORVcore/ThetaCritical.h"
#include "KORVplane/grid/KPElement.h"
#include "KORVplane/sediment/KPBoundaryMovingBed.h"
#include "KORVplane/sediment/KPCellSediment.h"
#include "KORVplane/sediment/KPSoilDescription.h"
#include "TestFolder.h"

#include <gtest/gtest.h>

namespace {

using korv::testing::failsWith;
using planetest::BedloadModel;

// A quadrilateral of area 4 (material 2) and a triangle of area 3 (material 1) sharing the
// side from node 2 to node 3.
const char* const quadAndTriangle = R"(MESH2D
ND 1 0 0 0
ND 2 2 0 0
ND 3 2 2 0
ND 4 0 2 0
ND 5 5 0 0
E4Q 1 1 2 3 4 2
E3T 2 2 5 3 1
)";

std::string twoSoils(const std::string& fineLayers, const std::string& coarseLayers, const std::string& more = "") {
  const auto soil = [](const std::string& name, const std::string& layers) {
    return "            SOIL_DEF {\n               name = " + name + "\n" + layers + "            }\n";
  };
  return "            MIXTURE {\n               name = fine\n               volume_fraction = ( 0 100 )\n            }\n"
         "            MIXTURE {\n               name = coarse\n               volume_fraction = ( 100 0 )\n"
         "            }\n" +
         soil("fine", fineLayers) + soil("coarse", coarseLayers) +
         "            SOIL_ASSIGNMENT {\n               index = ( 1 2 )\n               soil = ( coarse fine )\n"
         "            }\n" +
         more;
}

std::string layer(const std::string& mixture, double bottom) {
  return "               LAYER {\n                  mixture = " + mixture +
         "\n                  bottom_elevation = " + std::to_string(bottom) + "\n               }\n";
}

const std::string multiFormula = "               bedload_formula = mpm_multi\n";

// The node between the two cells takes the union of their layer bottoms (-1.000 and -1.005
// are one bottom, the one met first; -1.020 is kept) and area / corners weighted mixtures:
// the triangle's 0.9999 against the quadrilateral's 1.0.
TEST(PlaneBedloadSetup, SoilColumnsOfTheControlVolumes) {
  BedloadModel model(quadAndTriangle,
                     planetest::regionWithMorphology(planetest::morphology(
                         "1 5",
                         twoSoils(layer("fine", -1.0) + layer("fine", -3.0),
                                  layer("coarse", -1.005) + layer("coarse", -1.02) + layer("coarse", -3.0)),
                         multiFormula)));
  model.start();
  const KorvPlane::SoilDescription& shared = model.gridV->getElement(1).getSoil();
  ASSERT_EQ(shared.getNumLayers(), 3u);
  const double bottoms[3] = {-1.0, -1.02, -3.0};
  const double coarse[3] = {0.9999 / 1.9999, 0.0, 0.9999 / 1.9999};
  for (std::size_t l = 0; l < 3; ++l) {
    EXPECT_NEAR(shared.getLayer(l).getValue(), bottoms[l], 1e-12) << l;
    EXPECT_NEAR(shared.getLayer(l).getMixture()[0], coarse[l], 1e-12) << l;
    EXPECT_NEAR(shared.getLayer(l).getMixture()[1], 1.0 - coarse[l], 1e-12) << l;
  }
  EXPECT_NEAR(shared.zFix_, -3.0, 1e-12);
  const Korvella::BedloadContrVol& volume = model.gridV->getElement(1).getControlVolume();
  EXPECT_NEAR(volume.getThickness(), 0.015, 1e-12);  // three times the largest grain
  EXPECT_NEAR(volume.getLowerBoundary(), -0.015, 1e-12);
  EXPECT_NEAR(volume.getMixture()[0], coarse[0], 1e-12);
  // Node 5 lies at the triangle only.
  const KorvPlane::SoilDescription& corner = model.gridV->getElement(4).getSoil();
  ASSERT_EQ(corner.getNumLayers(), 3u);
  EXPECT_NEAR(corner.getLayer(0).getValue(), -1.005, 1e-12);
  EXPECT_EQ(corner.getLayer(1).getMixture()[0], 1.0);
}

// theta_critical_index 2 5 2 with 0.03 0.04 0.05: the last position of an index wins; other
// cells keep the van Rijn curve of the grain classes.
TEST(PlaneBedloadSetup, CriticalShieldsValuesByMaterialIndex) {
  const std::string mesh = std::string(quadAndTriangle) + "E3T 3 3 5 6 5\nND 6 5 2 0\n";
  const std::string soils = twoSoils(layer("fine", -1.0), layer("coarse", -1.0));
  std::string morphology = planetest::morphology(
      "1 5", soils, multiFormula + "               theta_critical = ( 0.03 0.04 0.05 )\n"
                                   "               theta_critical_index = ( 2 5 2 )\n");
  morphology.replace(morphology.find("( 1 2 )"), 7, "( 1 2 5 )");
  morphology.replace(morphology.find("( coarse fine )"), 15, "( coarse fine fine )");
  BedloadModel model(mesh, planetest::regionWithMorphology(morphology));
  model.start();
  const auto value = [&](std::size_t cell) {
    return model.grid->getElement(cell).getSediment()->getThetaCritical().getValue(1);
  };
  EXPECT_EQ(value(0), 0.05);  // material 2
  EXPECT_EQ(value(2), 0.04);  // material 5
  EXPECT_EQ(model.grid->getElement(1).getSediment()->getThetaCritical().getMethod(),
            Korvella::ThetaCritical::vanRijnMethod);
}

// The region's switches: limit_bedload_wetted "off" clears the wetted limit,
// use_real_edge_lengths counts only in lower case.
TEST(PlaneBedloadSetup, SwitchesOfTheSedimentParameters) {
  struct Case {
    const char* tags;
    bool limitWetted;
    bool realLengths;
  };
  const Case cases[] = {{"", true, false},
                        {"               limit_bedload_wetted = off\n", false, false},
                        {"               use_real_edge_lengths = on\n", true, true},
                        {"               use_real_edge_lengths = ON\n", true, false}};
  for (const Case& c : cases) {
    BedloadModel model(quadAndTriangle,
                       planetest::regionWithMorphology(planetest::morphology(
                           "5", "", "               bedload_formula = mpm\n", c.tags)));
    const KorvPlane::SedParameters parameters(*model.region);
    EXPECT_EQ(parameters.limitBedloadWetted_, c.limitWetted) << c.tags;
    EXPECT_EQ(parameters.useRealEdgeLengths_, c.realLengths) << c.tags;
    EXPECT_TRUE(parameters.bedloadActive_);
    EXPECT_FALSE(parameters.useTransportTypeFactor_);
  }
}

// Gessler's active layer with one grain class is the top layer's mixture.
TEST(PlaneBedloadSetup, GesslerWithOneClassKeepsTheTopLayer) {
  std::string morphology = planetest::singleGrainMorphology();
  morphology.replace(morphology.find("         PARAMETER {\n") + 22, 0, "            control_volume_initial = Gessler\n");
  BedloadModel model(planetest::rectangleMesh(2, 1, 10.0, 10.0, true), planetest::regionWithMorphology(morphology));
  model.setFlow(1.0, 1.0);
  model.start();
  for (std::size_t e = 0; e < model.gridV->getNumElements(); ++e)
    EXPECT_EQ(model.gridV->getElement(e).getControlVolume().getMixture()[0], 1.0);
}

// Input faults end the set-up with an error that names what is wrong.
TEST(PlaneBedloadSetup, InputFaultsAreNamed) {
  planetest::writeMesh("fixed.2dm", std::string(quadAndTriangle) + "ND 6 5 2 0\nE3T 3 3 5 6 1\n");
  std::string unassigned = twoSoils(layer("fine", -1.0), layer("coarse", -1.0));
  unassigned.replace(unassigned.find("( 1 2 )"), 7, "( 1 7 )");
  struct Case {
    const char* name;
    std::string morphology;
    const char* pattern;
  };
  const Case cases[] = {
      {"unknown mixture",
       planetest::morphology("1 5", twoSoils(layer("gravel", -1.0), layer("coarse", -1.0)), multiFormula),
       "The soil mixture 'gravel' is unknown"},
      {"index without soil",
       planetest::morphology("1 5", unassigned, multiFormula),
       "The material index #2 has no associated soil"},
      {"fixed-bed mesh of another node count",
       planetest::morphology("1 5",
                             twoSoils(layer("fine", -1.0), layer("coarse", -1.0),
                                      "            FIXED_BED {\n               type = meshfile\n"
                                      "               file = fixed.2dm\n            }\n"),
                             multiFormula),
       "fixed.2dm.*5 nodes while the fixbed grid has 6"}};
  for (const Case& c : cases) {
    BedloadModel model(quadAndTriangle, planetest::regionWithMorphology(c.morphology));
    EXPECT_TRUE(failsWith([&] { model.start(); }, c.pattern)) << c.name;
  }
}

// A moved node goes linearly from its mesh elevation at time 0 to the first row of the file;
// a refused file names itself and moves nothing.
TEST(PlaneBedloadSetup, MovingBed) {
  auto grid = planetest::readMesh("square.2dm", planetest::unitSquareTriangles);
  KorvPlane::BoundaryMovingBed moving(*grid, {{0, 3}, {100, 1.0}}, 100.0, "bed.txt");
  ASSERT_EQ(moving.getNumNodes(), 1);
  moving.getSerie(0).getValue(50.0, 1.0);
  Korvella::RegionFailure failure;
  moving.applyNodeElevations(failure);
  failure.rethrow();
  EXPECT_NEAR(grid->findNode(3)->z, 0.5, 1e-12);
  EXPECT_NEAR(grid->findNode(2)->z, 0.0, 0.0);

  struct Case {
    Korvella::SerieTable rows;
    const char* message;
  };
  const Case cases[] = {{{}, "An Error while processing the file containing the data for moveable bed"},
                        {{{0, 3}}, "It has only one line!"},
                        {{{1, 3}, {100, 1}}, "First value has to be 0!"},
                        {{{0, 9}, {100, 1}}, "Not all node Ids found in the grid!"},
                        {{{0, 3, 3}, {100, 1, 1}}, "The node id 3 is listed twice!"}};
  for (const Case& c : cases)
    EXPECT_TRUE(failsWith([&] { KorvPlane::BoundaryMovingBed(*grid, c.rows, 1000.0, "bed.txt"); },
                          std::string(c.message) + "(.|\n)*bed.txt"))
        << c.message;
}

}  // namespace
