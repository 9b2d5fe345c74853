// Apparent cohesion with the subsurface state of a cell set by hand: the dry failure slope
// moves from the repose (wetted) slope to the given dry one by the retention curve's normalised
// suction T(S), the deposited one is reduced by angle_deposition_delta, and the critical values
// rise by the suction whatever the sign of the pore pressure.
#include "BedloadTestSupport.h"

#include "KORVparse/plane/IRmorph2d.h"
#include "KORVplane/grid/KPElement.h"
#include "KORVplane/sediment/KPApparentCohesion.h"
#include "KORVplane/sediment/KPCellSediment.h"
#include "KORVroot/RetentionCurve.h"
#include "testing/FailureReport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using planetest::BedloadModel;

const char* const blocks =
    "         GRAVITATIONAL_TRANSPORT {\n            index = ( 1 )\n            angle_failure_dry = ( 40 )\n"
    "            angle_failure_wetted = ( 30 )\n            angle_failure_deposited = ( 25 )\n         }\n"
    "         APPARENT_COHESION {\n            angle_deposition_delta = 2\n            factor_tau_suc = FACTOR\n"
    "         }\n";

struct CohesionModel {
  explicit CohesionModel(const std::string& factor = "5.0")
      : model(planetest::rectangleMesh(2, 1, 1.0, 1.0, true), region(factor)), curve(-0.001, 3.6, 1.56) {
    model.start();
    model.parameters->setSubsurfaceRetentionCurve(&curve);
    cell().tmpVar_.subsurface_ = std::make_unique<KorvPlane::TmpVarElemSubsurface>();
  }
  static std::string region(const std::string& factor) {
    std::string text = blocks;
    text.replace(text.find("FACTOR"), 6, factor);
    std::string morphology = planetest::singleGrainMorphology();
    morphology.insert(morphology.rfind("      }\n"), text);
    return planetest::regionWithMorphology(morphology);
  }
  KorvPlane::Element& cell() { return model.grid->getElement(0); }
  const KORVparse::IRmorph2d& morphology() const { return *model.region->morph_ptr; }
  BedloadModel model;
  Korvella::RetentionCurveVanGenuchten curve;
};

double tanDegrees(double a) { return std::tan(a * 3.141592654 / 180.0); }

TEST(PlaneApparentCohesion, TheDryFailureSlopeFollowsTheSuctionOfTheSaturation) {
  CohesionModel c;
  const KorvPlane::ApparentCohesionAngles angles(*c.model.parameters, *c.morphology().apparentcohesion_ptr,
                                                 *c.morphology().gravity_ptr);
  const std::vector<double>& table = c.curve.getSuctionTable();
  struct Case {
    double saturation, suction;
  };
  // S = 0.5 between the table's entries 50 and 51 at their first; S = 0.255 a quarter past 25.
  const Case cases[] = {{0.0, 0.0}, {1.0, 0.0}, {0.5, table[50]}, {0.255, table[25] + 0.5 * (table[26] - table[25])}};
  for (const Case& k : cases) {
    c.cell().tmpVar_.subsurface_->theta_ = k.saturation;
    double wetted = tanDegrees(30), dry = tanDegrees(40), deposited = tanDegrees(25);
    angles.modifyFailureSlopes(c.cell(), wetted, dry, deposited, wetted);
    EXPECT_NEAR(dry, wetted + k.suction * (tanDegrees(40) - wetted), 1e-6) << k.saturation;
    EXPECT_NEAR(deposited, tanDegrees(23), 1e-12);
    EXPECT_EQ(wetted, tanDegrees(30));
  }
  c.cell().tmpVar_.subsurface_->theta_ = -100.0;  // no subsurface value
  double wetted = tanDegrees(30), dry = tanDegrees(40), deposited = tanDegrees(25);
  angles.modifyFailureSlopes(c.cell(), wetted, dry, deposited, wetted);
  EXPECT_EQ(dry, tanDegrees(40));
  EXPECT_EQ(deposited, tanDegrees(25));
}

TEST(PlaneApparentCohesion, SuctionRaisesTheCriticalValuesWhateverThePressureSign) {
  CohesionModel c;
  KorvPlane::ApparentCohesionThetaCritical shields(*c.model.parameters, c.morphology().apparentcohesion_ptr);
  KorvPlane::CellSediment& sediment = *c.cell().tmpVar_.sediment_;
  c.cell().tmpVar_.subsurface_->theta_ = 0.5;
  const double profile = 0.68 * std::pow(2.5 * std::log(2.0) + 8.5, 2.0);
  const double tauSuction = c.model.parameters->getTanAngleOfRepose() * 2000.0 * 5.0 * 0.5 / profile;
  for (double pressure : {-2000.0, 2000.0}) {
    c.cell().tmpVar_.subsurface_->porePressure_ = pressure;
    double thetaCritical = 0.047, theta = 0.3;
    shields.modifyThetaCritical(sediment, 0, thetaCritical, theta);
    EXPECT_NEAR(thetaCritical, 0.047 + tauSuction / (1.65 * 1000.0 * 9.81 * 0.005), 1e-12) << pressure;
    EXPECT_EQ(theta, 0.3);
    double tauCritical = 2.0, tau = 5.0;
    shields.modifyTauCritical(sediment, tauCritical, tau);
    EXPECT_NEAR(tauCritical, 2.0 + tauSuction, 1e-12) << pressure;
  }
  c.cell().tmpVar_.subsurface_->theta_ = 0.0;
  double thetaCritical = 0.047, theta = 0.3;
  shields.modifyThetaCritical(sediment, 0, thetaCritical, theta);
  EXPECT_EQ(thetaCritical, 0.047) << "no suction in dry ground";
}

TEST(PlaneApparentCohesion, ASuctionFactorAboveTenIsRefused) {
  CohesionModel c("10.5");
  EXPECT_TRUE(korv::testing::failsWith(
      [&] { KorvPlane::ApparentCohesionThetaCritical(*c.model.parameters, c.morphology().apparentcohesion_ptr); },
      "factorTauSuc_ >= 0.0 && factorTauSuc_ <= 10.0"));
}

}  // namespace
