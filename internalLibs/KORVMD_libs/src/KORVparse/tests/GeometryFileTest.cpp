// The KRG geometry file: its root, the cross sections with their validation and slice queries,
// and the soil definitions.
#include "FailureReport.h"
#include "VocabularyTestSupport.h"

#include <gtest/gtest.h>

namespace KORVparse {
namespace {

using test::Findings;
using Errors = std::vector<std::string>;

// Five nodes at 0, 2, 5, 8 and 10 (four slices), lowest elevation 1, highest 6.
const char* const fiveNodes = "((0,6),(2,3),(5,1),(8,3),(10,6))";

// One CROSS_SECTION block with the given nodes and further tags.
std::string section(const std::string& name, double distance, const std::string& nodes,
                    const std::string& tags = "") {
  // std::to_string writes six decimals, so 0.5 reaches the parser as "0.500000". The tags stand
  // directly before the closing brace, so their text has to end in a line break: a '}' on a value
  // line would be read as part of the value.
  return "CROSS_SECTION {\n name = " + name + "\n distance_coord = " + std::to_string(distance) +
         "\n node_coords = " + nodes + "\n" + tags + "}\n";
}

// Holds one root that the helpers refill from text, so a test can check many inputs in a loop. The
// findings come from validating the freshly parsed tree, and root_ and first() then give access to
// that same tree for direct queries.
class GeometryFile : public ::testing::Test {
protected:
  // The KRG text in root_ with its defaults.
  IRGeo1DInputRoot& parsed(const std::string& text) {
    // The cases reuse the name 'A' for their sections. Blocks left from the previous text would
    // collide with it and add a duplicate-name error to the findings.
    root_.clear();
    test::parseWithDefaults(root_, text);
    return root_;
  }

  Findings findingsOf(const std::string& text) { return test::validated(parsed(text)); }

  // The findings of one cross section with the five nodes and the tags.
  Findings ofSection(const std::string& tags) {
    // A single section has no predecessor, so the root's comparisons between sections stay quiet
    // and the findings come from the tags alone.
    return findingsOf(section("A", 0, fiveNodes, tags));
  }

  // Fetch the reference again after another parse: parsed() clears the root and builds new
  // sections, so an older reference no longer belongs to the tree.
  IRGeo1DCrossSection& first() { return root_.getCrossSectionDef(0); }

  IRGeo1DInputRoot root_;
};

// The first A is at 2.0, B at 1.0 and the second A at 3.0. Distances are compared with the section
// directly before, so B is reported (1.0 after 2.0) and the last one is not (3.0 after 1.0). Of
// two equal names the later section carries the error.
TEST_F(GeometryFile, RootNamesDistancesAndFixpointCounts) {
  const std::string three = "interpolation_fixpoints = (1, 2, 3)\n";
  const Findings found = findingsOf(section("A", 2.0, "((0,1),(1,0),(2,1))") +
                                    section("B", 1.0, "((0,1),(1,0),(2,1))", three) +
                                    section("A", 3.0, "((0,1),(1,0),(2,1))"));
  EXPECT_EQ(found.errors,
            Errors{"Cross section number 3 has a name 'A' which is already used by another one"});
  // Fixpoint counts are compared with the first section, not with the previous one. The first has
  // no such tag and gets the two ends of its three nodes, hence 2 against the 3 of B.
  EXPECT_EQ(found.warnings,
            (Errors{"Cross section number 2 named 'B' has a smaller distance coordinate than the "
                    "previous",
                    "Cross section number 2 named 'B' has 3 interpolation_fixpoints, while the "
                    "first cross section has 2"}));
  EXPECT_FALSE(root_.haveSameFixpointCounts());

  // Sorting moves the pointers and leaves the sections where they are, so the address taken here
  // still identifies B once it has become the first entry.
  IRGeo1DCrossSection* b = root_.cross_sections[1];
  root_.sortCrossSectionsByDistance();
  EXPECT_EQ(root_.cross_sections[0], b);
  EXPECT_EQ(root_.getBlock(0), b);
  std::vector<double> distances;
  for (const IRGeo1DCrossSection* cs : root_.cross_sections)
    distances.push_back(cs->distance_coord);
  EXPECT_EQ(distances, (std::vector<double>{1.0, 2.0, 3.0}));
  // The root gives access to its sections through cross_sections and through getBlock(). Sorting
  // must reorder both views together, or code that walks the blocks would see another order than
  // code that uses the typed list.
  for (std::size_t k = 0; k < 3; ++k) EXPECT_EQ(root_.getBlock(k), root_.cross_sections[k]);
}

TEST_F(GeometryFile, EqualDistancesWarnAndKeepTheirOrder) {
  const Findings found =
      findingsOf(section("C1", 0.0, "((0,1),(1,0))") + section("C2", 0.5, "((0,1),(1,0))") +
                 section("C3", 0.5, "((0,1),(1,0))"));
  EXPECT_EQ(found.errors, Errors{});
  // An equal distance draws the same warning as a smaller one: 0.5 after 0.5 does not count as
  // ascending.
  EXPECT_EQ(found.warnings.front(),
            "Cross section number 3 named 'C3' has a smaller distance coordinate than the "
            "previous");
  // C2 and C3 tie at 0.5, so the sort has to keep equal keys in their order for C3 to remain at
  // index 2.
  root_.sortCrossSectionsByDistance();
  EXPECT_EQ(root_.getCrossSectionDef(2).cs_name, "C3");
}

TEST_F(GeometryFile, RootWithoutCrossSectionsOrWithATagError) {
  EXPECT_EQ(findingsOf("").errors, Errors{"Block 'CROSS_SECTION' is mandatory but missing."});
  root_.sortCrossSectionsByDistance();
  EXPECT_TRUE(root_.cross_sections.empty());
  // Zero is the excluded end of the range 0 < x <= 1. The second section follows in order at
  // distance 1, so the tag error of the first one is the sole entry expected.
  const Findings found =
      findingsOf(section("A", 0, fiveNodes, "bed_form_factor = 0\n") + section("A", 1, fiveNodes));
  EXPECT_EQ(found.errors, Errors{"Value '0' is not in range 0 < x <= 1"});
  // Two sections have the indexes 0 and 1, so 2 is the first one past the end. The expected text
  // is a regular expression, hence the escaped parentheses.
  EXPECT_TRUE(korv::testing::failsWith([&] { root_.getCrossSectionDef(2); },
                                       "ii < cross_sections.size\\(\\)"));
}

TEST_F(GeometryFile, ACrossSectionGetsItsDefaultsAndFixpoints) {
  // Without fix points the section is valid and silent: they serve the grid editor alone.
  const Findings found = findingsOf(section("A", 0, "((0,1),(1,0),(2,1))"));
  EXPECT_EQ(found.errors, Errors{});
  EXPECT_EQ(found.warnings, Errors{});
  IRGeo1DCrossSection& cs = first();
  // Fixpoints are node numbers counted from 1. Left out, they become the first and the last node,
  // here 1 and 3 for three nodes.
  EXPECT_EQ(cs.interpolation_fixpoints, (std::vector<int>{1, 3}));
  // The filled-in fixpoints must pass a second validation as well: it has to return 0 and leave no
  // warnings.
  EXPECT_EQ(cs.validate(), 0);
  EXPECT_TRUE(cs.getWarnings().empty());
  // The defaults are stored as tags with raw text, so their spelling counts: "0" in place of "0.0"
  // would fail here.
  const std::pair<const char*, const char*> defaults[] = {
      {"sternberg", "0.0"},         {"reference_height", "0.0"},
      {"orientation_angle", "0.0"}, {"bed_form_factor", "1.0"},
      {"theta_critic", "-1.0"},     {"friction_calibration_factor", "1.0"},
      {"interpolated", "no"}};
  for (const auto& [tag, value] : defaults)
    EXPECT_EQ(cs.getTagNamed(tag, 0)->getRawValue(), value) << tag;
  // The counts are unsigned, so a sum of 0 means that both tags are absent. They get no default,
  // which is why getFrictionOfSlice falls back on its argument when default_friction was not
  // given.
  EXPECT_EQ(cs.getNumTagsNamed("default_friction") + cs.getNumTagsNamed("table_fixed_lower_limit"),
            0u);
  EXPECT_EQ(cs.bed_form_factor, 1.0);
  EXPECT_EQ(cs.theta_critic, -1.0);

  // With a mandatory tag missing, the section reports that one error and its fixpoints stay empty
  // instead of becoming (1,2) for the two nodes.
  const Findings withoutDistance =
      findingsOf("CROSS_SECTION {\n name = A\n node_coords = ((0,1),(1,0))\n}\n");
  EXPECT_EQ(withoutDistance.errors, Errors{"Tag 'distance_coord' is mandatory but missing."});
  EXPECT_TRUE(withoutDistance.warnings.empty());
  EXPECT_TRUE(first().interpolation_fixpoints.empty());
}

TEST_F(GeometryFile, TagRanges) {
  // Most cases sit on or just past the ends of the ranges: -1, 1 and 360 are included, while 0 is
  // excluded for the friction values. Two exclusive tags give two errors, one from the view of
  // each tag.
  const std::pair<const char*, Errors> cases[] = {
      {"bed_form_factor = 1.0\n", {}},
      {"theta_critic = -1.0\n", {}},
      {"theta_critic = 1.0\n", {}},
      {"theta_critic = 1.5\n", {"Value '1.5' is not in range -1 <= x <= 1"}},
      {"orientation_angle = 360\n", {}},
      {"orientation_angle = 361\n", {"Value '361' is not in range 0 <= x <= 360"}},
      {"default_friction = 25\n", {}},
      {"default_friction = 0\n", {"Value '0' is not in range x > 0"}},
      {"friction_calibration_factor = 50\n", {}},
      {"friction_calibration_factor = 0\n", {"Value '0' is not in range x > 0"}},
      {"main_channel_range = (2,8)\nmain_channel_slice_indexes = (2,3)\n",
       {"Tag 'main_channel_range' and tag 'main_channel_slice_indexes' are exclusive.",
        "Tag 'main_channel_slice_indexes' and tag 'main_channel_range' are exclusive."}},
      {"left_point_global_coords = (1, 2)\n",
       {"Invalid list: Expected 3 items in list  '(1, 2)' but found 2"}},
  };
  for (const auto& [tags, errors] : cases) EXPECT_EQ(ofSection(tags).errors, errors) << tags;
}

TEST_F(GeometryFile, RangesMustMeetNodes) {
  const std::string range = "The range (";
  struct Case {
    const char* tags;
    Errors errors;
    Errors warnings;
  };
  // A boundary may miss its node by a small tolerance: 2.005 is 0.005 off node 2 and passes, 2.02
  // is 0.02 off and fails. A boundary outside the section, such as -1, is a warning and not an
  // error. Coordinate ranges may share a node, as (0,5) and (5,10) do, but slice ranges include
  // both ends, so (1,2) and (2,4) overlap in slice 2.
  const Case cases[] = {
      {"main_channel_range = (2,8)\n", {}, {}},
      {"main_channel_range = (2.005,8)\n", {}, {}},
      {"main_channel_range = (2.02,8)\n",
       {"The left boundary of the range (2.02,8) of tag 'main_channel_range' does not "
        "correspond to a node coordinate."},
       {}},
      {"bottom_range = (2,7.9)\n",
       {"The right boundary of the range (2,7.9) of tag 'bottom_range' does not correspond to a "
        "node coordinate."},
       {}},
      {"main_channel_range = (-1,8)\n",
       {},
       {"The left boundary of the range (-1,8) of tag 'main_channel_range' is not within the "
        "cross section "}},
      {"active_range = (8,2)\n",
       {"The range (8,2) of tag 'active_range' are not in ascending order"},
       {}},
      {"main_channel_slice_indexes = (0,2)\n",
       {"The left boundary of the range (0,2) of tag 'main_channel_slice_indexes' must be >= 1"},
       {}},
      {"main_channel_slice_indexes = (3,2)\n",
       {"The range (3,2) of tag 'main_channel_slice_indexes' are not in ascending order"},
       {}},
      {"bottom_slice_indexes = (1,5)\n",
       {"The right boundary of the range (1,5) of tag 'bottom_slice_indexes' must be less or "
        "equal the number of slices (4) in the cross section."},
       {}},
      {"active_slice_indexes = (1,4)\n", {}, {}},
      {"friction_ranges = ((0,5),(5,10))\nfriction_coefficients = (30, 40)\n", {}, {}},
      {"friction_slice_indexes = ((1,2),(2,4))\nfriction_coefficients = (30, 40)\n",
       {"The range nr. 1 (1,2) and 2 (2,4) of tag 'friction_slice_indexes' intersect."},
       {}},
      {"friction_ranges = ((0,5),(2,10))\nfriction_coefficients = (30, 40)\n",
       {"The range nr. 1 (0,5) and 2 (2,10) of tag 'friction_ranges' intersect."},
       {}},
  };
  for (const Case& c : cases) {
    // The explicit fixpoints are the two ends of the five nodes and valid, so they add nothing to
    // the findings. Both lists are compared in full, which makes an unexpected warning fail the
    // case too.
    const Findings found = ofSection(std::string(c.tags) + "interpolation_fixpoints = (1,5)\n");
    EXPECT_EQ(found.errors, c.errors) << c.tags;
    EXPECT_EQ(found.warnings, c.warnings) << c.tags;
  }
}

TEST_F(GeometryFile, FrictionValuesFlowingAreaTablesAndFixpoints) {
  // Friction ranges and coefficients belong together by position, so the two lists must be equally
  // long. A list that is absent counts as 0 entries, which covers both ranges without coefficients
  // and coefficients without ranges.
  const std::string mismatch = " coefficients. The number of coefficients and ranges must match.";
  struct Case {
    const char* tags;
    Errors errors;
    Errors warnings;
  };
  // The flowing area is expected to contain the main channel, and a shortfall is a warning: for
  // the channel (2,8), a flow range (5,10) starts too far right and (0,5) ends too far left. A
  // channel of (-1,-1) is left out of this comparison; otherwise the left end 0 > -1 would add a
  // second warning. The fixed table points may lie on the lowest and highest elevation, so 1 and 6
  // pass while 0.5 and 7 fail.
  const Case cases[] = {
      {"friction_ranges = ((0,2),(2,5),(5,10))\nfriction_coefficients = (30, 40)\n",
       {"There are 3 friction ranges defined and 2" + mismatch},
       {}},
      {"friction_coefficients = (30, 40, 50)\n",
       {"There are 0 friction ranges defined and 3" + mismatch},
       {}},
      // Ranges without coefficients would make the reader index an empty list.
      {"friction_ranges = ((0,5),(5,10))\n",
       {"There are 2 friction ranges defined and 0" + mismatch},
       {}},
      {"friction_slice_indexes = ((1,1))\nfriction_coefficients = (0)\n",
       {"The friction coefficient nr. 1 (0) must be greater than 0."},
       {}},
      {"water_flow_range = (0,2)\nwater_flow_range = (5,10)\n",
       {"Only one flow range is allowed in cross section: A"},
       {}},
      {"water_flow_slice_indexes = (1,1)\nwater_flow_slice_indexes = (3,4)\n",
       {"Only one flow range is allowed"},
       {}},
      {"main_channel_range = (2,8)\nwater_flow_range = (0,10)\n", {}, {}},
      {"main_channel_range = (2,8)\nwater_flow_range = (5,10)\n",
       {},
       {"The left of flowing area 5 should be on the left of the main channel 2 in cross "
        "section A"}},
      {"main_channel_range = (2,8)\nwater_flow_range = (0,5)\n",
       {},
       {"The right of flowing area 5 should be on the right of the main channel 8 in cross "
        "section A"}},
      {"main_channel_range = (-1,-1)\nwater_flow_range = (0,5)\n",
       {},
       {"The left boundary of the range (-1,-1) of tag 'main_channel_range' is not within the "
        "cross section "}},
      {"main_channel_slice_indexes = (2,3)\nwater_flow_slice_indexes = (1,4)\n", {}, {}},
      {"main_channel_slice_indexes = (2,3)\nwater_flow_slice_indexes = (3,4)\n",
       {},
       {"The flowing area should cover the whole main channel"}},
      {"table_fixed_points = (1, 6)\ntable_fixed_lower_limit = 1\n", {}, {}},
      {"table_fixed_points = (0.5, 7)\n",
       {"The fixed point nr. 1 (0.5) is below the lowest point of the cross section (1)",
        "The fixed point nr. 2 (7) is above the highest point of the cross section (6)"},
       {}},
      {"table_fixed_lower_limit = 0.5\n",
       {"The 'table_fixed_lower_limit' (0.5) is below the minimum elevation of the cross "
        "section (1) "},
       {}},
  };
  for (const Case& c : cases) {
    const Findings found = ofSection(std::string(c.tags) + "interpolation_fixpoints = (1,5)\n");
    EXPECT_EQ(found.errors, c.errors) << c.tags;
    EXPECT_EQ(found.warnings, c.warnings) << c.tags;
  }
  // Equal neighbours are accepted, so the list must not descend: (1,3,3,5) passes, while (1,4,3)
  // is reported at entry 2, the larger one of the pair. Node numbers start at 1, which makes 0
  // invalid.
  const std::pair<const char*, Errors> fixpoints[] = {
      {"(1, 4, 3)",
       {"The 'interpolation_fixpoint' nr. 2 (4) is invalid as he is larger than the following "
        "one."}},
      {"(0, 3)", {"The 'interpolation_fixpoint' nr. 1 (0) is not within the valid range [1,5]."}},
      {"(1, 3, 3, 5)", {}},
  };
  for (const auto& [list, errors] : fixpoints)
    EXPECT_EQ(ofSection(std::string("interpolation_fixpoints = ") + list + "\n").errors, errors)
        << list;
}

TEST_F(GeometryFile, SliceQueries) {
  // The query counts slices from 0, whereas the slice tags count from 1. The text has one digit
  // per slice from left to right, '1' for a slice of the main channel.
  const auto flags = [](const IRGeo1DCrossSection& cs) {
    std::string text;
    for (int slice = 0; slice < cs.getNumSlices(); ++slice)
      text += cs.isSliceMainChannel(slice) ? '1' : '0';
    return text;
  };
  // Three spellings of the same channel. Slices 0 to 3 span 0-2, 2-5, 5-8 and 8-10, so the range
  // from 2 to 8 covers slices 1 and 2. The one-based indexes (2,3) are the same two, and 2.005 and
  // 7.995 lie within the tolerance of their nodes.
  for (const char* tags : {"main_channel_range = (2,8)\n", "main_channel_range = (2.005,7.995)\n",
                           "main_channel_slice_indexes = (2,3)\n"}) {
    parsed(section("A", 0, fiveNodes, tags));
    EXPECT_EQ(flags(first()), "0110") << tags;
  }
  parsed(section("A", 0, fiveNodes));
  // Without ranges, a section counts as main channel, flowing, active and bottom over its full
  // width.
  IRGeo1DCrossSection& plain = first();
  EXPECT_EQ(flags(plain), "1111");
  for (int slice = 0; slice < 4; ++slice) {
    EXPECT_TRUE(plain.isSliceFlowing(slice));
    EXPECT_TRUE(plain.isSliceActive(slice));
    EXPECT_TRUE(plain.isSliceBottom(slice));
    // -1 marks a slice without a soil definition.
    EXPECT_EQ(plain.getSoilIndexOfSlice(slice), -1);
    EXPECT_EQ(plain.getFrictionOfSlice(slice, 33.0), 33.0);
  }
  EXPECT_EQ(plain.getMinElevation(), 1.0);
  EXPECT_EQ(plain.getMaxElevation(), 6.0);
  // Five nodes bound four slices, so 4 is the first index out of range. The check applies even
  // when both range lists are empty.
  EXPECT_TRUE(korv::testing::failsWith([&] { plain.isSliceInRange(4, {}, {}); },
                                       "sectionIdx < this->node_coords.size\\(\\) - 1"));

  parsed(section("A", 0, fiveNodes,
                 "friction_ranges = ((0,5),(5,10))\nfriction_coefficients = (30, 40)\n"
                 "default_friction = 20\nwater_flow_range = (2,8)\n"));
  IRGeo1DCrossSection& rough = first();
  // The friction ranges come first: slice 1 (2-5) lies in (0,5) and takes 30, slice 2 (5-8) lies
  // in (5,10) and takes 40. Neither default_friction nor the argument 33 is used for them.
  EXPECT_EQ(rough.getFrictionOfSlice(1, 33.0), 30.0);
  EXPECT_EQ(rough.getFrictionOfSlice(2, 33.0), 40.0);
  EXPECT_FALSE(rough.isSliceFlowing(0));
  EXPECT_TRUE(rough.isSliceFlowing(2));
  rough.friction_coefficients.pop_back();  // a run that goes on after validation errors
  // Slice 2 falls in the second range, whose coefficient is gone. The lookup then returns the
  // caller's 33 and not default_friction, and it must not read past the shortened list.
  EXPECT_EQ(rough.getFrictionOfSlice(2, 33.0), 33.0);
  parsed(section("A", 0, fiveNodes,
                 "friction_slice_indexes = ((4,4))\nfriction_coefficients = (45)\n"
                 "default_friction = 20\n"));
  // Slice number 4 in the tag is index 3 here. A slice outside the friction ranges, such as index
  // 0, takes default_friction 20 ahead of the caller's 33.
  EXPECT_EQ(first().getFrictionOfSlice(3, 33.0), 45.0);
  EXPECT_EQ(first().getFrictionOfSlice(0, 33.0), 20.0);
}

TEST_F(GeometryFile, SoilDefinitions) {
  // Cases with two blocks give both the index 3, and the valid ones expect no error for it: two
  // soil definitions may share an index.
  const auto soil = [](const std::string& tags) {
    return "SOIL_DEF {\n index = 3\n" + tags + "}\n";
  };
  const std::string upper = "The upper limit (";
  struct Case {
    std::string soils;
    Errors errors;
  };
  // An overlap is reported by both definitions, each naming the other by its position from 1,
  // hence the mirrored errors. Ranges that touch at a node do not overlap, and their order is
  // free: (2,10) before (0,2) passes. Without range and slice_indexes both tags are reported
  // missing, although one of them is enough.
  const Case cases[] = {
      {soil(" slice_indexes = (1,4)\n"), {}},
      // Five nodes have four slices.
      {soil(" slice_indexes = (1,5)\n"),
       {"The upper limit (5) of 'slice_indexes' is more than the number of slices (4). The slice "
        "counts start at 1."}},
      {soil(" slice_indexes = (0,2)\n"),
       {"The lower limit (0) of 'slice_indexes' is less than 1. The slice counts start at 1."}},
      {soil(" slice_indexes = (3,2)\n"),
       {"The tag 'slice_indexes' received a not properly ordered range"}},
      {soil(" slice_indexes = (1,2)\n") + soil(" slice_indexes = (2,4)\n"),
       {"The soil definition intersects with the soil definition nr. 2. You can't define the "
        "soil twice.",
        "The soil definition intersects with the soil definition nr. 1. You can't define the "
        "soil twice."}},
      {soil(" slice_indexes = (1,2)\n") + soil(" slice_indexes = (3,4)\n"), {}},
      {soil(" range = (2,10)\n") + soil(" range = (0,2)\n"), {}},
      {soil(" range = (2,10)\n") + soil(" range = (0,5)\n"),
       {"The soil definition intersects with the soil definition nr. 2. You can't define the "
        "soil twice.",
        "The soil definition intersects with the soil definition nr. 1. You can't define the "
        "soil twice."}},
      {soil(" range = (2.02,10)\n"),
       {"The left boundary of the range (2.02,10) of tag 'soil range' does not correspond to a "
        "node coordinate."}},
      {soil(" range = (5,2)\n"), {"The tag 'range' received a not properly ordered range"}},
      {soil(" range = (0,2)\n slice_indexes = (1,1)\n"),
       {"Tag 'range' and tag 'slice_indexes' are exclusive.",
        "Tag 'slice_indexes' and tag 'range' are exclusive."}},
      {soil(""),
       {"Tag 'range' is mandatory but missing.", "Tag 'slice_indexes' is mandatory but missing."}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ofSection("interpolation_fixpoints = (1,5)\n" + c.soils).errors, c.errors) << c.soils;

  // Nodes at 0, 2, 5, 9: a range within the tolerance of a node starts at that node.
  parsed(section("A", 0, "((0,1),(2,0),(5,0),(9,1))",
                 soil(" range = (2.005,9)\n") + "SOIL_DEF {\n index = 7\n range = (0,2)\n}\n"));
  IRGeo1DCrossSection& cs = first();
  // First and last slice count from 0. The range runs from node coordinate 2 to 9 and covers
  // slices 1 and 2, that is 2-5 and 5-9.
  EXPECT_EQ(cs.getSoilDef(0)->getFirstSlice(), 1);
  EXPECT_EQ(cs.getSoilDef(0)->getLastSlice(), 2);
  // The result is the value of the soil's index tag, not its position: slice 0 belongs to the
  // second definition and yields 7.
  EXPECT_EQ(cs.getSoilIndexOfSlice(0), 7);
  EXPECT_EQ(cs.getSoilIndexOfSlice(1), 3);
  EXPECT_EQ(cs.getSoilIndexOfSlice(2), 3);
  EXPECT_TRUE(korv::testing::failsWith([&] { cs.getSoilDef(2); }, "ii < soil_defs.size\\(\\)"));
  // Taken before the deletion, which moves the second definition to position 0. deleteBlock has to
  // drop the entry from soil_defs too, or the list would keep a pointer to a deleted block.
  IRGeo1DCSSoilDef* second = cs.soil_defs[1];
  cs.deleteBlock(cs.soil_defs[0]);
  EXPECT_EQ(cs.soil_defs, std::vector<IRGeo1DCSSoilDef*>{second});
  EXPECT_EQ(cs.getSoilIndexOfSlice(1), -1);
}

// A soil step is a slice of zero width within the section: nodes at 0, 2, 2 and 5 have one,
// the second slice.
TEST_F(GeometryFile, SoilStepsAreSlicesOfZeroWidth) {
  const std::string nodes = "((0,3),(2,1),(2,0.5),(5,3))";
  // The three slices are 2, 0 and 3 wide and numbered from 1 in the tag. Entries are checked one
  // by one: in (2,4) the first is a valid step and the second lies past slice 3.
  const std::pair<const char*, Errors> cases[] = {
      {"soil_steps = (2)\n", {}},
      {"soil_steps = (1)\n",
       {"The soil step nr. 1 (1) is a slice of the width 2: a step between two soils has none."}},
      {"soil_steps = (2,4)\n", {"The soil step nr. 2 (4) is not within the slices [1,3]."}},
      {"soil_steps = (0)\n", {"The soil step nr. 1 (0) is not within the slices [1,3]."}},
  };
  for (const auto& [tags, errors] : cases)
    EXPECT_EQ(findingsOf(section("A", 0, nodes, std::string(tags) +
                                                    "interpolation_fixpoints = (1,4)\n"))
                  .errors,
              errors)
        << tags;
  parsed(section("A", 0, nodes, "soil_steps = (2)\n"));
  // Step number 2 of the tag is index 1 in the query.
  EXPECT_FALSE(first().isSoilStep(0));
  EXPECT_TRUE(first().isSoilStep(1));
  EXPECT_FALSE(first().isSoilStep(2));
}

TEST_F(GeometryFile, VisitorsCloneAndCopy) {
  // The letters record which overload accept() reaches. Counter has no overload for soil
  // definitions, so such a block arrives at the general one as 'B'.
  struct Counter : InputBlockVisitor {
    void visit(IRGeo1DCrossSection&) override { text += 'C'; }
    void visit(IRGeo1DInputRoot&) override { text += 'R'; }
    void visit(InputBlock&) override { text += 'B'; }
    std::string text;
  } counter;
  parsed(section("A", 0, fiveNodes, "SOIL_DEF {\n index = 1\n slice_indexes = (1,1)\n}\n"));
  // accept() does not descend: the root holds a section and a soil definition, yet its call adds a
  // single 'R'.
  root_.accept(counter);
  first().accept(counter);
  first().getBlock(0)->accept(counter);
  EXPECT_EQ(counter.text, "RCB");

  // logicalClone supplies the receiving object and copyTreeInto fills it from the root's text
  // tree. The checks below look at typed lists and fields, so the copy must have these set and not
  // just raw tags.
  const std::unique_ptr<InputBlock> clone = root_.logicalClone();
  InputBlockTextTree(root_).copyTreeInto(clone.get());
  const auto& copy = dynamic_cast<IRGeo1DInputRoot&>(*clone);
  ASSERT_EQ(copy.cross_sections.size(), 1u);
  EXPECT_EQ(copy.getCrossSectionDef(0).node_coords, first().node_coords);
  EXPECT_EQ(copy.getCrossSectionDef(0).soil_defs.size(), 1u);
}

}  // namespace
}  // namespace KORVparse
