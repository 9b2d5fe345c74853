// A toy command file with every tag kind: it survives printing and parsing again, and seeded
// random byte mutations of it end, in both modes, in a tree or in a parse error, never in a
// crash or a hang. The same holds for a river model with every block kind and for a geometry
// file, through validation and, where that passes, the slice queries the river model asks.
#include "ChainModelSupport.h"
#include "MorphologySupport.h"
#include "Mutants.h"
#include "ParserTestSupport.h"
#include "PlaneModelSupport.h"
#include "ToyVocabulary.h"

#include "TestFolder.h"
#include "SubsurfaceRegionSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

namespace KORVparse {
namespace {

using test::ContinuingAfterErrors;
using test::mutated;

// Feeds damaged input to the parser and checks that it ends in a tree or in an InputParseError.
// Three valid texts serve as starting points: this toy file, a river model put together by
// riverWithEveryBlock, and a geometry file. Each mutation test first requires its text to pass
// unchanged, then hands mutated copies from a seeded generator to the parser, and finally checks
// its counters so that a loop in which nothing got through cannot pass unnoticed. The toy text is
// also printed and parsed again to show that nothing is lost on the way.
const char* const validText =
    "// a toy command file\n"
    "P {\n"
    "  a = 3 /* count */\n"
    "  name = River_2-b\n"
    "  mode = volume_area\n"
    "  flag = yes\n"
    "  real = 0.5\n"
    "  slope = 2.5\n"
    "  position = river.CS12\n"
    "  file = (connections\n  .dat)\n"
    "  series = series/q.txt\n"
    "  B {\n"
    "    id = 1\n"
    "    C {\n"
    "      depth = 0.5\n"
    "    }\n"
    "  }\n"
    "  B {\n"
    "    id = 2\n"
    "  }\n"
    "}\n"
    "L {\n"
    "  type = weir\n"
    "  width = 3\n"
    "  height = 1.5\n"
    "  crest_file = crest.txt\n"
    "  opening = 2\n"
    "  names = ( max time )\n"
    "  values = (1.5, 2,\n"
    "            3)\n"
    "  counts = (1 2)\n"
    "  pairs = ((0, 1), (2, 3))\n"
    "  int_pairs = ((1, 2))\n"
    "  nodes = ((0, 5), (1, 2), (3, 5))\n"
    "  hydrograph = (1 2 3)\n"
    "  hydrograph = (4 5)\n"
    "  steps = (1)\n"
    "  plain = (1 2)\n"
    "  plain = (3)\n"
    "  kind = Q\n"
    "  root_value_type = discharge_series\n"
    "  coefficients = gate1:( 0.5 0.1 0.0 )\n"
    "  coefficients = gate2:( 1 2 3 )\n"
    "  output = ( depth max[wse] integrate[velocity] )\n"
    "}\n";

class Mutations : public ContinuingAfterErrors {
protected:
  // The base SetUp runs first, so the working directory assigned here is the one the tests see.
  // The toy text names series/q.txt by a relative path, which is why the file is written below
  // that same folder.
  void SetUp() override {
    ContinuingAfterErrors::SetUp();
    const std::filesystem::path folder = korv::testing::testFolder();
    std::filesystem::create_directories(folder / "series");
    // The stream is a temporary that is destroyed at the end of the statement, so the file is
    // flushed and closed before a test parses anything.
    std::ofstream(folder / "series" / "q.txt") << "0 1.5\n10 2.5\n";
    Korvella::getSettings().workingDirectory = folder.string();
  }
};

// The printed tree and the desktop summary of a text read in throwing mode.
std::pair<std::string, std::string> treeAndSummary(const std::string& text) {
  // The root lives only in this function. Both results are strings of their own, so nothing
  // returned points into the tree.
  toy::ToyRoot root;
  test::parseThrowing(root, text);
  std::ostringstream summary;
  root.validateSummary(summary, SummaryForm::Desktop);
  return {test::printed(root), summary.str()};
}

TEST_F(Mutations, EveryTagKindSurvivesPrintingAndParsingAgain) {
  std::string withMessages = validText;
  // The counts 11 and 10 are the lengths of "type = weir" and "crest_file". Turning weir into pump
  // leaves width, height and opening without use, and the added crest line clashes with
  // crest_file, so this second text still parses but yields messages.
  withMessages.replace(withMessages.find("type = weir"), 11, "type = pump");
  withMessages.replace(withMessages.find("crest_file"), 10, "crest = 1\ncrest_file");
  for (const std::string& text : {std::string(validText), withMessages}) {
    const auto [tree, summary] = treeAndSummary(text);
    // Printing has to be a fixed point: the printed tree, parsed and printed again, must give the
    // same text and also the same warnings and errors.
    EXPECT_EQ(treeAndSummary(tree), std::make_pair(tree, summary));
    toy::ToyRoot root;
    test::parseThrowing(root, tree);
    // Block 1 is L, the second top-level block after P, which makes the cast valid. The checks
    // below take the values that are easiest to lose in printing: repeated tags, which must stay
    // separate lists, and a list that runs over two lines.
    const auto& l = static_cast<const toy::ToyL&>(*root.getBlock(1));
    EXPECT_EQ(l.hydrographs, (std::vector<std::vector<double>>{{1, 2, 3}, {4, 5}}));
    EXPECT_EQ(l.coefficients.size(), 2u);
    EXPECT_EQ(l.values, (std::vector<double>{1.5, 2, 3}));
  }
  // The error on crest comes before the warnings, although width and height stand ahead of crest
  // in the block. The three warnings belong to the three tags that a pump does not use.
  EXPECT_EQ(treeAndSummary(withMessages).second,
            "Input file has 3 warnings and 1 error:\n"
            "*ERROR:  Tag crest in Block L has 1 errors:\n"
            "Tag 'crest' and tag 'crest_file' are exclusive.\n"
            "*WARNING:  Tag width from Block L has 1 warnings:\n"
            "The value for tag 'width' will not be used as tag 'type' != 'weir' or 'gate' \n"
            "*WARNING:  Tag height from Block L has 1 warnings:\n"
            "The value for tag 'height' will not be used as tag 'type' != 'weir'\n"
            "*WARNING:  Tag opening from Block L has 1 warnings:\n"
            "The value for tag 'opening' will not be used as tag 'type' != 'weir'\n");
}

TEST_F(Mutations, OfAValidFileEndInATreeOrAParseError) {
  {
    toy::ToyRoot root;
    test::parseThrowing(root, validText);
    std::ostringstream summary;
    ASSERT_TRUE(test::consoleOf([&] { EXPECT_TRUE(root.validateSummary(summary)); }).err.empty())
        << summary.str();
  }
  // The fixed seed makes a failure repeatable. The generator's sequence is set by the C++ standard
  // but that of the distributions is not, so another standard library may produce other mutants.
  std::mt19937 random(20240527);
  int thrown = 0;
  int trees = 0;
  test::consoleOf([&] {
    for (int i = 0; i < 2500; ++i) {
      const std::string text = mutated(validText, random);
      // The same mutant is parsed in both modes, each time with a fresh root and parser, so
      // nothing carries over from one parse to the next. That makes 5000 parses for 2500 mutants.
      for (const bool throwing : {true, false}) {
        toy::ToyRoot root;
        InputParser parser(&root);
        std::istringstream in(text);
        try {
          parser.parse(in, throwing, "mutated.krc");
          ++trees;
        } catch (const InputParseError& error) {
          // An InputParseError may come only from throwing mode; in the other mode it fails the
          // test. An exception of another type is not caught here and leaves the loop.
          EXPECT_TRUE(throwing) << text;
          EXPECT_TRUE(error.code >= 0 && error.code <= 10) << text;
          ++thrown;
        }
        // Runs after a thrown parse too, so a tree that was only partly filled must also be fit
        // for validation and printing.
        std::ostringstream summary;
        parser.validateSummary(summary);
        test::printed(root);
      }
    }
  });
  EXPECT_GT(thrown, 0);
  // The 2500 parses in non-throwing mode must all return, so a count above 2500 means that at
  // least one mutant was also accepted in throwing mode. With 1800 thrown, for instance, trees
  // would be 3200.
  EXPECT_GT(trees, 2500);
}

// The one-region river model with sources, an inner gate, a morphology with bed load, sources
// and slope failures, a coupling, a lateral coupling with its plane, an external and a
// subsurface region.
std::string riverWithEveryBlock() {
  using test::edited;
  // Ends with the INITIAL line that it replaces in the model, so that block stays in place behind
  // the new ones.
  const std::string hydraulics =
      "         SOURCE {\n"
      "            EXTERNAL_SOURCE {\n"
      "               name = brook\n"
      "               type = qlateral\n"
      "               cross_section = CS2\n"
      "               file = inflow.txt\n"
      "            }\n"
      "            EXTERNAL_SOURCE {\n"
      "               name = polder\n"
      "               type = off_channel\n"
      "               cross_sections = ( CS2 CS3 )\n"
      "            }\n"
      "            EXTERNAL_SOURCE {\n"
      "               name = spill\n"
      "               type = sideweir\n"
      "               cross_section = CS3\n"
      "               weir_crest_height = 2\n"
      "               weir_crest_length = 5\n"
      "               poleni = 0.6\n"
      "            }\n"
      "         }\n"
      "         INNER_BOUNDARY {\n"
      "            type = gate\n"
      "            cross_section_name_1 = CS2\n"
      "            cross_section_name_2 = CS3\n"
      "            ehead_reference_location = CS1\n"
      "            width = 4\n"
      "            gate_level = 3\n"
      "            gate_type = sluice_gate\n"
      "         }\n"
      "         INITIAL {";
  // Replaces the last two closing braces of the model. It therefore starts by closing the river
  // region and ends by closing the domain, with the couplings and further regions in between. The
  // names in the couplings must match those of the regions: river, plain and rain.
  const std::string domain =
      "   }\n"
      "   COUPLINGS {\n"
      "      COUPLING {\n"
      "         type = sequential\n"
      "         upstream_subdomain = river\n"
      "         downstream_subdomain = rain\n"
      "         HYDRAULICS {\n"
      "            upstream_interface = outlet\n"
      "         }\n"
      "      }\n"
      "      COUPLING_LATERAL {\n"
      "         korvchain = river\n"
      "         korvplane = plain\n"
      "         connections_filename = conn.dat\n"
      "         weir_from_dyke1D = no\n"
      "      }\n"
      "   }\n" +
      test::minimalPlaneRegion("plain", "plain.2dm") +
      "   KORV_EXTERN {\n"
      "      region_name = rain\n"
      "      port = 5000\n"
      "      BOUNDARY {\n"
      "         type = discharge\n"
      "         name = q\n"
      "      }\n"
      "   }\n" +
      test::subsurfaceRegion("dam") + "}\n";
  // The outlet hands its water to the external region: a coupled weir.
  const std::string coupledOutlet =
      edited(test::model, "            type = weir\n            string = downstream",
             "            type = coupling_weir\n            string = downstream");
  // The hydraulics go in before the morphology, because the morphology text brings an INITIAL line
  // with the same indentation, and the match would then fit there as well.
  const std::string withHydraulics = edited(coupledOutlet, "         INITIAL {", hydraulics);
  return edited(
      edited(withHydraulics, "      OUTPUT {", test::threeClassMorphology + "      OUTPUT {"),
      "   }\n}\n", domain);
}

// Two cross sections with every kind of range, fixed points and soil definitions.
const char* const geometryText =
    "CROSS_SECTION {\n"
    " name = CS1\n"
    " distance_coord = 0.0\n"
    " node_coords = ((0,6),(2,3),(5,1),(8,3),(10,6))\n"
    " main_channel_range = (2,8)\n"
    " bottom_slice_indexes = (2,3)\n"
    " active_range = (0,10)\n"
    " water_flow_range = (0,10)\n"
    " friction_ranges = ((0,5),(5,10))\n"
    " friction_coefficients = (30, 40)\n"
    " table_fixed_points = (1, 6)\n"
    " table_fixed_lower_limit = 1\n"
    " interpolation_fixpoints = (1, 3, 5)\n"
    " left_point_global_coords = (1, 2, 3)\n"
    " SOIL_DEF {\n"
    "  index = 1\n"
    "  slice_indexes = (1,2)\n"
    " }\n"
    " SOIL_DEF {\n"
    "  index = 2\n"
    "  range = (5,10)\n"
    " }\n"
    "}\n"
    "CROSS_SECTION {\n"
    " name = CS2\n"
    " distance_coord = 0.5\n"
    " node_coords = ((0,5),(3,0),(6,5))\n"
    " friction_slice_indexes = ((1,1),(2,2))\n"
    " friction_coefficients = (30, 40)\n"
    " main_channel_slice_indexes = (1,2)\n"
    " water_flow_slice_indexes = (1,2)\n"
    " interpolation_fixpoints = (1, 2, 3)\n"
    "}\n";

// Parses a text like a program (throwing mode, then the defaults) and validates it; true when
// it validates without error.
bool parsesAndValidates(InputBlock& root, const std::string& text) {
  // Only a parse error counts as a rejected text. Anything else that is thrown passes through to
  // the test.
  try {
    test::parseWithDefaults(root, text);
  } catch (const InputParseError&) {
    return false;
  }
  std::ostringstream summary;
  // The verdict is stored first, then the tree is printed whether it is valid or not. The printed
  // text is dropped, since the call only has to come to an end.
  const bool valid = root.validateSummary(summary);
  test::printed(root);
  return valid;
}

class ChainMutations : public test::ChainModel {};

TEST_F(ChainMutations, OfARiverModelEndInAValidatedTreeOrAParseError) {
  // The river text names both files, so they must exist before the first parse.
  test::writeFile("conn.dat", "// cross section, side, nodes\nCS2 1 1 2\nCS3 0 3 4\nend\n");
  test::writeFile("plain.2dm", test::uncutPlaneMesh);
  const std::string valid = riverWithEveryBlock();
  {
    KorvellaInputRoot root;
    ASSERT_TRUE(parsesAndValidates(root, valid));
  }
  std::mt19937 random(20261218);
  int validated = 0;
  test::consoleOf([&] {
    for (int i = 0; i < 300; ++i) {
      KorvellaInputRoot root;
      // Each mutant is made from the valid text and not from the previous mutant, so the changes
      // never add up beyond three bytes. The bool adds 1 for a text that validates and 0
      // otherwise.
      validated += parsesAndValidates(root, mutated(valid, random));
    }
  });
  EXPECT_GT(validated, 0);
}

TEST_F(ChainMutations, OfAGeometryFileEndInAParseErrorOrASectionThatAnswersItsSliceQueries) {
  {
    IRGeo1DInputRoot root;
    ASSERT_TRUE(parsesAndValidates(root, geometryText));
  }
  std::mt19937 random(20261218);
  int validated = 0;
  test::consoleOf([&] {
    for (int i = 0; i < 1500; ++i) {
      IRGeo1DInputRoot root;
      // The slice queries are asked only of geometry that passed validation; a rejected mutant has
      // done its part by returning.
      if (!parsesAndValidates(root, mutated(geometryText, random))) continue;
      ++validated;
      root.sortCrossSectionsByDistance();
      // Slices are counted from 0 here, while the index ranges in geometryText have 1 as their
      // lowest number. The answers are ignored, as the test only asks that each query returns for
      // each slice.
      for (const IRGeo1DCrossSection* cs : root.cross_sections)
        for (int slice = 0; slice < cs->getNumSlices(); ++slice) {
          cs->getFrictionOfSlice(slice, 1.0);
          cs->isSliceFlowing(slice);
          cs->isSliceActive(slice);
          cs->isSliceBottom(slice);
          cs->isSliceMainChannel(slice);
          cs->getSoilIndexOfSlice(slice);
        }
    }
  });
  // Without one validated mutant the slice queries would never have run on changed geometry.
  EXPECT_GT(validated, 0);
}

}  // namespace
}  // namespace KORVparse
