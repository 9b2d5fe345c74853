// The blocks of a subsurface region (KORVSUB): what validation reports for faulty texts of a
// small valid region, the members the model reads, the links between soils and zones, and the
// retention model in both of its parents.
#include "PlaneModelSupport.h"
#include "SubsurfaceRegionSupport.h"
#include "VocabularyTestSupport.h"

#include <gtest/gtest.h>
#include <utility>

namespace KORVparse {
namespace {

using test::Findings;
using Messages = std::vector<std::string>;
using Edits = std::vector<std::pair<std::string, std::string>>;

// Every text in this test is derived from this one by replacing pieces, and the pieces named below
// must match it character for character, blanks and line breaks included. A change to the layout
// that subsurfaceRegion writes therefore calls for the same change in zone, vanGenuchten, seepage,
// planeCut and soil.
const std::string model = "PROJECT {\n}\nDOMAIN {\n" + test::subsurfaceRegion("dam") + "}\n";

// The model with every edit made in turn (each `from` must occur).
std::string edited(const Edits& edits) {
  std::string text = model;
  // Each edit works on the result of the one before, so the order of a list matters. The case of a
  // cut_line with qgis first replaces planeCut and then turns the "format = ascii" of the new text
  // into qgis; the other way round, planeCut would no longer be found.
  for (const auto& [from, to] : edits) text = test::edited(text, from, to);
  return text;
}

// The GEOMETRY zone of the model as a whole block, so that a case can replace it or put further
// zones behind it by replacing it with zone + more.
const std::string zone = "ZONE {\n            name = all\n            type = default\n         }";
const std::string vanGenuchten =
    "type = van_genuchten\n               alpha = 3.6\n               n = 1.56";
// On the east face from_to1 runs along z. With cell_size = 0.25 the range 0.0 to 0.5 gives the
// node indices 0 to 2 of the lattice's 0 to 4; the case that puts 5.0 in its place gets 5 / 0.25 =
// 20 and is refused.
const std::string seepage =
    "type = seepage\n         face = east\n         from_to1 = ( 0.0 0.5 )\n"
    "         from_to2 = ( 0.0 1.0 )";
const std::string planeCut =
    "type = cut_plane\n            format = ascii\n            values = ( hlb theta )\n"
    "            cut_plane = xz\n            cut_plane_position = 0.5";
// Built from vanGenuchten, which therefore has to stay defined above it: namespace-scope strings
// of one source are initialised in the order they stand in.
const std::string soil =
    "SOIL_DEF {\n            zone = all\n            kf = 0.0001\n            RETENTION_MODEL {\n"
    "               " +
    vanGenuchten + "\n            }\n         }";

// The closing brace is put directly behind `more`, so a non-empty `more` has to end with its own
// line break. The block does not copy the model's indentation, so a later edit cannot find it by
// the text of `zone`.
std::string zoneNamed(const std::string& name, const std::string& type,
                      const std::string& more = "") {
  return "ZONE {\n name = " + name + "\n type = " + type + "\n" + more + "}\n";
}

// A triangle in the x-z plane with the corners (0, 0), (1, 0) and (1, 1), stretched from y = 0 to
// y = 1: the smallest outline that passes the check for three vertices.
const std::string blockOutline =
    " ymin = 0\n ymax = 1\n x_values = ( 0 1 1 )\n z_values = ( 0 0 1 )\n";

// The parser's warning for a tag given while the condition on "type" fails; values as the
// parser lists them.
std::string unused(const std::string& tag, const std::string& values) {
  // `values` goes in as it stands, so the caller supplies the quotes and any trailing blank.
  // unused("inactive", "'block' or 'meshes' ") has to end with that blank to equal the parser's
  // text.
  return "The value for tag '" + tag + "' will not be used as tag 'type' != " + values;
}

// Two ways lead from a text to its messages: parsed() and valid() keep the tree in root_ so that a
// test can look at its members, while findingsOf() uses a tree of its own and hands back the
// messages alone.
class SubsurfaceBlocks : public test::InTestFolder {
protected:
  // The reference points into root_ and holds until the next call of parsed() or valid(), which
  // clears the tree. Nothing is validated here, so links and values that validation sets are not
  // there yet.
  IRkorvSub& parsed(const std::string& text) {
    root_.clear();
    test::parseWithDefaults(root_, text);
    // at() throws when the text gave no KORVSUB region, which ends the test with a failure instead
    // of an access outside the list.
    return *root_.dom_ptr->sub_ptrV.at(0);
  }

  // Parsed and validated without errors.
  IRkorvSub& valid(const std::string& text) {
    IRkorvSub& region = parsed(text);
    // Validation also fills in what the tests read afterwards, so members are looked at after this
    // call. Its warnings are not checked here: a text with an unused tag still counts as valid.
    const Findings found = test::validated(root_);
    // The streamed part is evaluated on failure only, so front() is not called on an empty list.
    // An EXPECT is used because an ASSERT cannot stand in a function that returns a value.
    EXPECT_TRUE(found.errors.empty()) << found.errors.front();
    return region;
  }

  // The tree lives for this call only, and the messages are returned by value. No case of a table
  // can thus see the blocks or messages of the one before it.
  static Findings findingsOf(const std::string& text) {
    KorvellaInputRoot root;
    test::parseWithDefaults(root, text);
    return test::validated(root);
  }

  // Owns the blocks that parsed() and valid() return references to.
  KorvellaInputRoot root_;
};

// The ground for the table below: since the unedited model reports nothing, each message expected
// there comes from the edits of its case.
TEST_F(SubsurfaceBlocks, TheRegionValidatesWithoutMessages) {
  const Findings found = findingsOf(model);
  EXPECT_EQ(found.errors, Messages{});
  EXPECT_EQ(found.warnings, Messages{});
}

TEST_F(SubsurfaceBlocks, FaultyTextsReportTheirMessages) {
  // Frame of the messages on vectors that need three entries. With two entries it gives "Exactly
  // three reference coordinates must be given. Only '2' are given." and then, after a line break,
  // the request to correct the input.
  const std::string three = "Exactly three ";
  const std::string again = "' are given. \nPlease correct the input.";
  // One message is expected per pair of zones with the same name: the names a, b, a give one,
  // while a, a, a give three (first and second, first and third, second and third). Names differ
  // by case, so 'a' beside 'A' is accepted.
  const std::string twice =
      "Two zone definitions in ZONE blocks share the same name: 'a' Every "
      "zone definition should have a unique name.";
  // Unlike blockOutline it leaves z_values out, so that a case can add a list of another length:
  // four values against the three in x_values.
  const std::string block = "ymin = 0\n ymax = 1\n x_values = ( 0 1 1 )\n";
  // Ends open after "cut_plane = ": each case continues it with the plane and the positions. On xz
  // exactly one of the x and z positions must be given, so neither and both are each an error; on
  // xy a line is refused whatever the position.
  const std::string cutLine =
      "type = cut_line\n            format = ascii\n"
      "            values = ( hlb )\n            cut_plane = ";
  // The message on a missing restart file shows the full path. The case gives no file tag, so the
  // expected path is this folder followed by the name restart_sub.sim.
  const std::string folder = Korvella::getSettings().workingDirectory;
  // Expected where the one soil names its own zone of type 'block': GEOMETRY still has its default
  // zone, but no soil fills it, and that is what counts.
  const std::string noDefault =
      "No SOIL_DEF block applies to a ZONE of type 'default'. The soil of the default zone "
      "fills the whole lattice before the soils of block zones; please correct the input.";
  // This list and threeKinds keep the doubled and trailing blanks of the parser's listing, because
  // messages are compared as whole strings.
  const std::string lattice =
      "'bounce_back' or 'pressure'  or 'saturation'  or 'hydrostatic' "
      " or 'zero_gradient'  or 'seepage' ";
  const std::string threeKinds = "'theta' or 'pressure'  or 'hydrostatic' ";
  // `warnings` may be left out and then expects none. `edits` must hold at least one pair, since
  // the loop takes its label from the first.
  struct Case {
    Edits edits;
    Messages errors;
    Messages warnings = {};
  };
  // Several cases hold two faults on purpose and fix which one is reported. With ref_coordinates
  // too short and no_cells_k missing, only the missing tag is expected; a zone without ymin
  // likewise hides the short list of its GEOMETRY, and kf = -1 hides the missing RETENTION_MODEL.
  // Faults of equal rank are reported together, as cell_size = 0 and no_cells_i = -1 show.
  const Case cases[] = {
      // GEOMETRY: the lists, the zones and the lattice the model builds from them.
      {{{"ref_coordinates = ( 0.0 0.0 0.0 )", "ref_coordinates = ( 0.0 0.0 )"}},
       {three + "reference coordinates must be given. Only '2" + again}},
      {{{"base_vector_i = ( 1.0 0.0 0.0 )", "base_vector_i = ( 1 0 0 0 )"}},
       {three +
        "vector coordinates for the base vector in i-direction of the lattice must be "
        "given. Only '4" +
        again}},
      {{{"ref_coordinates = ( 0.0 0.0 0.0 )", "ref_coordinates = ( 0.0 0.0 )"},
        {"         no_cells_k = 4\n", ""}},
       {"Tag 'no_cells_k' is mandatory but missing."}},
      {{{"ref_coordinates = ( 0.0 0.0 0.0 )", "ref_coordinates = ( 0.0 0.0 )"},
        {zone, zone + zoneNamed("b", "block",
                                " ymax = 1\n x_values = ( 0 1 1 )\n"
                                " z_values = ( 0 0 1 )\n")}},
       {"Tag 'ymin' is mandatory but missing."}},
      {{{zone, zoneNamed("a", "default") + zoneNamed("b", "default") +
                   zoneNamed("a", "block", blockOutline)}},
       {twice}},
      {{{zone, zoneNamed("a", "default") + zoneNamed("a", "default") + zoneNamed("a", "default")}},
       {twice, twice, twice}},
      {{{zone, zoneNamed("a", "block", blockOutline) + zoneNamed("all", "default") +
                   zoneNamed("A", "default")}},
       {}},
      {{{zone, zoneNamed("a", "block", blockOutline) +
                   zoneNamed("all", "meshes", " mesh = upper.2dm\n")}},
       {"A ZONE with type 'default'  must be given in the ZONE blocks."}},
      {{{"base_vector_j = ( 0.0 1.0 0.0 )", "base_vector_j = ( 0 0 0 )"}},
       {"The vector 'base_vector_j' has the length 0 and gives no direction of the lattice. "
        "Please correct the input."}},
      {{{"cell_size = 0.25", "cell_size = 0"}, {"no_cells_i = 4", "no_cells_i = -1"}},
       {"The value of 'cell_size' must be larger than 0, but it is '0'. Please correct the input.",
        "The value of 'no_cells_i' must be larger than 0, but it is '-1'. Please correct the "
        "input."}},
      // ZONE: its kinds and the outline of a block.
      {{{"type = default", "type = Default"}},
       {"Expression 'Default' is not a valid value for tag 'type'. Allowed values are 'meshes', "
        "'block', 'default'"}},
      {{{"type = default", "type = default\n ymin = 1"}}, {}, {unused("ymin", "'block'")}},
      {{{"type = default", "type = default\n inactive = yes"}},
       {},
       {"The zone 'all' is of type 'default', which holds every cell of the lattice: 'inactive = "
        "yes' does not take its cells out of the computation. Take cells out with an inactive "
        "zone of type 'block' or 'meshes'.",
        unused("inactive", "'block' or 'meshes' ")}},
      {{{zone, zone + zoneNamed("b", "block", block + " z_values = ( 0 0 1 1 )\n")}},
       {"The polygon of the zone 'b' has 3 values in 'x_values' but 4 values in 'z_values'. Both "
        "lists must hold one value per vertex. Please correct the input."}},
      {{{zone, zoneNamed("b", "block",
                         "ymin = 2\n ymax = 1\n x_values = ( 0 1 )\n"
                         " z_values = ( 0 1 )\n")}},
       {"The polygon of the zone 'b' has 2 vertices in 'x_values' and 'z_values'; at least three "
        "are needed. Please correct the input.",
        "The zone 'b' has 'ymin' (2) larger than 'ymax' (1). Please correct the input."}},
      // PARAMETER.
      {{{"PARAMETER {\n", "PARAMETER {\n cs_factor = 0\n"}},
       {"Value '0' is not in range x > 0"}},
      {{{"PARAMETER {\n", "PARAMETER {\n type = Theta\n"}},
       {"Expression 'Theta' is not a valid value for tag 'type'. Allowed values are 'theta', "
        "'mixed'"}},
      {{{"PARAMETER {\n", "PARAMETER {\n theta_s = 0.3\n theta_r = 0.3\n"}},
       {"The maximum water content 'theta_s' (0.3) must be larger than the residual water "
        "content 'theta_r' (0.3). Please correct the input."}},
      // MATERIAL, SOIL_DEF and the link of the soils to their zones.
      {{{"kf = 0.0001", "kf = 0"}},
       {},
       {"kf = 0 m/s lies outside the conductivities of soils, from about 1e-9 m/s (clay) to 1e-1 m/s (gravel): the "
        "soil lets its water through hardly at all. kf is given in m/s; is it written in another unit (cm/s, m/d)?"}},
      {{{"kf = 0.0001", "kf = 10"}},
       {},
       {"kf = 10 m/s lies outside the conductivities of soils, from about 1e-9 m/s (clay) to 1e-1 m/s (gravel): the "
        "soil lets its water through as if it were open water. kf is given in m/s; is it written in another unit "
        "(cm/s, m/d)?"}},
      {{{"kf = 0.0001", "kf = -1"}}, {"Value '-1' is not in range x >= 0"}},
      {{{"            RETENTION_MODEL {\n               " + vanGenuchten + "\n            }\n",
         ""}},
       {"In SOIL_DEF block , a RETENTION_MODEL block must be specified"}},
      {{{"            RETENTION_MODEL {\n               " + vanGenuchten + "\n            }\n", ""},
        {"kf = 0.0001", "kf = -1"}},
       {"Value '-1' is not in range x >= 0"}},
      {{{"            zone = all\n", ""}},
       {"A SOIL_DEF block names no zone (no 'zone' tag, no ZONE of its own) and so refers to the default zone "
        "'whole_lattice', which could not be found: the zones of GEOMETRY are: 'all' (default). Name the zone of the "
        "soil with 'zone = <name of a GEOMETRY ZONE>'."}},
      {{{"zone = all", "zone = al"}},
       {"The soil refers to the zone 'al' which could not be found: the zones of GEOMETRY are: 'all' (default)."}},
      {{{"zone = all\n            kf",
         zoneNamed("x", "default") + zoneNamed("y", "default") + "zone = all\n kf"}},
       {"A SOIL_DEF block can hold one ZONE block only, but it holds 2. Please correct the "
        "input."}},
      {{{"zone = all\n            kf",
         zoneNamed("own", "block", blockOutline + " inactive = no\n") + "zone = own\n kf"}},
       {noDefault}},
      // RETENTION_MODEL.
      {{{vanGenuchten, "type = brooks_corey\n lambda = 2"}}, {"Tag 'l' is mandatory but missing."}},
      {{{vanGenuchten, vanGenuchten + "\n hs = 0.001"}},
       {"Value '0.001' is not in range x <= 0"}},
      {{{vanGenuchten, "type = brooks_corey\n lambda = 2\n l = 2\n hs = 0"}}, {}},
      {{{vanGenuchten, vanGenuchten + "\n hs = 0"}},
       {"The van Genuchten retention model needs a negative air-entry pressure head 'hs', but it "
        "is '0'. Please correct the input."}},
      {{{"n = 1.56", "n = 1"}},
       {"The van Genuchten retention model needs 'n' larger than 1, but it is '1'. Please correct "
        "the input."}},
      {{{vanGenuchten, vanGenuchten + "\n lambda = 2"}}, {}, {unused("lambda", "'brooks_corey'")}},
      // OUTPUT and SPECIAL_OUTPUT.
      {{{"console_time_step = 1", "console_time_step = -1"}},
       {"Value '-1' is not in range x >= 0"}},
      {{{planeCut, planeCut + "\n cut_line_position_z = 5"}},
       {},
       {"The boundary type 'cut_plane' does not allow for specifying 'cut_z_position'. Value is "
        "ignored.",
        unused("cut_line_position_z", "'cut_line'")}},
      {{{planeCut, cutLine + "xz\n cut_plane_position = 1"}},
       {"The boundary type 'cut_line' at cut_plane = xz, requires either 'cut_line_position_x' "
        "or 'cut_line_position_z' to be defined. Please correct the input."}},
      {{{planeCut, cutLine + "xz\n cut_plane_position = 1\n cut_line_position_x = 0.5\n"
                             " cut_line_position_z = 0.5"}},
       {"The boundary type 'cut_line' at cut_plane = xz, must not have 'cut_line_position_x' and "
        "'cut_line_position_z' defined. Please correct the input."}},
      {{{planeCut, cutLine + "yz\n cut_plane_position = 1\n cut_line_position_y = 0.5\n"
                             " cut_line_position_z = 0.5"}},
       {"The boundary type 'cut_line' at cut_plane = yz, must not have 'cut_line_position_y' and "
        "'cut_line_position_z' defined. Please correct the input."}},
      {{{planeCut, cutLine + "xy\n cut_plane_position = 1\n cut_line_position_z = 0.5"}},
       {"Line cutting is not supported for xy-plane. Please correct th input."}},
      {{{planeCut, cutLine + "xy\n cut_plane_position = 1\n cut_line_position_z = 0.5"},
        {"format = ascii", "format = qgis"}},
       {"The boundary type 'cut_line' cannot be combined with format 'qgis'. Please correct the "
        "input.",
        "Line cutting is not supported for xy-plane. Please correct th input."}},
      {{{planeCut, cutLine + "xz\n cut_plane_position = 1\n cut_line_position_z = 0.5"},
        {"format = ascii", "format = tecplot"}},
       {"The boundary type 'cut_line' cannot be combined with format 'tecplot'. Please correct "
        "the input."}},
      {{{"values = ( hlb theta )", "values = ( hlb wse )"}},
       {"List item nr. 2 'wse' is not a valid list entry. Valid entries are 'hlb', 'theta', "
        "'lambda', 'velocity_x', 'velocity_y', 'velocity_total', 'velocity'"}},
      {{{"type = cut_plane", "type = seepage_line"}},
       {},
       {unused("values", "'cut_plane' or 'cut_line' ")}},
      {{{"type = cut_plane", "type = seepage_line"}, {"format = ascii", "format = qgis"}},
       {"The boundary type 'seepage_line' cannot be combined with format 'qgis'. Please correct "
        "the input."},
       {unused("values", "'cut_plane' or 'cut_line' ")}},
      // TIMESTEP and INITIAL.
      {{{"time_step = 1.0", "time_step = 0"}}, {"Value '0' is not in range x > 0"}},
      {{{"type = theta", "type = continue"}},
       {"Restart file '" + folder +
        "/restart_sub.sim' does not exist. Please give a valid file name for the restart file. "
        "Note: Relative path can be inserted manually, e.g. ../gridFolder/grid.2dm (not over the "
        "'load file' botton)."},
       {unused("value", threeKinds)}},
      {{{"type = theta\n         value = 0.5", "type = continue"}},
       {"Tag 'value' is mandatory but missing."}},
      {{{"value = 0.5", "value = 0.5\n restart_start_time = 0.0"}},
       {},
       {unused("restart_start_time", "'continue'")}},
      {{{"type = theta", "type = saturation"}},
       {"Expression 'saturation' is not a valid value for tag 'type'. Allowed values are "
        "'theta', 'pressure', 'hydrostatic', 'continue'"},
       {unused("value", threeKinds)}},
      // BOUNDARY.
      {{{"type = seepage", "type = pressure"}},
       {"No file is given for boundary type 'pressure'. Please correct the input."}},
      {{{"from_to1 = ( 0.0 0.5 )", "from_to1 = ( 0.0 0.5 1.0 )"}},
       {"The boundary range must contain 2 values (from->to) for boundary type 'seepage'. Please "
        "correct the input."}},
      {{{"from_to1 = ( 0.0 0.5 )", "from_to1 = ( 0.5 )"}},
       {"The boundary range must contain 2 values (from->to) for boundary type 'seepage'. Please "
        "correct the input."}},
      {{{"from_to1 = ( 0.0 0.5 )", "from_to1 = ( 0.0 5.0 )"}},
       {"BOUNDARY 'undefined' (type 'seepage', face 'east'): the range 'from_to1' along z from 0 to 5 gives the node "
        "indices 0 to 20, outside the lattice's 0 to 4. Please correct the input."}},
      {{{"from_to2 = ( 0.0 1.0 )", "from_to2 = ( 1.0 0.0 )"}},
       {"The boundary range 'from_to2' runs backwards (from 1 to 0) for boundary type 'seepage'. "
        "Please give the smaller coordinate first."}},
      {{{seepage, "type = coupling_korvplane"}}, {"Tag 'name' is mandatory but missing."}},
      {{{seepage, "type = coupling_korvplane\n face = east"}},
       {"Tag 'name' is mandatory but missing."},
       {unused("face", lattice)}},
      {{{"type = seepage", "type = bounce_back\n depth_min = 0.1"}},
       {},
       {unused("depth_min", "'coupling_korvplane'")}},
      // SOURCE.
      {{{"      MATERIAL {",
         "      SOURCE {\n EXTERNAL_SOURCE {\n value = 0.05\n x_values = ( 0 1 )\n"
         " y_values = ( 0 )\n }\n }\n      MATERIAL {"}},
       {"Number of x- and y-values must be the same."}},
      {{{"      MATERIAL {",
         "      SOURCE {\n EXTERNAL_SOURCE {\n value = -0.05\n x_values = ( 0 1 )\n"
         " y_values = ( 0 1 )\n }\n }\n      MATERIAL {"}},
       {"Value '-0.05' is not in range x >= 0"}},
  };
  for (const Case& c : cases) {
    const Findings found = findingsOf(edited(c.edits));
    // The label is the replacement text of the first edit. It is empty for a case that begins by
    // removing text, and cases with the same first edit share it.
    const std::string first = c.edits.front().second;
    // Whole lists are compared, order included, so an extra message fails a case just as a missing
    // one does. EXPECT lets the remaining cases run after a failure.
    EXPECT_EQ(found.errors, c.errors) << first;
    EXPECT_EQ(found.warnings, c.warnings) << first;
  }
}

// A lattice under a plane, coupled by an external coupling: one beside the plane's cells or
// wholly above their bed is refused, one whose top lies more than a cell below their bed warned
// about; the plane needs a MORPHOLOGY (its sediment parameters take the soil's retention curve),
// with APPARENT_COHESION where its bed moves.
TEST_F(SubsurfaceBlocks, ALatticeThatTakesAPlanesDepthsMeetsItsCells) {
  // Written before the first parse, because the plane region of every case names this file as its
  // mesh.
  test::writeFile("delta.2dm", test::uncutPlaneMesh);  // 3 m x 1 m, its bed at 9.9 to 10 m
  // A bed that stays at rest, having no BEDLOAD. SOIL_ASSIGNMENT covers the indices 1 and 2, which
  // are the material indices of the mesh. The blanks before INITIAL matter: `moving` finds its
  // place by that line.
  const std::string resting =
      "      MORPHOLOGY {\n PARAMETER {\n }\n BEDMATERIAL {\n GRAIN_CLASS {\n diameters = ( 1.0 )\n }\n"
      " MIXTURE {\n name = sand\n volume_fraction = ( 100 )\n }\n SOIL_DEF {\n name = bed\n LAYER {\n"
      " mixture = sand\n bottom_elevation = -1.0\n }\n }\n SOIL_ASSIGNMENT {\n index = ( 1 2 )\n"
      " soil = ( bed bed )\n }\n }\n         INITIAL {\n type = initial_mesh\n }\n      }\n";
  // The same MORPHOLOGY with a BEDLOAD put before its INITIAL and no APPARENT_COHESION, which is
  // the combination that is refused. `none` leaves the plane without the block.
  const std::string moving = test::edited(resting, "         INITIAL {",
                                          " BEDLOAD {\n PARAMETER {\n }\n FORMULA {\n bedload_formula = mpm\n }\n"
                                          " }\n         INITIAL {"),
                    none;
  const auto planeWith = [](const std::string& morphology) {
    // The boundary goes in before the morphology, because the morphology brings an INITIAL line
    // with the same indentation. Added first, it would make the place meant by this edit
    // ambiguous.
    const std::string plane = test::edited(test::minimalPlaneRegion("pond", "delta.2dm"), "         INITIAL {",
                                           "         BOUNDARY {\n name = pores\n type = pore_pressures_coupling\n"
                                           "         }\n         INITIAL {");
    return test::edited(plane, "      TIMESTEP {", morphology + "      TIMESTEP {");
  };
  // The names tie the pieces together: pond and soil are the two regions, 'depths' is the boundary
  // of the soil and 'pores' that of the plane. Renaming one of them means renaming it in planeWith
  // or soilAt as well.
  const std::string coupling =
      "   COUPLINGS {\n      COUPLING {\n type = external\n korvella_subdomain = pond\n"
      " external_subdomain = soil\n SUBSURFACE {\n external_interface = depths\n korvella_interface = pores\n"
      " }\n }\n   }\n";
  // 1 m x 0.5 m, 1 m deep, under the middle of the mesh.
  const auto soilAt = [&](const std::string& reference, const std::string& morphology) {
    std::string region = test::subsurfaceRegion("soil");
    region = test::edited(region, "ref_coordinates = ( 0.0 0.0 0.0 )", "ref_coordinates = ( " + reference + " )");
    // Two cells of 0.25 m make the lattice 0.5 m wide in y. From the reference 0.25 it reaches
    // 0.75, inside the plane's 0 to 1 m.
    region = test::edited(region, "no_cells_j = 4", "no_cells_j = 2");
    // The coupling takes the place of the whole seepage boundary, ranges included. Its face is
    // left out too, as that tag is not used with this type and would add a warning.
    region = test::edited(region, seepage, "type = coupling_korvplane\n         name = depths");
    return "PROJECT {\n}\nDOMAIN {\n" + planeWith(morphology) + region + coupling + "}\n";
  };
  struct Case {
    const char* what;
    std::string reference;
    // Refers to `resting`, `moving` or `none` above, which outlive the table.
    const std::string& morphology;
    Messages errors, warnings;
  };
  // The third coordinate is the bottom of a lattice 4 x 0.25 = 1 m high. 9.0 puts the top at 10 m,
  // level with the highest bed. 10.0 puts the lowest soil nodes (k = 1) at 10.25 m, above all of
  // the bed. 8.4 puts the top at 9.4 m, 0.5 m under the lowest bed of 9.9 m and so more than one
  // cell of 0.25 m away, which gives a warning and no error.
  const Case cases[] = {
      {"its top at the bed", "0.5 0.25 9.0", resting, {}, {}},
      {"wholly above the bed", "0.5 0.25 10.0", resting,
       {"The lattice of the KORVSUB region 'soil' lies above the bed of the cells of the plane 'pond' over it (9.9 "
        "to 10 m): its lowest soil nodes (k = 1) stand at 10.25 m, and the BOUNDARY 'depths' (type "
        "'coupling_korvplane') switches off every node above the plane's bed, so that no node is left to compute "
        "(every output would show -100). The lattice is 1 m high: no_cells_k = 4 cells of cell_size = 0.25 m. Are "
        "the GEOMETRY's ref_coordinates meant to lie below the bed?"},
       {}},
      {"a plane without MORPHOLOGY", "0.5 0.25 9.0", none,
       {"The plane 'pond' lies over the subsurface region 'soil' but has no MORPHOLOGY block, which a plane over a "
        "subsurface region needs: its sediment parameters take the soil's retention curve. Please add a MORPHOLOGY "
        "block (its PARAMETER, BEDMATERIAL and INITIAL; APPARENT_COHESION as well where the plane moves its bed) to "
        "the KORVPLANE_2D region 'pond'."},
       {}},
      {"a bed load without APPARENT_COHESION", "0.5 0.25 9.0", moving,
       {"The MORPHOLOGY of the plane 'pond' over the subsurface region 'soil' moves its bed (BEDLOAD) but has no "
        "APPARENT_COHESION block, which says how the soil's suction holds the bed's grains. Please add "
        "APPARENT_COHESION { } (its defaults) to its MORPHOLOGY."},
       {}},
      {"beside the plane", "10.5 0.25 9.0", resting,
       {"BOUNDARY 'depths' (type 'coupling_korvplane') of the KORVSUB region 'soil' couples no column of its "
        "lattice: the lattice covers x 10.5 to 11.5 m, y 0.25 to 0.75 m, the cells of material_index ( 1 ) of the "
        "plane 'pond' cover x 0 to 2 m, y 0 to 1 m (its cells have the material indices ( 1 2 )). Please place the "
        "lattice under the plane (GEOMETRY ref_coordinates) or correct material_index."},
       {}},
      {"its top half a metre below the bed", "0.5 0.25 8.4", resting, {},
       {"The top of the lattice of the KORVSUB region 'soil' lies at 9.4 m, 0.5 m below the lowest bed of the cells "
        "of the plane 'pond' over it, 9.9 m: more than a cell (0.25 m). The BOUNDARY 'depths' (type "
        "'coupling_korvplane') lays the plane's depths on the soil's top as if the bed lay there. Are the "
        "GEOMETRY's ref_coordinates or no_cells_k meant to reach the bed?"}},
  };
  for (const Case& c : cases) {
    // Uses parsed() and not findingsOf(), because the messages are read from the KORVSUB block
    // itself; what the plane reports on its own account stays out of the comparison.
    IRkorvSub& soil = parsed(soilAt(c.reference, c.morphology));
    // Validated from the root, since the checks set the lattice against the plane and the
    // coupling, which stand beside the region in the tree.
    root_.validate();
    EXPECT_EQ(soil.getErrors(), c.errors) << c.what;
    EXPECT_EQ(soil.getWarnings(), c.warnings) << c.what;
  }
}

TEST_F(SubsurfaceBlocks, EmptyBlocksGetTheirDefaults) {
  const IRkorvSub& region = valid(model);
  const IRparamSub& parameter = *region.param_ptr;
  EXPECT_EQ(parameter.type, "theta");
  // A marker stands for a factor that was not given. It cannot be mistaken for a valid input, as
  // long as it lies outside the allowed range x > 0.
  EXPECT_EQ(parameter.cs_factor, IRparamSub::csFactorNotGiven);
  EXPECT_EQ(parameter.theta_s, 1.0);
  EXPECT_EQ(parameter.theta_r, 0.0);
  EXPECT_EQ(parameter.activate_cells, "yes");
  EXPECT_EQ(region.timestep_ptr->start_time, -1.0);
  EXPECT_EQ(region.timestep_ptr->time_step, 1.0);
  EXPECT_EQ(region.timestep_ptr->total_run_time, 10.0);
  // So large a step that no run of ordinary length reaches it.
  EXPECT_EQ(region.out_ptr->restart_time_step, 1e32);
  EXPECT_EQ(region.out_ptr->console_time_step, 1.0);
  EXPECT_EQ(region.out_ptr->parent_, &region);
  const IRzoneSub& all = *region.geom_ptr->zones_ptrV.at(0);
  EXPECT_EQ(all.getNumTagsNamed("inactive"), 0u);  // a default zone is always computed
  EXPECT_EQ(all.material_index, std::vector<int>{1});
  // This tag is not given a default in a zone of type 'default'; GeometryAndZoneMembers shows the
  // opposite for type 'meshes'.
  EXPECT_EQ(all.getNumTagsNamed("mesh_direction"), 0u);
  const IRretentionmodel& curve = *region.material_ptr->soil_ptrV.at(0)->retentionmodel_ptr_;
  // Negative, so a van Genuchten curve that leaves hs out passes the check that refuses 0.
  EXPECT_EQ(curve.hs, -0.001);
  EXPECT_EQ(curve.lambda, 2.0);  // not chosen: the start value
  // SOURCE is optional: without the block the pointer stays null, so code that reads sources has
  // to test it first.
  EXPECT_EQ(region.source_ptr, nullptr);
  EXPECT_EQ(region.initial_ptr->value, 0.5);
  EXPECT_EQ(region.initial_ptr->getNumTagsNamed("file"), 0u);
}

TEST_F(SubsurfaceBlocks, GeometryAndZoneMembers) {
  // zones_ptrV keeps the order of the text, so the indices below follow from this edit: 'all' is
  // 0, 'dyke' 1 and 'top' 2.
  const IRkorvSub& region = valid(edited(
      {{zone, zone + zoneNamed("dyke", "block", blockOutline + " inactive = no\n") +
                  zoneNamed("top", "meshes", " mesh = upper.2dm\n material_index = ( 2 3 )\n")}}));
  const IRgeomSub& geometry = *region.geom_ptr;
  EXPECT_EQ(geometry.ref_coordinates, (std::vector<double>{0, 0, 0}));
  EXPECT_EQ(geometry.base_vector_j, (std::vector<double>{0, 1, 0}));
  EXPECT_EQ(geometry.cell_size, 0.25);
  EXPECT_EQ(geometry.no_cells_i + geometry.no_cells_j + geometry.no_cells_k, 12);
  ASSERT_EQ(geometry.zones_ptrV.size(), 3u);
  const IRzoneSub& dyke = *geometry.zones_ptrV[1];
  EXPECT_EQ(dyke.type, "block");
  EXPECT_EQ(dyke.inactive, "no");
  EXPECT_EQ(dyke.ymax, 1.0);
  EXPECT_EQ(dyke.x_values, (std::vector<double>{0, 1, 1}));
  EXPECT_EQ(dyke.z_values, (std::vector<double>{0, 0, 1}));
  EXPECT_EQ(dyke.mesh_direction, "above");  // no tag: the start value
  EXPECT_EQ(dyke.material_index, std::vector<int>{1});
  const IRzoneSub& top = *geometry.zones_ptrV[2];
  EXPECT_EQ(top.mesh, "upper.2dm");
  // The text gives no mesh_direction for this zone, so the tag was added with its default. For
  // 'dyke' the member holds the same word without any tag behind it.
  EXPECT_EQ(top.getTagNamed("mesh_direction", 0)->getRawValue(), "above");
  EXPECT_EQ(top.material_index, (std::vector<int>{2, 3}));
}

TEST_F(SubsurfaceBlocks, SoilsFindTheirZones) {
  // Three soils, told apart by kf: the first names the GEOMETRY zone 'all'; the second holds a
  // zone 'mine' but names 'all'; the third holds a zone 'own' and names it. The second shows that
  // the `zone` tag decides, not the block held.
  const std::string soils =
      soil + "\n" +
      test::edited(test::edited(soil, "zone = all", zoneNamed("mine", "default") + "zone = all"),
                   "kf = 0.0001", "kf = 0.002") +
      "\n" +
      test::edited(test::edited(soil, "zone = all", zoneNamed("own", "default") + "zone = own"),
                   "kf = 0.0001", "kf = 0.003");
  IRkorvSub& region = valid(edited({{soil, soils}}));
  const IRzoneSub* all = region.geom_ptr->zones_ptrV.at(0);
  const std::vector<IRsoilSub*>& list = region.material_ptr->soil_ptrV;
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0]->zoneSub_ptr_, all);
  EXPECT_EQ(list[1]->zoneSub_ptr_, all);  // the GEOMETRY zone of its name, not its own
  // GEOMETRY has no zone 'own', so the name is found in the soil's own ZONE block.
  EXPECT_EQ(list[2]->zoneSub_ptr_->name, "own");
  EXPECT_EQ(list[2]->kf, 0.003);
  EXPECT_EQ(list[1]->parent_, region.material_ptr);

  // Both pointers are taken before the deletion: `list` refers to the live vector, which is one
  // shorter afterwards, so list[2] would lie outside it.
  IRsoilSub* first = list[0];
  IRsoilSub* last = list[2];
  region.material_ptr->deleteBlock(list[1]);
  EXPECT_EQ(region.material_ptr->soil_ptrV, (std::vector<IRsoilSub*>{first, last}));
  // Deleting a single sub-block has to set the member that pointed to it to null, or later readers
  // would follow a pointer to a block that is gone.
  last->deleteBlock(last->retentionmodel_ptr_);
  EXPECT_EQ(last->retentionmodel_ptr_, nullptr);
  // Done on the last soil because it holds its zone itself; the zone of the first soil belongs to
  // GEOMETRY.
  last->deleteBlock(last->zoneSub_ptr_);
  EXPECT_EQ(last->zoneSub_ptr_, nullptr);
}

TEST_F(SubsurfaceBlocks, OutputsBoundariesAndSources) {
  // Lines of time and value. The file has to exist before valid() runs, since the pressure
  // boundary gets its series from it.
  test::writeFile("head.txt", "0 1.0\n100 1.5\n");
  const std::string plane =
      "SPECIAL_OUTPUT {\n type = cut_plane\n format = qgis\n"
      " values = ( velocity )\n cut_plane = yz\n cut_plane_position = 1\n"
      " output_time_step = 0\n}\n";
  const std::string line =
      "SPECIAL_OUTPUT {\n type = cut_line\n format = ascii\n"
      " values = ( theta lambda )\n cut_plane = xz\n"
      " cut_plane_position = 1\n cut_line_position_z = 0.75\n"
      " output_time_step = 1\n}\n";
  // Gives no `values`, because that tag is not used with this type; the list still comes out as
  // 'wse' below.
  const std::string seepageLine =
      "SPECIAL_OUTPUT {\n type = seepage_line\n format = ascii\n"
      " cut_plane = xy\n cut_plane_position = 1\n"
      " output_time_step = 1\n}\n";
  const std::string boundaries =
      "BOUNDARY {\n type = pressure\n face = west\n from_to1 = ( 0.0 1.0 )\n"
      " from_to2 = ( 0.0 1.0 )\n file = head.txt\n}\n"
      "BOUNDARY {\n type = coupling_korvplane\n name = river\n}\n"
      "SOURCE {\n EXTERNAL_SOURCE {\n value = 0.05\n x_values = ( 0 1 )\n y_values = ( 0 1 )\n"
      "}\n EXTERNAL_SOURCE {\n value = 0.2\n x_values = ( 0 )\n y_values = ( 0 )\n}\n}\n";
  // The first edit looks for the three closing braces at the end of the model and puts the outputs
  // before them, so they land in the last block of the region. That block has to remain OUTPUT for
  // this to work.
  IRkorvSub& region =
      valid(edited({{"      }\n   }\n}\n", plane + line + seepageLine + "      }\n   }\n}\n"},
                    {"      MATERIAL {", boundaries + "      MATERIAL {"}}));

  // A reference to the live list, so the comparison after deleteBlock sees the change.
  std::vector<IRspecoutSub*>& outputs = region.out_ptr->specout_ptrV;
  ASSERT_EQ(outputs.size(), 4u);
  EXPECT_EQ(outputs[0]->values, (std::vector<std::string>{"hlb", "theta"}));
  EXPECT_EQ(outputs[1]->getCutPlaneIndex(), 1);
  EXPECT_EQ(outputs[1]->output_time_step, 0.0);
  EXPECT_EQ(outputs[2]->cut_line_position_z, 0.75);
  EXPECT_EQ(outputs[2]->cut_line_position_x, IRspecoutSub::unsetPosition());
  EXPECT_EQ(outputs[3]->values, std::vector<std::string>{"wse"});
  EXPECT_EQ(outputs[3]->getCutPlaneIndex(), 2);  // refused by the model's seepage-line writer
  EXPECT_EQ(outputs[3]->parent_, region.out_ptr);
  // Copied before the deletion. The comparison is by pointer, so the remaining outputs must be the
  // same blocks in the same order, not rebuilt ones.
  const std::vector<IRspecoutSub*> kept = {outputs[0], outputs[2], outputs[3]};
  region.out_ptr->deleteBlock(outputs[1]);
  EXPECT_EQ(outputs, kept);

  ASSERT_EQ(region.bndr_ptrV.size(), 3u);
  // Refers to the block and not to its place in the list, so it can still be used after another
  // boundary has been deleted.
  IRbndrSub& seepage = *region.bndr_ptrV[0];
  EXPECT_EQ(seepage.kind_code, IRbndrSub::Seepage);
  EXPECT_EQ(seepage.face_letter, 'e');
  // A boundary without a name tag gets this word, which also appears in messages about it. A
  // coupling to the plane has no such fallback: there the name is mandatory.
  EXPECT_EQ(seepage.name, "undefined");
  EXPECT_TRUE(seepage.series.empty());
  const IRbndrSub& pressure = *region.bndr_ptrV[1];
  EXPECT_EQ(pressure.kind_code, IRbndrSub::Pressure);
  EXPECT_EQ(pressure.face_letter, 'w');
  EXPECT_EQ(pressure.from_to1, (std::vector<double>{0, 1}));
  EXPECT_EQ(pressure.series, (Korvella::SerieTable{{0, 1.0}, {100, 1.5}}));
  const IRbndrSub& coupling = *region.bndr_ptrV[2];
  EXPECT_EQ(coupling.kind_code, IRbndrSub::CouplingKorvplane);
  // No face is given and none is used for this type; the letter is merely the start value and says
  // nothing about where the coupling acts.
  EXPECT_EQ(coupling.face_letter, 'n');
  EXPECT_EQ(coupling.depth_min, 0.01);
  EXPECT_EQ(coupling.z_reduction, 0.0);
  EXPECT_EQ(coupling.material_index, std::vector<int>{1});
  EXPECT_TRUE(coupling.from_to1.empty() && coupling.from_to2.empty());

  IRbndrSub* last = region.bndr_ptrV[2];
  // This is the block `pressure` refers to, so the checks on it have to stay above this line.
  region.deleteBlock(region.bndr_ptrV[1]);
  EXPECT_EQ(region.bndr_ptrV, (std::vector<IRbndrSub*>{&seepage, last}));

  // An ASSERT, because the next line follows the pointer.
  ASSERT_NE(region.source_ptr, nullptr);
  const std::vector<IRextsrcSub*>& sources = region.source_ptr->extsrc_ptrV;
  ASSERT_EQ(sources.size(), 2u);
  EXPECT_EQ(sources[0]->value, 0.05);
  EXPECT_EQ(sources[1]->value, 0.2);
  EXPECT_EQ(sources[0]->y_values, (std::vector<double>{0, 1}));
}

TEST_F(SubsurfaceBlocks, HotstartFilesResolveAsTheModelOpensThem) {
  const std::string path = test::writeFile("old.sim", "");
  // The same file is named once relative to the working folder and once by the path writeFile
  // returned. Both must be found, and `file` must keep the text as it was given.
  for (const std::string& name : {std::string("old.sim"), path}) {
    // `value = 0` is there because the tag is mandatory even with 'continue', where it is not
    // used. That brings a warning, which valid() lets pass.
    const IRicSub& initial = *valid(edited({{"type = theta\n         value = 0.5",
                                             "type = continue\n value = 0\n"
                                             " file = " +
                                                 name}}))
                                  .initial_ptr;
    EXPECT_EQ(initial.type, "continue");
    EXPECT_EQ(initial.file, name);
    EXPECT_EQ(initial.restart_start_time, 0.0);
  }
}

// The same RETENTION_MODEL class is the last, optional sub-block of the 2D BEDMATERIAL and
// validates there alike.
TEST_F(SubsurfaceBlocks, TheRetentionModelOfABedMaterialValidatesAlike) {
  const auto retentionFindings = [](const std::string& tags) {
    KorvellaInputRoot root;
    // The blocks around the curve are bare, so the root is not validated; only the curve is,
    // further down.
    test::parseThrowing(root,
                        "DOMAIN {\nKORVPLANE_2D {\nMORPHOLOGY {\nBEDMATERIAL {\n"
                        "RETENTION_MODEL {\n" +
                            tags + "}\n}\n}\n}\n}\n");
    // parseThrowing stands where other tests call parseWithDefaults, so the defaults are added in
    // a step of their own. It must come before validate(), as the texts below leave hs out.
    root.addDefaultTags();
    InputBlock& material = *root.dom_ptr->getBlockByPath("KORVPLANE_2D/MORPHOLOGY/BEDMATERIAL");
    const InputBlock& definition = *material.getLogicalMaster();
    // The definition lists the sub-blocks that BEDMATERIAL may have, in order, whether or not the
    // text holds them. A block added behind RETENTION_MODEL there would fail the check on the
    // name.
    const InputBlock& last = *definition.getLogicalBlock(definition.getLogicalNumBlocks() - 1);
    EXPECT_EQ(last.getName(), "RETENTION_MODEL");
    EXPECT_FALSE(last.mandatory());
    InputBlock& curve = *material.getBlockNamed("RETENTION_MODEL", 0);
    curve.validate();
    Findings found;
    // Gathered from the curve alone, so messages of the blocks above it do not mix in.
    test::collectFindings(curve, found);
    return found.errors;
  };
  EXPECT_EQ(retentionFindings("type = van_genuchten\nalpha = 6\nn = 2.1\n"), Messages{});
  // 0.9 fails the same test that refuses n = 1 in a soil, and the message is the same apart from
  // the value.
  EXPECT_EQ(retentionFindings("type = van_genuchten\nalpha = 6\nn = 0.9\n"),
            Messages{"The van Genuchten retention model needs 'n' larger than 1, but it is '0.9'. "
                     "Please correct the input."});
  EXPECT_EQ(retentionFindings("type = brooks_corey\nlambda = 2\n"),
            Messages{"Tag 'l' is mandatory but missing."});
}

}  // namespace
}  // namespace KORVparse
