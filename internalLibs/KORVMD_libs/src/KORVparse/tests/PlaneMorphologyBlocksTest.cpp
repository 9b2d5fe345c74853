// The MORPHOLOGY block of a plane region with its PARAMETER, INITIAL and SOURCE blocks, in the
// plane model: the minimal morphology and its defaults, the links to the sub-blocks, the rules
// across the sub-blocks (a source without exchange, grain classes against the formula), the
// restart of a continued bed and the dredge levels of a source.
#include "PlaneMorphologySupport.h"

#include <gtest/gtest.h>

namespace KORVparse {
namespace {

using test::edited;
using test::Findings;
using test::planeModel;
using test::planeMorphology;
using test::planeWithMorphology;
using test::withInMorphology;
using Texts = std::vector<std::string>;

// The nine blanks are the indentation of MORPHOLOGY's sub-blocks. BEDLOAD has a PARAMETER of its
// own at twelve blanks, and that line ends in these same characters, so a plain text search for
// this string takes whichever of the two comes first.
const std::string parameterOpening = "         PARAMETER {\n";
// Serves both as the place to insert text into BEDLOAD and, in the grain class test, as the start
// of the block when it is cut out of planeMorphology. It has to match the model text to the blank.
const std::string bedloadOpening = "         BEDLOAD {\n";

// Adds nothing to the base fixture; it gives the tests below their suite name, while root_,
// parsed, findingsOf and parsedMorphology are inherited.
class PlaneMorphologyBlocks : public test::PlaneMorphologyModel {};

// Parses and validates in two steps rather than through validPlane, because the minimal morphology
// is not free of warnings: BEDLOAD gives the ones collected in bedloadWarnings, which are expected
// here. The values checked afterwards are those left in the tree for tags the text does not give.
TEST_F(PlaneMorphologyBlocks, TheMinimalMorphologyPassesWithItsDefaults) {
  IRkorvplane& region = parsed(planeWithMorphology());
  const Findings found = test::validated(root_);
  EXPECT_EQ(found.errors, Texts{});
  EXPECT_EQ(found.warnings, test::bedloadWarnings);
  const IRmorph2d& morphology = *region.morph_ptr;
  // The sub-block has to point back to the very region it was parsed into, hence the comparison of
  // addresses and not of names.
  EXPECT_EQ(morphology.parent_, &region);
  const IRmorphparam2d& parameters = *morphology.morphparam_ptr;
  // Porosity is a percentage and density is in kg/m3, as the messages in ParameterRules print
  // them; 0.37 or 2.65 would be in other units.
  EXPECT_EQ(parameters.porosity, 37.0);
  EXPECT_EQ(parameters.density, 2650.0);
  EXPECT_EQ(parameters.control_volume_type, "constant");
  EXPECT_EQ(parameters.control_volume_initial, "soildef");
  EXPECT_TRUE(parameters.control_volume_thickness.empty());
  EXPECT_EQ(parameters.create_new_layers, "off");
  EXPECT_EQ(parameters.max_layer_thickness, 0.5);
  EXPECT_EQ(parameters.min_theta_critic, 0.02);
  EXPECT_EQ(parameters.local_slope_angle_repose, 30.0);
  EXPECT_EQ(parameters.strong_coupling, "off");
  EXPECT_EQ(parameters.distortion_time_interval, -1.0);
  EXPECT_EQ(parameters.distortion_seed, -1) << "seeded with the clock";
  EXPECT_EQ(morphology.ic_ptr->type, "initial_mesh");
  EXPECT_EQ(morphology.bedmat_ptr->grncls_ptr->diameters, std::vector<double>{2});
  // Optional blocks missing from the text leave a null link, unlike BEDLOAD's PARAMETER, which is
  // created with its defaults when it is absent. Code that follows these links has to test them
  // first.
  EXPECT_EQ(morphology.bedmat_ptr->fixbed_ptr, nullptr);
  EXPECT_EQ(morphology.bedmat_ptr->retentionmodel_ptr, nullptr);
  const IRbedloadFormula2d& formula = *morphology.bedload_ptr->formula_ptr;
  EXPECT_EQ(formula.bedload_formula, "mpm");
  EXPECT_EQ(formula.bedload_factor, 1.0);
  EXPECT_EQ(formula.bedload_exponent, 1.5);
  EXPECT_EQ(formula.theta_critical_approach, "theta_critical_vanrijn");
  EXPECT_EQ(formula.hiding_exponent, -1e10);  // not given: the formulas take their own
  EXPECT_EQ(formula.d90, -1.0);
  const IRbedparameter2d& bedload = *morphology.bedload_ptr->parameter_ptr;
  EXPECT_EQ(bedload.bedload_routing_start, 0.0);
  EXPECT_TRUE(bedload.upwind.empty());
  // The four links have different pointer types, so they are cast to one common type to fit into a
  // single list.
  for (const void* absent : {static_cast<const void*>(morphology.susp_load_ptr),
                             static_cast<const void*>(morphology.src_ptr),
                             static_cast<const void*>(morphology.gravity_ptr),
                             static_cast<const void*>(morphology.apparentcohesion_ptr)})
    EXPECT_EQ(absent, nullptr);
  // parsed clears root_ before it reads the new text, so region and the references taken from it
  // above must not be used from here on. That is why this check comes last.
  EXPECT_EQ(parsed(planeModel).morph_ptr, nullptr);
}

// Separates three outcomes: a mandatory block that is missing is a finding of the validation, a
// missing block whose tags all have defaults is filled in silently, and a block given twice
// already stops the parsing with an exception.
TEST_F(PlaneMorphologyBlocks, MissingAndRepeatedBlocks) {
  const std::string bedloadBody =
      "            FORMULA {\n               bedload_formula = mpm\n            }\n"
      "            PARAMETER {\n            }\n";
  // BEDLOAD is not among the missing blocks: a morphology without it is valid, and its warnings
  // disappear with it. The errors are compared as a list, so their order counts too.
  const Findings empty = findingsOf(planeWithMorphology("      MORPHOLOGY {\n      }\n"));
  EXPECT_EQ(empty.errors, (Texts{"Block 'PARAMETER' is mandatory but missing.",
                                 "Block 'BEDMATERIAL' is mandatory but missing.",
                                 "Block 'INITIAL' is mandatory but missing."}));
  EXPECT_EQ(empty.warnings, Texts{});
  // Without FORMULA and PARAMETER BEDLOAD still recommends a DIRECTION, but says nothing of its
  // boundaries, and MORPHOLOGY makes no check of its own; PARAMETER, whose every tag has a
  // default, is added with them.
  const Findings bare = findingsOf(planeWithMorphology(edited(planeMorphology, bedloadBody, "")));
  EXPECT_EQ(bare.errors, (Texts{"Block 'FORMULA' is mandatory but missing."}));
  EXPECT_EQ(bare.warnings, Texts{test::bedloadWarnings.front()});
  // Here only PARAMETER is taken out and FORMULA stays. The twelve blanks and the empty body in
  // the searched text single out BEDLOAD's PARAMETER from the one directly below MORPHOLOGY.
  const IRbedload2d& withoutParameter =
      *parsed(planeWithMorphology(edited(planeMorphology, "            PARAMETER {\n            }\n", "")))
           .morph_ptr->bedload_ptr;
  // An ASSERT, since the next line dereferences the pointer: a failure has to end the test instead
  // of crashing it.
  ASSERT_NE(withoutParameter.parameter_ptr, nullptr);
  EXPECT_EQ(withoutParameter.parameter_ptr->limit_bedload_wetted, "on");
  KorvellaInputRoot root;
  // The inserted text closes BEDLOAD right after its opening line and opens a second one, which
  // takes over the original body. The braces stay balanced, so what is refused is the repetition
  // and not the syntax. A root of its own keeps the failed parse out of root_.
  EXPECT_THROW(test::parseThrowing(
                   root, withInMorphology(bedloadOpening, "         }\n         BEDLOAD {\n")),
               InputParseError);
}

// Covers the two rules that need several sub-blocks at once: the number of grain classes against
// the kind of bed load formula, and an external source against the presence of a transport that
// exchanges sediment with the bed. The first gives errors, the second only a warning.
TEST_F(PlaneMorphologyBlocks, GrainClassesMustSuitTheFormulaAndSourcesATransport) {
  const std::string singleGrain =
      "'diameters' in GRAIN_CLASS block has more than one grain class defined, which is not "
      "compatible with the single grain bedload formula ";
  const std::string multiGrain =
      "'diameters' in GRAIN_CLASS block has less than two grain classes defined, which is not "
      "compatible with the multi-grain bedload formula ";
  // Completes either message above with the formula's name: singleGrain + change("mpm") ends in
  // "formula 'mpm'. Please change bedload formula or grain classes!".
  const auto change = [](const std::string& formula) {
    return "'" + formula + "'. Please change bedload formula or grain classes!";
  };
  const std::string bagger =
      "A source block for external sources has been defined without bedload or suspension with "
      "soil exchange being activated. This doesnt make a lot of sense unless you want to play "
      "some kind of bagger-simulator.";
  // Builds the model for one formula and one list of diameters. A list other than "( 2 )" also
  // gets the fractions 50 and 50, one for each class with a sum of 100, so it must hold exactly
  // two classes; a list of three would need fractions of its own.
  const auto morphology = [](const std::string& formula, const std::string& diameters) {
    std::string text =
        edited(planeMorphology, "bedload_formula = mpm", "bedload_formula = " + formula);
    if (diameters != "( 2 )")
      text = edited(edited(text, "diameters = ( 2 )", "diameters = " + diameters),
                    "volume_fraction = ( 100 )", "volume_fraction = ( 50 50 )");
    return planeWithMorphology(text);
  };
  // Takes the text from BEDLOAD's opening line up to the last closing line at six blanks, the one
  // of MORPHOLOGY. This relies on BEDLOAD being the last sub-block of planeMorphology: a block
  // placed after it would be cut out as well.
  const std::string bedloadBlock = planeMorphology.substr(
      planeMorphology.find(bedloadOpening),
      planeMorphology.rfind("      }\n") - planeMorphology.find(bedloadOpening));
  const std::string noBedload = edited(planeMorphology, bedloadBlock, "");
  // The coupling type is used because it is complete with a place alone; a sediment_discharge
  // would also ask for a file and a mixture, and its findings would mix with those tested here.
  const std::string source =
      "         SOURCE {\n            EXTERNAL_SOURCE {\n               type = "
      "coupling_sediment_discharge\n               index = ( 1 )\n            }\n         }\n";
  // A suspended load that is valid in itself, with the exchange switch as the only variable. With
  // "on" the suspension counts as a transport for the source rule; with "off" it is carried like a
  // pollutant, without contact with the bed, and the warning stays.
  const auto suspension = [](const std::string& exchange) {
    return "         SUSPENDED_LOAD {\n            PARAMETER {\n               scheme = upwind\n"
           "               diffusion = off\n               sediment_exchange = " +
           exchange +
           "\n            }\n            INITIAL {\n               type = clear_water\n"
           "            }\n         }\n";
  };
  // Puts further sub-blocks in front of MORPHOLOGY's INITIAL, an anchor that is also there in
  // noBedload, from which BEDLOAD has been removed.
  const auto plus = [](const std::string& morphology, const std::string& blocks) {
    return planeWithMorphology(
        edited(morphology, "         INITIAL {\n", blocks + "         INITIAL {\n"));
  };
  // One model text with the complete lists of findings it must give. Whole lists are compared, so
  // a message too many fails the row just like one that is missing.
  struct Case {
    const char* what;
    std::string text;
    Texts errors;
    Texts warnings;
  };
  // mpm and power_law refuse two classes, mpm_multi and wu refuse one, while parker passes with
  // one and wilcockcrowe with two. In the row with exponent 2.01, mpm has two classes, yet only
  // the range error appears: the rules across blocks are not applied once a block below has an
  // error. Without BEDLOAD there is no formula to compare with, so two classes pass.
  const Case cases[] = {
      {"mpm, one class", morphology("mpm", "( 2 )"), {}, test::bedloadWarnings},
      {"mpm, two classes",
       morphology("mpm", "( 2 4 )"),
       {singleGrain + change("mpm")},
       test::bedloadWarnings},
      {"power_law, two classes",
       morphology("power_law", "( 2 4 )"),
       {singleGrain + change("power_law")},
       test::bedloadWarnings},
      {"mpm_multi, one class",
       morphology("mpm_multi", "( 2 )"),
       {multiGrain + change("mpm_multi")},
       test::bedloadWarnings},
      {"wu, one class",
       morphology("wu", "( 2 )"),
       {multiGrain + change("wu")},
       test::bedloadWarnings},
      {"mpm_multi, two classes", morphology("mpm_multi", "( 2 4 )"), {}, test::bedloadWarnings},
      {"parker, one class", morphology("parker", "( 2 )"), {}, test::bedloadWarnings},
      {"wilcockcrowe, two classes",
       morphology("wilcockcrowe", "( 2 4 )"),
       {},
       test::bedloadWarnings},
      {"an error below stops the checks",
       edited(morphology("mpm", "( 2 4 )"), "bedload_formula = mpm",
              "bedload_formula = mpm\nbedload_exponent = 2.01"),
       {"Value '2.01' is not in range 1 <= x <= 2"},
       {test::bedloadWarnings.front()}},
      {"no bedload, two classes",
       planeWithMorphology(edited(edited(noBedload, "diameters = ( 2 )", "diameters = ( 2 4 )"),
                                  "volume_fraction = ( 100 )", "volume_fraction = ( 50 50 )")),
       {},
       {}},
      {"a source with bed load", plus(planeMorphology, source), {}, test::bedloadWarnings},
      {"a source alone", plus(noBedload, source), {}, {bagger}},
      {"a source with exchanging suspension", plus(noBedload, source + suspension("on")), {}, {}},
      {"a source with a pollutant", plus(noBedload, source + suspension("off")), {}, {bagger}},
  };
  // The row's description is added to a failure, as the model text would be too long to tell the
  // rows apart.
  for (const Case& c : cases) {
    const Findings found = findingsOf(c.text);
    EXPECT_EQ(found.errors, c.errors) << c.what;
    EXPECT_EQ(found.warnings, c.warnings) << c.what;
  }
}

// The links such as bedload_ptr and bndr_ptrV are kept beside the general list of blocks, so
// deleteBlock has to update both; otherwise a link would still point to a block that is gone. The
// test goes from an entry of a list to a single link and then to a whole sub-tree.
TEST_F(PlaneMorphologyBlocks, RemovingSubBlocksClearsTheirLinks) {
  IRmorph2d& morphology =
      *parsed(withInMorphology(bedloadOpening,
                               "BOUNDARY {\ntype = IOUp\nstring_name = inflow\n}\n"
                               "BOUNDARY {\ntype = IODown\nstring_name = outlet\n}\n"
                               "BOUNDARY {\ntype = wall\nstring_name = gate_up\n}\n"))
           .morph_ptr;
  IRbedload2d& bedload = *morphology.bedload_ptr;
  // The entries are accessed by index below, so the test must not go on with fewer than three.
  ASSERT_EQ(bedload.bndr_ptrV.size(), 3u);
  // The outer two pointers are saved before the deletion because the list closes up afterwards:
  // the third block then stands at index 1. Comparing addresses shows that the right block was
  // removed and that the order of the others was kept.
  IRbedbndr2d* first = bedload.bndr_ptrV[0];
  IRbedbndr2d* third = bedload.bndr_ptrV[2];
  bedload.deleteBlock(bedload.bndr_ptrV[1]);
  EXPECT_EQ(bedload.bndr_ptrV, (std::vector<IRbedbndr2d*>{first, third}));
  bedload.deleteBlock(bedload.formula_ptr);
  EXPECT_EQ(bedload.formula_ptr, nullptr);
  // From here on bedload, first and third refer to blocks that have been removed and must not be
  // used. The count by name below checks the general list in addition to the link, and bedmat_ptr
  // checks that a neighbouring block is untouched.
  morphology.deleteBlock(morphology.bedload_ptr);
  EXPECT_EQ(morphology.bedload_ptr, nullptr);
  EXPECT_EQ(morphology.getNumBlocksNamed("BEDLOAD"), 0u);
  EXPECT_NE(morphology.bedmat_ptr, nullptr);
}

// The definition below a logical block along a path of keywords ("BEDLOAD/FORMULA").
const InputBlock& definition(const InputBlock& from, const std::string& path) {
  // Ends the recursion, and also lets the empty path stand for the starting block itself, which
  // the tables below use for MORPHOLOGY.
  if (path.empty()) return from;
  // Splits off the first keyword: "BEDLOAD/FORMULA" has its slash at 7, which gives "BEDLOAD" and
  // the rest "FORMULA". In the next call there is no slash, so substr takes the whole text and the
  // rest becomes empty, which ends the search one level further down.
  const std::size_t slash = path.find('/');
  const std::string keyword = path.substr(0, slash);
  const std::string rest = slash == std::string::npos ? "" : path.substr(slash + 1);
  // Goes through the logical blocks, the sub-blocks a block may have, and not through those that
  // were parsed. They are therefore found in an object that has read no text.
  for (std::size_t i = 0; i < from.getLogicalNumBlocks(); ++i)
    if (from.getLogicalBlock(i)->getName() == keyword)
      return definition(*from.getLogicalBlock(i), rest);
  // Records the failure without ending the test, because a function that returns a reference
  // cannot use the fatal form. The caller gets the block reached so far, so its comparison usually
  // reports a mismatch as well.
  ADD_FAILURE() << "no block " << path;
  return from;
}

// Compares the texts exactly, with their spelling, trailing blanks and line breaks; a change to a
// description or an example has to be repeated here. No model file is needed, hence TEST without
// the fixture.
TEST(PlaneMorphologyTexts, ShortDescriptionsAndExamples) {
  // Built without a parent: the definitions of the sub-blocks and their texts are available
  // without a region around them.
  const IRmorph2d morphology(nullptr);
  const struct {
    const char* path;
    const char* shortDescription;
  } descriptions[] = {
      {"",
       "Defines the morphologic specifications for a simulation with bedload and/or suspended "
       "transport. "},
      {"PARAMETER",
       "The PARAMETER block for hydraulics is used to specify general settings dealing with "
       "sediment properties."},
      {"INITIAL",
       "This block defines the inital conditions for the morphology. The definition of this "
       "block is mandatory."},
      {"BEDMATERIAL",
       "This block defines the characteristics of the bed material. It contains only inner "
       "blocks. "},
      {"BEDLOAD",
       "Defines all needed data for bed load transport. If this block does not exist, no bed "
       "load transport will be simulated."},
      {"BEDLOAD/BOUNDARY", "Defines boundary conditions for the bed load transport."},
      {"BEDLOAD/INNER_BOUNDARY",
       "This block is used to define bedload inner boundaries within a 2D grid."},
      {"BEDLOAD/PARAMETER",
       "The PARAMETER block for morphology in 2D contains general settings dealing with bedload "
       "transport."},
      {"BEDLOAD/DIRECTION",
       "The DIRECTION block for bedload in 2D contains general settings dealing with the "
       "adaptation of the bedload transport direction."},
      {"BEDLOAD/FORMULA",
       "The FORMULA block for morphology in 2D defines general settings related to the bedload "
       "transport formula. "},
      {"SUSPENDED_LOAD",
       "Defines all needed data for suspended transport. If this block does not exist, then no "
       "suspended transport will be simulated. "},
      {"SUSPENDED_LOAD/PARAMETER",
       "The PARAMETER block for suspended load in 2D contains general settings dealing with "
       "suspended transport."},
      {"SUSPENDED_LOAD/INITIAL",
       "This block is used to define initial conditions for the suspended load transport. Every "
       "element can be assigned an initial concentration. "},
      {"SUSPENDED_LOAD/BOUNDARY", "This block defines boundary conditions for suspended load. "},
      {"SUSPENDED_LOAD/SOURCE",
       "The SOURCE block for suspended load contains external sources for local suspended load "
       "inflow. For each such external source, a new inner EXTERNAL_SOURCE block has to be "
       "defined. "},
      {"SOURCE/EXTERNAL_SOURCE",
       "The EXTERNAL_SOURCE block is used for additional sources or sinks for bedload. "},
  };
  for (const auto& d : descriptions)
    EXPECT_EQ(definition(morphology, d.path).getShortDescription(), d.shortDescription) << d.path;

  // MORPHOLOGY's example lists its sub-blocks in this order, each with "[...]" as its body. The
  // closing brace of the whole is appended in the table below.
  std::string morphologyExample = "MORPHOLOGY\n{\n";
  for (const char* keyword :
       {"BEDMATERIAL", "INITIAL", "BEDLOAD", "SUSPENDED_LOAD", "GRAVITATIONAL_TRANSPORT", "SOURCE",
        "PARAMETER", "APPARENT_COHESION"})
    morphologyExample += std::string("   ") + keyword + "\n   {\n      [...]\n   }\n";
  // The example is a std::string here, and not a plain pointer as in the table above, because the
  // first one is put together at run time.
  const struct {
    const char* path;
    std::string example;
  } examples[] = {
      {"", morphologyExample + "}\n"},
      {"PARAMETER",
       "MORPHOLOGY\n{\n   [...]\n   PARAMETER\n   {\n      porosity = 37\n      density = 2650\n"
       "      control_volume_type = constant\n      control_volume_thickness = 0.05 // [m]\n"
       "      create_new_layers = off\n   }\n   [...]\n}\n"},
      {"SOURCE",
       "MORPHOLOGY\n{\n   [...]\n   SOURCE\n   {\n      EXTERNAL_SOURCE\n      {\n"
       "         [...]\n      }\n      EXTERNAL_SOURCE\n      {\n         [...]\n      }\n"
       "   }\n   [...]\n}\n"},
      {"SUSPENDED_LOAD/INITIAL",
       "SUSPENDED_LOAD\n{\n   [...]\n   INITIAL\n   {\n      type = continue\n"
       "      file = initialC.txt \n      restart_solution_time = 1000234.23\n   }\n   [...]\n}\n"
       "\nSUSPENDED_LOAD\n{\n   [...]\n   INITIAL\n   {\n      type = index_table\n"
       "      index = ( 1 2 )\n      concentration = ( 0 0.001 )\n"
       "      mixture = ( unique unique )\n   } \n   [...]\n}\n"},
  };
  for (const auto& e : examples)
    EXPECT_EQ(definition(morphology, e.path).getExample(), e.example) << e.path;
  // Of this example only the lines on the dredge levels are checked, including the blank and two
  // tabs before dredge_trigger_height. The full text is printed on a failure, since the position
  // of a mismatch is not reported otherwise.
  const std::string dredge = definition(morphology, "SOURCE/EXTERNAL_SOURCE").getExample();
  EXPECT_NE(dredge.find("         dredge_level_absolute = 393.44\n \t\tdredge_trigger_height = "
                        "0.5\n         dredge_rate_max = 0.01\n"),
            std::string::npos)
      << dredge;
}

// Tests the limits from both sides where it can, so a change from "less than" to "at most" shows
// up. Implausible values give a warning, impossible ones an error.
TEST_F(PlaneMorphologyBlocks, ParameterRules) {
  const std::string thicker =
      "The 'max_layer_thickness' is smaller than the thickness of the bed-load control volume "
      "'control_volume_thickness'. This is not permitted. Please correct the input.";
  const std::string sizes =
      "The list 'control_volume_thickness' has not the same size as the list "
      "'control_volume_thickness_index'. Please correct the input.";
  // The value is passed as text because it has to match the way the message prints it, "5001" and
  // not "5001.000000".
  const auto density = [](const std::string& value) {
    return "Your defined density = " + value +
           " [kg/m3] seems to be out of range of common values. Are you really sure the input is "
           "correct?";
  };
  const auto porosity = [](const std::string& value) {
    return "Your defined porosity = " + value +
           " [%] seems to be out of range of common values. Are you really sure the input is "
           "correct?";
  };
  // With new layers on and a limit of 0.05, a control volume of 0.05 is refused and 0.049 passes:
  // it has to be thinner than the limit, not equal to it.
  const std::string newLayers = "create_new_layers = on\nmax_layer_thickness = 0.05\n";
  struct Case {
    std::string tags;
    Texts errors;
    Texts warnings;
  };
  // The thicknesses ( 0.1 0.2 ) without an index list give one error for each value and then the
  // one on the sizes. With create_new_layers off the limit is not applied: 0.01 against 0.1 only
  // brings the note that the tag is unused. Densities of 1000 and 5000 pass and 5001 warns; 2.65
  // is an error that replaces the warning, and 0 already fails the range, without the message on
  // water.
  const Case cases[] = {
      {"control_volume_thickness = ( 0.05 0.1 )\ncontrol_volume_thickness_index = ( 1 )\n",
       {sizes},
       {}},
      {"control_volume_thickness = ( 0.05 0.1 )\ncontrol_volume_thickness_index = ( 1 2 )\n",
       {},
       {}},
      {newLayers + "control_volume_thickness = ( 0.05 )\ncontrol_volume_thickness_index = ( 1 )\n",
       {thicker},
       {}},
      {newLayers + "control_volume_thickness = ( 0.049 )\ncontrol_volume_thickness_index = ( 1 )\n",
       {},
       {}},
      {newLayers + "control_volume_thickness = ( 0.1 0.2 )\n", {thicker, thicker, sizes}, {}},
      {"max_layer_thickness = 0.01\ncontrol_volume_thickness = ( 0.1 )\n"
       "control_volume_thickness_index = ( 1 )\n",
       {},
       {"The value for tag 'max_layer_thickness' will not be used as tag 'create_new_layers' != "
        "'on'"}},
      {"density = 1000\nporosity = 5\n", {}, {}},
      {"density = 5000\nporosity = 85\n", {}, {}},
      {"density = 5001\nporosity = 4\n", {}, {density("5001"), porosity("4")}},
      // In t/m3 (2.65), and in g/m3: below the water's density, above the heaviest minerals.
      {"density = 2.65\nporosity = 90\n",
       {"The 'density' of the sediment is 2.65 kg/m3, below the density of water (1000 kg/m3). Please give it in "
        "kg/m3 (2650 for quartz, not 2.65)."},
       {porosity("90")}},
      {"density = 2650000\n",
       {"The 'density' of the sediment is 2.65e+06 kg/m3, above the heaviest minerals (gold, 19300 kg/m3): no grain "
        "of a river is that dense. Please give it in kg/m3 (2650 for quartz)."},
       {}},
      {"density = 0\n", {"Value '0' is not in range x > 0"}, {}},
      {"porosity = 101\n", {"Value '101' is not in range 0 <= x <= 100"}, {}},
      {"create_new_layers = on\nnew_layer_factor = 0.5\n", {}, {}},
      {"new_layer_factor = 0\n", {"Value '0' is not in range 0 < x <= 0.5"}, {}},
      {"create_new_layers = on\nnew_layer_factor = 0.6\n",
       {"Value '0.6' is not in range 0 < x <= 0.5"},
       {}},
      {"strong_coupling_iter = 0\n", {"Value '0' is not in range x > 0"}, {}},
      {"control_volume_factor = 3\n",
       {},
       {"The value for tag 'control_volume_factor' will not be used as tag "
        "'control_volume_type' != 'd90'"}},
  };
  for (const Case& c : cases) {
    // The tags go into MORPHOLOGY's own PARAMETER block. The model still contains BEDLOAD, whose
    // usual warnings are filtered out below so that the table lists only what the tags cause.
    const Findings found = findingsOf(withInMorphology(parameterOpening, c.tags));
    EXPECT_EQ(found.errors, c.errors) << c.tags;
    EXPECT_EQ(test::withoutBedloadWarnings(found.warnings), c.warnings) << c.tags;
  }
}

// Checks which time a continued bed starts from, besides the findings: the time given, or the
// latest solution of the file if none is given.
TEST_F(PlaneMorphologyBlocks, AFreshOrAContinuedBed) {
  const std::string folder = korv::testing::testFolder();
  test::writeResultTimes(folder + "/two.h5", {0, 3600});
  // Eleven solutions are needed to tell the latest from the last one listed. HDF5 lists the groups
  // as "0", "1", "10", "2" and so on up to "9", so taking the last name would give 900; the
  // expected time is 1000.
  test::writeResultTimes(folder + "/eleven.h5",
                         {0, 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000});
  // A readable results file without a single solution, which has to be told apart from a file that
  // does not exist.
  test::writeResultTimes(folder + "/empty.h5", {});
  const std::string continued = "type = continue\n";
  struct Case {
    std::string tags;
    Texts errors;
    Texts warnings;
    // The restart_solution_time expected in the tree afterwards, also in the rows with errors.
    double time;
  };
  // Without a time, two.h5 gives 3600. A given 0 is kept and not replaced by the latest. 3600.0005
  // is accepted for the solution at 3600 and stays as given, while 3600.001 is too far off; its
  // message shows 3600 because the number is printed with fewer digits. Where a continued bed has
  // no usable file the time stays -1.
  const Case cases[] = {
      {continued + "file = two.h5\n", {}, {}, 3600},
      {continued + "file = eleven.h5\n", {}, {}, 1000},
      {continued + "file = two.h5\nrestart_solution_time = 3600.0005\n", {}, {}, 3600.0005},
      {continued + "file = two.h5\nrestart_solution_time = 0\n", {}, {}, 0},
      {continued + "file = two.h5\nrestart_solution_time = 3600.001\n",
       {"Restart solution time '3600' does not exist within the file. Please choose a valid "
        "restart solution time. Valid times are: 0.000000 3600.000000 "},
       {},
       3600.001},
      {continued + "file = two.h5\nrestart_solution_time = -2\n",
       {"Value '-2' is not in range x >= -1"},
       {},
       0},
      {continued,
       {"No restart file was specified. To 'continue' a simulation a restart file must be "
        "given!"},
       {},
       -1},
      {continued + "file = gone.h5\n",
       {"Restart file '" + Korvella::resolvePath("gone.h5", "") +
        "' does not exist. Please give a valid file name for the restart file. Note: Relative "
        "path can be inserted manually, e.g. ../gridFolder/grid.2dm (not over the 'load file' "
        "botton)."},
       {},
       -1},
      {continued + "file = empty.h5\n",
       {"The restart file '" + Korvella::resolvePath("empty.h5", "") +
        "' holds no stored solution to continue from. Please give the results file of a run "
        "that wrote at least one solution."},
       {},
       -1},
      {"type = initial_mesh\nfile = gone.h5\n",
       {},
       {"The value for tag 'file' will not be used as tag 'type' != 'continue'"},
       0},
      {"", {"Tag 'type' is mandatory but missing."}, {}, 0},
  };
  for (const Case& c : cases) {
    Findings found;
    // Findings and morphology come from the same run, because the time is checked in the tree that
    // gave the messages. The tags replace the whole type line, so the row with empty tags leaves
    // INITIAL without a type.
    IRmorph2d& morphology = parsedMorphology(
        planeWithMorphology(edited(planeMorphology, "type = initial_mesh\n", c.tags)), found);
    EXPECT_EQ(found.errors, c.errors) << c.tags;
    EXPECT_EQ(test::withoutBedloadWarnings(found.warnings), c.warnings) << c.tags;
    EXPECT_EQ(morphology.ic_ptr->restart_solution_time, c.time) << c.tags;
  }
}

// A source needs a place, given by nodes, elements or an index, and a dredge source also needs
// exactly one of its two levels. Besides the findings, the test follows the flag that tells which
// of the levels applies.
TEST_F(PlaneMorphologyBlocks, ExternalSourcesAndTheirDredgeLevels) {
  test::writeFile("sediment.txt", "0 0.1\n3600 0.2\n");
  const std::string nowhere =
      "No 'node_id', 'elem_id, or 'index' were defined to allocate the external sediment source. "
      "Please correct the input.";
  const std::string neither =
      "For a 'dredge' source neither an absolute dredge level (dredge_level_absolute) nor a "
      "relative dredge height (dredge_height_relative) is specified. This is not permitted. "
      "Please correct the input.";
  const std::string both =
      "For a 'dredge' source an absolute dredge level is given as well as an relative dredge "
      "height. This is not permitted. Please correct the input.";
  // Complete except for its place, so a row can add one of the three kinds or leave it out.
  const std::string discharge =
      "type = sediment_discharge\nfile = sediment.txt\nmixture = gravel\n";
  // Complete except for its level, which the rows add as absolute, relative, both or neither.
  const std::string dredge = "type = dredge\nnode_ids = ( 1 2 )\ndredge_trigger_height = 0.5\n";
  struct Case {
    std::string tags;
    Texts errors;
    Texts warnings;
    // The expected dredge_level_is_absolute. In the table it is true only where an absolute level
    // stands in a source without errors; with a missing trigger height or a negative rate it stays
    // false although the level is given.
    bool absolute;
  };
  // A level of -1.0 counts as given, absolute or relative, so whether a level is present cannot be
  // read from its value. Missing place and missing level are reported together, in this order.
  const Case cases[] = {
      {discharge + "node_ids = ( 34 35 )\n", {}, {}, false},
      {discharge, {nowhere}, {}, false},
      {"type = sediment_discharge\nfile = sediment.txt\nnode_ids = ( 1 )\n",
       {"Tag 'mixture' is mandatory but missing."},
       {},
       false},
      {"type = coupling_sediment_discharge\nindex = ( 2 )\n", {}, {}, false},
      {"type = coupling_sediment_discharge\nindex = ( 2 )\nfile = sediment.txt\n",
       {},
       {"The value for tag 'file' will not be used as tag 'type' != 'sediment_discharge'"},
       false},
      {dredge + "dredge_level_absolute = 393.44\n", {}, {}, true},
      {dredge + "dredge_level_absolute = -1.0\n", {}, {}, true},
      {dredge + "dredge_height_relative = 0.5\n", {}, {}, false},
      {dredge + "dredge_height_relative = -1.0\n", {}, {}, false},
      {dredge + "dredge_level_absolute = 393.44\ndredge_height_relative = 0.5\n",
       {both},
       {},
       false},
      {dredge, {neither}, {}, false},
      {"type = dredge\ndredge_trigger_height = 0.5\n", {nowhere, neither}, {}, false},
      {"type = dredge\nnode_ids = ( 1 )\ndredge_level_absolute = 393.44\n",
       {"Tag 'dredge_trigger_height' is mandatory but missing."},
       {},
       false},
      {dredge + "dredge_level_absolute = 1\ndredge_rate_max = -1\n",
       {"Value '-1' is not in range x >= 0"},
       {},
       false},
      {discharge + "elem_ids = ( 2 )\ndredge_rate_max = 0.01\n",
       {},
       {"The value for tag 'dredge_rate_max' will not be used as tag 'type' != 'dredge'"},
       false},
      {discharge + "index = ( 1 )\nname = my source\n",
       {"The string does not meet the restriction: Chars [a-zA-Z0-9_-] are allowed"},
       {},
       false},
  };
  for (const Case& c : cases) {
    const std::string source = "         SOURCE {\n            EXTERNAL_SOURCE {\n" + c.tags +
                               "            }\n         }\n";
    Findings found;
    // The source is placed in front of INITIAL while BEDLOAD remains in the model, so the warning
    // about a source without transport does not appear in the rows.
    IRmorph2d& morphology =
        parsedMorphology(planeWithMorphology(edited(planeMorphology, "         INITIAL {\n",
                                                    source + "         INITIAL {\n")),
                         found);
    EXPECT_EQ(found.errors, c.errors) << c.tags;
    EXPECT_EQ(test::withoutBedloadWarnings(found.warnings), c.warnings) << c.tags;
    EXPECT_EQ(morphology.src_ptr->extsrc_ptrV.at(0)->dredge_level_is_absolute, c.absolute)
        << c.tags;
  }
}

}  // namespace
}  // namespace KORVparse
