// The inner bed-load boundaries between two strings of boundary half-edges, with the bed and the
// flow set by hand: a weir pair is a wall while the crest lies above the mean bed of the upstream
// edge's end points, otherwise the deposit above the crest crosses within the step, shared by
// length over the upstream control volume's edges; an open pair hands the upstream capacity over;
// the partner always carries the opposite.
#include "BedloadTestSupport.h"

#include "KORVcore/BoundarySerie.h"
#include "KORVplane/sediment/KPSedimentInnerBoundaries.h"

#include <gtest/gtest.h>

namespace {

using planetest::BedloadModel;

TEST(PlaneBedloadInnerWeir, TheDepositAboveTheCrestCrossesAndTheCrestWallsItOff) {
  // 2 x 2 cells of 1 m; the east rim (nodes 3, 6, 9) upstream, the west rim (1, 4, 7) downstream.
  BedloadModel model(planetest::rectangleMesh(2, 2, 1.0, 1.0, true), planetest::regionWithMorphology(planetest::singleGrainMorphology()));
  model.setUniformDischarge(0.5, 0.5);
  model.start();
  KorvPlane::EdgeVString east("east", *model.gridV, {3, 6, 9});
  KorvPlane::EdgeVString west("west", *model.gridV, {1, 4, 7});
  ASSERT_EQ(east.size(), 4u);
  ASSERT_EQ(west.size(), 4u);
  struct Case {
    double crest;
    bool weir;
  };
  // The middle east node at 101.2 m, its neighbours on the rim at 100.6 m: its half-edges end at
  // the sides' midpoints at 100.9 m, their mean bed is 101.05 m.
  for (std::size_t n : {2u, 8u}) model.grid->getNode(n).z = 100.6;
  model.grid->getNode(5).z = 101.2;
  model.grid->updateEdgeBedLevels();
  for (const Case& c : {Case{101.0, true}, Case{101.1, false}}) {
    Korvella::BoundarySerie crest({{0.0, c.crest}, {100.0, c.crest}}, true, 100.0);
    crest.getValue(1.0, 1.0);
    KorvPlane::SedimentInnerWeirBnd weir(east, west, *model.parameters, &crest);
    weir.prepareStep();
    for (std::size_t e = 0; e < east.size(); ++e) {
      KorvPlane::EdgeV& up = *east[e];
      KorvPlane::EdgeV& down = *west[e];
      if (&up.elemLft_->getCenter() != &model.grid->getNode(5)) continue;
      up.getFlux()->computeFlux(up, 2.0, 0.01);
      down.getFlux()->computeFlux(down, 2.0, 0.01);
      const KorvPlane::ElementV& element = *up.elemLft_;
      const double expected =
          c.weir ? up.getLength() / weir.getLengthAt(element) * (101.2 - c.crest) * element.area_ *
                       model.parameters->getOneMinusPorosity() / 2.0
                 : 0.0;
      EXPECT_NEAR(up.tmpVar_.bedloadQ_, expected, 1e-15) << c.crest;
      EXPECT_NEAR(down.tmpVar_.bedloadQ_, -expected, 1e-15) << c.crest;
      EXPECT_NEAR(down.tmpVar_.classQ_[0], -expected, 1e-15);
    }
  }
  // A bed below the crest in the weir configuration (its half-edges' mean bed above the crest)
  // lets nothing cross.
  for (std::size_t n : {2u, 8u}) model.grid->getNode(n).z = 101.5;
  model.grid->getNode(5).z = 100.95;
  model.grid->updateEdgeBedLevels();
  Korvella::BoundarySerie crest({{0.0, 101.0}, {100.0, 101.0}}, true, 100.0);
  crest.getValue(1.0, 1.0);
  KorvPlane::SedimentInnerWeirBnd weir(east, west, *model.parameters, &crest);
  weir.prepareStep();
  for (KorvPlane::EdgeV* up : east) {
    if (&up->elemLft_->getCenter() != &model.grid->getNode(5)) continue;
    ASSERT_NE(dynamic_cast<KorvPlane::SedimentInnerWeirFlux*>(up->getFlux()), nullptr);
    up->getFlux()->computeFlux(*up, 2.0, 0.01);
    EXPECT_EQ(up->tmpVar_.bedloadQ_, 0.0);
  }
}

TEST(PlaneBedloadInnerOpen, ThePartnerCarriesTheOppositeOfTheUpstreamCapacity) {
  BedloadModel model(planetest::rectangleMesh(2, 2, 1.0, 1.0, true), planetest::regionWithMorphology(planetest::singleGrainMorphology()));
  model.setUniformDischarge(0.5, 0.75);
  model.start();
  KorvPlane::EdgeVString east("east", *model.gridV, {3, 6, 9});
  KorvPlane::EdgeVString west("west", *model.gridV, {1, 4, 7});
  KorvPlane::SedimentInnerOpenBnd open(east, west, *model.parameters, nullptr, 1.0);
  for (std::size_t e = 0; e < east.size(); ++e) {
    east[e]->getFlux()->computeFlux(*east[e], 1.0, 0.01);
    west[e]->getFlux()->computeFlux(*west[e], 1.0, 0.01);
    EXPECT_GT(east[e]->tmpVar_.bedloadQ_, 0.0) << e;
    EXPECT_EQ(west[e]->tmpVar_.bedloadQ_, -east[e]->tmpVar_.bedloadQ_) << e;
    EXPECT_EQ(west[e]->tmpVar_.classQ_[0], -east[e]->tmpVar_.classQ_[0]) << e;
  }
  EXPECT_EQ(east[0]->tmpVar_.bedloadQ_ / east[0]->getLength(), east[3]->tmpVar_.bedloadQ_ / east[3]->getLength())
      << "the same capacity per length in uniform flow";
}

}  // namespace
