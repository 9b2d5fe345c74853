// The SUSPENDED_LOAD block of a plane morphology with its PARAMETER, INITIAL, BOUNDARY and
// SOURCE blocks, and the GRAVITATIONAL_TRANSPORT block, in the plane model: the exchange with
// the bed and its defaults, the fractions against the grain classes, initial concentrations and
// their restart, and the failure angles per material index.
#include "PlaneMorphologySupport.h"

#include <gtest/gtest.h>

namespace KORVparse {
namespace {

using test::edited;
using test::Findings;
using test::planeMorphology;
using test::planeWithMorphology;
using test::withoutBedloadWarnings;
using Texts = std::vector<std::string>;

// The smallest valid PARAMETER block, with the exchange with the bed switched off. Cases add tags
// behind it, so it ends with a line break, as must all tag texts given to the helpers below.
const std::string pollutant = "scheme = upwind\ndiffusion = off\nsediment_exchange = off\n";
// The smallest valid INITIAL block: this type needs neither an index list nor a restart file.
const std::string clearWater = "type = clear_water\n";

// The morphology with a SUSPENDED_LOAD block of these PARAMETER and INITIAL tags and further
// blocks, as its last block.
std::string suspendedIn(const std::string& morphology, const std::string& parameter,
                        const std::string& initial, const std::string& blocks) {
  // The tags are pasted in front of a closing brace, so a text without a final line break would
  // run into it. Their own indentation does not matter, only the line structure does.
  const std::string block = "         SUSPENDED_LOAD {\n            PARAMETER {\n" + parameter +
                            "            }\n            INITIAL {\n" + initial + "            }\n" +
                            blocks + "         }\n";
  // Searches from the end, because the same characters also occur inside the deeper indented
  // braces of inner blocks. The last match is the brace that closes the morphology itself, so the
  // new block lands inside it, behind the existing ones.
  const std::size_t end = morphology.rfind("      }\n");
  return planeWithMorphology(morphology.substr(0, end) + block + morphology.substr(end));
}

// The short form for the many cases that need just one grain class.
std::string suspended(const std::string& parameter, const std::string& initial,
                      const std::string& blocks = "") {
  return suspendedIn(planeMorphology, parameter, initial, blocks);
}

// The minimal morphology with two grain classes and a formula for them.
const std::string twoClasses =
    edited(edited(edited(planeMorphology, "diameters = ( 2 )", "diameters = ( 2 4 )"),
                  "volume_fraction = ( 100 )", "volume_fraction = ( 50 50 )"),
           "bedload_formula = mpm", "bedload_formula = mpm_multi");

// Adds direct access to the suspended load to the morphology fixture, for tests that read values
// and not findings.
class PlaneSuspendedBlocks : public test::PlaneMorphologyModel {
protected:
  // Follows the link without a check, so the text must contain a SUSPENDED_LOAD block.
  IRsuspload2d& suspendedLoad(const std::string& text) { return *morphology(text).susp_load_ptr; }
};

TEST_F(PlaneSuspendedBlocks, TheBlockAndItsLinks) {
  // An empty block reports both of its mandatory inner blocks in one go, not just the first that
  // is missing.
  const Findings bare =
      findingsOf(planeWithMorphology(edited(planeMorphology, "         BEDLOAD {\n",
                                            "         SUSPENDED_LOAD {\n         }\n"
                                            "         BEDLOAD {\n")));
  EXPECT_EQ(bare.errors, (Texts{"Block 'PARAMETER' is mandatory but missing.",
                                "Block 'INITIAL' is mandatory but missing."}));
  const Findings plain = findingsOf(suspended(pollutant, clearWater));
  EXPECT_EQ(plain.errors, Texts{});
  // The base morphology has bedload warnings of its own. They are filtered out throughout these
  // tests, so that what remains concerns the suspended load.
  EXPECT_EQ(withoutBedloadWarnings(plain.warnings), Texts{});

  // An open stem without the string's name: each use below adds the name and the closing brace.
  const std::string boundary = "BOUNDARY {\ntype = wall\nstring_name = ";
  // Two of the three boundaries share the string "outlet", which is accepted without an error. The
  // reference points into the tree in root_, which is validated next and then changed block by
  // block.
  IRsuspload2d& load = *parsed(suspended(pollutant, clearWater,
                                         boundary + "inflow\n}\n" + boundary + "outlet\n}\n" +
                                             boundary + "outlet\n}\nSOURCE {\n}\n"))
                            .morph_ptr->susp_load_ptr;
  EXPECT_EQ(test::validated(root_).errors, Texts{});
  ASSERT_EQ(load.bndr_ptrV.size(), 3u);
  EXPECT_EQ(load.bndr_ptrV[0]->string_name, "inflow");
  IRsuspbndr2d* first = load.bndr_ptrV[0];
  IRsuspbndr2d* third = load.bndr_ptrV[2];
  // Deletes by pointer, not by name: of the two boundaries on "outlet" only the middle one goes,
  // and the other two keep their order.
  load.deleteBlock(load.bndr_ptrV[1]);
  EXPECT_EQ(load.bndr_ptrV, (std::vector<IRsuspbndr2d*>{first, third}));
  // A SOURCE block may be empty; it then has no external sources but is linked all the same.
  EXPECT_TRUE(load.src_ptr->extsrc_ptrV.empty());
  // Deleting the block has to clear its typed link too, otherwise src_ptr would point to a block
  // that is gone.
  load.deleteBlock(load.src_ptr);
  EXPECT_EQ(load.src_ptr, nullptr);
  // A block created later must be reachable both ways, by its typed link and by name in the
  // general list, and both must give the same object. The links to PARAMETER and INITIAL stay as
  // they were.
  load.createBlock("SOURCE", "model.krc", 1);
  EXPECT_EQ(load.src_ptr, load.getBlockNamed("SOURCE", 0));
  EXPECT_NE(load.susp_param_ptr, nullptr);
  EXPECT_NE(load.susp_init_ptr, nullptr);
}

TEST_F(PlaneSuspendedBlocks, ParameterExchangeAndFractions) {
  // With the exchange off, its settings are not filled in: the type stays empty and no tag is
  // added for it. The sink velocity and the pickup factor get their defaults regardless.
  const IRsuspparam2d& off = *suspendedLoad(suspended(pollutant, clearWater)).susp_param_ptr;
  EXPECT_EQ(off.exchange_type, "");
  EXPECT_EQ(off.sink_velocity_type, "vanrijn");
  EXPECT_EQ(off.pickup_factors, std::vector<double>{1.0});
  EXPECT_EQ(off.getNumTagsNamed("exchange_type"), 0u);
  EXPECT_EQ(off.getNumTagsNamed("use_transport_type_factor"), 0u);

  const std::string exchange = "scheme = upwind\ndiffusion = off\nsediment_exchange = on\n";
  // Switching the exchange on brings in the defaults of the whole group, although the input names
  // none of them.
  const IRsuspparam2d& on = *suspendedLoad(suspended(exchange, clearWater)).susp_param_ptr;
  EXPECT_EQ(on.sink_velocity_type, "vanrijn");
  EXPECT_EQ(on.exchange_type, "concentrations");
  EXPECT_EQ(on.transport_type_factor, "vanrijn");
  EXPECT_EQ(on.concentration_type, "vanrijn");
  EXPECT_EQ(on.limit_pickup_to_bedload, "off");
  EXPECT_EQ(on.factor_depth_reference_height, 0.1);
  EXPECT_EQ(on.adaption_length_factor, 1.0);
  EXPECT_EQ(on.pickup_factors, std::vector<double>{1.0});
  EXPECT_EQ(on.use_transport_type_factor, "yes");  // one of its values, not the reset "on"
  EXPECT_EQ(on.theta_critical_from_bedload, "no");

  // The type of exchange decides which further defaults apply: shear stresses bring their own
  // deposition setting and a factor for the reference concentration.
  const IRsuspparam2d& shear =
      *suspendedLoad(suspended(exchange + "exchange_type = shear_stresses\n", clearWater))
           .susp_param_ptr;
  EXPECT_EQ(shear.shear_stress_deposition_conc, "reference");
  EXPECT_EQ(shear.ref_conc_factor, 1.0);
  const IRsuspparam2d& constant =
      *suspendedLoad(
           suspended(edited(pollutant, "diffusion = off", "diffusion = constant"), clearWater))
           .susp_param_ptr;
  // A constant diffusion without a given factor is accepted and reads as -1.
  EXPECT_EQ(constant.diffusion_factor, -1.0);

  const std::string higher =
      "number of suspended fractions is higher than the amount of grain classes defined in the "
      "bed material block!";
  const std::string pickups =
      "The amount of pickup factors is different from the number of suspended fractions. Make "
      "sure to assign a pickup factor for every fraction.";
  const std::string settling =
      "A settling velocity has to be assigned to each grain class (even if it is not transported "
      "in suspension). The number of grain classes and the number of settling velocities do not "
      "correspond.";
  const std::string userVelocities = "sink_velocity_type = user_defined_settling_velocities\n";
  struct Case {
    // A pointer, because the cases only choose between two model texts that outlive them.
    const std::string* morphology;
    std::string tags;
    Texts errors;
  };
  // Two grain classes allow at most two fractions. Three fractions break that limit in both modes,
  // but the pickup factors are counted only with the exchange on: there the default list does not
  // match three fractions either, while with the exchange off two fractions pass with a single
  // factor. Settling velocities are counted against the grain classes, so three for one class fail
  // and one passes. Ranges hold even for tags that the mode does not need, as ref_conc_factor = 0
  // shows with the exchange off.
  const Case cases[] = {
      {&twoClasses, exchange + "number_susp_fractions = 3\n", {higher, pickups}},
      {&twoClasses, pollutant + "number_susp_fractions = 3\n", {higher}},
      {&twoClasses, pollutant + "number_susp_fractions = 2\npickup_factors = ( 0.5 )\n", {}},
      {&twoClasses, exchange + "number_susp_fractions = 2\npickup_factors = ( 0.5 0.7 )\n", {}},
      {&twoClasses,
       exchange + "number_susp_fractions = 0\n",
       {"Value '0' is not in range x >= 1"}},
      {&planeMorphology,
       exchange + userVelocities,
       {"Tag 'settling_velocities' is mandatory but missing."}},
      {&planeMorphology,
       exchange + userVelocities + "settling_velocities = ( 1 2 3 )\n",
       {settling}},
      {&planeMorphology, exchange + userVelocities + "settling_velocities = ( 20 )\n", {}},
      {&planeMorphology,
       pollutant + "ref_conc_factor = 0\n",
       {"Value '0' is not in range x > 0"}},
      {&planeMorphology,
       exchange + "use_transport_type_factor = on\n",
       {"Expression 'on' is not a valid value for tag 'use_transport_type_factor'. Allowed "
        "values are 'yes', 'no'"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(errorsOf(suspendedIn(*c.morphology, c.tags, clearWater, "")), c.errors) << c.tags;
  // Kept out of the table because that compares errors only, and a shape factor given for another
  // sink velocity type is merely a warning.
  const Findings corey = findingsOf(suspended(exchange + "corey_shape_factor = 0.5\n", clearWater));
  EXPECT_EQ(corey.errors, Texts{});
  EXPECT_EQ(withoutBedloadWarnings(corey.warnings),
            Texts{"The value for tag 'corey_shape_factor' will not be used as tag "
                  "'sink_velocity_type' != 'wuwang'"});
}

TEST_F(PlaneSuspendedBlocks, InitialConcentrations) {
  const std::string folder = korv::testing::testFolder();
  test::writeResultTimes(folder + "/two.h5", {0, 3600});
  // Counted from 0, the last of the eleven times has index 10, which sorts before 2 as text. The
  // case on this file expects 1000, the last time by number.
  test::writeResultTimes(folder + "/eleven.h5",
                         {0, 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000});
  // Two indices, so each list that goes with them needs two entries as well.
  const std::string table = "type = index_table\nindex = ( 1 2 )\n";
  const std::string negative =
      "Negative concentrations in the concentration list for index_table is not allowed. "
      "Concentrations are between 0 and 1.";
  const std::string above =
      "Concentrations above 1.0 in the concentration list for index_table is not allowed. "
      "Concentrations are between 0 and 1.";
  struct Case {
    std::string tags;
    Texts errors;
    Texts warnings;
    double time;
  };
  // The limits 0 and 1 themselves are valid concentrations. Each value outside reports for itself:
  // -0.1 and 1.5 give one message of each kind, 1.2 and 1.5 the same one twice. A restart without
  // a time takes the last one in the file. A given time must exist there within a small tolerance:
  // 3600.0005 passes for 3600 and is kept as given, while 1800 is refused and not moved to a
  // neighbour. Where no file can be read, the time is -1.
  const Case cases[] = {
      {table + "concentration = ( 0 0.001 )\nmixture = ( gravel gravel )\n", {}, {}, 0},
      {table + "concentration = ( 0 1 )\nmixture = ( gravel gravel )\n", {}, {}, 0},
      {table + "concentration = ( 0.1 )\nmixture = ( gravel )\n",
       {"The number of values in the index list is not the same as in the concentrations list.",
        "The number of values in the index list is not the same as in the mixtures list."},
       {},
       0},
      {table + "concentration = ( -0.1 1.5 )\nmixture = ( gravel gravel )\n",
       {negative, above},
       {},
       0},
      {table + "concentration = ( 1.2 1.5 )\nmixture = ( gravel gravel )\n", {above, above}, {}, 0},
      {table + "concentration = ( 0 0 )\n", {"Tag 'mixture' is mandatory but missing."}, {}, 0},
      {"type = continue\nfile = two.h5\n", {}, {}, 3600},
      {"type = continue\nfile = eleven.h5\n", {}, {}, 1000},
      {"type = continue\nfile = two.h5\nrestart_solution_time = 3600.0005\n", {}, {}, 3600.0005},
      {"type = continue\nfile = two.h5\nrestart_solution_time = 1800\n",
       {"Restart solution time '1800' does not exist within the file. Please choose a valid "
        "restart solution time. Valid times are: 0.000000 3600.000000 "},
       {},
       1800},
      {"type = continue\n", {"Tag 'file' is mandatory but missing."}, {}, -1},
      {"type = continue\nfile = gone.h5\n",
       {"Restart file '" + Korvella::resolvePath("gone.h5", "") +
        "' does not exist. Please give a valid file name for the restart file. Note: Relative "
        "path can be inserted manually, e.g. ../gridFolder/grid.2dm (not over the 'load file' "
        "botton)."},
       {},
       -1},
      {clearWater + "index = ( 1 )\n",
       {},
       {"The value for tag 'index' will not be used as tag 'type' != 'index_table'"},
       -1},
  };
  for (const Case& c : cases) {
    // One parse gives both the findings, through the second argument, and the block whose restart
    // time is read below.
    Findings found;
    const IRsuspinit2d& initial =
        *parsedMorphology(suspended(pollutant, c.tags), found).susp_load_ptr->susp_init_ptr;
    EXPECT_EQ(found.errors, c.errors) << c.tags;
    EXPECT_EQ(withoutBedloadWarnings(found.warnings), c.warnings) << c.tags;
    // The restart time has a meaning only for type = continue; for the other types the time in the
    // table is not compared.
    if (c.tags.find("continue") != std::string::npos) {
      EXPECT_EQ(initial.restart_solution_time, c.time) << c.tags;
    }
  }
}

TEST_F(PlaneSuspendedBlocks, BoundariesAndSources) {
  // Two rows, which the check on the size of file_serie further down relies on.
  test::writeFile("silt.txt", "0 0.001\n3600 0.002\n");
  const auto withBoundary = [](const std::string& tags) {
    return suspended(pollutant, clearWater, "BOUNDARY {\n" + tags + "}\n");
  };
  // Opens and closes both levels around the tags. A text may therefore close the inner block
  // itself and open another, as long as it leaves the last one open.
  const auto withSource = [](const std::string& tags) {
    return suspended(pollutant, clearWater, "SOURCE {\nEXTERNAL_SOURCE {\n" + tags + "}\n}\n");
  };
  const std::string source = "type = suspended_discharge\nfile = silt.txt\nmixture = gravel\n";
  struct Case {
    const char* what;
    std::string text;
    Texts errors;
    Texts warnings;
  };
  // Boundaries and sources use different words for a discharge: suspension_discharge for the
  // former, suspended_discharge for the latter, and a source refuses the boundary's word. A
  // mixture is mandatory at an inflow but only draws a warning at an outflow, where it is not
  // used. A dot in a string name is refused by the allowed characters, before any question of
  // whether such a string exists.
  const Case cases[] = {
      {"a wall", withBoundary("type = wall\nstring_name = outlet\n"), {}, {}},
      {"an inflow without mixture",
       withBoundary("type = suspension_discharge\nstring_name = inflow\nfile = silt.txt\n"),
       {"Tag 'mixture' is mandatory but missing."},
       {}},
      {"an outflow with a mixture",
       withBoundary("type = out_down\nstring_name = outlet\nmixture = gravel\n"),
       {},
       {"The value for tag 'mixture' will not be used as tag 'type' != 'suspension_discharge'"}},
      {"a string name with a dot",
       withBoundary("type = wall\nstring_name = outlet.2dm\n"),
       {"The string does not meet the restriction: Chars [a-zA-Z0-9_-] are allowed"},
       {}},
      {"an unknown type",
       withBoundary("type = inflow\nstring_name = inflow\n"),
       {"Expression 'inflow' is not a valid value for tag 'type'. Allowed values are "
        "'suspension_discharge', 'out_down', 'wall'"},
       {}},
      {"a source", withSource(source + "element_ids = (  12  14  18  )\n"), {}, {}},
      {"a source without elements",
       withSource(source),
       {"Tag 'element_ids' is mandatory but missing."},
       {}},
      {"a source of another type",
       withSource(edited(source, "suspended_discharge", "suspension_discharge") +
                  "element_ids = ( 1 )\n"),
       {"Expression 'suspension_discharge' is not a valid value for tag 'type'. Allowed values "
        "are 'suspended_discharge'"},
       {}},
  };
  for (const Case& c : cases) {
    const Findings found = findingsOf(c.text);
    EXPECT_EQ(found.errors, c.errors) << c.what;
    EXPECT_EQ(withoutBedloadWarnings(found.warnings), c.warnings) << c.what;
  }
  const IRsuspbndr2d& wall =
      *suspendedLoad(withBoundary("type = wall\nstring_name = outlet\n")).bndr_ptrV.at(0);
  // A wall needs no file and no mixture. Both fields then hold placeholder names and not empty
  // strings, so code that tests for emptiness would take them as given.
  EXPECT_EQ(wall.file, "NoBoundaryFile.txt");
  EXPECT_EQ(wall.mixture, "NoMixtureDefined");
  EXPECT_EQ(wall.name, "unspecified_name");
  // Writes three sources through a helper made for one: the text closes the first two blocks
  // itself, and the helper supplies the first opening and the last closing brace.
  const std::string three = source + "element_ids = (  12  14  18  )\n}\nEXTERNAL_SOURCE {\n" +
                            source + "element_ids = ( 1 )\nname = second\n}\nEXTERNAL_SOURCE {\n" +
                            source + "element_ids = ( 2 )\n";
  IRsuspsrc2d& sources = *suspendedLoad(withSource(three)).src_ptr;
  ASSERT_EQ(sources.extsrc_ptrV.size(), 3u);
  // The repeated blanks in the list separate the numbers without adding entries.
  EXPECT_EQ(sources.extsrc_ptrV[0]->element_ids, (std::vector<int>{12, 14, 18}));
  EXPECT_EQ(sources.extsrc_ptrV[0]->name, "unspecified_name");
  EXPECT_EQ(sources.extsrc_ptrV[0]->file_serie.size(), 2u);
  // The remaining pointers are saved before the deletion, because the list shifts: the second
  // source is then at index 0.
  IRsuspextsrc2d* second = sources.extsrc_ptrV[1];
  IRsuspextsrc2d* third = sources.extsrc_ptrV[2];
  sources.deleteBlock(sources.extsrc_ptrV[0]);
  EXPECT_EQ(sources.extsrc_ptrV, (std::vector<IRsuspextsrc2d*>{second, third}));
}

TEST_F(PlaneSuspendedBlocks, GravitationalTransportPerIndex) {
  // Puts the block in front of BEDLOAD, inside the morphology.
  const auto withGravity = [](const std::string& tags) {
    return planeWithMorphology(
        edited(planeMorphology, "         BEDLOAD {\n",
               "         GRAVITATIONAL_TRANSPORT {\n" + tags + "         }\n         BEDLOAD {\n"));
  };
  // A complete block for two indices, with one angle per index in each of the three lists. The
  // cases spoil one part of it at a time.
  const std::string angles =
      "index = ( 1 2 )\nangle_failure_dry = ( 60 60 )\nangle_failure_wetted = ( 30 30 )\n"
      "angle_failure_deposited = ( 10 10 )\n";
  const auto counts = [](const std::string& tag) {
    return "Number of entries in 'index' and '" + tag +
           "' do not match in GRAVITATIONAL_TRANSPORT block for MORPHOLOGY.";
  };
  const IRGravitationalTransport& gravity = *morphology(withGravity(angles)).gravity_ptr;
  // None of these tags is given, so the values are the defaults.
  EXPECT_EQ(gravity.gravity_transport_on_cells, "all");
  EXPECT_EQ(gravity.max_delta_z, 0.001);
  EXPECT_EQ(gravity.cycle_step, 5);
  EXPECT_EQ(gravity.min_changed_volume, 0.01);
  EXPECT_EQ(gravity.max_iterations, 10);
  EXPECT_EQ(gravity.angle_wetted_criterion, "fully_wetted");
  EXPECT_EQ(gravity.only_subsurface_angle, "no");
  EXPECT_EQ(gravity.check_hydrostatic_stabilization, "no");
  EXPECT_EQ(gravity.stabilization_height, 0.0);
  // Zero is a valid cycle step and must be kept, not taken for a missing value and replaced by the
  // default of 5.
  EXPECT_EQ(morphology(withGravity(angles + "cycle_step = 0\n")).gravity_ptr->cycle_step, 0);
  // A value may contain a blank and is read whole. This tag spells "fully wetted" with a blank,
  // angle_wetted_criterion with an underscore, and each refuses the other's spelling.
  EXPECT_EQ(morphology(withGravity(angles + "gravity_transport_on_cells = fully wetted\n"))
                .gravity_ptr->gravity_transport_on_cells,
            "fully wetted");
  struct Case {
    std::string tags;
    Texts errors;
  };
  // Each angle list is compared with the index list, not with the other lists: one index against
  // three lists of two gives three errors, one short list gives one. They come in the order
  // deposited, dry, wetted, whatever the order in the input. A list that is missing altogether
  // reports only that, without a count error. Of the limits, max_delta_z must be above 0, while
  // the volume, the iterations and the stabilization height may be 0.
  const Case cases[] = {
      {edited(angles, "angle_failure_deposited = ( 10 10 )", "angle_failure_deposited = ( 10 )"),
       {counts("angle_failure_deposited")}},
      {"index = ( 1 )\nangle_failure_dry = ( 60 60 )\nangle_failure_wetted = ( 30 30 )\n"
       "angle_failure_deposited = ( 10 10 )\n",
       {counts("angle_failure_deposited"), counts("angle_failure_dry"),
        counts("angle_failure_wetted")}},
      {edited(angles, "angle_failure_wetted = ( 30 30 )", "angle_failure_wetted = ( 30 )"),
       {counts("angle_failure_wetted")}},
      {edited(angles, "angle_failure_wetted = ( 30 30 )\n", ""),
       {"Tag 'angle_failure_wetted' is mandatory but missing."}},
      {angles + "max_delta_z = 0\n", {"Value '0' is not in range x > 0"}},
      {angles + "min_changed_volume = 0\nmax_iterations = 0\nstabilization_height = 0\n", {}},
      {angles + "cycle_step = -1\n", {"Value '-1' is not in range x >= 0"}},
      {angles + "gravity_transport_on_cells = fully_wetted\n",
       {"Expression 'fully_wetted' is not a valid value for tag 'gravity_transport_on_cells'. "
        "Allowed values are 'all', 'fully wetted', 'partially wetted'"}},
      {angles + "angle_wetted_criterion = fully wetted\n",
       {"Expression 'fully wetted' is not a valid value for tag 'angle_wetted_criterion'. "
        "Allowed values are 'fully_wetted', 'partially_wetted'"}},
  };
  for (const Case& c : cases) EXPECT_EQ(errorsOf(withGravity(c.tags)), c.errors) << c.tags;
  // A second block of this kind is refused while parsing, by an exception and not as a finding, so
  // the case stands outside the table with its own root. The text closes the first block and opens
  // the second, which withGravity then closes.
  KorvellaInputRoot root;
  EXPECT_THROW(
      test::parseThrowing(root, withGravity(angles + "}\nGRAVITATIONAL_TRANSPORT {\n" + angles)),
      InputParseError);
}

}  // namespace
}  // namespace KORVparse
