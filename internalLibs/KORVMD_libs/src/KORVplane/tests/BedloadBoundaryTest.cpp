// The bed-load boundaries at the rim on a small channel with the flow set by hand, against
// their rules: a sediment discharge spread over the wet edges by length, IODown and IOUp
// letting out and in the volume above and below the initial bed of their control volumes.
#include "BedloadTestSupport.h"

#include "KORVcore/BoundarySerie.h"
#include "KORVplane/grid/KPElement.h"
#include "KORVplane/sediment/KPSedimentRimBoundaries.h"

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

}  // namespace
