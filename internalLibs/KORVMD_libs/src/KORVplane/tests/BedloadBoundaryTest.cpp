// The bed-load boundaries at the rim on a small channel with the flow set by hand, against
// their rules: a sediment discharge spread over the wet edges by length, IODown and IOUp
// letting out and in the volume above and below the initial bed of their control volumes.
#include "BedloadTestSupport.h"

#include "KORVcore/BoundarySerie.h"
#include "KORVparse/plane/IRbndr2d.h"
#include "KORVplane/boundaries/KPHydrographBnd.h"
#include "KORVplane/hydraulics/KPRiemann.h"
#include "KORVplane/grid/KPElement.h"
#include "KORVplane/grid/KPStrings.h"
#include "KORVplane/sediment/KPSedimentRimBoundaries.h"
#include "KORVplane/sediment/KPTransportCapacityBnd.h"

#include <gtest/gtest.h>

namespace {

using planetest::BedloadModel;

// 4 x 2 cells of 1 m (triangles); the west rim x = 0 has nodes 1, 6 and 11 and four
// half-edges of 0.5 m.
struct RimModel {
  RimModel() : model(planetest::rectangleMesh(4, 2, 1.0, 1.0, true), planetest::regionWithMorphology(planetest::singleGrainMorphology())) {
    model.setUniformDischarge(0.5, 0.5);
    model.start();
    west = std::make_unique<KorvPlane::EdgeVString>("west", *model.gridV, std::vector<int>{1, 6, 11});
  }
  BedloadModel model;
  std::unique_ptr<KorvPlane::EdgeVString> west;
};

TEST(PlaneBedloadRim, ADischargeSpreadsOverTheWetEdgesByLength) {
  RimModel rim;
  ASSERT_EQ(rim.west->size(), 4u);
  Korvella::BoundarySerie serie({{0.0, 0.004}, {100.0, 0.004}}, true, 100.0);
  serie.getValue(1.0, 1.0);
  const Korvella::GrainMixture sand(rim.model.parameters.get(), {1.0});
  KorvPlane::SedimentDischargeBnd boundary(*rim.west, *rim.model.parameters, &serie, &sand, 0.01);
  const auto fluxes = [&] {
    boundary.prepareStep();
    std::vector<double> q;
    for (KorvPlane::EdgeV* edge : *rim.west) {
      edge->tmpVar_.bedloadQ_ = 0.0;
      if (edge->getFlux() != nullptr) edge->getFlux()->computeFlux(*edge, 1.0, 0.01);
      q.push_back(edge->tmpVar_.bedloadQ_);
    }
    return q;
  };
  EXPECT_EQ(fluxes(), std::vector<double>(4, -0.001));
  // The cell of the lower side falls dry (a depth equal to the minimum counts as dry): its two
  // half-edges carry nothing, the other two take 0.004 m3/s over their 1 m.
  KorvPlane::Element& dry = *(*rim.west)[0]->cell_;
  dry.consVar_.h_ = 0.01;
  const std::vector<double> q = fluxes();
  EXPECT_NEAR(boundary.getWetLength(), 1.0, 1e-15);
  for (std::size_t e = 0; e < q.size(); ++e)
    EXPECT_EQ(q[e], (*rim.west)[e]->cell_ == &dry ? 0.0 : -0.002) << e;
}

// V = (z - z0) f A (1 - p) shared by length over the boundary's edges at the control volume.
TEST(PlaneBedloadRim, InAndOutflowsTakeTheVolumeAboveOrBelowTheInitialBed) {
  for (double factor : {1.0, 0.9}) {
    RimModel rim;
    KorvPlane::SedimentIODownBnd down(*rim.west, *rim.model.parameters, factor);
    KorvPlane::EdgeV& edge = *(*rim.west)[1];  // at node 6, the middle one, with edge 2
    KorvPlane::ElementV& element = *edge.elemLft_;
    const double z0 = element.getInitZ();
    const double expected = 0.5 / 1.0 * 0.004 * factor * element.area_ * rim.model.parameters->getOneMinusPorosity() / 2.0;
    element.setBedElevation(z0 + 0.004);
    edge.getFlux()->computeFlux(edge, 2.0, 0.01);
    EXPECT_NEAR(edge.tmpVar_.bedloadQ_, expected, 1e-15) << factor;
    EXPECT_NEAR(edge.tmpVar_.classQ_[0], expected, 1e-15);
    element.setBedElevation(z0 - 0.004);
    edge.getFlux()->computeFlux(edge, 2.0, 0.01);
    EXPECT_EQ(edge.tmpVar_.bedloadQ_, 0.0) << "IODown lets nothing in";

    const Korvella::GrainMixture sand(rim.model.parameters.get(), {1.0});
    KorvPlane::SedimentIOUpBnd up(*rim.west, *rim.model.parameters, factor, sand);
    edge.getFlux()->computeFlux(edge, 2.0, 0.01);
    EXPECT_NEAR(edge.tmpVar_.bedloadQ_, -expected, 1e-15) << "IOUp refills";
    element.setBedElevation(z0 + 0.004);
    edge.getFlux()->computeFlux(edge, 2.0, 0.01);
    EXPECT_EQ(edge.tmpVar_.bedloadQ_, 0.0) << "IOUp lets nothing out";
  }
}

// The west rim's two sides of 1 m, their beds 0 and 0.75 m (nodes 1, 6 at 0 m, node 11 at
// 1.5 m), the cells beside them 1 m and 0.25 m deep (the depths the hydrograph's edges take),
// equal Chezy factors, a hydrograph on them: its four half-edges weigh
// sqrt(g h) c h L, 8 : 1 by the depths 1 and 0.25 m, 16/9 and 2/9 on average 1. With the side
// of 0.25 m below the minimum depth (0.3 m) a series of 0.01 m3/s enters over the other side's
// 1 m in full (spread over the whole string it would bring 0.005 m3/s).
TEST(PlaneBedloadRim, ATransportCapacityWeighsItsEdgesBySqrtGHChL) {
  BedloadModel model(planetest::rectangleMesh(4, 2, 1.0, 1.0, true, [](double, double y) { return y > 1.5 ? 1.5 : 0.0; }),
                     planetest::regionWithMorphology(planetest::singleGrainMorphology()));
  // The cells over the step hold 0.25 m, the others 1 m: the depths the edges take.
  model.hydraulics->setState([](double, double, double z, double& h, double& u, double& v) {
    h = z > 0.1 ? 0.25 : 1.0;
    u = v = 0.0;
  });
  for (std::size_t c = 0; c < model.grid->getNumElements(); ++c) {
    KorvPlane::Element& cell = model.grid->getElement(c);
    cell.setFullyWet(true);
    cell.setFrictionCoefficient(10.0);
  }
  model.start();
  model.grid->addEdgeString("west", std::make_unique<KorvPlane::EdgeString>("west", *model.grid, std::vector<int>{1, 6, 11}, ""));
  KORVparse::IRbndr2d block(nullptr);
  block.type_ = "hydrograph";
  block.string_name_ = "west";
  block.slope_ = 0.002;
  block.max_interval_ = 20.0;
  block.number_of_iterations_ = 5000;
  block.precision_ = 1e-9;
  block.wse_calc_method_ = "local";
  Korvella::BoundarySerie discharge({{0.0, 0.5}, {100.0, 0.5}}, true, 100.0);
  discharge.getValue(1.0, 1.0);
  std::vector<std::unique_ptr<KorvPlane::Boundary>> hydraulics;
  hydraulics.push_back(std::make_unique<KorvPlane::HydrographBnd>(
      0.01, static_cast<KorvPlane::RiemSolver*>(model.hydraulics->fluxes.front().get()), *model.grid, block, false,
      &model.hydraulics->law, nullptr, &discharge));
  hydraulics.front()->prepareStep();
  ASSERT_FALSE(static_cast<const KorvPlane::HydrographBnd&>(*hydraulics.front()).isLevelMode());
  KorvPlane::EdgeVString west("west", *model.gridV, {1, 6, 11});
  const Korvella::GrainMixture sand(model.parameters.get(), {1.0});

  KorvPlane::SedimentTransportCapacityBnd capacity(west, *model.parameters, sand, 1.0, nullptr, 0.01, hydraulics);
  capacity.prepareStep();
  for (KorvPlane::EdgeV* edge : west) {
    const auto* flux = dynamic_cast<const KorvPlane::SedimentTransportCapacityFlux*>(edge->getFlux());
    ASSERT_NE(flux, nullptr);
    const bool deep = flux->getHydraulicEdge().getMeanBedLevel() == 0.0;
    EXPECT_NEAR(flux->getWeight(), deep ? 16.0 / 9.0 : 2.0 / 9.0, 1e-12);
  }

  Korvella::BoundarySerie feed({{0.0, 0.01}, {100.0, 0.01}}, true, 100.0);
  feed.getValue(1.0, 1.0);
  KorvPlane::SedimentTransportCapacityBnd fed(west, *model.parameters, sand, 1.0, &feed, 0.3, hydraulics);
  fed.prepareStep();
  double total = 0.0;
  for (KorvPlane::EdgeV* edge : west) {
    edge->tmpVar_.bedloadQ_ = 0.0;
    if (edge->getFlux() != nullptr) edge->getFlux()->computeFlux(*edge, 1.0, 0.01);
    total += edge->tmpVar_.bedloadQ_;
  }
  EXPECT_NEAR(fed.getFedLength(), 1.0, 1e-12);
  EXPECT_NEAR(total, -0.01, 1e-15);
}

}  // namespace
