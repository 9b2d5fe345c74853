// The VEGETATION block of a plane region and its five sub-blocks in the one-region plane model
// with plants: defaults, the missing blocks and tags, the values that would stop the vegetation
// model later, the friction the plants need, and the restart of a continued vegetation.
#include "PlaneModelSupport.h"

#include <gtest/gtest.h>

namespace KORVparse {
namespace {

using test::edited;
using test::Findings;
using test::plantedPlaneModel;
using Texts = std::vector<std::string>;

// The tests edit a copy of plantedPlaneModel as text before parsing it. The search strings below
// therefore depend on the model's exact indentation: six blanks before VEGETATION, nine before its
// sub-blocks.
class PlaneVegetationBlocks : public test::PlaneModel {
protected:
  // The plane model with the tags of a vegetation sub-block replaced.
  static std::string withVegetationTags(const std::string& keyword, const std::string& tags) {
    // The search for the sub-block starts at VEGETATION, so a block of the same name earlier in
    // the model is left alone. A model without this heading ends in std::out_of_range from the
    // second substr.
    const std::size_t vegetation = plantedPlaneModel.find("      VEGETATION {\n");
    const std::string head = plantedPlaneModel.substr(0, vegetation);
    const std::string rest = plantedPlaneModel.substr(vegetation);
    const std::string open = "         " + keyword + " {\n";
    // The position is not checked, so keyword must name a sub-block that the model's VEGETATION
    // holds.
    const std::size_t body = rest.find(open) + open.size();
    // The first closing brace with nine or more blanks before it ends the body, so a sub-block
    // replaced this way must hold no nested block. The new tags need a line end after the last one
    // to keep that brace on its own line; their own indentation does not matter.
    const std::size_t end = rest.find("         }\n", body);
    return head + rest.substr(0, body) + tags + rest.substr(end);
  }

  // veg_ptr is dereferenced without a check, so the text must hold a VEGETATION block. The
  // reference points into the parsed tree and does not own anything.
  IRvegetation2d& vegetation(const std::string& text) { return *validPlane(text).veg_ptr; }
};

TEST_F(PlaneVegetationBlocks, TheModelsVegetationPassesWithItsDefaults) {
  const IRvegetation2d& veg = vegetation(plantedPlaneModel);
  const IRvegGroundwater2d& groundwater = *veg.vegGroundwater_ptr;
  // EXPECT_EQ compares doubles exactly, so even a difference in the last digit of a default fails
  // here.
  EXPECT_EQ(groundwater.offset_, 0.0);
  EXPECT_EQ(groundwater.maximum_distance_, 100.0);
  EXPECT_EQ(groundwater.maximum_distance_increase_, 10.0);
  EXPECT_EQ(groundwater.power_distance_, 1.0);
  EXPECT_EQ(groundwater.minimum_points_within_, 3);
  // The parentheses around the vector keep the macro from splitting its arguments at the comma
  // inside the braces; a list of one element needs none.
  EXPECT_EQ(groundwater.time_Zw_, (std::vector<double>{0, 3600}));
  EXPECT_EQ(veg.vegFeedback_prt->theta_critic_veg_, 0.047);
  EXPECT_EQ(veg.vegFeedback_prt->theta_critic_grain_, 0.047);
  EXPECT_EQ(veg.vegFeedback_prt->ks_grain_, 40.0);
  EXPECT_EQ(veg.vegBiomass_ptr->maximum_carrying_capacity_, 1.0);
  EXPECT_EQ(veg.vegBiomass_ptr->time_veg_growth_, (std::vector<double>{0, 1800, 2400, 3600}));
  EXPECT_EQ(veg.vegParameter_ptr->only_hydro_, 0);
  EXPECT_EQ(veg.vegic_ptr->index_, std::vector<int>{1});
  EXPECT_EQ(veg.vegic_ptr->B_, 0.5);
}

TEST_F(PlaneVegetationBlocks, MissingBlocksAndTags) {
  const std::size_t vegetation = plantedPlaneModel.find("      VEGETATION {\n");
  // The text from VEGETATION up to the closing braces of the region and its outer block is cut out
  // and replaced by an empty block, so whatever else stood between them goes too.
  const std::string empty = plantedPlaneModel.substr(0, vegetation) + "      VEGETATION {\n      }\n" +
                            plantedPlaneModel.substr(plantedPlaneModel.find("   }\n}\n", vegetation));
  // The comparison covers the order as well: the messages must come in this sequence, one for each
  // missing sub-block.
  EXPECT_EQ(errorsOf(empty), (Texts{"Block 'GROUNDWATER' is mandatory but missing.",
                                    "Block 'FEEDBACK' is mandatory but missing.",
                                    "Block 'BIOMASS' is mandatory but missing.",
                                    "Block 'PARAMETER' is mandatory but missing.",
                                    "Block 'INITIAL' is mandatory but missing."}));
  // Just the tags without a default are reported: maximum_carrying_capacity is left out here as
  // well, yet gives no message.
  EXPECT_EQ(
      errorsOf(withVegetationTags("BIOMASS", "time_veg_growth = ( 0 10 )\n")),
      (Texts{"Tag 'growth_rate' is mandatory but missing.",
             "Tag 'lambda_1' is mandatory but missing.", "Tag 'lambda_2' is mandatory but missing.",
             "Tag 'z_0' is mandatory but missing."}));
  EXPECT_EQ(
      errorsOf(withVegetationTags("FEEDBACK", "ks_grain = 40\nks_veg = 15\nz_uprooting = 0\n")),
      Texts{"Tag 'z_burial' is mandatory but missing."});
  // A misspelt block name, here by its case alone, throws while parsing instead of being collected
  // as a finding. A root of its own keeps the half-read tree out of the fixture.
  KorvellaInputRoot root;
  EXPECT_THROW(
      test::parseThrowing(root, edited(plantedPlaneModel, "         BIOMASS {", "         Biomass {")),
      InputParseError);
}

TEST_F(PlaneVegetationBlocks, ValuesThatWouldStopTheVegetationModel) {
  // Each base string leaves out the tag its cases vary, time_veg_growth here and ks_grain below,
  // so that a case can append it without defining it twice.
  const std::string biomass = "growth_rate = 0.0001\nlambda_1 = 1\nlambda_2 = 2\nz_0 = -0.5\n";
  const std::string feedback = "ks_veg = 15\nz_uprooting = -0.3\nz_burial = 0.5\n";
  struct Case {
    const char* keyword;
    std::string tags;
    Texts errors;
  };
  // An empty error list marks a value that must be accepted: theta_critic_veg = -1 passes while
  // ks_grain = 0 does not. The case ks_veg = 0 lies below ks_grain = 40, so it gets the range
  // message alone and not the one about the order of the two values.
  const Case cases[] = {
      {"BIOMASS", biomass + "time_veg_growth = ( 0 )\n", {}},
      {"BIOMASS", biomass + "time_veg_growth = ( 0 10 12 )\n", {}},
      {"BIOMASS",
       biomass + "time_veg_growth = [ 0 10 ]\n",
       {"List starts with '[' instead of the expected opening brace '('"}},
      {"BIOMASS",
       biomass + "time_veg_growth = ( 0 10 )\nmaximum_carrying_capacity = 0\n",
       {"Value '0' is not in range x > 0"}},
      {"FEEDBACK", feedback + "ks_grain = 0\n", {"Value '0' is not in range x > 0"}},
      {"FEEDBACK",
       feedback + "ks_grain = 40\ntheta_critic_grain = 0\n",
       {"Value '0' is not in range x > 0"}},
      {"FEEDBACK", feedback + "ks_grain = 40\ntheta_critic_veg = -1\n", {}},
      {"FEEDBACK",
       "ks_grain = 40\nks_veg = 45\nz_uprooting = 0.3\nz_burial = 0.5\n",
       {"The Strickler value ks_veg = 45 lies above ks_grain = 40: vegetation roughens the bed, so "
        "ks_veg must not exceed ks_grain (the bed load under the plants would take more than the "
        "grain's shear)."}},
      {"FEEDBACK",
       "ks_grain = 40\nks_veg = 0\nz_uprooting = 0.3\nz_burial = 0.5\n",
       {"Value '0' is not in range x > 0"}},
      {"GROUNDWATER",
       "time_Zw = ( 0 )\nmaximum_distance_increase = 0\n",
       {"Value '0' is not in range x > 0"}},
      {"GROUNDWATER",
       "time_Zw = ( 0 )\nmaximum_distance = -5\npower_distance = 0\noffset = -1\n",
       {}},
      {"GROUNDWATER",
       "time_Zw = ( 0 )\nminimum_points_within = 2.5\n",
       {"Value '2.5' is not an integer: the tag 'minimum_points_within' takes a whole number"}},
      {"GROUNDWATER", "time_Zw = ( )\n", {"Invalid list: Empty list found: '( )'"}},
      {"PARAMETER", "only_hydro = -1\n", {}},
  };
  // Only errors are compared in this loop; the warning for an odd list of times is checked after
  // it. Keyword and tags are streamed to tell which row failed.
  for (const Case& c : cases)
    EXPECT_EQ(errorsOf(withVegetationTags(c.keyword, c.tags)), c.errors) << c.keyword << c.tags;
  // An odd list of growth times runs: its last time starts no period, which is said.
  EXPECT_EQ(findingsOf(withVegetationTags("BIOMASS", biomass + "time_veg_growth = ( 0 10 12 14 16 )\n")).warnings,
            Texts{"The tag 'time_veg_growth' holds 5 times, but the growth periods are pairs of start and stop times: "
                  "the last time, 16 s, starts no growth period, the vegetation ends there. Is a stop time missing?"});
}

// The plants write Strickler values into the cells' friction: under another law the plane refuses
// them when it builds its vegetation, and so does the validation. Above ks_grain only a bed load
// stops the run (the program test of the plane of bed load shows it).
TEST_F(PlaneVegetationBlocks, ThePlantsNeedAStricklerFriction) {
  // This text must stand in the model letter for letter, since it is what edited replaces. The
  // first case puts the same text back and so checks the unchanged model. The last one sets 45,
  // above the model's ks_grain of 40, and must still pass.
  const std::string strickler = "            type = strickler\n            default_friction = 33\n";
  const struct {
    std::string friction;
    Texts errors;
  } cases[] = {
      {strickler, {}},
      {"            type = manning\n            default_friction = 0.03\n",
       {"VEGETATION of the region 'delta' sets Strickler values (ks_grain and ks_veg of FEEDBACK) as the cells' "
        "friction, but the FRICTION block is of type 'manning'.\nPlease use FRICTION type = strickler."}},
      {"            type = strickler\n            default_friction = 45\n", {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(errorsOf(edited(plantedPlaneModel, strickler, c.friction)), c.errors) << c.friction;
}

TEST_F(PlaneVegetationBlocks, InitialBiomassPerIndexOrFromARestart) {
  const std::string folder = korv::testing::testFolder();
  // The cases name these files without a folder, so both must exist before the cases run.
  test::writeResultTimes(folder + "/veg.h5", {0, 10, 20});
  // Sorted as text, 1000 would stand before 200 and 900 would come last; the case for this file
  // expects 1000 as its last time.
  test::writeResultTimes(folder + "/eleven.h5",
                         {0, 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000});
  const std::string grow = "type = continue\nindexGrow = ( 1 2 )\n";
  struct Case {
    std::string tags;
    Texts errors;
    Texts warnings;
    // The restart time after validation: the last time in the file when the tag is absent, the
    // given value when it is present, -1 for a 'continue' without a usable file, and 0 when the
    // type is not 'continue'.
    double time;
  };
  // The second and third restart times fix the tolerance: 20.0005 is accepted for the stored 20
  // and kept as given, not rounded to 20, while 20.001 is refused.
  const Case cases[] = {
      {grow + "file = veg.h5\n", {}, {}, 20},
      {grow + "file = eleven.h5\n", {}, {}, 1000},
      {grow + "file = veg.h5\nrestart_solution_time = 20.0005\n", {}, {}, 20.0005},
      {grow + "file = veg.h5\nrestart_solution_time = 20.001\n",
       {"Restart solution time '20.001' does not exist within the file. Please choose a valid "
        "restart solution time. Valid times are: 0.000000 10.000000 20.000000 "},
       {},
       20.001},
      {grow,
       {"No restart file was specified. To 'continue' a simulation a restart file must be "
        "given!"},
       {},
       -1},
      {"type = continue\n", {"Tag 'indexGrow' is mandatory but missing."}, {}, -1},
      {grow + "file = gone.h5\n",
       {"Restart file 'gone.h5' does not exist. Please give a valid file name for the restart "
        "file."},
       {},
       -1},
      {"type = Continue\n",
       {"Expression 'Continue' is not a valid value for tag 'type'. Allowed values are "
        "'continue', 'index_table'"},
       {},
       0},
      {"type = index_table\n",
       {"Tag 'index' is mandatory but missing.", "Tag 'B' is mandatory but missing."},
       {},
       0},
      {"type = index_table\nindex = ( 1 )\nB = -0.5\n",
       {"Value '-0.5' is not in range x >= 0"},
       {},
       0},
      {"type = index_table\nindex = ( 1 )\nB = 0\nfile = veg.h5\n",
       {},
       {"The value for tag 'file' will not be used as tag 'type' != 'continue'"},
       0},
  };
  for (const Case& c : cases) {
    // Many cases are meant to fail, so the text is only parsed here and then validated on its own.
    // The reference stays bound to the tree in root_, which lets the last check read the time as
    // the validation leaves it.
    IRvegic2d& initial = *parsed(withVegetationTags("INITIAL", c.tags)).veg_ptr->vegic_ptr;
    const Findings found = test::validated(root_);
    EXPECT_EQ(found.errors, c.errors) << c.tags;
    EXPECT_EQ(found.warnings, c.warnings) << c.tags;
    EXPECT_EQ(initial.restart_solution_time_, c.time) << c.tags;
  }
}

TEST_F(PlaneVegetationBlocks, RemovingSubBlocksClearsTheirLinks) {
  IRkorvplane& region = parsed(plantedPlaneModel);
  IRvegetation2d& veg = *region.veg_ptr;
  // Deleting one sub-block must clear its own link and leave the others in place.
  veg.deleteBlock(veg.vegic_ptr);
  EXPECT_EQ(veg.vegic_ptr, nullptr);
  EXPECT_NE(veg.vegBiomass_ptr, nullptr);
  while (veg.getNumBlocks() > 0) veg.deleteBlock(veg.getBlock(0));
  // The loop takes index 0 until the count is zero, because the list shrinks with each deletion.
  // The remaining links must then be null; one left set would point to a deleted block.
  EXPECT_EQ(veg.vegGroundwater_ptr, nullptr);
  EXPECT_EQ(veg.vegFeedback_prt, nullptr);
  EXPECT_EQ(veg.vegBiomass_ptr, nullptr);
  EXPECT_EQ(veg.vegParameter_ptr, nullptr);
  // The same holds one level up: a fresh parse brings the vegetation back, and deleting it must
  // clear the region's link and its entry in the block list.
  IRkorvplane& again = parsed(plantedPlaneModel);
  again.deleteBlock(again.veg_ptr);
  EXPECT_EQ(again.veg_ptr, nullptr);
  EXPECT_EQ(again.getNumBlocksNamed("VEGETATION"), 0u);
}

}  // namespace
}  // namespace KORVparse
