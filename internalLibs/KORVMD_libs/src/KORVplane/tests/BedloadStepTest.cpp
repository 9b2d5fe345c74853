// The parts of a plane bed-load step against the numbers of their rules: the upwind weight of
// the edge rates, the local-slope and vegetation modifiers of the critical Shields value, the
// active layer that takes material from the sub-layers or passes it into them, and what the
// node outputs read of a control volume.
#include "BedloadTestSupport.h"

#include "FailureReport.h"
#include "KORVplane/bedload/KPElementV.h"
#include "KORVplane/grid/KPElement.h"
#include "KORVplane/sediment/KPCellSediment.h"
#include "KORVplane/sediment/KPSedimentFlux.h"
#include "KORVplane/sediment/KPSoilDescription.h"
#include "KORVplane/sediment/KPThetaCriticalModifiers.h"
#include "KORVplane/output/KPOutputSingleNodes.h"
#include "KORVplane/sediment/KPVegetationState.h"
#include "KORVroot/BedloadContrVol.h"
#include "TestFolder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using korv::testing::failsWith;
using planetest::BedloadModel;

// Two classes of 1 and 5 mm, one soil of half and half down to -1 m, mpm_multi.
std::string twoClassMorphology(const std::string& morphologyParameter = "") {
  return planetest::morphology(
      "1 5",
      "            MIXTURE {\n               name = half\n               volume_fraction = ( 50 50 )\n"
      "            }\n            SOIL_DEF {\n               name = bed\n               LAYER {\n"
      "                  mixture = half\n                  bottom_elevation = -1.0\n               }\n"
      "            }\n            SOIL_ASSIGNMENT {\n               index = ( 1 )\n               soil = ( bed )\n"
      "            }\n",
      "               bedload_formula = mpm_multi\n", "", morphologyParameter);
}

Korvella::GrainMixture mixture(const KorvPlane::SedParameters& parameters, double coarse) {
  return Korvella::GrainMixture(&parameters, {1.0 - coarse, coarse});
}

// An inner edge takes m of the upstream node's normal component and 1 - m of the other's
// (upwind 1.0 the upstream node alone, 0.5 the mean); with limit_bedload_wetted it carries
// nothing next to a blocked control volume.
TEST(PlaneBedloadStep, UpwindWeightOfTheEdgeRates) {
  BedloadModel model(planetest::rectangleMesh(2, 2, 1.0, 1.0, true), planetest::regionWithMorphology(twoClassMorphology()));
  model.start();
  KorvPlane::EdgeV* edge = nullptr;
  for (std::size_t e = 0; e < model.gridV->getNumEdges() && edge == nullptr; ++e) {
    KorvPlane::EdgeV& candidate = model.gridV->getEdge(e);
    if (candidate.elemRgt_ != nullptr && candidate.normal_.x > 0.3) edge = &candidate;
  }
  ASSERT_NE(edge, nullptr);
  KorvPlane::CellSediment& cell = *edge->cell_->getSediment();
  const std::size_t a = cell.localIndex(*edge->elemLft_, "");
  const std::size_t b = cell.localIndex(*edge->elemRgt_, "");
  for (std::size_t i = 0; i < 2; ++i) {
    cell.classVectorsAt(a)[i] = {1.0, 0.0};
    cell.classVectorsAt(b)[i] = {3.0, 0.0};
  }
  cell.totalVectors_[a] = {2.0, 0.0};
  struct Case {
    double upwind;
    bool blocked;
    double perClass;  // times n_x L
  };
  const Case cases[] = {{1.0, false, 1.0}, {0.5, false, 2.0}, {0.8, false, 1.4}, {1.0, true, 0.0}};
  for (const Case& c : cases) {
    cell.upwindFactor_ = c.upwind;
    edge->elemLft_->tmpVar_.wetted_ = edge->elemRgt_->tmpVar_.wetted_ = true;
    edge->elemRgt_->tmpVar_.blocked_ = c.blocked ? 1.0 : 0.0;
    edge->tmpVar_.bedloadQ_ = 0.0;
    edge->tmpVar_.classQ_ = {0.0, 0.0};
    edge->getFlux()->computeFlux(*edge, 1.0, 0.01);
    const double expected = c.perClass * edge->normal_.x * edge->getLength();
    EXPECT_NEAR(edge->tmpVar_.classQ_[1], expected, 1e-14) << c.upwind;
    EXPECT_NEAR(edge->tmpVar_.bedloadQ_, 2.0 * expected, 1e-14) << c.upwind;
  }
}

// The local-slope factor for a flow in x over a bed of slope (sx, sy), angle of repose 30
// degrees: van Rijn sin(phi + alpha) / sin(phi) uphill, sin(phi - |alpha|) / sin(phi) downhill,
// 0 across a slope beyond the repose; Chen (s + sqrt(s^2 - (1 - k) + mu^2 k)) / mu; 1 on a flat
// bed and in a cell at rest.
TEST(PlaneBedloadStep, LocalSlopeFactors) {
  BedloadModel model(planetest::rectangleMesh(1, 1, 1.0, 1.0, true),
                     planetest::regionWithMorphology(planetest::singleGrainMorphology()));
  model.start();
  const double phi = 30.0 * 3.141592654 / 180.0;  // the value of pi the engine takes for angles
  const double mu = std::tan(phi);
  const double up = std::atan(0.1);
  const double k = 1.0 / (1.0 + 0.01);
  struct Case {
    const char* correction;
    double sx, sy, u;
    double factor;
  };
  const Case cases[] = {
      {"local_slope_vanrijn", 0.0, 0.0, 1.0, 1.0},
      {"local_slope_vanrijn", 0.1, 0.0, 0.0, 1.0},
      {"local_slope_vanrijn", 0.1, 0.0, 1.0, std::sin(phi + up) / std::sin(phi)},
      {"local_slope_vanrijn", -0.1, 0.0, 1.0, std::sin(phi - up) / std::sin(phi)},
      {"local_slope_vanrijn", 0.0, 1.0, 1.0, 0.0},
      {"local_slope_chen", 0.0, 0.0, 1.0, 1.0},
      {"local_slope_chen", 0.1, 0.0, 1.0,
       (std::sin(up) + std::sqrt(std::sin(up) * std::sin(up) - (1.0 - k) + mu * mu * k)) / mu},
      {"no_local_slope", 0.1, 0.3, 1.0, 1.0}};
  KorvPlane::Element& cell = model.grid->getElement(0);
  for (const Case& c : cases) {
    const KorvPlane::LocalSlopeThetaCritical modifier(*model.parameters, 2, c.correction);
    cell.setBedSlope(c.sx, c.sy);
    cell.startState().uOld_ = c.u;
    cell.startState().vOld_ = 0.0;
    EXPECT_NEAR(modifier.computeFactor(*cell.getSediment()), c.factor, 1e-12)
        << c.correction << " " << c.sx << " " << c.sy;
  }
}

// Established plants scale the critical value to biomass / capacity x (theta_veg - theta_grain)
// + theta_grain over theta_grain; uprooted plants or a bed buried above the level where growth
// stopped do not. The grain factor (c_f sqrt(g) / h^(1/6) / k_grain)^2 of a step must lie in
// (0, 1.01].
TEST(PlaneBedloadStep, Vegetation) {
  BedloadModel model(planetest::rectangleMesh(1, 1, 1.0, 1.0, true),
                     planetest::regionWithMorphology(planetest::singleGrainMorphology()));
  model.setFlow(1.0, 1.0);
  model.start();
  KorvPlane::Element& cell = model.grid->getElement(0);
  struct Case {
    double biomass;
    int uprooted;
    double bedAtStop;
    double factor;
  };
  const Case cases[] = {{0.0, 0, 10.0, 1.0}, {2.0, 0, 10.0, 0.1 / 0.047}, {1.0, 0, 10.0, (0.5 * 0.053 + 0.047) / 0.047},
                        {2.0, 1, 10.0, 1.0}, {2.0, 0, -10.0, 1.0}};
  KorvPlane::VegetationThetaCritical modifier;
  for (const Case& c : cases) {
    cell.setVegetation(std::make_unique<KorvPlane::TmpVarElemVegetation>());
    KorvPlane::TmpVarElemVegetation& plants = *cell.getVegetation();
    plants.vegetated_ = 1;
    plants.biomass_ = c.biomass;
    plants.maxCarryingCapacity_ = 2.0;
    plants.thetaCriticalVeg_ = 0.1;
    plants.uprooted_ = c.uprooted;
    plants.bedAtStop_ = c.bedAtStop;
    double thetaCritical = 0.047, theta = 0.3;
    modifier.modifyThetaCritical(*cell.getSediment(), 0, thetaCritical, theta);
    EXPECT_NEAR(thetaCritical, 0.047 * c.factor, 1e-15) << c.biomass << " " << c.uprooted << " " << c.bedAtStop;
  }
  cell.getVegetation()->ksGrain_ = 40.0;  // (30 / 40)^2
  model.calc->computeNodalBedLoad(1.0);
  cell.getVegetation()->ksGrain_ = 20.0;  // (30 / 20)^2
  EXPECT_TRUE(failsWith([&] { model.calc->computeNodalBedLoad(1.0); },
                         "vegetation of the cell #1 at the time 1 s takes 2.25 times"));
}

// Several classes: an active layer whose bottom drops 0.25 m through two sub-layers of 0.1 m
// into a third takes their material and 0.05 m of the third, weighted by the thicknesses
// passed, and the two layers go; with create_new_layers a top sub-layer more than 0.5 m below
// the rising active layer gets a new layer 0.1 m below the active layer's bottom.
TEST(PlaneBedloadStep, ActiveLayerAndSubLayers) {
  BedloadModel model(planetest::rectangleMesh(1, 1, 1.0, 1.0, true),
                     planetest::regionWithMorphology(twoClassMorphology(
                         "            create_new_layers = on\n            max_layer_thickness = 0.5\n"
                         "            new_layer_factor = 0.2\n")));
  model.start();
  const KorvPlane::SedParameters& parameters = *model.parameters;
  KorvPlane::ElementV& element = model.gridV->getElement(0);
  KorvPlane::SoilDescription& soil = element.getSoil();
  Korvella::BedloadContrVol& volume = element.getControlVolume();

  soil.clearLayers();
  soil.insertLayer(0, -0.2, mixture(parameters, 0.0));
  soil.insertLayer(1, -0.3, mixture(parameters, 1.0));
  soil.insertLayer(2, -1.0, mixture(parameters, 1.0));
  soil.zFix_ = -1.0;
  element.consVar_.bedElevation_ = 0.0;
  element.getCenter().z = -0.25;
  volume.getMixture() = mixture(parameters, 0.0);
  volume.setThickness(0.1, -0.25);
  model.calc->updateControlVolumeMixture(element, 0.1, 0.1, -0.1, 1.0, 1.0);
  EXPECT_NEAR(volume.getMixture()[0], 4.0 / 7.0, 1e-12);
  EXPECT_NEAR(volume.getMixture()[1], 3.0 / 7.0, 1e-12);
  ASSERT_EQ(soil.getNumLayers(), 1u);
  EXPECT_EQ(soil.getTopLayer().getValue(), -1.0);

  soil.clearLayers();
  soil.insertLayer(0, -0.6, mixture(parameters, 1.0));
  element.getCenter().z = 0.1;
  volume.getMixture() = mixture(parameters, 0.0);
  volume.setThickness(0.1, 0.1);
  model.calc->updateControlVolumeMixture(element, 0.1, 0.1, -0.1, 1.0, 1.0);
  ASSERT_EQ(soil.getNumLayers(), 2u);
  EXPECT_NEAR(soil.getLayer(0).getValue(), -0.1, 1e-12);
  EXPECT_NEAR(soil.getLayer(0).getMixture()[0], 0.5, 1e-12);
  EXPECT_EQ(soil.getLayer(1).getValue(), -0.6);
  EXPECT_EQ(soil.getLayer(1).getMixture()[1], 1.0);
}

// A cell shallower than the minimum depth leaves the marks of its nodes alone; a partly wetted
// cell at least that deep blocks every node; a fully wetted cell marks its nodes wetted.
TEST(PlaneBedloadStep, WettedAndBlockedControlVolumes) {
  struct Case {
    double surface;  // over a bed rising from 0 at x = 0 to 0.5 at x = 1
    bool wetted;
    bool blocked;
  };
  const Case cases[] = {{0.255, false, false}, {0.3, false, true}, {1.0, true, false}};
  for (const Case& c : cases) {
    BedloadModel model(planetest::rectangleMesh(1, 1, 1.0, 1.0, false, [](double x, double) { return 0.5 * x; }),
                       planetest::regionWithMorphology(planetest::singleGrainMorphology()));
    model.setFlow(c.surface, 1.0);
    model.start();
    model.calc->computeNodalBedLoad(1.0);
    const KorvPlane::ElementV& lowCorner = model.gridV->getElement(0);
    EXPECT_EQ(lowCorner.tmpVar_.wetted_, c.wetted) << c.surface;
    EXPECT_EQ(lowCorner.tmpVar_.blocked_, c.blocked ? 1.0 : 0.0) << c.surface;
  }
}

// A step's edge rates follow from the state it starts from, as in a run continued there: after
// a step of 1 m/s over 1 m of water on a bed of 1 and 5 mm, the corners of the middle node,
// whose active layer has lost its fine sand (to the suspended load), move no fine sand, and
// still water moves nothing and leaves the bed as it is; none of the first step's rates stay.
TEST(PlaneBedloadStep, AStepMovesNothingAnEarlierStepLeftWhereItsStateMovesNothing) {
  for (const bool stillWater : {false, true}) {
    BedloadModel model(planetest::rectangleMesh(2, 2, 1.0, 1.0, true),
                       planetest::regionWithMorphology(twoClassMorphology()));
    model.setFlow(1.0, 1.0);
    model.start();
    model.step(1.0);
    KorvPlane::ElementV* middle = &model.gridV->getElement(0);
    for (std::size_t n = 0; n < model.gridV->getNumElements(); ++n)
      if (model.gridV->getElement(n).cells_.size() > middle->cells_.size()) middle = &model.gridV->getElement(n);
    ASSERT_EQ(middle->cells_.size(), 6u);
    if (stillWater)
      model.setFlow(1.0, 0.0);
    else
      middle->getControlVolume().getMixture() = mixture(*model.parameters, 1.0);
    std::vector<double> bed;
    for (std::size_t n = 0; n < model.gridV->getNumElements(); ++n) bed.push_back(model.gridV->getElement(n).getCenter().z);
    model.step(1.0);
    for (KorvPlane::Element* cell : middle->cells_) {
      const KorvPlane::CellSediment& sediment = *cell->getSediment();
      const std::size_t corner = sediment.localIndex(*middle, "");
      EXPECT_EQ(sediment.classVectorsAt(corner)[0].length(), 0.0) << stillWater;
      EXPECT_EQ(sediment.classVectorsAt(corner)[1].length() > 0.0, !stillWater);
    }
    if (!stillWater) continue;
    for (std::size_t e = 0; e < model.gridV->getNumEdges(); ++e)
      EXPECT_EQ(model.gridV->getEdge(e).tmpVar_.bedloadQ_, 0.0) << e;
    for (std::size_t n = 0; n < model.gridV->getNumElements(); ++n)
      EXPECT_EQ(model.gridV->getElement(n).getCenter().z, bed[n]) << n;
  }
}

// A step in which only the suspended load moves the bed: the bed changes by the exchange over
// (1 - p) A and the edge rates stay as they are.
TEST(PlaneBedloadStep, SuspensionExchangeAloneMovesTheBed) {
  BedloadModel model(planetest::rectangleMesh(2, 1, 1.0, 1.0, true),
                     planetest::regionWithMorphology(planetest::singleGrainMorphology()));
  model.start();
  KorvPlane::ElementV& element = model.gridV->getElement(1);
  element.tmpVar_.suspensionTotal_ = 1e-3;  // leaves the bed
  model.gridV->getEdge(0).tmpVar_.bedloadQ_ = 0.25;
  const double before = element.getCenter().z;
  model.calc->updateBedElevations(10.0, false);
  EXPECT_NEAR(element.getCenter().z, before - 10.0 * 1e-3 / (model.parameters->getOneMinusPorosity() * element.area_),
              1e-15);
  EXPECT_EQ(model.gridV->getEdge(0).tmpVar_.bedloadQ_, 0.25);
  EXPECT_EQ(model.gridV->getElement(0).getCenter().z, model.gridV->getElement(0).getInitZ());
}

// The grain quantities of the middle node of 2 by 2 squares of triangles over a bed of 1 and 5 mm
// half and half: its active layer's shares, diameters and thickness, and the bed load's balance
// (the flux record) and outflow per class, the direction taken from the total flux.
TEST(PlaneBedloadStep, TheNodeOutputsGrainSizeAndBedloadOfAControlVolume) {
  BedloadModel model(planetest::rectangleMesh(2, 2, 1.0, 1.0, true), planetest::regionWithMorphology(twoClassMorphology()));
  model.start();
  const std::string prefix = korv::testing::testFolder() + "/G";
  KorvPlane::OutputSingleNodes output(model.grid.get(), model.gridV.get(), model.parameters.get(), 0.0, 1.0, prefix, false, 0,
                           std::make_unique<KorvPlane::NodeString>("node_history", *model.grid, std::vector<int>{5}),
                           {"grain_size", "max[grain_bedload]"});
  output.initialize({0.0, 0.0, 1.0, 0.0});
  const Korvella::Node& node = *model.grid->findNode(5);
  KorvPlane::ElementV& volume = *node.getSedimentElement();
  ASSERT_NE(volume.tmpVar_.fluxRecord_, nullptr) << "made for an accumulated value too";
  EXPECT_EQ(*volume.tmpVar_.fluxRecord_, std::vector<double>(3, 0.0));

  const std::size_t size = KorvPlane::OutputNodeData::grain_size, load = KorvPlane::OutputNodeData::grain_bedload;
  const std::vector<std::string> sizeLabels = {"1", "5", "d50_[mm]", "d85_[mm]", "d90_[mm]", "dMean_[mm]",
                                               "active_layer_thickness_[m]"};
  ASSERT_EQ(output.getNumSubValues(size), sizeLabels.size());
  for (std::size_t k = 0; k < sizeLabels.size(); ++k) EXPECT_EQ(output.getValueLabel(size, k), sizeLabels[k]);
  const std::vector<std::string> loadLabels = {"1(Balance)", "1(Outflow)", "5(Balance)", "5(Outflow)"};
  ASSERT_EQ(output.getNumSubValues(load), loadLabels.size());
  for (std::size_t k = 0; k < loadLabels.size(); ++k) EXPECT_EQ(output.getValueLabel(load, k), loadLabels[k]);

  const Korvella::GrainMixture& mixture = volume.getControlVolume().getMixture();
  EXPECT_DOUBLE_EQ(output.getValue(0, size, 0), 50.0);
  EXPECT_DOUBLE_EQ(output.getValue(0, size, 1), 50.0);
  EXPECT_DOUBLE_EQ(output.getValue(0, size, 2), 1000.0 * mixture.getCharacteristicDiameter(0.5));
  EXPECT_DOUBLE_EQ(output.getValue(0, size, 4), 1000.0 * mixture.getCharacteristicDiameter(0.9));
  EXPECT_DOUBLE_EQ(output.getValue(0, size, 5), 3.0);
  EXPECT_DOUBLE_EQ(output.getValue(0, size, 6), volume.getControlVolume().getThickness());

  *volume.tmpVar_.fluxRecord_ = {-0.25, 0.5, -0.75};
  for (std::size_t k = 0; k < volume.getNumEdges(); ++k) {
    volume.getEdge(k).tmpVar_.bedloadQ_ = 0.0;
    volume.getEdge(k).tmpVar_.classQ_ = {0.0, 0.0};
  }
  // Out through an edge it is left of, out through one it is right of, in through a third.
  std::vector<KorvPlane::EdgeV*> left, right;
  for (std::size_t k = 0; k < volume.getNumEdges(); ++k)
    (volume.getEdge(k).elemLft_ == &volume ? left : right).push_back(&volume.getEdge(k));
  ASSERT_GE(left.size(), 2u);
  ASSERT_GE(right.size(), 1u);
  left[0]->tmpVar_.bedloadQ_ = 3.0;
  left[0]->tmpVar_.classQ_ = {1.0, 2.0};
  right[0]->tmpVar_.bedloadQ_ = -4.0;
  right[0]->tmpVar_.classQ_ = {-1.0, -3.0};
  left[1]->tmpVar_.bedloadQ_ = -1.0;
  left[1]->tmpVar_.classQ_ = {-0.5, -0.5};
  const double expected[] = {0.5, 2.0, -0.75, 5.0};
  for (std::size_t k = 0; k < 4; ++k) EXPECT_DOUBLE_EQ(output.getValue(0, load, k), expected[k]) << loadLabels[k];

  // A step of 1 m/s in x over 1 m of water: the node's bed-load vector, that of its corners the
  // step's edge rates were built from, points downstream.
  model.setFlow(1.0, 1.0);
  model.step(1.0);
  const std::size_t vector = KorvPlane::OutputNodeData::bedload_vec;
  EXPECT_GT(output.getValue(0, vector, 0), 0.0);
  EXPECT_EQ(output.getValue(0, vector, 1), 0.0);
}

}  // namespace
