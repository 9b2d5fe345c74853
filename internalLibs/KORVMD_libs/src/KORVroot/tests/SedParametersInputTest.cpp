// Sediment parameters read from the MORPHOLOGY blocks of a 1D and a 2D region, built from a
// runfile's JSON model through the model-file bridge.
#include "FailureReport.h"
#include "KORVroot/RetentionCurve.h"
#include "KORVroot/SedParameters.h"
#include "KORVrun/ModelBridge.h"

#include "DomainTestSupport.h"
#include "MorphologyTestSupport.h"

#include "KORVparse/KORVparse.h"
#include "ReporterTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace Korvella {
namespace {

using json = nlohmann::json;

// A region of that keyword that validates, with the extra blocks.
json region(const std::string& keyword, const std::string& name, const json& extra) {
  // Any keyword other than KORVCHAIN_1D gives a plane region. update replaces whole top-level
  // blocks and does not merge their contents, so an extra HYDRAULICS would discard the one the
  // support function made.
  json block = keyword == "KORVCHAIN_1D" ? test::chainRegion(name) : test::planeRegion(name);
  block.update(extra);
  return block;
}

class SedimentInput : public test::SettingsGuard {
protected:
  // Reads the region under its keyword; the validation must pass.
  void read(const std::string& keyword, const json& block) {
    // json::array keeps the single region a list of one; the tests then find it at index 0 of
    // cr1d_ptrV or cr2d_ptrV, depending on the keyword.
    const json model = {
        {"SETUP", {{"simulation_name", "sed"}, {"KORVMD", {{keyword, json::array({block})}}}}}};
    std::istringstream in(model.dump());
    KORVparse::InputReadResult result;
    // The console is captured so that the reader's messages appear in the failure text below.
    // ASSERT_TRUE returns without a value, which is why read has to be void.
    const auto console = test::consoleOf([&] { result = readJsonInput(in, "", 1, root); });
    ASSERT_TRUE(result.success) << result.text << console.err;
  }

  // Filled by read. GoogleTest builds a new fixture object for each test, so no region carries
  // over from one test to the next.
  KORVparse::KorvellaInputRoot root;
};

// The relative density stays at 1.0 here and not at 2650 / 1000 = 2.65: without a MORPHOLOGY block
// it is not derived from the default density.
TEST_F(SedimentInput, AChainWithoutMorphologyKeepsTheDefaults) {
  read("KORVCHAIN_1D", region("KORVCHAIN_1D", "reach", json::object()));
  const SedParameters p(*root.dom_ptr->cr1d_ptrV[0]);
  EXPECT_EQ(p.getSedimentDensity(), 2650.0);
  EXPECT_EQ(p.getRelativeDensity(), 1.0);
  EXPECT_EQ(p.getNumGrainClasses(), 0u);
}

TEST_F(SedimentInput, AChainReadsItsMorphologyBlocks) {
  json morphology = test::threeClassMorphology();
  // Porosity is given in percent and kept as a fraction, 37 becoming 0.37.
  morphology["PARAMETER"].update(
      {{"porosity", 37}, {"min_theta_critic", 0.03}, {"max_layer_thickness", 0.3}});
  // d90 and d30 are given to yield the ratio 40 / 10 = 4. Where a key is already present, update
  // overwrites it and keeps the formula's other keys.
  morphology["BEDLOAD"]["FORMULA"].update({{"angle_of_repose", 35},
                                           {"d90", 40},
                                           {"d30", 10},
                                           {"bedload_factor", 4},
                                           {"hiding_exponent", -0.5},
                                           {"local_slope", "on"},
                                           {"use_energy_slope", "off"}});
  morphology["SUSPENDED_LOAD"] = test::suspendedMorphology()["SUSPENDED_LOAD"];
  // One pickup factor stands for all three grain classes, while the settling velocities are listed
  // class by class.
  morphology["SUSPENDED_LOAD"]["PARAMETER"].update(
      {{"pickup_factor", 0.5}, {"settling_velocities", {1, 2, 3}}});
  read("KORVCHAIN_1D", region("KORVCHAIN_1D", "reach", {{"MORPHOLOGY", morphology}}));
  const SedParameters p(*root.dom_ptr->cr1d_ptrV[0]);
  EXPECT_DOUBLE_EQ(p.getS_Minus_1(), 1.65);
  EXPECT_DOUBLE_EQ(p.getPorosity(), 0.37);
  EXPECT_EQ(p.minThetaCritic, 0.03);
  ASSERT_EQ(p.getNumGrainClasses(), 3u);
  EXPECT_DOUBLE_EQ(p.getGrainDiameter(2), 0.032);
  // The dimensionless diameter is d ((s - 1) g / nu^2)^(1/3) with d = 0.001 m and nu = 1e-6 m2/s,
  // which gives about 25.3.
  EXPECT_NEAR(p.getDimensionlessDiameter(0), 0.001 * std::cbrt(1.65 * 9.81 / 1e-12), 1e-9);
  EXPECT_EQ(p.getAngleOfRepose(), 35.0);
  EXPECT_EQ(p.getD90D30Ratio(), 4.0);
  EXPECT_EQ(p.getFormulaD90(), 40.0);
  EXPECT_EQ(p.bedloadFactor, 4.0);
  EXPECT_EQ(p.bedloadExponent, 1.6);
  EXPECT_EQ(p.hidingExponent, -0.5);
  EXPECT_EQ(p.getHidingReference(), HidingReference::Median);
  EXPECT_EQ(p.alpha, 1.05);
  EXPECT_TRUE(p.localSlope);
  EXPECT_FALSE(p.useEnergySlope);
  EXPECT_TRUE(p.createNewLayers);
  EXPECT_EQ(p.maxLayerThickness, 0.3);
  EXPECT_EQ(p.getPickupFactors(), (std::vector<double>{0.5, 0.5, 0.5}));
  EXPECT_EQ(p.getUserSettlingVelocities(), (std::vector<double>{1, 2, 3}));
}

TEST_F(SedimentInput, WithoutBedloadTheFormulaAndLayersAreNotRead) {
  json morphology = test::pollutantMorphology();
  // Switched on deliberately: the expectation below is still false, because layer creation is read
  // only together with bedload.
  morphology["PARAMETER"]["create_new_layers"] = "on";
  read("KORVCHAIN_1D", region("KORVCHAIN_1D", "reach", {{"MORPHOLOGY", morphology}}));
  const SedParameters p(*root.dom_ptr->cr1d_ptrV[0]);
  EXPECT_FALSE(p.createNewLayers);
  // -1e32 marks an exponent that was never read. It differs from the -1e10 of a formula that was
  // read but gives no exponent, so the two cases can be told apart.
  EXPECT_EQ(p.hidingExponent, -1e32);
  EXPECT_EQ(p.getAngleOfRepose(), 0.0);
  EXPECT_EQ(p.getHidingReference(), HidingReference::None);
}

TEST_F(SedimentInput, AFormulaWithOnlyItsNameGivesItsDefaults) {
  read("KORVCHAIN_1D",
       region("KORVCHAIN_1D", "reach", {{"MORPHOLOGY", test::oneClassMorphology()}}));
  const SedParameters p(*root.dom_ptr->cr1d_ptrV[0]);
  EXPECT_EQ(p.hidingExponent, -1e10);  // "not given": the formulas take their own
  EXPECT_EQ(p.getHidingReference(), HidingReference::Mean);
  // Without d90 and d30 there is no ratio to form, and -1 marks it as not given.
  EXPECT_EQ(p.getD90D30Ratio(), -1.0);
  EXPECT_EQ(p.getAngleOfRepose(), 30.0);
  EXPECT_EQ(p.bedloadExponent, 1.5);
  EXPECT_EQ(p.powerLawB, 1.0);
  EXPECT_EQ(p.minThetaCritic, 0.02);
  EXPECT_TRUE(p.localSlope);
}

// A complete 2D morphology of three grain classes, the first suspendedFractions of them also in
// suspension.
json planeMorphology(int suspendedFractions, const json& pickupFactors) {
  // A braced list whose elements are all pairs starting with a string becomes a JSON object, as
  // this layer does. The lists of mixtures, soils and layers below therefore use json::array,
  // which keeps a single entry an array. The volume fractions are percentages and add up to 100.
  const json layer = {{"mixture", "sand"}, {"bottom_elevation", -1.0}};
  return {{"PARAMETER",
           {{"density", 2000},
            {"porosity", 40},
            {"local_slope_angle_repose", 32},
            {"create_new_layers", "on"},
            {"new_layer_factor", 0.3}}},
          {"BEDMATERIAL",
           {{"GRAIN_CLASS", {{"diameters", {1, 2, 4}}}},
            {"MIXTURE", json::array({{{"name", "sand"}, {"volume_fraction", {50, 30, 20}}}})},
            {"SOIL_DEF", json::array({{{"name", "bed"}, {"LAYER", json::array({layer})}}})},
            {"SOIL_ASSIGNMENT", {{"index", {1}}, {"soil", {"bed"}}}},
            {"RETENTION_MODEL", {{"type", "van_genuchten"}, {"alpha", 2}, {"n", 1.5}}}}},
          {"INITIAL", {{"type", "initial_mesh"}}},
          {"BEDLOAD",
           {{"FORMULA",
             {{"bedload_formula", "mpm_multi"}, {"local_slope_correction", "no_local_slope"}}},
            {"PARAMETER", json::object()}}},
          {"SUSPENDED_LOAD",
           {{"PARAMETER",
             {{"scheme", "upwind"},
              {"diffusion", "off"},
              {"sediment_exchange", "on"},
              {"number_susp_fractions", suspendedFractions},
              {"pickup_factors", pickupFactors}}},
            {"INITIAL", {{"type", "clear_water"}}}}}};
}

TEST_F(SedimentInput, APlaneReadsItsMorphologyFrictionAndRetention) {
  json plane =
      region("KORVPLANE_2D", "delta", {{"MORPHOLOGY", planeMorphology(3, {0.2, 0.4, 0.6})}});
  // Changed in place after the region is built, since passing HYDRAULICS as an extra block would
  // replace the region's whole hydraulics.
  plane["HYDRAULICS"]["FRICTION"].update({{"grain_size_friction", "yes"}, {"fixed_bed_d90", 12}});
  read("KORVPLANE_2D", plane);
  const SedParameters p(*root.dom_ptr->cr2d_ptrV[0]);
  // 2000 / 1000 = 2.0, the sediment's density over the water's; the porosity of 40 percent leaves
  // 0.6 as solid share.
  EXPECT_DOUBLE_EQ(p.getRelativeDensity(), 2.0);
  EXPECT_DOUBLE_EQ(p.getOneMinusPorosity(), 0.6);
  EXPECT_EQ(p.getAngleOfRepose(), 32.0);
  // The formula's no_local_slope switches the correction off, although PARAMETER gives an angle of
  // repose, which is read all the same.
  EXPECT_FALSE(p.localSlope);
  EXPECT_TRUE(p.createNewLayers);
  // The morphology gives no maximum thickness, so this is the default; the 0.3 belongs to
  // new_layer_factor alone.
  EXPECT_EQ(p.maxLayerThickness, 0.5);
  EXPECT_EQ(p.newLayerFactor, 0.3);
  EXPECT_EQ(p.getFixedBedD90(), 12.0);
  EXPECT_EQ(p.getPickupFactors(), (std::vector<double>{0.2, 0.4, 0.6}));
  ASSERT_NE(p.getRetentionCurve(), nullptr);
  // The cast checks that the type van_genuchten chose this class of curve and not just some curve.
  EXPECT_NE(dynamic_cast<const RetentionCurveVanGenuchten*>(p.getRetentionCurve()), nullptr);
}

// pickup_factors holds one value per suspended class; the classes that stay in the bed take 1.
TEST_F(SedimentInput, APlaneTakesThePickupFactorsOfItsSuspendedClasses) {
  // Two of the three classes are suspended, so the list has two values and the third class is
  // filled up with 1.
  read("KORVPLANE_2D",
       region("KORVPLANE_2D", "delta", {{"MORPHOLOGY", planeMorphology(2, {0.2, 0.4})}}));
  const SedParameters p(*root.dom_ptr->cr2d_ptrV[0]);
  EXPECT_EQ(p.getPickupFactors(), (std::vector<double>{0.2, 0.4, 1.0}));
}

json threeClassWithDiameters(const json& diameters) {
  json morphology = test::threeClassMorphology();
  morphology["BEDMATERIAL"]["GRAIN_CLASS"]["diameters"] = diameters;
  return morphology;
}

// Thicknesses and indices belong together pair by pair, so both lists must have the same length.
// The base morphology already validates in another test, which leaves these lists as the one thing
// that can be refused.
json planeWithControlVolumes(const json& thicknesses, const json& indices) {
  json morphology = planeMorphology(2, {0.2, 0.4});
  morphology["PARAMETER"].update(
      {{"control_volume_thickness", thicknesses}, {"control_volume_thickness_index", indices}});
  return morphology;
}

TEST_F(SedimentInput, TheBlocksRefuseInconsistentLists) {
  // The sizes 1, 8, 4 fall at the third class; the second case sets two thicknesses against one
  // index.
  const struct {
    const char* keyword;
    json morphology;
    const char* error;
  } cases[] = {
      {"KORVCHAIN_1D", threeClassWithDiameters({1, 8, 4}),
       "Grain sizes must be in strictly ascending order"},
      {"KORVPLANE_2D", planeWithControlVolumes({0.2, 0.1}, {1}),
       "The list 'control_volume_thickness' has not the same size as the list "
       "'control_volume_thickness_index'. Please correct the input."},
  };
  for (const auto& c : cases) {
    // A new root for each case keeps the errors of one out of the next. The items are added
    // directly because read demands a successful validation, and the default tags go in before
    // validate.
    KORVparse::KorvellaInputRoot fresh;
    addJsonItem("PROJECT", json::object(), fresh);
    addJsonItem("DOMAIN", {{c.keyword, {region(c.keyword, "r", {{"MORPHOLOGY", c.morphology}})}}},
                fresh);
    fresh.addDefaultTags();
    EXPECT_EQ(fresh.validate(), 1) << c.keyword;
    // The text searched is what validateSummary sends to the error console; the stream passed to
    // it is dropped. unwrapped takes out the line breaks of the message wrapping, without which a
    // long message would not be found as one string.
    const std::string summary = [&] {
      std::ostringstream out;
      return test::unwrapped(test::consoleOf([&] { fresh.validateSummary(out); }).err);
    }();
    EXPECT_NE(summary.find(c.error), std::string::npos) << summary;
  }
}

}  // namespace
}  // namespace Korvella
