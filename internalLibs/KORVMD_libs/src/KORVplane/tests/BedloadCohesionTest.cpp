// Apparent cohesion with the subsurface state of a cell set by hand: the dry failure slope
// moves from the repose (wetted) slope to the given dry one by the retention curve's normalised
// suction T(S), the deposited one is reduced by angle_deposition_delta, the critical values
// rise by the suction whatever the sign of the pore pressure, and the local slope's angle of
// repose rises with T(S) towards local_slope_angle_repose_cohesion. Over a subsurface region the
// bed load's modifiers are apparent cohesion, then the local slope, and need the block.
#include "BedloadTestSupport.h"

#include "KORVparse/plane/IRmorph2d.h"
#include "KORVplane/grid/KPElement.h"
#include "KORVplane/sediment/KPApparentCohesion.h"
#include "KORVplane/sediment/KPCellSediment.h"
#include "KORVplane/sediment/KPThetaCriticalModifiers.h"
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
    "            local_slope_angle_repose_cohesion = ANGLE\n            factor_tau_suc2 = SECOND\n"
    "            deposition_threshold = 0.01\n         }\n";

struct CohesionModel {
  explicit CohesionModel(const std::string& factor = "5.0", const std::string& angle = "40",
                         const std::string& second = "1")
      : model(planetest::rectangleMesh(2, 1, 1.0, 1.0, true), region(factor, angle, second)),
        curve(-0.001, 3.6, 1.56) {
    model.start();
    model.parameters->setSubsurfaceRetentionCurve(&curve);
    cell().setSubSurface(std::make_unique<KorvPlane::TmpVarElemSubsurface>());
  }
  static std::string region(const std::string& factor, const std::string& angle = "40",
                            const std::string& second = "1") {
    std::string text = blocks;
    text.replace(text.find("FACTOR"), 6, factor);
    text.replace(text.find("ANGLE"), 5, angle);
    text.replace(text.find("SECOND"), 6, second);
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
    c.cell().getSubSurface().theta_ = k.saturation;
    double wetted = tanDegrees(30), dry = tanDegrees(40), deposited = tanDegrees(25);
    angles.modifyFailureSlopes(c.cell(), wetted, dry, deposited, wetted);
    EXPECT_NEAR(dry, wetted + k.suction * (tanDegrees(40) - wetted), 1e-6) << k.saturation;
    EXPECT_NEAR(deposited, tanDegrees(23), 1e-12);
    EXPECT_EQ(wetted, tanDegrees(30));
  }
  c.cell().getSubSurface().theta_ = -100.0;  // no subsurface value
  double wetted = tanDegrees(30), dry = tanDegrees(40), deposited = tanDegrees(25);
  angles.modifyFailureSlopes(c.cell(), wetted, dry, deposited, wetted);
  EXPECT_EQ(dry, tanDegrees(40));
  EXPECT_EQ(deposited, tanDegrees(25));
}

TEST(PlaneApparentCohesion, SuctionRaisesTheCriticalValuesWhateverThePressureSign) {
  CohesionModel c;
  KorvPlane::ApparentCohesionThetaCritical shields(*c.model.parameters, c.morphology().apparentcohesion_ptr);
  KorvPlane::CellSediment& sediment = *c.cell().getSediment();
  c.cell().getSubSurface().theta_ = 0.5;
  const double profile = 0.68 * std::pow(2.5 * std::log(2.0) + 8.5, 2.0);
  const double tauSuction = c.model.parameters->getTanAngleOfRepose() * 2000.0 * 5.0 * 0.5 / profile;
  for (double pressure : {-2000.0, 2000.0}) {
    c.cell().getSubSurface().porePressure_ = pressure;
    double thetaCritical = 0.047, theta = 0.3;
    shields.modifyThetaCritical(sediment, 0, thetaCritical, theta);
    EXPECT_NEAR(thetaCritical, 0.047 + tauSuction / (1.65 * 1000.0 * 9.81 * 0.005), 1e-12) << pressure;
    EXPECT_EQ(theta, 0.3);
    double tauCritical = 2.0, tau = 5.0;
    shields.modifyTauCritical(sediment, tauCritical, tau);
    EXPECT_NEAR(tauCritical, 2.0 + tauSuction, 1e-12) << pressure;
  }
  c.cell().getSubSurface().theta_ = 0.0;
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

// phi = phi0 + T(S) factor_tau_suc2 (40 - phi0) with phi0 = 30 degrees (the default) and the
// factor 1: at S = 0.05 the table's entry 5, at 0.255 half way past entry 25; phi0 in dry and in
// saturated ground, without a subsurface value and on a deposit 2 cm above the lowest bed (the
// threshold is 1 cm). A cross slope of 0.6, steeper than tan 30 degrees, keeps the van Rijn lateral
// factor cos(delta) sqrt(1 - 0.36 / tan^2 phi) above 0 where cohesion raises phi.
TEST(PlaneApparentCohesion, TheLocalSlopesAngleOfReposeRisesWithTheSuction) {
  CohesionModel c;
  const KorvPlane::LocalSlopeThetaCritical slope(*c.model.parameters, c.model.grid->getNumElements(),
                                                 "local_slope_vanrijn", c.morphology().apparentcohesion_ptr, true);
  const std::vector<double>& table = c.curve.getSuctionTable();
  KorvPlane::Element& cell = c.cell();
  cell.startState().uOld_ = 1.0;
  cell.startState().vOld_ = 0.0;
  cell.setBedSlope(0.0, 0.6);
  const double z = cell.getCenter().z;
  struct Case {
    double saturation, lowest, suction;
  };
  const Case cases[] = {{0.05, z, table[5]},
                        {0.255, z, table[25] + 0.5 * (table[26] - table[25])},
                        {0.0, z, 0.0},
                        {1.0, z, 0.0},
                        {-100.0, z, 0.0},
                        {0.5, z - 0.02, 0.0}};
  for (const Case& k : cases) {
    cell.getSubSurface().theta_ = k.saturation;
    cell.setLowestBedElevation(k.lowest);
    const double phi = 30.0 + k.suction * 10.0;
    EXPECT_NEAR(slope.computeAngleOfRepose(cell), phi, 1e-12) << k.saturation << " " << k.lowest;
    const double tanPhi = tanDegrees(phi);
    const double lateral = 0.36 < tanPhi * tanPhi ? std::sqrt(1.0 - 0.36 / (tanPhi * tanPhi)) / std::sqrt(1.36) : 0.0;
    EXPECT_NEAR(slope.computeFactor(*cell.getSediment()), lateral, 1e-9) << k.saturation << " " << k.lowest;
    if (k.saturation == 0.05) {
      EXPECT_GT(lateral, 0.1) << "T(0.05) = " << table[5] << " raises phi above 31 degrees";
    }
  }
}

// Raised angles below phi0 and factor_tau_suc2 above 1 stop the set-up by name.
TEST(PlaneApparentCohesion, ARaisedAngleBelowTheAngleOfReposeIsRefused) {
  struct Case {
    const char *angle, *second, *message;
  };
  for (const Case& k : {Case{"25", "1", "local_slope_angle_repose_cohesion = 25 degrees lies below"},
                        Case{"40", "1.5", "factor_tau_suc2 = 1.5 lies outside"}}) {
    CohesionModel c("5.0", k.angle, k.second);
    EXPECT_TRUE(korv::testing::failsWith(
        [&] {
          KorvPlane::LocalSlopeThetaCritical(*c.model.parameters, 2, "local_slope_vanrijn",
                                             c.morphology().apparentcohesion_ptr, true);
        },
        k.message));
  }
}

// Cells over a subsurface region: the bed load's formulas take apparent cohesion before the local
// slope, and without an APPARENT_COHESION block the set-up stops naming it.
TEST(PlaneApparentCohesion, OverASubsurfaceRegionTheBedLoadTakesCohesionFirstAndNeedsItsBlock) {
  const auto overSubsurface = [](planetest::BedloadModel& model) {
    for (std::size_t i = 0; i < model.grid->getNumElements(); ++i)
      model.grid->getElement(i).setSubSurface(std::make_unique<KorvPlane::TmpVarElemSubsurface>());
  };
  std::string morphology = CohesionModel::region("5.0");
  const std::string noSlope = "local_slope_correction = no_local_slope";
  morphology.replace(morphology.find(noSlope), noSlope.size(), "local_slope_correction = local_slope_vanrijn");
  BedloadModel with(planetest::rectangleMesh(2, 1, 1.0, 1.0, true), morphology);
  overSubsurface(with);
  with.start();
  ASSERT_EQ(with.calc->getModifiers().size(), 2u);
  EXPECT_NE(dynamic_cast<const KorvPlane::ApparentCohesionThetaCritical*>(with.calc->getModifiers()[0].get()), nullptr);
  EXPECT_NE(dynamic_cast<const KorvPlane::LocalSlopeThetaCritical*>(with.calc->getModifiers()[1].get()), nullptr);

  BedloadModel without(planetest::rectangleMesh(2, 1, 1.0, 1.0, true),
                       planetest::regionWithMorphology(planetest::singleGrainMorphology()));
  overSubsurface(without);
  EXPECT_TRUE(korv::testing::failsWith([&] { without.start(); },
                                       "No block APPARENT_COHESION is defined in input file, but needed."));
}

}  // namespace
