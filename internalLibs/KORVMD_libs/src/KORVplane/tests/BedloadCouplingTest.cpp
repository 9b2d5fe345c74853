// The coupled bed load of a plane region with its partner played here, on a small channel of two
// grain classes with the flow set by hand: a coupling_IODown outflow offers after each step its
// outflow and the fractions of its class rates; a coupling_sediment_discharge inlet spreads what
// the partner sends over its wet edges by length, a coupled source over its control volumes by
// area, both split by the sent fractions.
#include "BedloadTestSupport.h"

#include "FailureReport.h"
#include "KORVcoupling/SubDomain.h"
#include "KORVparse/plane/IRmorphextsrc2d.h"
#include "KORVplane/sediment/KPSedimentCouplings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using planetest::BedloadModel;

// The own sub-domain as the couplings ask it: its times only.
class OwnRegion : public Korvella::SubDomain {
public:
  OwnRegion() : SubDomain(nullptr, planeType) {}
  void runSteps(int) override {}
  void computeFirstTimeStep(int) override {}
  void finalize(double) override {}
  double getCurrentRunTime() const override { return time; }
  void setCurrentRunTime(double t) override { time = t; }
  double getTimeStep() const override { return 1.0; }
  void setTimeStep(double) override {}
  double getEndTime() const override { return 1e6; }
  void setEndTime(double) override {}
  const std::vector<Korvella::GrainClass>* getGrainClasses() const override { return nullptr; }
  bool isImplicit() const override { return false; }
  double getMinWaterDepth() const override { return 0.01; }
  void sendNetworkOutputs(double, double) override {}
  double getInitialTime() const override { return 0.0; }

  double time = 0.0;
};

// 4 x 2 cells of 1 m (triangles), 1 and 5 mm half and half; the west rim x = 0 (nodes 1, 6, 11)
// and the east rim x = 4 (nodes 5, 10, 15) have four half-edges of 0.5 m each.
struct TwoClassChannel {
  TwoClassChannel()
      : model(planetest::rectangleMesh(4, 2, 1.0, 1.0, true),
              planetest::regionWithMorphology(planetest::morphology(
                  "1 5",
                  "            MIXTURE {\n               name = half\n               volume_fraction = ( 50 50 )\n"
                  "            }\n            SOIL_DEF {\n               name = bed\n               LAYER {\n"
                  "                  mixture = half\n                  bottom_elevation = -1.0\n               }\n"
                  "            }\n            SOIL_ASSIGNMENT {\n               index = ( 1 )\n"
                  "               soil = ( bed )\n            }\n",
                  "               bedload_formula = mpm_multi\n"))) {
    model.setUniformDischarge(0.5, 0.5);
    model.start();
    west = std::make_unique<KorvPlane::EdgeVString>("west", *model.gridV, std::vector<int>{1, 6, 11});
    east = std::make_unique<KorvPlane::EdgeVString>("east", *model.gridV, std::vector<int>{5, 10, 15});
  }
  BedloadModel model;
  std::unique_ptr<KorvPlane::EdgeVString> west, east;
};

// The outflow's class rates 3 and 1 l/s offer 4 l/s with the fractions 0.75 and 0.25, a step
// without outflow 0 and no fractions. What the partner passes on of the first: the inlet's four
// wet half-edges take -1 l/s each, 0.75 of it in the fine class; a coupled source over the
// control volumes of nodes 3 and 8 gives each its share by area.
TEST(PlaneBedloadCoupling, TheOutflowOffersItsLoadAndTheInletAndTheSourceTakeIt) {
  TwoClassChannel channel;
  const KorvPlane::SedParameters& parameters = *channel.model.parameters;
  OwnRegion own;
  KorvPlane::SedimentIODownBndCoupling out(*channel.east, parameters, 1.0);
  out.setInterfaceName("load");
  out.configureCoupling(false, false, 1, &own);
  struct Step {
    double time, fine, coarse, total, fineFraction;
  };
  Korvella::GrainMixture offered(nullptr, {0.0, 0.0}), sent = offered;
  double total = -1.0, sentTotal = 0.0;
  for (const Step& step : {Step{1.0, 0.003, 0.001, 0.004, 0.75}, Step{2.0, 0.0, 0.0, 0.0, 0.0}}) {
    for (KorvPlane::EdgeV* edge : *channel.east) {
      edge->tmpVar_.classQ_ = {step.fine / 4.0, step.coarse / 4.0};
      edge->tmpVar_.bedloadQ_ = (step.fine + step.coarse) / 4.0;
    }
    out.updateBalance(1.0);
    own.time = step.time;
    out.updateInterface(&own);
    out.getSedimentValues(step.time, &total, &offered);
    EXPECT_NEAR(total, step.total, 1e-15) << step.time;
    EXPECT_NEAR(offered[0], step.fineFraction, 1e-15) << step.time;
    EXPECT_NEAR(offered[1], step.total > 0.0 ? 0.25 : 0.0, 1e-15) << step.time;
    if (step.total > 0.0) {
      sentTotal = total;
      sent = offered;
    }
  }
  EXPECT_EQ(out.getNumSerieValues(), 3);  // the initial time and two steps

  Korvella::SeriesList series;
  KorvPlane::SedimentDischargeBndCoupling in(*channel.west, parameters, series, 0.01);
  KORVparse::IRmorphextsrc2d block(nullptr);
  block.node_ids = {3, 8};
  KorvPlane::ExternalSourceSedCoupling source(parameters, *channel.model.grid, block, series);
  source.initSources(block);
  own.time = 0.0;
  for (Korvella::CouplingInterfaceSed* interface : std::initializer_list<Korvella::CouplingInterfaceSed*>{&in, &source}) {
    interface->configureCoupling(true, false, 1, &own);
    interface->setSedimentValues(1.0, sentTotal, &sent);
    interface->setSedimentValues(10.0, sentTotal, &sent);
  }
  series.evaluate(5.0, 1.0);
  in.prepareStep();
  for (KorvPlane::EdgeV* edge : *channel.west) {
    ASSERT_NE(edge->getFlux(), nullptr);
    edge->getFlux()->computeFlux(*edge, 1.0, 0.01);
    EXPECT_NEAR(edge->tmpVar_.bedloadQ_, -0.001, 1e-15);
    EXPECT_NEAR(edge->tmpVar_.classQ_[0], -0.00075, 1e-15);
    EXPECT_NEAR(edge->tmpVar_.classQ_[1], -0.00025, 1e-15);
  }
  ASSERT_EQ(source.getElements()->size(), 2u);
  double added = 0.0;
  for (KorvPlane::ElementV* element : *source.getElements()) {
    KorvPlane::SedimentSource& term = *element->sourcePtrCont_[2];
    const double rate = term.calTerms(*element, parameters, 1.0, 1.0);
    EXPECT_NEAR(rate, 0.004 * element->area_ / source.getArea(), 1e-15);
    EXPECT_NEAR(term.getClassRate(0), 0.75 * rate, 1e-15);
    added += rate;
  }
  EXPECT_NEAR(added, 0.004, 1e-15);

  // The partner may be a program of its own: a negative load is refused, naming the interface.
  in.setInterfaceName("inlet");
  EXPECT_THAT(korv::testing::failureReport([&] { in.setSedimentValues(11.0, -0.004, &sent); }),
              ::testing::HasSubstr("The sediment coupling interface 'inlet' received the total -0.004 at t = 11 s"));
}

}  // namespace
