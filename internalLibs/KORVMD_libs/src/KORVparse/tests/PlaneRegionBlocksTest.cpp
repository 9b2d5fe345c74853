// The blocks of a plane region beside its hydraulics, in the one-region plane model: GEOMETRY
// with the mesh check and its STRINGDEF blocks reading the mesh's nodestrings, TIMESTEP and
// OUTPUT.
#include "PlaneModelSupport.h"
#include "ProcessRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace KORVparse {
namespace {

using test::edited;
using test::Findings;
using test::planeModel;
using Texts = std::vector<std::string>;

// The tests replace this line in the shared mesh to vary a single nodestring. It has to match the
// text of that mesh to the letter, sign and line end included.
const std::string inflowLine = "NS 1 -5 inflow\n";
const std::string stringDefs =
    "         STRINGDEF {\n            name = inflow\n            upstream_direction = left\n"
    "         }\n";

// Adds to the plane model fixture a way to look at the GEOMETRY block alone. Each test edits one
// spot of a model that is otherwise valid, so a finding can be traced to that edit.
class PlaneRegionBlocks : public test::PlaneModel {
protected:
  // What validating the model finds in its GEOMETRY block and its STRINGDEF blocks.
  Findings geometryFindings(const std::string& text) {
    IRkorvplane& region = parsed(text);
    // The whole tree is validated, but only what hangs below the GEOMETRY block is collected, so
    // findings of other blocks do not show up in the comparison. The tree stays in root_, where a
    // test can read the validated values afterwards.
    root_.validate();
    Findings found;
    test::collectFindings(*region.geom_ptr, found);
    return found;
  }

  // The messages quote the resolved path of the mesh, which depends on where the test runs.
  // Expected texts therefore build it with the same resolver, here with an empty second argument.
  std::string path(const std::string& name) const { return Korvella::resolvePath(name, ""); }
};

TEST_F(PlaneRegionBlocks, GeometryOpensTheMeshAndKeepsStringNamesUnique) {
  // Takes all four STRINGDEF blocks out of the model, so that the cases on the file tag cannot
  // pick up findings about strings. The text removed must agree with the model down to its
  // indentation; only the name differs from block to block.
  const std::string withoutStrings = [] {
    std::string text = planeModel;
    for (const char* name : {"inflow", "gate_up", "gate_down", "outlet"})
      text = edited(text,
                    "         STRINGDEF {\n            name = " + std::string(name) +
                        "\n            upstream_direction = left\n         }\n",
                    "");
    return text;
  }();
  // Two of the four strings are renamed, which makes three called "inflow" and leaves "outlet"
  // alone. Each of the three blocks reports the clash itself, so the same message is expected
  // three times and not once per name.
  const std::string threeInflows = edited(edited(planeModel, "name = gate_up", "name = inflow"),
                                          "name = gate_down", "name = inflow");
  const std::string twice =
      "Two string definitions in STRINGDEF blocks share the same name: "
      "'inflow' Every string definition should have a unique name.";
  // Names are matched by case, so a string called "Inflow" needs a nodestring of exactly that
  // spelling. This mesh holds both "inflow" and "Inflow"; without the added line the case would
  // fail on a nodestring not found instead of testing uniqueness.
  test::writeFile("cased.2dm", test::planeMesh + "NS 2 -6 Inflow\n");
  struct Case {
    const char* what;
    std::string text;
    Texts errors;
  };
  // A mesh that cannot be opened yields one error however many strings depend on it: with four
  // STRINGDEF blocks the list is as long as with none. The path "C:nowhere.2dm" is expected as
  // written, without going through path().
  const Case cases[] = {
      {"a mesh that opens", planeModel, {}},
      {"no mesh, no strings",
       edited(withoutStrings, "file = delta.2dm", "file = nowhere.2dm"),
       {"Gridfile (.2dm) '" + path("nowhere.2dm") +
        "' cannot be opened, please check your input. Note: Relative path can be inserted "
        "manually, e.g. ../gridFolder/grid.2dm (not over the 'load file' botton)."}},
      {"a drive letter is taken as written",
       edited(withoutStrings, "file = delta.2dm", "file = C:nowhere.2dm"),
       {"Gridfile (.2dm) 'C:nowhere.2dm' cannot be opened, please check your input. Note: "
        "Relative path can be inserted manually, e.g. ../gridFolder/grid.2dm (not over the "
        "'load file' botton)."}},
      {"no mesh, four strings: one error",
       edited(planeModel, "file = delta.2dm", "file = nowhere.2dm"),
       {"Gridfile (.2dm) '" + path("nowhere.2dm") +
        "' cannot be opened, please check your input. Note: Relative path can be inserted "
        "manually, e.g. ../gridFolder/grid.2dm (not over the 'load file' botton)."}},
      {"three strings of one name", threeInflows, {twice, twice, twice}},
      {"names differ in case",
       edited(edited(planeModel, "name = gate_up", "name = Inflow"), "file = delta.2dm",
              "file = cased.2dm"),
       {}},
      {"a missing file tag",
       edited(withoutStrings, "         file = delta.2dm\n", ""),
       {"Tag 'file' is mandatory but missing."}},
  };
  // The full lists are compared, so a surplus error, a missing one or a changed order fails the
  // case as much as a changed word does.
  for (const Case& c : cases) EXPECT_EQ(geometryFindings(c.text).errors, c.errors) << c.what;
}

TEST_F(PlaneRegionBlocks, StringDefsTakeTheirNodesFromTheMeshNodestrings) {
  // The node list is expected in the failing cases too: a string with too few nodes keeps the one
  // it read, while a mesh that cannot be read or a name that is not found leaves it empty.
  struct Case {
    const char* what;
    std::string lines;  // in place of the mesh's nodestring "inflow"
    Texts errors;
    std::vector<int> nodes;
  };
  const std::string notFound =
      "A nodestring (NS) with the name 'inflow' was not found in the mesh file '" +
      path("variant.2dm") +
      "'. Verify the name of the STRINGDEF in your model and check that the mesh contains a "
      "nodestring (NS) with the corresponding name.";
  const std::string tooFew =
      "The STRINGDEF with name 'inflow' has too few node id's assigned. "
      "You have to specify at least two node id's to define a string.";
  const Case cases[] = {
      {"a closing negative node", "NS 1 2 3 -7 inflow\n", {}, {1, 2, 3, 7}},
      {"one node", "NS 7 inflow\n", {tooFew}, {7}},
      {"two nodes", "NS 10 8 inflow\n", {}, {10, 8}},
      {"the later of two lines", "NS 1 -5 inflow\nNS 2 -6 inflow\n", {}, {2, 6}},
      {"an indented line", "   NS 1 -5 inflow\n", {}, {1, 5}},
      {"a card in lower case", "ns 1 -5 inflow\n",
       {"unknown card 'ns' (mesh file <" + path("variant.2dm") + ">, line 15)"}, {}},
      {"a name in other case", "NS 1 -5 INFLOW\n", {notFound}, {}},
      {"a node word that is no number",
       "NS 1 x2 inflow\n",
       {"malformed integer 'x2' (mesh file <" + path("variant.2dm") + ">, line 15)"},
       {}},
      {"a quoted name with a blank",
       "NS 1 -5 \"in flow\"\n",
       {"malformed integer 'in' (mesh file <" + path("variant.2dm") + ">, line 15)"},
       {}},
  };
  // One model serves all cases, because it names a file whose content is rewritten for each of
  // them. The path in the expected messages can thus be built once, ahead of the loop.
  const std::string model = edited(planeModel, "file = delta.2dm", "file = variant.2dm");
  for (const Case& c : cases) {
    // The mesh must be on disk before the model is validated, since the strings take their nodes
    // from the file at that point.
    test::writeFile("variant.2dm", edited(test::planeMesh, inflowLine, c.lines));
    const Findings found = geometryFindings(model);
    EXPECT_EQ(found.errors, c.errors) << c.what;
    // Reads the tree that geometryFindings has just validated. Index 0 is the string "inflow", the
    // first STRINGDEF of the model and the only one whose nodestring the cases change.
    EXPECT_EQ(plane(root_).geom_ptr->stringdef_ptrV[0]->node_ids_, c.nodes) << c.what;
  }
}

// The mesh as the plane reads it, at validation: what the plane refuses when it builds its grid
// is an error of the GEOMETRY block, a mesh that runs but most likely not as meant a warning.
TEST_F(PlaneRegionBlocks, GeometryRefusesAndWarnsOfTheMeshAsThePlaneWould) {
  const std::string file = path("variant.2dm");
  // The mesh of planeMesh 1000 times smaller in x and y, its bed falling 0.1 m per cell.
  std::string inKm = "MESH2D\n";
  // Only the node lines are rebuilt. With x = 3 a node gets x = 0.003 and a bed of 10.0 - 0.3 =
  // 9.7, so the bed changes by 0.1 m over 0.001, the slope of 100 m per metre that the warning
  // quotes. The six decimals of std::to_string are enough to hold these values.
  std::istringstream lines(test::planeMesh);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string card;
    int number = 0;
    double x = 0.0, y = 0.0, z = 0.0;
    // An element line also reads as a word, an integer and three numbers, so the card has to be
    // checked as well as the success of the reads.
    if (words >> card >> number >> x >> y >> z && card == "ND")
      inKm += "ND " + std::to_string(number) + " " + std::to_string(0.001 * x) + " " + std::to_string(0.001 * y) +
              " " + std::to_string(10.0 - 0.1 * x) + "\n";
  }
  // Everything from the first element on is copied unchanged, nodestrings included. This works
  // because the nodes keep their numbers and all stand before the elements in the shared mesh.
  inKm += test::planeMesh.substr(test::planeMesh.find("E4Q"));
  struct Case {
    const char* what;
    std::string mesh;
    std::string parameters;  // tags of the HYDRAULICS PARAMETER block
    std::vector<std::string> errors, warnings;  // parts of the only error resp. warning
    std::string listed = "";  // in the mesh's "_Grid.err", which is not written without it
  };
  // Some edits trigger more than one rule. The concave element 4 uses the side from node 1 to node
  // 2 and lies on the same side of it as element 1, so the overlap is reported first and the shape
  // second. A card that is known but not supported, E6T, only warns, while an unknown one, XE4Q,
  // is an error. The thin elements are those of the sound mesh: only the limit of 0.9 makes all
  // three count as thin, and they are listed in the file although nothing is refused.
  const Case cases[] = {
      {"a sound mesh", test::planeMesh, "", {}, {}},
      {"elements counting their nodes from 0", edited(test::planeMesh, "E4Q 1 1 2 6 5 1", "E4Q 1 0 1 5 4 1"), "",
       {"Error occured reading the elements from the grid file! The node 0 does not exist: the nodes of the file are "
        "numbered from 1 to 10; are the elements' node numbers counted from 0? (mesh file <" + file + ">, line 12)"},
       {}},
      {"a node of no element", edited(test::planeMesh, "ND 10 2 1 9.9\n", "ND 10 2 1 9.9\nND 11 5 5 9.9\n"), "",
       {"The mesh file '" + file + "': 1 of the 11 nodes (the first: # 11) belong to no element. The plane refuses a "
        "mesh with such nodes; please check the mesh file. The file '" + path("variant_Grid.err") + "' lists them all."},
       {},
       " Following nodes don't belong any element!!! \n " + std::string(43, '-') + " \n11\t\n Number of disjoint nodes = 1\n"},
      {"an element without area", edited(test::planeMesh, "E4Q 3 9 4 8 10 2\n", "E4Q 3 9 4 8 10 2\nE3T 4 1 2 3 1\n"), "",
       {"1 of the 4 elements (the first: # 4) have no area: their corners lie on one line"}, {},
       "(corners on one line or at one place)! \n"},
      {"a concave quadrilateral",
       edited(edited(test::planeMesh, "E4Q 3 9 4 8 10 2\n", "E4Q 3 9 4 8 10 2\nE4Q 4 1 2 6 11 1\n"),
              "ND 10 2 1 9.9\n", "ND 10 2 1 9.9\nND 11 0.8 0.2 10\n"),
       "",
       {"the elements 1 and 4 overlap: both lie on the same side of their common side from node 1 to node 2",
        "1 of the 4 elements (the first: # 4) are concave quadrilaterals"},
       {},
       " Following concave quadrilateral elements have been found!\n " + std::string(34, '-') + " \n4\t\n"},
      // A spoilt card would leave a hole in the plane, an element given twice count its area twice.
      {"a spoilt element card", edited(test::planeMesh, "E4Q 2 2 3 7 6 1", "XE4Q 2 2 3 7 6 1"), "",
       {"unknown card 'XE4Q' (mesh file <" + file + ">, line 13)"}, {}},
      {"an element given twice under two numbers",
       edited(test::planeMesh, "E4Q 3 9 4 8 10 2\n", "E4Q 3 9 4 8 10 2\nE4Q 4 2 3 7 6 1\n"), "",
       {"The mesh file '" + file + "': the elements 2 and 4 overlap: both lie on the same side of their common side "
        "from node 2 to node 3, so the mesh holds the area they share twice."},
       {}},
      {"a 6-node triangle", edited(test::planeMesh, "E4Q 3 9 4 8 10 2\n", "E4Q 3 9 4 8 10 2\nE6T 4 1 2 3 7 6 5 1\n"),
       "", {},
       {"The mesh file '" + file + "': 1 element card is of a kind that the plane does not take (the first, E6T, on "
        "line 15) and passed by: the plane holds 3-node triangles (E3T) and 4-node quadrilaterals (E4Q) only, so that "
        "where those cells lie its mesh has a hole."}},
      {"thin elements", test::planeMesh, "geo_min_aspect_ratio = 0.9\n", {},
       {"3 of the 3 elements (the first: # 1, # 2, # 3) are too thin (their aspect ratio lies below "
        "geo_min_aspect_ratio = 0.9): these elements may cause instabilities in the program. The file '" +
        path("variant_Grid.err") + "' lists them all."},
       "(Aspect ratio < 0.9) \n " + std::string(34, '-') + " \n1\t2\t3\t\n Number of thin elements = 3\n"},
      {"x and y in km", inKm, "",
       {},
       {"rises 100 m per metre), while the mesh spans 0.003 by 0.001 in x and y and its elevations 0.3 m. A .2dm "
        "holds x, y and z in one unit, metres: are x and y written in km?"}},
  };
  for (const Case& c : cases) {
    test::writeFile("variant.2dm", c.mesh);
    // A list left by an earlier case would make the check on the file's existence pass or fail for
    // the wrong reason.
    std::filesystem::remove(path("variant_Grid.err"));
    std::string model = edited(planeModel, "file = delta.2dm", "file = variant.2dm");
    if (!c.parameters.empty()) model = edited(model, "PARAMETER {\n", "PARAMETER {\n" + c.parameters);
    const Findings found = geometryFindings(model);
    // The number of errors must be exact, while each text has only to contain the expected part at
    // its position. This has to be an ASSERT: the loop below indexes the found errors by the
    // expected count and would read past their end if fewer were found.
    ASSERT_EQ(found.errors.size(), c.errors.size()) << c.what << ": " << ::testing::PrintToString(found.errors);
    for (std::size_t i = 0; i < c.errors.size(); ++i)
      EXPECT_NE(found.errors[i].find(c.errors[i]), std::string::npos) << c.what << ": " << found.errors[i];
    ASSERT_EQ(found.warnings.size(), c.warnings.size()) << c.what << ": " << ::testing::PrintToString(found.warnings);
    for (std::size_t i = 0; i < c.warnings.size(); ++i)
      EXPECT_NE(found.warnings[i].find(c.warnings[i]), std::string::npos) << c.what << ": " << found.warnings[i];
    // Checked in both directions: cases without an expected listing must leave no file behind.
    EXPECT_EQ(std::filesystem::exists(path("variant_Grid.err")), !c.listed.empty()) << c.what;
    if (!c.listed.empty()) {
      EXPECT_NE(korv::testing::readTextFile(path("variant_Grid.err")).find(c.listed), std::string::npos) << c.what;
    }
  }
}

TEST_F(PlaneRegionBlocks, RemovingAStringDefKeepsTheOrderOfTheOthers) {
  IRgeom2d& geometry = *parsed(planeModel).geom_ptr;
  // A copy of the pointers, taken before the deletion, serves as the expected order. The pointer
  // to the deleted block is dropped from the copy next, so it is never followed again.
  std::vector<IRstringdef2d*> strings = geometry.stringdef_ptrV;
  geometry.deleteBlock(strings[1]);
  strings.erase(strings.begin() + 1);
  EXPECT_EQ(geometry.stringdef_ptrV, strings);
  // The lookup by name must forget the block along with the list, or it would hand out a pointer
  // to a deleted one. "outlet" moves from index 3 to index 2.
  EXPECT_EQ(geometry.lastStringDef("gate_up"), nullptr);
  EXPECT_EQ(geometry.lastStringDef("outlet"), strings[2]);
}

TEST_F(PlaneRegionBlocks, TimestepRules) {
  // The one mandatory tag of the block. Cases that start with it report nothing but the rule under
  // test.
  const std::string runTime = "total_run_time = 3600\n";
  struct Case {
    std::string tags;
    Texts errors;
    Texts warnings;
  };
  // The CFL range is open at 0 and closed at 2: 2.0 is taken, 2.01 and 0 are not. A depth limit
  // without ignore_wave_celerity = on is no error, only a warning that it has no effect. A dynamic
  // morph cycle needs a file, whereas a constant one does without cycle_step and gets a default.
  const Case cases[] = {
      {"CFL = 0.5\n", {"Tag 'total_run_time' is mandatory but missing."}, {}},
      {"total_run_time = 0\n", {"Value '0' is not in range x > 0"}, {}},
      {runTime + "CFL = 2.0\n", {}, {}},
      {runTime + "CFL = 2.01\n", {"Value '2.01' is not in range 0 < x <= 2"}, {}},
      {runTime + "CFL = 0\n", {"Value '0' is not in range 0 < x <= 2"}, {}},
      {runTime + "ignore_wave_celerity = on\n", {}, {}},
      {runTime + "maximum_waterdepth = 2\n",
       {},
       {"The value for tag 'maximum_waterdepth' will not be used as tag 'ignore_wave_celerity' "
        "!= 'on'"}},
      {runTime + "morph_cycle = dynamic\n",
       {"A 'filename' must be defined for a morph cycle with dynamic cycle steps in time. "},
       {}},
      {runTime + "morph_cycle = dynamic\ncycle_step_file = inflow.txt\n", {}, {}},
      {runTime + "morph_cycle = constant\ncycle_step = -1\n",
       {"Value '-1' is not in range x >= 0"},
       {}},
  };
  for (const Case& c : cases) {
    const Findings found = findingsOf(test::withBlockTags("TIMESTEP", c.tags, "      "));
    EXPECT_EQ(found.errors, c.errors) << c.tags;
    EXPECT_EQ(found.warnings, c.warnings) << c.tags;
  }
  const IRtimestep2d& celerity = *parsed(test::withBlockTags("TIMESTEP",
                                                             runTime + "ignore_wave_celerity = on\n"
                                                                       "morph_cycle = constant\n",
                                                             "      "))
                                      .timestep_ptr;
  // Neither tag is in the input, so these are defaults that were added as tags, compared as raw
  // text: "0.0" would not equal "0". The file tag gets no default here, as the cycle is constant.
  EXPECT_EQ(celerity.getTagNamed("maximum_waterdepth", 0)->getRawValue(), "0.0");
  EXPECT_EQ(celerity.getTagNamed("cycle_step", 0)->getRawValue(), "1.0");
  EXPECT_EQ(celerity.getNumTagsNamed("cycle_step_file"), 0u);
  const IRtimestep2d& dynamic =
      *parsed(test::withBlockTags("TIMESTEP",
                                  runTime + "morph_cycle = dynamic\n"
                                            "cycle_step_file = inflow.txt\n",
                                  "      "))
           .timestep_ptr;
  // The series file is read into the block as pairs of time and value, not just checked by name.
  EXPECT_EQ(dynamic.cycle_step_series_, (Korvella::SerieTable{{0, 10}, {3600, 25}}));
}

TEST_F(PlaneRegionBlocks, OutputRules) {
  struct Case {
    const char* tags;
    Texts errors;
    double restart;
    Texts warnings = {};
  };
  // Without a restart interval the value is 1e32, beyond the end of any run, so only the final
  // state is written. Zero is accepted for both intervals, but for the restart it draws a warning
  // about the number of writes. The last case shows that a value is still read when another tag is
  // missing.
  const Case cases[] = {
      {"console_time_step = 0\n", {}, 1e32},
      {"console_time_step = -1\n", {"Value '-1' is not in range x >= 0"}, 1e32},
      // A restart after every step is taken, and said.
      {"console_time_step = 1\nrestart_time_step = 0\n",
       {},
       0.0,
       {"restart_time_step = 0 s: the region writes its state to its restart file after every time step, thousands "
        "of them in a run of hours, and runs many times slower. Without the tag only the end of the run is written "
        "(1E32); is an interval in seconds meant (1800 for every half hour)?"}},
      {"console_time_step = 1\nreference_time = 26-03-2014-16-32-20\n", {}, 1e32},
      {"restart_time_step = 10\n", {"Tag 'console_time_step' is mandatory but missing."}, 10.0},
  };
  for (const Case& c : cases) {
    const std::string text = test::withBlockTags("OUTPUT", c.tags, "      ");
    const Findings found = findingsOf(text);
    EXPECT_EQ(found.errors, c.errors) << c.tags;
    EXPECT_EQ(found.warnings, c.warnings) << c.tags;
    const IRoutput2d& output = *parsed(text).out_ptr;
    EXPECT_EQ(output.restart_time_step_, c.restart) << c.tags;
    // The same day is expected in each case, also in the one that sets reference_time.
    EXPECT_EQ(output.reference_julian_day_, 2433282.5) << c.tags;
  }
  // Validated before the defaults are filled in, a missing restart interval draws a warning.
  KorvellaInputRoot root;
  // A separate root is parsed without the fixture's helper, because that one fills in the
  // defaults, after which the interval would no longer be missing.
  test::parseThrowing(root, planeModel, "model.krc");
  IRoutput2d& output = *plane(root).out_ptr;
  // The return value counts no warnings: it is 0 although the check below finds one.
  EXPECT_EQ(output.validate(), 0);
  EXPECT_EQ(output.getWarnings(), Texts{"No restart time has been chosen. In this case only the "
                                        "last time step is written to the restart file. "});
}

}  // namespace
}  // namespace KORVparse
