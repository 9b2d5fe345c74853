// The strong coupling's store on a bed of two grain classes: a repeated pass starts from the
// saved state to the bit (water, bed, active layer, soil layers, armour, clock), its hydraulics
// run on the bed halfway to where the step's first computation left it with the saved water
// (the surface raised by the centre's half change, the depth and so the volume the saved ones),
// and the bed goes back to the saved one after them.
#include "BedloadTestSupport.h"

#include "KORVplane/bedload/KPElementV.h"
#include "KORVplane/grid/KPElement.h"
#include "KORVplane/hydraulics/KPTimeStep.h"
#include "KORVplane/sediment/KPSoilDescription.h"
#include "KORVplane/subdomain/KPStrongCoupling.h"
#include "KORVroot/BedloadContrVol.h"
#include "KorvException.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using planetest::BedloadModel;

struct Snapshot {
  std::vector<double> nodes, depths, surfaces, centres, lowest, beds, fractions, thicknesses, lowerBoundaries;
  std::vector<std::size_t> layers;
  std::vector<bool> armoured;
  double time = 0.0, step = 0.0;
  bool hydraulics = false, bedload = false;
  double water = 0.0;  // sum of depth times area [m3]
};

Snapshot snapshot(const BedloadModel& model, const KorvPlane::TimeStep& clock) {
  Snapshot s;
  for (std::size_t n = 0; n < model.grid->getNumNodes(); ++n) s.nodes.push_back(model.grid->getNode(n).z);
  for (std::size_t c = 0; c < model.grid->getNumElements(); ++c) {
    const KorvPlane::Element& cell = model.grid->getElement(c);
    s.depths.push_back(cell.startState().hOld_);
    s.surfaces.push_back(cell.startState().wse_);
    s.centres.push_back(cell.getCenterElevation());
    s.lowest.push_back(cell.getLowestBedElevation());
    s.water += cell.startState().hOld_ * cell.getArea();
  }
  for (std::size_t j = 0; j < model.gridV->getNumElements(); ++j) {
    const KorvPlane::ElementV& element = model.gridV->getElement(j);
    s.beds.push_back(element.consVar_.bedElevation_);
    const Korvella::BedloadContrVol& volume = element.getControlVolume();
    s.fractions.insert(s.fractions.end(), volume.getMixture().begin(), volume.getMixture().end());
    s.thicknesses.push_back(volume.getThickness());
    s.lowerBoundaries.push_back(volume.getLowerBoundary());
    s.layers.push_back(element.getSoil().getNumLayers());
    s.armoured.push_back(element.getSoil().hasArmor_);
  }
  s.time = clock.currentTime_;
  s.step = clock.timeStep_;
  s.hydraulics = clock.hydraulics_;
  s.bedload = clock.bedload_;
  return s;
}

TEST(PlaneStrongCoupling, ARepeatedPassStartsFromTheSavedStateItsHydraulicsOnTheBedHalfway) {
  BedloadModel model(planetest::rectangleMesh(3, 2, 2.0, 2.0, true, [](double x, double) { return -0.01 * x; }),
                     planetest::regionWithMorphology(planetest::morphology(
                         "1 5",
                         "            MIXTURE {\n               name = half\n               volume_fraction = ( 50 50 )\n"
                         "            }\n            SOIL_DEF {\n               name = bed\n"
                         "               d90_armored_layer = 8\n               LAYER {\n"
                         "                  mixture = half\n                  bottom_elevation = -1.0\n"
                         "               }\n            }\n            SOIL_ASSIGNMENT {\n"
                         "               index = ( 1 )\n               soil = ( bed )\n            }\n",
                         "               bedload_formula = mpm_multi\n")));
  model.setFlow(0.5, 1.0);
  model.start();
  KorvPlane::TimeStep clock(0.001, 2.0, 1.0, 3600.0, 0.5);
  clock.currentTime_ = 10.0;
  clock.timeStep_ = 0.5;
  clock.bedload_ = true;
  KorvPlane::StrongCoupling coupling(*model.grid, model.gridV.get(), clock, 2);
  int counter = 0, sinceGravitationalTransport = 4;

  coupling.beginStep(counter, sinceGravitationalTransport);
  const Snapshot saved = snapshot(model, clock);
  // The step's first computation: the water gains 0.1 m, the nodes move by up to 3 cm and the
  // active layers coarsen; a layer is made at the first node and its armour breaks; the clock
  // goes on with other decisions.
  for (std::size_t c = 0; c < model.grid->getNumElements(); ++c) model.grid->getElement(c).startState().hOld_ += 0.1;
  for (std::size_t j = 0; j < model.gridV->getNumElements(); ++j) {
    KorvPlane::ElementV& element = model.gridV->getElement(j);
    element.setBedElevation(element.getCenter().z + 0.03 * std::sin(1.0 + static_cast<double>(j)));
    element.consVar_.bedElevation_ = element.getCenter().z;
    Korvella::BedloadContrVol& volume = element.getControlVolume();
    volume.getMixture()[0] -= 0.1;
    volume.getMixture()[1] += 0.1;
    volume.setThickness(volume.getThickness() * 1.5, element.getCenter().z);
  }
  KorvPlane::SoilDescription& soil = model.gridV->getElement(0).getSoil();
  soil.insertLayer(0, -0.2, model.gridV->getElement(0).getControlVolume().getMixture());
  soil.breakArmour();
  model.grid->updateElementBedGeometry(true);
  model.grid->updateEdgeBedLevels();
  const Snapshot first = snapshot(model, clock);
  clock.currentTime_ += clock.timeStep_;
  clock.timeStep_ = 0.7;
  clock.hydraulics_ = false;
  clock.bedload_ = false;
  ++counter;
  ++sinceGravitationalTransport;

  coupling.beginStep(counter, sinceGravitationalTransport);
  EXPECT_EQ(counter, 0) << "the step counter turned back";
  EXPECT_EQ(sinceGravitationalTransport, 4);
  EXPECT_FALSE(coupling.resultSurvives());
  const Snapshot restored = snapshot(model, clock);
  EXPECT_EQ(restored.nodes, saved.nodes);
  EXPECT_EQ(restored.depths, saved.depths);
  EXPECT_EQ(restored.surfaces, saved.surfaces);
  EXPECT_EQ(restored.centres, saved.centres);
  EXPECT_EQ(restored.lowest, saved.lowest);
  EXPECT_EQ(restored.beds, saved.beds);
  EXPECT_EQ(restored.fractions, saved.fractions);
  EXPECT_EQ(restored.thicknesses, saved.thicknesses);
  EXPECT_EQ(restored.lowerBoundaries, saved.lowerBoundaries);
  EXPECT_EQ(restored.layers, saved.layers);
  EXPECT_EQ(restored.armoured, saved.armoured);
  EXPECT_EQ(restored.time, saved.time);
  EXPECT_EQ(restored.step, saved.step);
  EXPECT_EQ(restored.hydraulics, saved.hydraulics);
  EXPECT_EQ(restored.bedload, saved.bedload);

  // The hydraulics' bed: each node and cell centre halfway (the centre is linear in its corners,
  // to 1e-12 m), the saved depths and so the saved water, the surface raised with the centre.
  coupling.aroundHydraulics(true);
  const Snapshot halfway = snapshot(model, clock);
  for (std::size_t n = 0; n < saved.nodes.size(); ++n)
    EXPECT_EQ(halfway.nodes[n], saved.nodes[n] + 0.5 * (first.nodes[n] - saved.nodes[n])) << "node " << n;
  EXPECT_EQ(halfway.depths, saved.depths);
  EXPECT_EQ(halfway.water, saved.water);
  EXPECT_EQ(halfway.lowest, saved.lowest) << "the halfway bed is no bed a cell stood on";
  double moved = 0.0;
  for (std::size_t c = 0; c < saved.centres.size(); ++c) {
    const double change = first.centres[c] - saved.centres[c];
    moved = std::max(moved, std::fabs(change));
    EXPECT_NEAR(halfway.centres[c], saved.centres[c] + 0.5 * change, 1e-12) << "cell " << c;
    EXPECT_NEAR(halfway.surfaces[c], saved.surfaces[c] + 0.5 * change, 1e-12) << "cell " << c;
  }
  EXPECT_GT(moved, 0.005);

  coupling.aroundHydraulics(false);
  const Snapshot back = snapshot(model, clock);
  EXPECT_EQ(back.nodes, saved.nodes);
  EXPECT_EQ(back.centres, saved.centres);
  EXPECT_EQ(back.lowest, saved.lowest);
  for (std::size_t c = 0; c < saved.centres.size(); ++c)
    EXPECT_EQ(back.surfaces[c], back.depths[c] + back.centres[c]) << "the surface on the saved bed, cell " << c;
}

// A pass that is no repetition leaves the bed where it is around the hydraulics; a state of the
// cycle that no pass leaves is refused naming what the coupling keeps.
TEST(PlaneStrongCoupling, OnlyARepeatedPassMovesTheBedAndTheKeptCycleIsChecked) {
  BedloadModel model(planetest::rectangleMesh(2, 1, 2.0, 2.0, true, [](double x, double) { return -0.01 * x; }),
                     planetest::regionWithMorphology(planetest::singleGrainMorphology()));
  model.setFlow(0.5, 1.0);
  model.start();
  KorvPlane::TimeStep clock(0.001, 2.0, 1.0, 3600.0, 0.5);
  KorvPlane::StrongCoupling coupling(*model.grid, model.gridV.get(), clock, 1);
  EXPECT_EQ(coupling.keptState(), std::vector<double>{0.0}) << "a step to save next";
  int counter = 0, since = 0;
  coupling.beginStep(counter, since);
  model.gridV->getElement(1).setBedElevation(model.gridV->getElement(1).getCenter().z + 0.05);
  const double moved = model.gridV->getElement(1).getCenter().z;
  coupling.aroundHydraulics(true);
  EXPECT_EQ(model.gridV->getElement(1).getCenter().z, moved) << "the saving pass";
  coupling.beginStep(counter, since);  // the repetition
  EXPECT_TRUE(coupling.resultSurvives());
  EXPECT_EQ(coupling.keptState(), std::vector<double>{1.0}) << "the step after it next, computed once";
  coupling.beginStep(counter, since);  // that step
  coupling.aroundHydraulics(true);
  EXPECT_EQ(model.gridV->getElement(1).getCenter().z, moved - 0.05) << "the restored bed, unmoved";
  EXPECT_EQ(coupling.getRepeatedPasses(), 1);

  KorvPlane::StrongCoupling continued(*model.grid, model.gridV.get(), clock, 1);
  continued.takeUpState({1.0});
  continued.beginStep(counter, since);
  EXPECT_TRUE(continued.resultSurvives()) << "the step after the last repetition, computed once";
  EXPECT_EQ(continued.keptState(), std::vector<double>{0.0});
  for (const std::vector<double>& state : {std::vector<double>{}, std::vector<double>{2.0}, std::vector<double>{0.0, 1.0}})
    EXPECT_THROW(continued.takeUpState(state), KorvException);
}

}  // namespace
