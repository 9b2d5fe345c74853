// The blocks of a river-chain region one by one, each in the one-region model: their own
// rules, defaults, start values, lookups and bookkeeping.
#include "ChainModelSupport.h"

#include "FailureReport.h"
#include "KORVcore/MessageReporter.h"

#include <gtest/gtest.h>

namespace KORVparse {
namespace {

using test::edited;
using test::Findings;
using test::model;
using test::weir;
using Errors = std::vector<std::string>;

// The inherited parsed() fills the member root_, while errorsOf() and findingsOf() take a whole
// input text and give back what it reports. A test therefore cuts or swaps one piece of the text
// model and compares the messages, usually as exact text and in their order.
class ChainBlocks : public test::ChainModel {
protected:
  // The model with a block inserted before the INITIAL block of HYDRAULICS.
  static std::string withHydraulicsBlock(const std::string& block) {
    // The inserted text is glued directly in front of the anchor, which is then put back. The
    // block must bring its own indentation and end in a newline, or INITIAL would slide onto its
    // last line.
    return edited(model, "         INITIAL {", block + "         INITIAL {");
  }

  // Wraps one or more EXTERNAL_SOURCE blocks, as built by source(), into a single SOURCE block;
  // several sources are simply concatenated before the call.
  static std::string withSources(const std::string& sources) {
    return withHydraulicsBlock("         SOURCE {\n" + sources + "         }\n");
  }
};

// The tags have to be complete lines, the last one with its newline, because the closing brace is
// appended directly behind them.
std::string source(const std::string& tags) {
  return "            EXTERNAL_SOURCE {\n" + tags + "            }\n";
}

// Indented as a direct child of HYDRAULICS, so that the result can be handed to
// withHydraulicsBlock() unchanged.
std::string innerBoundary(const std::string& tags) {
  return "         INNER_BOUNDARY {\n" + tags + "         }\n";
}

// The search for a missing end comes second: it reports only if the block has no other error, so a
// user is not told about an end while something more basic is wrong.
TEST_F(ChainBlocks, HydraulicsNeedsBothEndsOnlyWithoutOtherErrors) {
  // Both boundary blocks are cut out whole, with the same tag texts hydrograph and weir that the
  // model holds. With no boundary left, the general message about the mandatory block stands alone
  // and neither end is named.
  const std::string noBoundaries = edited(
      edited(model, std::string("         BOUNDARY {\n") + test::hydrograph + "         }\n", ""),
      std::string("         BOUNDARY {\n") + weir + "         }\n", "");
  EXPECT_EQ(errorsOf(noBoundaries), Errors{"Block 'BOUNDARY' is mandatory but missing."});
  // The block count stays at two, so the mandatory rule is content, yet both boundaries now stand
  // upstream and the downstream end is empty.
  const std::string upstreamOnly = edited(model, "string = downstream", "string = upstream");
  EXPECT_EQ(errorsOf(upstreamOnly), Errors{"The 'downstream' boundary condition is missing"});
  // The downstream end is still missing here, but the depth of 0 breaks the range x > 0 and that
  // error silences the message about the end.
  EXPECT_EQ(
      errorsOf(edited(upstreamOnly, "minimum_water_depth = 0.001", "minimum_water_depth = 0")),
      Errors{"Value '0' is not in range x > 0"});
  // The mirror case: both boundaries stand downstream and the upstream end is the one reported.
  EXPECT_EQ(errorsOf(edited(model, "string = upstream", "string = downstream")),
            Errors{"The 'upstream' boundary condition is missing"});
}

// The typed lists and pointers of HYDRAULICS have to follow the deletion of a block, otherwise
// later lookups would reach blocks that are gone.
TEST_F(ChainBlocks, HydraulicsFindsAndForgetsItsBlocksByName) {
  // This boundary repeats the name of the model's first one. It is inserted behind the two
  // existing boundaries and so becomes entry 2 of bndr_ptrV.
  const std::string third =
      "         BOUNDARY {\n            name = inflow\n            type = wall\n"
      "            string = upstream\n         }\n";
  IRhydr1d& hydraulics =
      *parsed(
           withHydraulicsBlock(third + innerBoundary("            type = weir\n"
                                                     "            cross_section_name_1 = CS2\n"
                                                     "            cross_section_name_2 = CS3\n"
                                                     "            ehead_reference_location = CS1\n"
                                                     "            width = 5\n")))
           .hydr_ptr;
  // The lookup has three outcomes: a unique name gives the block, an unknown name gives a null
  // pointer that callers must expect, and a repeated name is a failure.
  EXPECT_EQ(hydraulics.getBoundaryByName("outlet"), hydraulics.bndr_ptrV[1]);
  EXPECT_EQ(hydraulics.getBoundaryByName("nothing"), nullptr);
  // A name carried by two boundaries is reported instead of quietly answering with the first
  // match.
  EXPECT_EQ(korv::testing::failureReport([&] { hydraulics.getBoundaryByName("inflow"); }),
            " -> The boundary named inflow is not unique!\n");
  // The lookups keep to their own kind of block: 'inflow' names boundaries, so it is not found
  // among the sources.
  EXPECT_EQ(hydraulics.getSourceByName("inflow"), nullptr);
  // An inner boundary is found by its cross_section_name_1. CS2 stands there and is found; CS3 is
  // the second name of the same block and gives null.
  EXPECT_EQ(hydraulics.getInnerBoundaryByName("CS2"), hydraulics.innerbndr_ptrV.at(0));
  EXPECT_EQ(hydraulics.getInnerBoundaryByName("CS3"), nullptr);

  // The pointers are taken before the deletion because the indices behind the deleted entry move:
  // the block at index 2 is at index 1 afterwards.
  IRbndr1d* first = hydraulics.bndr_ptrV[0];
  IRbndr1d* last = hydraulics.bndr_ptrV[2];
  // Deleting the middle entry must close the gap and keep the order of the others.
  hydraulics.deleteBlock(hydraulics.bndr_ptrV[1]);
  EXPECT_EQ(hydraulics.bndr_ptrV, (std::vector<IRbndr1d*>{first, last}));
  hydraulics.deleteBlock(hydraulics.innerbndr_ptrV[0]);
  EXPECT_TRUE(hydraulics.innerbndr_ptrV.empty());
  // For a block held by a single pointer, deletion has to reset that pointer to null as well as
  // take the block out of the general count.
  hydraulics.deleteBlock(hydraulics.param_ptr);
  EXPECT_EQ(hydraulics.param_ptr, nullptr);
  EXPECT_EQ(hydraulics.getNumBlocksNamed("PARAMETER"), 0u);
}

// A block definition creates its real block under a parent of one particular class. Both calls
// pass an existing block of another class, and the failing condition is the null check, so a wrong
// class ends as a null parent and is stopped there.
TEST_F(ChainBlocks, BlocksUnderAParentOfAnotherClassAreDefects) {
  IRcalc1d& chain = parsed(model);
  // Definitions are addressed by position: 1 is HYDRAULICS within the chain and, further down, 2
  // is BOUNDARY within HYDRAULICS. A change to the order in which the definitions are registered
  // has to be followed here.
  InputBlock* hydraulicsDefinition = chain.getLogicalMaster()->getLogicalBlock(1);
  EXPECT_TRUE(korv::testing::failsWith(
      [&] { hydraulicsDefinition->createActual(chain.timestep_ptr); }, "parent_ != nullptr"));
  // The chain is the grandparent of a boundary; being an ancestor is not enough, the direct parent
  // class is required.
  InputBlock* boundaryDefinition = hydraulicsDefinition->getLogicalBlock(2);
  EXPECT_TRUE(korv::testing::failsWith([&] { boundaryDefinition->createActual(&chain); },
                                       "parent_ != nullptr"));
}

TEST_F(ChainBlocks, ParameterDefaultsAndItsGeometryRule) {
  // The minimum water depth checked below is no default: the model writes 0.001 itself, and the
  // tag is mandatory, as the case without it shows.
  const IRparam1d& parameter = *parsed(model).hydr_ptr->param_ptr;
  EXPECT_TRUE(parameter.stretch_boundary_elem_);
  EXPECT_EQ(parameter.riemann_solver_, "roe");
  EXPECT_EQ(parameter.simulation_scheme_, "explicit");
  EXPECT_EQ(parameter.minimum_water_depth_, 0.001);

  // The text must equal the model's passage down to the blanks, as it is the piece to be cut out.
  const std::string sectionComputation =
      "            SECTION_COMPUTATION {\n               type = table\n"
      "               min_interval = 0.05\n               max_interval = 0.2\n            }\n";
  // Two messages are expected: the general one for a missing mandatory block and then the
  // parameter block's own rule, which depends on the type of the geometry input.
  EXPECT_EQ(errorsOf(edited(model, sectionComputation, "")),
            (Errors{"Block 'SECTION_COMPUTATION' is mandatory but missing.",
                    "SECTION_COMPUTATION block has not been defined. When using 'hecras' or "
                    "'korvelma' as geometry input type, the SECTION_COMPUTATION is mandatory"}));
  EXPECT_EQ(errorsOf(edited(model, "minimum_water_depth = 0.001", "")),
            Errors{"Tag 'minimum_water_depth' is mandatory but missing."});
  // Allowed values are compared with regard to case: 'ROE' is refused although 'roe' is in the
  // list.
  EXPECT_EQ(errorsOf(edited(model, "minimum_water_depth = 0.001",
                            "minimum_water_depth = 0.001\n            riemann_solver = ROE")),
            Errors{"Expression 'ROE' is not a valid value for tag 'riemann_solver'. Allowed "
                   "values are 'roe', 'upwind', 'hll'"});
  const std::string geometry =
      "      GEOMETRY {\n         file = river.krg\n"
      "         cross_section_order = ( CS1 CS2 CS3 CS4 )\n      }\n";
  // Here too the general message is followed by a specific one from the block that needs the
  // geometry.
  const Errors withoutGeometry = errorsOf(edited(model, geometry, ""));
  EXPECT_EQ(withoutGeometry,
            (Errors{"Block 'GEOMETRY' is mandatory but missing.",
                    "No GEOMETRY-Block was found. Please complete the input file."}));
}

// Which tags SECTION_COMPUTATION demands depends on its type: table needs the interval limits,
// iteration needs a precision.
TEST_F(ChainBlocks, SectionComputationIntervals) {
  EXPECT_EQ(parsed(model).hydr_ptr->param_ptr->sect_comp_ptr->internal_levees_, "off");
  // This reads the same tree that the line above has just parsed into root_, so no second parse is
  // needed.
  EXPECT_EQ(region(root_).hydr_ptr->param_ptr->sect_comp_ptr->iterations_, 100);
  const std::string table =
      "type = table\n               min_interval = 0.05\n"
      "               max_interval = 0.2";
  // The tags replace the type and both limits in one piece, so a row states everything the block
  // contains. Errors are compared as text, warnings just by their number.
  struct Case {
    const char* tags;
    Errors errors;
    std::size_t warnings;
  };
  // The last row shows that the order of the limits is checked whatever the type is: under
  // iteration, 0.5 > 1 fails and is an error, and two warnings come with it.
  const Case cases[] = {
      {"type = table\n               min_interval = 0.05",
       {"Tag 'max_interval' is mandatory but missing."},
       0},
      {"type = iteration", {"Tag 'precision' is mandatory but missing."}, 0},
      {"type = iteration\n               precision = 0", {"Value '0' is not in range x > 0"}, 0},
      {"type = iteration\n               precision = 0.001\n               min_interval = 1\n"
       "               max_interval = 0.5",
       {"The condition 'max_interval' ( = 0.5) > 'min_interval' ( = 1) fails!"},
       2},
  };
  for (const Case& c : cases) {
    const Findings found = findingsOf(edited(model, table, c.tags));
    EXPECT_EQ(found.errors, c.errors) << c.tags;
    EXPECT_EQ(found.warnings.size(), c.warnings) << c.tags;
  }
}

// The two factors of the grain size friction have start values in their fields at once, but they
// turn up as tags only when grain_size_friction is switched on.
TEST_F(ChainBlocks, FrictionDefaultsAndGrainSizeFriction) {
  const IRfriction1d& friction = *parsed(model).hydr_ptr->friction_ptr;
  EXPECT_EQ(friction.frictionType_, "strickler");
  EXPECT_EQ(friction.defaultFriction_, 30.0);
  EXPECT_FALSE(friction.grainSizeFriction_);
  EXPECT_EQ(friction.stricklerFactor_, 21.1);
  EXPECT_EQ(friction.roughnessFactor_, 3.0);
  // The field already holds 21.1 while no tag exists, so the presence of a value in the field does
  // not tell whether the tag is there.
  EXPECT_EQ(friction.getNumTagsNamed("strickler_factor"), 0u);

  // The replacement keeps default_friction and adds the switch. The second edit puts a MORPHOLOGY
  // block with an empty BEDMATERIAL in front of TIMESTEP, at the level of the chain, so that the
  // region has a bed.
  const std::string grainSize = "default_friction = 30\n            grain_size_friction = yes";
  KorvellaInputRoot root;
  test::parseWithDefaults(
      root, edited(edited(model, "default_friction = 30", grainSize), "      TIMESTEP {",
                   "      MORPHOLOGY {\n         BEDMATERIAL {\n         }\n      }\n"
                   "      TIMESTEP {"));
  root.validate();
  const IRfriction1d& withBed = *root.dom_ptr->cr1d_ptrV[0]->hydr_ptr->friction_ptr;
  // Findings are collected from the friction block alone. Whatever the bare BEDMATERIAL block may
  // report elsewhere in the tree does not count in this test.
  Findings frictionFindings;
  test::collectFindings(withBed, frictionFindings);
  EXPECT_TRUE(frictionFindings.errors.empty());
  // With the switch on, the defaults have become tags. Their raw text is compared, so '3.0' must
  // not turn into '3'.
  EXPECT_EQ(withBed.getTagNamed("strickler_factor", 0)->getRawValue(), "21.1");
  EXPECT_EQ(withBed.getTagNamed("roughness_factor", 0)->getRawValue(), "3.0");

  // The edit replaces default_friction by the switch: grain size friction does not lift the duty
  // to give a default friction.
  EXPECT_EQ(errorsOf(edited(model, "default_friction = 30", "grain_size_friction = yes")),
            Errors{"Tag 'default_friction' is mandatory but missing."});
  EXPECT_EQ(errorsOf(edited(model, "default_friction = 30",
                            "default_friction = 30\n            type = Manning")),
            Errors{"Expression 'Manning' is not a valid value for tag 'type'. Allowed values "
                   "are 'strickler', 'manning'"});
  // A factor given while the switch is off is ignored with a warning. It is no error, and the
  // input remains usable.
  const Findings unused = findingsOf(
      edited(model, "default_friction = 30", "default_friction = 30\n strickler_factor = 25"));
  EXPECT_TRUE(unused.errors.empty());
  EXPECT_EQ(unused.warnings, Errors{"The value for tag 'strickler_factor' will not be used as "
                                    "tag 'grain_size_friction' != 'yes'"});
}

TEST_F(ChainBlocks, InitialConditionKinds) {
  // A dry start needs neither a file nor a discharge or level. Their fields then hold
  // placeholders, and -100.0 must not be read as a real value of the input.
  const IRic1d& dry = *parsed(model).hydr_ptr->ic_ptr;
  EXPECT_EQ(dry.initialType_, "dry");
  EXPECT_EQ(dry.initialFile_, "unspecified_initial_condition_file");
  EXPECT_EQ(dry.qOut_, -100.0);
  EXPECT_EQ(dry.wseOut_, -100.0);
  struct Case {
    const char* tags;
    Errors errors;
    std::size_t warnings;
  };
  // Continue demands a file, and backwater demands both q_out and WSE_out: with q_out alone the
  // other one is named. A level of -1 is accepted with a warning, as is a file that a dry start
  // does not use. Without a type, that omission is the sole finding, because the other demands
  // hang on it.
  const Case cases[] = {
      {"type = continue", {"Tag 'file' is mandatory but missing."}, 0},
      {"type = backwater\n            q_out = -2.5",
       {"Tag 'WSE_out' is mandatory but missing."},
       0},
      {"type = backwater\n            q_out = -2.5\n            WSE_out = -1", {}, 1},  // below the bed
      {"type = dry\n            file = restart.txt", {}, 1},
      {"", {"Tag 'type' is mandatory but missing."}, 0},
  };
  for (const Case& c : cases) {
    const Findings found = findingsOf(edited(model, "type = dry", c.tags));
    EXPECT_EQ(found.errors, c.errors) << c.tags;
    EXPECT_EQ(found.warnings.size(), c.warnings) << c.tags;
  }
}

TEST_F(ChainBlocks, TimeStepRangesAndDefaults) {
  const IRtimestep1d& time = *parsed(model).timestep_ptr;
  EXPECT_EQ(time.totalRunTime_, 3600.0);
  EXPECT_EQ(time.initialTimeStep_, 0.1);
  EXPECT_EQ(time.maximumTimeStep_, 100.0);
  EXPECT_EQ(time.cfl_, 0.9);
  EXPECT_EQ(time.startTime_, -1.0);
  // CFL must lie in 0 < x <= 2, so the upper limit 2.0 passes and 0.0 fails; the message quotes
  // the value as written, '0.0' and not '0'. A run time of 0 is refused, while a negative
  // start_time such as -5 is accepted.
  const std::pair<const char*, Errors> cases[] = {
      {"total_run_time = 3600", {"Tag 'CFL' is mandatory but missing."}},
      {"CFL = 2.0\n         total_run_time = 3600", {}},
      {"CFL = 0.0\n         total_run_time = 3600",
       {"Value '0.0' is not in range 0 < x <= 2"}},
      {"CFL = 1\n         total_run_time = 0", {"Value '0' is not in range x > 0"}},
      {"CFL = 1\n         total_run_time = 10\n         start_time = -5", {}},
  };
  // The tags replace the CFL and total_run_time lines together, which is how the first row comes
  // to lack a CFL.
  for (const auto& [tags, errors] : cases)
    EXPECT_EQ(errorsOf(edited(model, "CFL = 0.9\n         total_run_time = 3600", tags)), errors)
        << tags;
}

TEST_F(ChainBlocks, GeometryFileAndOrder) {
  // The order holds one name twice and one in lower case, to pin down both rules of the lookup.
  const IRgeom1d& geometry =
      *parsed(edited(model, "( CS1 CS2 CS3 CS4 )", "( CS1 CS2 CS1 cs3 )")).geom_ptr;
  // Positions count from 0 here, unlike the csIndex_ of the sources. CS1 stands at 0 and 2, and
  // the first position is returned.
  EXPECT_EQ(geometry.getCrossSectionIndex("CS1"), 0);
  EXPECT_EQ(geometry.getCrossSectionIndex("CS2"), 1);
  // The list contains 'cs3' but not 'CS3'. The comparison respects case, and -1 means not found.
  EXPECT_EQ(geometry.getCrossSectionIndex("CS3"), -1);

  // A relative file name is resolved against the working directory, so the expected messages have
  // to be built with it at run time.
  const std::string folder = Korvella::getSettings().workingDirectory;
  EXPECT_EQ(errorsOf(edited(model, "file = river.krg", "file = missing.krg")),
            Errors{"topography file '" + folder +
                   "/missing.krg' does not exist. Please give a valid file name for the "
                   "topography file. Note: Relative path can be inserted manually, e.g. "
                   "../gridFolder/grid.2dm (not over the 'load file' botton)."});
  // Without the tag the file name is empty and the path that gets checked is the folder with a
  // slash behind it. A directory does not pass as a topography file, so a second error follows the
  // one about the tag.
  EXPECT_EQ(errorsOf(edited(model, "         file = river.krg\n", "")),
            (Errors{"Tag 'file' is mandatory but missing.",
                    "topography file '" + folder +
                        "/' does not exist. Please give a valid file name for the topography "
                        "file. Note: Relative path can be inserted manually, e.g. "
                        "../gridFolder/grid.2dm (not over the 'load file' botton)."}));
  // An absolute path is taken as it stands. If the folder were put in front of it as well, the
  // file would not be found.
  EXPECT_EQ(errorsOf(edited(model, "file = river.krg", "file = " + folder + "/river.krg")),
            Errors{});
}

TEST_F(ChainBlocks, OutputIntervalsAndSpecialOutputs) {
  // The text ends with three closing braces because the edit replaces the end of the model: the
  // new blocks slip in before the brace of OUTPUT, which works as long as OUTPUT is the last block
  // of the chain.
  const std::string specials =
      "         SPECIAL_OUTPUT {\n            type = matlab\n            output_time_step = 50\n"
      "         }\n         SPECIAL_OUTPUT {\n            type = KORVviz\n"
      "            output_time_step = 10\n         }\n      }\n   }\n}\n";
  IRoutput1d& output = *parsed(edited(model, "      }\n   }\n}\n", specials)).out_ptr;
  // One output comes from the model and two are added. The assertion stops the test here, because
  // the entries 1 and 2 are used next.
  ASSERT_EQ(output.specout_ptrV.size(), 3u);
  const IRspecout1d& matlab = *output.specout_ptrV[1];
  EXPECT_EQ(matlab.type_, "matlab");
  // The counts cannot be negative, so a sum of 0 proves that none of the four tags was created: a
  // matlab output gets no defaults for tags of other types.
  EXPECT_EQ(matlab.getNumTagsNamed("variable") + matlab.getNumTagsNamed("show gridlines") +
                matlab.getNumTagsNamed("write_jpeg_image_time") +
                matlab.getNumTagsNamed("output_single_file"),
            0u);
  const IRspecout1d& view = *output.specout_ptrV[2];
  // For the type KORVviz the defaults are present as tags and, further down, as converted values
  // in the fields. The name of the gridlines tag contains a blank.
  EXPECT_EQ(view.getTagNamed("variable", 0)->getRawValue(), "depth");
  EXPECT_EQ(view.getTagNamed("show gridlines", 0)->getRawValue(), "no");
  EXPECT_EQ(view.getTagNamed("write_jpeg_image_time", 0)->getRawValue(), "-1.0");
  EXPECT_FALSE(view.showGridlines_);
  EXPECT_EQ(view.writeJpegImageTime_, -1.0);
  EXPECT_EQ(output.specout_ptrV[0]->valuesQ_, (std::vector<std::string>{"time", "max"}));
  EXPECT_FALSE(output.specout_ptrV[0]->outputSingleFile_);
  EXPECT_TRUE(test::validated(root_).errors.empty());

  // Both neighbours are remembered before the deletion; afterwards the third output is expected in
  // second place.
  IRspecout1d* first = output.specout_ptrV[0];
  IRspecout1d* third = output.specout_ptrV[2];
  output.deleteBlock(output.specout_ptrV[1]);
  EXPECT_EQ(output.specout_ptrV, (std::vector<IRspecout1d*>{first, third}));
  // The block passed in is a definition, not one of the actual blocks, so it is not in the list to
  // delete from. The expected text is a regular expression with two alternatives, and either
  // wording of the failure satisfies it.
  EXPECT_TRUE(korv::testing::failsWith(
      [&] { output.deleteBlock(output.getLogicalMaster()->getLogicalBlock(0)); },
      "it != available_blocks_.end\\(\\)|Its not in there"));

  // A block built without a parent and without input shows the start value itself, before the
  // reading of tags can touch it.
  IRoutput1d fresh(nullptr);
  EXPECT_EQ(fresh.getRestartTimeStep(), 100.0);
  // Both intervals may be 0, but a negative restart interval is refused. The last row gives
  // another interval, which does not replace the mandatory output_time_step.
  const std::pair<const char*, Errors> cases[] = {
      {"output_time_step = 0\n         restart_time_step = 0", {}},
      {"output_time_step = 60\n         restart_time_step = -1",
       {"Value '-1' is not in range x >= 0"}},
      {"console_time_step = 1", {"Tag 'output_time_step' is mandatory but missing."}},
  };
  for (const auto& [tags, errors] : cases)
    EXPECT_EQ(errorsOf(edited(model, "output_time_step = 60", tags)), errors) << tags;
  // A written 0 must survive as 0 and not be mistaken for a missing value, which would bring back
  // the default of 100.
  EXPECT_EQ(parsed(edited(model, "output_time_step = 60",
                          "output_time_step = 60\n restart_time_step = 0"))
                .out_ptr->getRestartTimeStep(),
            0.0);
}

TEST_F(ChainBlocks, SpecialOutputKindsAndTags) {
  IRspecout1d& special = *parsed(model).out_ptr->specout_ptrV[0];
  // getOutputKind() is more generous than the check of the input: it ignores case and knows
  // further spellings, for instance 'delta_v_bed' for DeltaVSed and both 'korv_viz' and 'korvviz'
  // for LiveView.
  const std::pair<const char*, SpecialOutputKind> kinds[] = {
      {"MONITOR", SpecialOutputKind::Monitor},   {"delta_v_bed", SpecialOutputKind::DeltaVSed},
      {"korv_viz", SpecialOutputKind::LiveView}, {"korvviz", SpecialOutputKind::LiveView},
      {"table", SpecialOutputKind::Table},       {"matlab_flux", SpecialOutputKind::MatlabFlux},
      {"Mixtures", SpecialOutputKind::Mixtures}, {"tecplot_all", SpecialOutputKind::TecplotAll},
      {"TECPLOT_ALL_BIN", SpecialOutputKind::TecplotAllBinary},
      {"tecplot_flux", SpecialOutputKind::TecplotFlux},
  };
  for (const auto& [type, kind] : kinds) {
    // The field is set directly, past the check of the tag, because several of these spellings
    // would be refused in an input file.
    special.type_ = type;
    EXPECT_EQ(special.getOutputKind(), kind) << type;
  }
  // An unknown type does not stop the program: a message goes to the error stream and the caller
  // gets Unknown, which it has to handle.
  special.type_ = "histogram";
  const test::Console console =
      test::consoleOf([&] { EXPECT_EQ(special.getOutputKind(), SpecialOutputKind::Unknown); });
  EXPECT_EQ(console.err,
            "\nERROR -> SPECIAL_OUTPUT of type histogram requested which is unknown\n");
  // The numeric values of the enumerators are fixed by this test. Inserting or reordering
  // enumerators must not shift them.
  EXPECT_EQ(static_cast<char>(SpecialOutputKind::Monitor), 98);
  EXPECT_EQ(static_cast<char>(SpecialOutputKind::Unknown), 120);

  // The same 'MONITOR' that getOutputKind() understands is refused as a tag value. In lists the
  // entries are checked one by one and counted from 1 in the message; geometry_bin does not know
  // 'sum'.
  const std::pair<const char*, Errors> cases[] = {
      {"type = MONITOR",
       {"Expression 'MONITOR' is not a valid value for tag 'type'. Allowed values are 'monitor', "
        "'mixtures', 'delta_v_sed', 'delta_v_water', 'transport_diagram', 'delta_v_suspension', "
        "'KORVviz', 'matlab', 'matlab_flux', 'tecplot_all', 'tecplot_all_bin', 'tecplot_flux'"}},
      {"type = matlab", {}},
      {"type = monitor\n geometry = ( time max )\n geometry_bin = ( min )", {}},
      {"type = monitor\n geometry_bin = ( sum )",
       {"List item nr. 1 'sum' is not a valid list entry. Valid entries are 'time', 'max', 'min'"}},
  };
  for (const auto& [tags, errors] : cases)
    EXPECT_EQ(errorsOf(edited(model, "type = monitor", tags)), errors) << tags;
  // Which entries are valid depends on the tag: Q takes 'sum', which geometry_bin refuses above.
  EXPECT_EQ(errorsOf(edited(model, "Q = ( time max )", "Q = ( sum time )\n A = ( max )")),
            Errors{});
  EXPECT_EQ(errorsOf(edited(model, "            output_time_step = 10\n", "")),
            Errors{"Tag 'output_time_step' is mandatory but missing."});
  // The parser gives up on a tag name with a blank in the input text, so this ends in an exception
  // and not in a list of findings.
  KorvellaInputRoot blank;
  EXPECT_THROW(test::parseThrowing(
                   blank, edited(model, "type = monitor", "type = KORVviz\n show gridlines = yes")),
               InputParseError);
  KorvellaInputRoot underscore;
  // The exception is caught by hand because its code is examined too; EXPECT_THROW would check no
  // more than the type.
  try {
    test::parseThrowing(underscore,
                        edited(model, "type = monitor", "type = KORVviz\n show_gridlines = yes"));
    // Reached only if parsing succeeds, which would otherwise let the test pass without having
    // checked anything.
    ADD_FAILURE() << "show_gridlines is no tag";
  } catch (const InputParseError& error) {
    EXPECT_EQ(error.code, 2);
  }
}

TEST_F(ChainBlocks, BoundaryChecksByType) {
  // The file must exist before the cases run, since the first of them names it.
  test::writeFile("rating.txt", "400 0\n412 150\n");
  const std::string downstream = "            type = hqrelation\n            string = downstream\n";
  struct Case {
    std::string boundary;  // replaces the weir
    Errors errors;
    Errors warnings;
  };
  // The warning depends on size: 0.05 brings it, 0.1 does not, and 0 is an error of range instead.
  const std::string slopeWarning =
      "The slope you defined (0.05) is very small. Please note that you have to supply per mil "
      "values. E.g. a slope of 5% would correspond to 50!";
  // An hqrelation needs a slope or a file, whereas coupling_hqrelation stands without either. A
  // coupling_weir still needs a level from somewhere, be it a value, a file or a controller. A
  // width on a zero_gradient boundary is not used and brings a warning; the doubled blanks in that
  // message belong to the compared text.
  const Case cases[] = {
      {downstream + "            file = rating.txt\n", {}, {}},
      {downstream + "            slope = 0.1\n", {}, {}},
      {downstream + "            slope = 0.05\n", {}, {slopeWarning}},
      {downstream, {"Boundary condition 'hqrelation' needs either slope or a file"}, {}},
      {downstream + "            slope = 0\n", {"Value '0' is not in range x > 0"}, {}},
      {"            type = coupling_hqrelation\n            string = downstream\n", {}, {}},
      {"            type = coupling_weir\n            string = downstream\n"
       "            width = 3\n",
       {"There is neither a weir_level, nor a weir_level_file nor a controller defining the weir level."},
       {}},
      {"            type = zero_gradient\n            string = downstream\n"
       "            width = 3\n",
       {},
       {"The value for tag 'width' will not be used as tag 'type' != 'weir' or 'coupling_weir'  "
        "or 'gate'  or 'coupling_gate' "}},
  };
  for (const Case& c : cases) {
    const Findings found = findingsOf(edited(model, weir, c.boundary));
    EXPECT_EQ(found.errors, c.errors) << c.boundary;
    EXPECT_EQ(found.warnings, c.warnings) << c.boundary;
  }
  // The coupled hydrograph gets along without the file and slope that are part of the plain one.
  EXPECT_EQ(errorsOf(edited(model, test::hydrograph,
                            "            type = coupling_hydrograph\n"
                            "            string = upstream\n")),
            Errors{});
}

// A model that runs, but most likely not as meant, is warned about naming the value and what
// was probably meant; the sound model stays silent.
TEST_F(ChainBlocks, ImplausibleModelsAreWarnedAboutNamingTheValue) {
  // The first level, 401, lies above the bed and already carries a discharge of 5. The last case
  // depends on both; a curve that starts with discharge 0 would not fit its warning.
  test::writeFile("rating.txt", "401 5\n412 150\n");
  const std::string sections = test::geometryWith({"CS1", "CS2", "CS3", "CS4"});
  // A row carries its own geometry text because one of the mistakes sits in the geometry file and
  // not in the model. The warning is compared as a part, so it may stop before a path or before
  // further digits, as in 'is 1.04'.
  struct Case {
    const char* what;
    std::string model;
    std::string geometry;
    std::string warning;  // part of the only warning; none for a silent model
  };
  // The friction cases rest on two ranges that do not overlap: 0.03 lies outside 10 to 100 but
  // inside 0.01 to 0.2, so it points to Manning, and 30 under Manning points the other way. The
  // minimum depth of 5 m is held against 1.04 m, the deepest depth that the boundaries and the
  // initial state give. In the reversed order the bed climbs from 399.7 to 400 over all three
  // pairs.
  const Case cases[] = {
      {"the sound model", model, sections, ""},
      {"the order reversed", edited(model, "( CS1 CS2 CS3 CS4 )", "( CS4 CS3 CS2 CS1 )"), sections,
       "The bed of the chain rises along its cross_section_order: from 399.7 m at 'CS4', the first, to 400 m at "
       "'CS1', the last; 3 of the 3 neighbouring pairs rise. The chain flows from the first cross section of the "
       "order (its upstream boundary) to the last: is the order reversed?"},
      {"a weir crest ten times too high", edited(model, "weir_level = 401.5", "weir_level = 4015"), sections,
       "The weir crest of the boundary 'outlet' (weir, downstream) lies at 4015 m, above every cross section of the "
       "chain: the highest point of the geometry file '"},
      {"a Manning n under Strickler", edited(model, "default_friction = 30", "default_friction = 0.03"), sections,
       "default_friction = 0.03 lies outside the usual values of a Strickler coefficient (about 10 to 100 "
       "m^(1/3)/s), the law of type = strickler: a bed of that friction makes the model run to velocities no river "
       "has, or none at all. It is a usual Manning n (about 0.01 to 0.2 s/m^(1/3)): is type = manning meant?"},
      {"a Strickler coefficient under Manning",
       edited(model, "default_friction = 30", "type = manning\n            default_friction = 30"), sections,
       "It is a usual Strickler coefficient (about 10 to 100 m^(1/3)/s): is type = strickler meant?"},
      {"a slice's Manning n under Strickler", model,
       edited(sections, " name = CS2\n", " name = CS2\n default_friction = 0.035\n"),
       "The friction value 0.035 of the cross section 'CS2' in the geometry file '"},
      {"a minimum water depth in cm", edited(model, "minimum_water_depth = 0.001", "minimum_water_depth = 5"),
       sections,
       "The minimum_water_depth of the PARAMETER block, 5 m, lies above every depth that the initial state and the "
       "boundaries give: the deepest, the normal depth of the boundary 'inflow' (hydrograph, upstream) at its peak of "
       "25 m3/s, is 1.04"},
      {"a rating curve above the bed with a discharge",
       edited(model, weir, "            type = hqrelation\n            string = downstream\n"
                           "            file = rating.txt\n"),
       sections,
       "at its cross section 'CS4': its first level, 401 m, lies above the lowest bed along the boundary, 399.7 m, "
       "and its first discharge is 5 m3/s: below its first level the curve gives no discharge, and the run stops "
       "when the water falls below it."},
  };
  for (const Case& c : cases) {
    // The geometry is written anew before the check in every round, so a row does not inherit the
    // altered file of the one before.
    test::writeFile("river.krg", c.geometry);
    test::expectOnlyWarning(findingsOf(c.model), c.warning, c.what);
  }
}

// The kinds of the boundaries against the ends they stand at: what the run cannot compute is
// refused (a weir, gate or zero gradient upstream; a weir on one cross section), naming the swap
// where a hydrograph stands downstream; a hydrograph downstream is a prescribed outflow, sound
// beside an inflow or a reservoir's level upstream, warned where nothing brings water in.
TEST_F(ChainBlocks, BoundariesAtTheOtherEndAreNamed) {
  // Builds a whole BOUNDARY block; further tags come as complete lines, and a type that needs none
  // leaves them out.
  const auto boundary = [](const std::string& name, const std::string& type, const std::string& end,
                           const std::string& more = "") {
    return "         BOUNDARY {\n            name = " + name + "\n            type = " + type +
           "\n            string = " + end + "\n" + more + "         }\n";
  };
  const std::string series = "            file = inflow.txt\n            slope = 1.5\n";
  const std::string reservoir = boundary("reservoir", "zhydrograph", "upstream", "            file = level.txt\n");
  const std::string withdrawal = boundary("withdrawal", "hydrograph", "downstream", series);
  const std::string inflow = boundary("inflow", "hydrograph", "upstream", series);
  const std::string wall = boundary("closed", "wall", "upstream");
  const std::string outlet = boundary("outlet", "weir", "downstream", "            weir_level = 401.5\n            width = 12.0\n");
  // Gives each type just the tags it uses, so that no warning about an unused tag mixes with the
  // finding under test. A zero_gradient gets none at all: a width there would bring such a
  // warning.
  const auto upstreamStructure = [&](const std::string& type) {
    const std::string levels = type == "gate" ? "            gate_level = 402\n            gate_bottom_level = 401\n"
                                              : "            weir_level = 401.5\n";
    return boundary("spill", type, "upstream", type == "zero_gradient" ? "" : levels + "            width = 12.0\n");
  };
  const std::string swap = "are the strings of the two swapped?";
  // A row with an error is judged by that error alone. A row without one must give the stated
  // warning or, if both texts are empty, stay silent.
  struct Case {
    std::string boundaries;
    std::string error, warning;  // a part of the only one; none when empty
  };
  // The advice depends on the other boundaries. A weir upstream with a hydrograph downstream
  // suggests swapping the two strings; a gate upstream beside a proper inflow and outlet just asks
  // whether downstream was meant. An h-Q relation upstream can be computed and is warned about,
  // not refused. A wall brings in no water, so with a withdrawal as its only partner the chain can
  // only drain.
  const Case cases[] = {
      {reservoir + withdrawal, "", ""},
      {inflow + withdrawal + outlet, "", ""},
      {upstreamStructure("weir") + withdrawal,
       "The boundary 'spill' (weir, upstream) stands at the upstream end ('CS1'): a boundary of the type 'weir' lets "
       "the water out of the chain from the cross section upstream of it, which the first one lacks, so the run cannot "
       "compute it there; it stands at the downstream end, the last cross section of the cross_section_order ('CS4'). "
       "The boundary 'withdrawal' (hydrograph, downstream) stands at the downstream end, where a hydrograph takes its "
       "discharge out of the chain: " + swap,
       ""},
      {inflow + upstreamStructure("gate") + outlet, "Is string = downstream meant?", ""},
      {inflow + upstreamStructure("zero_gradient") + outlet, "'zero_gradient' lets the water out", ""},
      {boundary("rating", "hqrelation", "upstream", "            slope = 1.0\n") + withdrawal, "",
       "an h-Q relation lets the water out at the downstream end, the last cross section of the cross_section_order "
       "('CS4'); at the upstream end it lets in the more water the higher the chain's own level stands. The boundary "
       "'withdrawal' (hydrograph, downstream) stands at the downstream end, where a hydrograph takes its discharge out "
       "of the chain: " + swap},
      {wall + withdrawal,
       "", "The boundary 'withdrawal' (hydrograph, downstream) takes its discharge out of the chain at its downstream "
           "end ('CS4') (a hydrograph there is a prescribed outflow), but no boundary brings water in at its upstream "
           "end ('CS1'): the chain only drains. A hydrograph that feeds the chain stands upstream: is string = upstream "
           "meant?"},
  };
  // The reservoir's level series has to be on disk before the first round, because its row names
  // this file.
  test::writeFile("level.txt", "0 402\n3600 402\n");
  // Both blocks are replaced in one edit, which requires them to stand directly behind each other
  // in the model, the hydrograph first.
  const std::string twoBoundaries = std::string("         BOUNDARY {\n") + test::hydrograph + "         }\n" +
                                    "         BOUNDARY {\n" + test::weir + "         }\n";
  for (const Case& c : cases) {
    const Findings found = findingsOf(edited(model, twoBoundaries, c.boundaries));
    if (c.error.empty()) {
      test::expectOnlyWarning(found, c.warning, c.boundaries);
      continue;
    }
    // The number is asserted, not just expected, because the next line reads the first error and
    // would run past the end of an empty list.
    ASSERT_EQ(found.errors.size(), 1u) << c.boundaries << ::testing::PrintToString(found.errors);
    EXPECT_NE(found.errors[0].find(c.error), std::string::npos) << found.errors[0];
  }
  // A weir takes its approach from the cross section upstream of its own.
  const std::string oneSection =
      edited(edited(model, "cross_section_order = ( CS1 CS2 CS3 CS4 )", "cross_section_order = ( CS1 )"),
             "cross_sections = ( CS2 CS3 )", "cross_sections = ( CS1 )");
  EXPECT_EQ(errorsOf(oneSection),
            Errors{"The boundary 'outlet' (weir, downstream) stands on a chain of one cross section ('CS1'): a weir "
                   "takes its approach velocity from the cross section upstream of its own, so the chain needs at "
                   "least two cross sections in its cross_section_order."});
}

TEST_F(ChainBlocks, BoundaryStartValuesAndSides) {
  IRhydr1d& hydraulics = *parsed(model).hydr_ptr;
  IRbndr1d& outlet = *hydraulics.bndr_ptrV[1];
  // The side code is derived from the field area: the upstream boundary gives 'NO' and the
  // downstream one 'NU'.
  EXPECT_EQ(hydraulics.bndr_ptrV[0]->getSideCode(), "NO");
  EXPECT_EQ(outlet.getSideCode(), "NU");
  EXPECT_EQ(outlet.gate_level_file, "unspecified_levelfile.txt");
  EXPECT_EQ(outlet.width_file, "unspecified_widthfile.txt");
  EXPECT_EQ(outlet.contraction_factor, -100.0);
  // Tag and field are tied together: setting the tag's value writes 405 into the field, and
  // deleting the tag puts the field back to its start value 0.0 and does not leave the old number
  // behind.
  outlet.createTag("weir_bottom_level")->setValue("405");
  EXPECT_EQ(outlet.weir_bottom_level, 405.0);
  outlet.deleteTag(outlet.getTagNamed("weir_bottom_level", 0));
  EXPECT_EQ(outlet.weir_bottom_level, 0.0);
  // Writing the field directly gets a value past the check of the tag that the input could not
  // bring in.
  outlet.area = "sideways";
  // An unknown side is no failure: the answer is 'x', with a warning on the error stream.
  const test::Console console = test::consoleOf([&] { EXPECT_EQ(outlet.getSideCode(), "x"); });
  EXPECT_EQ(console.err, "\nWARNING -> Boundary could not be identified!\n");
}

TEST_F(ChainBlocks, SourcesFindTheirCrossSections) {
  const std::string qlateral = "               name = brook\n               type = qlateral\n";
  // Besides the errors, a row states where the lookup ended: csIndex_ for a source at one cross
  // section, csIndexOff_ for one between two.
  struct Case {
    std::string sources;
    Errors errors;
    int index;                    // csIndex_ of the first source
    std::vector<int> offIndexes;  // csIndexOff_ of the first source
  };
  // This text and the next differ in more than the type, for instance in the doubled blank and the
  // final full stop. They are compared exactly and cannot be merged.
  const std::string notFound =
      "' for qlateral EXTERNAL_SOURCE could not be found in the cross-section order.  Use the "
      "exact name of the cross section as defined in GEOMETRY 'cross_section_order'";
  const std::string offNotFound =
      "' for offchannel EXTERNAL_SOURCE could not be found in the cross-section order. Use the "
      "exact names of the two bounding cross sections as defined in GEOMETRY "
      "'cross_section_order'.";
  // Positions count from 1, so CS3 gives 3, and -1 means none was set. A qlateral without a series
  // fails but still has its position, whereas a missing name leaves -1 although CS3 exists.
  // Off-channel sources fill the pair instead: ( CS4 CS2 ) gives 4 and 2 in the order written,
  // while the message names them from up- to downstream. Unknown names leave the pair empty.
  const Case cases[] = {
      {source(qlateral + "               cross_section = CS3\n               file = inflow.txt\n"),
       {},
       3,
       {}},
      {source(qlateral + "               cross_section = cs3\n               file = inflow.txt\n"),
       {"Cross section 'cs3" + notFound},
       -1,
       {}},
      {source(qlateral + "               cross_section = CS3\n"),
       {"For the qlateral source, you have either to define the qseries via a series file or "
        "have a controller defining the inflow."},
       3,
       {}},
      {source("               name = link\n               type = coupling_qlateral\n"
              "               cross_section = CS2\n               side = left\n"),
       {},
       2,
       {}},
      {source("               name = bank\n               type = off_channel\n"
              "               cross_sections = ( CS2 CS2 )\n"),
       {"Both cross sections for offchannel EXTERNAL SOURCE are identical. You have to provide "
        "two different cross_sections as defined in GEOMETRY. The offchannel will act between "
        "these two cross sections."},
       -1,
       {2, 2}},
      {source("               name = bank\n               type = off_channel\n"
              "               cross_sections = ( CS4 CS2 )\n               side = right\n"),
       {"Cross section 'CS2' and 'CS4' for offchannel EXTERNAL SOURCE are not in successive "
        "order. Both cross sections need to be in order from up- to downstream according to "
        "the definitions in GEOMOETRY block."},
       -1,
       {4, 2}},
      {source("               name = bank\n               type = coupling_off_channel\n"
              "               cross_sections = ( X Y )\n"),
       {"Cross section 'X" + offNotFound, "Cross section 'Y" + offNotFound},
       -1,
       {}},
      {source("               name = bank\n               type = off_channel\n"),
       {"Tag 'cross_sections' is mandatory but missing."},
       -1,
       {}},
      {source("               name = drain\n               type = bottom_opening\n"
              "               cross_section = CS4\n               opening_width = 2\n"
              "               contraction_coeff = 0.9\n"),
       {},
       4,
       {}},
      {source("               type = qlateral\n               cross_section = CS3\n"),
       {"Tag 'name' is mandatory but missing."},
       -1,
       {}},
  };
  for (const Case& c : cases) {
    IRsrc1d* sources = nullptr;
    {
      // The root lives for one round, and the source belongs to its tree, so everything is
      // compared within this scope.
      KorvellaInputRoot root;
      test::parseWithDefaults(root, withSources(c.sources));
      // Errors about cross sections that are not found come out of the validation, so it has to
      // run before the positions are read below.
      EXPECT_EQ(test::validated(root).errors, c.errors) << c.sources;
      sources = root.dom_ptr->cr1d_ptrV[0]->hydr_ptr->src_ptr;
      const IRextsrc1d& first = *sources->extsrc_ptrV.at(0);
      EXPECT_EQ(first.csIndex_, c.index) << c.sources;
      EXPECT_EQ(first.csIndexOff_, c.offIndexes) << c.sources;
    }
  }
  IRhydr1d& hydraulics =
      *parsed(withSources(
                  source("               name = drain\n               type = bottom_opening\n"
                         "               cross_section = CS4\n               opening_width = 2\n"
                         "               contraction_coeff = 0.9\n")))
           .hydr_ptr;
  const IRextsrc1d& drain = *hydraulics.getSourceByName("drain");
  // None of these four values is in the input above; they are the start values of a bottom opening
  // that gives just its width and contraction.
  EXPECT_EQ(drain.correction_coeff_, 1.0);
  EXPECT_EQ(drain.momentum_sink_, "yes");
  EXPECT_EQ(drain.momentum_factor_, 1.0);
  EXPECT_EQ(drain.weir_crest_height_, -1.0);
}

TEST_F(ChainBlocks, SourcePositionsWithANameListedTwice) {
  // CS2 now stands at the positions 2 and 4, counted from 1, which makes visible which of the two
  // a lookup takes.
  const std::string twice = edited(model, "( CS1 CS2 CS3 CS4 )", "( CS1 CS2 CS3 CS2 CS4 )");
  KorvellaInputRoot root;
  test::parseWithDefaults(
      root,
      edited(twice, "         INITIAL {",
             "         SOURCE {\n" +
                 source("               name = a\n               type = sideweir\n"
                        "               cross_section = CS2\n"
                        "               weir_crest_height = 410\n"
                        "               weir_crest_length = 12\n               poleni = 0.5\n") +
                 source("               name = b\n               type = off_channel\n"
                        "               cross_sections = ( CS1 CS2 )\n") +
                 "         }\n         INITIAL {"));
  // The validation runs for its effect on the positions; its findings are not looked at here.
  root.validate();
  const std::vector<IRextsrc1d*>& sources =
      root.dom_ptr->cr1d_ptrV[0]->hydr_ptr->src_ptr->extsrc_ptrV;
  // The two lookups differ: a source at one cross section takes the first match, 2, while the pair
  // of an off-channel source takes the last, 4. Sharing one search between them would change one
  // of the results.
  EXPECT_EQ(sources[0]->csIndex_, 2);
  EXPECT_EQ(sources[1]->csIndexOff_, (std::vector<int>{1, 4}));
}

TEST_F(ChainBlocks, InnerBoundaryChecks) {
  // A valid pair of neighbours, kept apart from the other tags so that rows can name different
  // cross sections.
  const std::string names =
      "            cross_section_name_1 = CS2\n"
      "            cross_section_name_2 = CS3\n";
  const std::string weirTags =
      "            type = weir\n            width = 4\n"
      "            ehead_reference_location = CS1\n";
  const std::string notFound =
      "' of the inner boundary is not in the cross_section_order of the GEOMETRY block, which "
      "runs from 'CS1' to 'CS4'. Use the exact names of two neighbouring cross sections of the "
      "chain.";
  struct Case {
    std::string tags;
    Errors errors;
    std::size_t warnings;
  };
  // The pair may be written in either direction, CS2 and CS3 or CS3 and CS2, but must not be the
  // same name twice. With two unknown names both are reported. A gate_type on a weir is only
  // warned about. A gate level given as a value and as a file yields two errors, since each tag
  // reports the conflict from its side; giving neither is accepted.
  const Case cases[] = {
      {weirTags + names, {}, 0},
      {weirTags + "            cross_section_name_1 = CS3\n"
                  "            cross_section_name_2 = CS2\n",
       {},
       0},
      {weirTags + "            cross_section_name_1 = CS2\n"
                  "            cross_section_name_2 = CS2\n",
       {"The cross_section_name_1 and the cross_section_name_2 of the inner boundary (weir) between 'CS2' and "
        "'CS2' both name 'CS2': a structure stands on the edge between two neighbouring cross sections of the chain. "
        "Is cross_section_name_2 = CS3 meant?"},
       0},
      {weirTags + "            cross_section_name_1 = CS2\n"
                  "            cross_section_name_2 = CS9\n",
       {"The cross_section_name_2 'CS9" + notFound},
       0},
      {weirTags + "            cross_section_name_1 = CS8\n"
                  "            cross_section_name_2 = CS9\n",
       {"The cross_section_name_1 'CS8" + notFound, "The cross_section_name_2 'CS9" + notFound},
       0},
      {"            type = gate\n            width = 4\n" + names,
       {"Tag 'ehead_reference_location' is mandatory but missing."},
       0},
      {weirTags + names + "            gate_type = sluice_gate\n", {}, 1},
      {"            type = gate\n            width = 4\n            ehead_reference_location = "
       "CS1\n" +
           names + "            gate_level = 3\n            gate_level_file = inflow.txt\n",
       {"Tag 'gate_level' and tag 'gate_level_file' are exclusive.",
        "Tag 'gate_level_file' and tag 'gate_level' are exclusive."},
       0},
      {"            type = gate\n            width = 4\n            ehead_reference_location = "
       "CS1\n" +
           names,
       {},
       0},
  };
  for (const Case& c : cases) {
    const Findings found = findingsOf(withHydraulicsBlock(innerBoundary(c.tags)));
    EXPECT_EQ(found.errors, c.errors) << c.tags;
    EXPECT_EQ(found.warnings.size(), c.warnings) << c.tags;
  }
  const IRinnerboundary1d& inner =
      *parsed(withHydraulicsBlock(innerBoundary(weirTags + names))).hydr_ptr->innerbndr_ptrV[0];
  // None of the values checked from here on is given in the input. The file names are placeholder
  // texts, and the start values of weir and gate differ: weir_my_ begins with 0.65, gate_my_ with
  // -100000.
  EXPECT_EQ(inner.weir_level_file_, "unspecified_levelfile.txt");
  EXPECT_EQ(inner.gate_size_file_, "unspecified_file");
  EXPECT_EQ(inner.zweir_fac_a_, 1.0);
  EXPECT_EQ(inner.embankement_slope_, 999.0);
  EXPECT_EQ(inner.weir_my_, 0.65);
  EXPECT_EQ(inner.gate_my_, -100000.0);
  EXPECT_EQ(inner.gate_type_, "no_gate_type");
  EXPECT_EQ(inner.a1_, 0.6559);
}

}  // namespace
}  // namespace KORVparse
