// The SPECIAL_OUTPUT block of a plane region in the one-region plane model: the tags each type
// needs, the quantities of the value lists and the modules of MORPHOLOGY they need, the "wse"
// that a node-centred depth brings along, saturations, ranges and formats.
#include "PlaneModelSupport.h"

#include <gtest/gtest.h>

namespace KORVparse {
namespace {

using test::edited;
using test::Findings;
using test::planeModel;
using Texts = std::vector<std::string>;

// Each test writes one SPECIAL_OUTPUT into the plane model, parses and validates the whole tree,
// then looks only at the findings of that block. Messages that other blocks raise are therefore
// not part of what these tests compare. The parsed tree stays in root_, so a test can read the
// block's values after asking for its findings.
class PlaneOutputBlocks : public test::PlaneModel {
protected:
  // The plane model whose OUTPUT holds one SPECIAL_OUTPUT of the tags, with the morphology
  // blocks (the inside of a MORPHOLOGY block; none for "-") and the DOMAIN's blocks added.
  static std::string withSpecialOutput(const std::string& tags, const std::string& morphology = "-",
                                       const std::string& domainBlocks = "") {
    // The tags must end with a line end, because the block's closing brace is appended directly
    // behind them.
    std::string text = test::withBlockTags(
        "OUTPUT", "console_time_step = 60\nSPECIAL_OUTPUT {\n" + tags + "}\n", "      ");
    // "-" and an empty string are different inputs: "-" leaves the region without a MORPHOLOGY
    // block, while "" adds one with nothing inside. The validator's messages differ between the
    // two, so both are needed.
    if (morphology != "-")
      text = edited(text, "      TIMESTEP {",
                    "      MORPHOLOGY {\n" + morphology + "}\n      TIMESTEP {");
    // With no domainBlocks the opening line is replaced by itself and the text stays as it is;
    // otherwise the blocks come first in the DOMAIN, ahead of the plane region.
    return edited(text, "DOMAIN {\n", "DOMAIN {\n" + domainBlocks);
  }

  // What validating the text finds in its first SPECIAL_OUTPUT block.
  Findings specialOutputFindings(const std::string& text) {
    // Validation starts at the root and not at the block, because the checks of an output look at
    // other parts of the model, such as MORPHOLOGY and KORVSUB. Collecting starts at the block,
    // which narrows the result to its own messages.
    parsed(text);
    root_.validate();
    Findings found;
    test::collectFindings(specialOutput(), found);
    return found;
  }

  // The first SPECIAL_OUTPUT of the tree parsed last. Parse a text before calling it, and fetch it
  // again after each further parse rather than keeping the reference.
  IRspecout2d& specialOutput() { return *plane(root_).out_ptr->specout_ptrV.at(0); }
};

// Uses the unedited model text, so it also pins the two outputs that the other tests replace by
// their own.
TEST_F(PlaneOutputBlocks, TheModelsOutputsPassWithTheirDefaults) {
  const IRoutput2d& output = *validPlane(planeModel).out_ptr;
  // ASSERT rather than EXPECT: the indexing below is only valid with both outputs present.
  ASSERT_EQ(output.specout_ptrV.size(), 2u);
  const IRspecout2d& field = *output.specout_ptrV[0];
  EXPECT_EQ(field.values, (Texts{"depth", "velocity", "max[wse]"}));
  EXPECT_EQ(field.flush_all_num_steps, -1);
  EXPECT_EQ(field.threshold_wse, -1000000.0);
  EXPECT_FALSE(field.split_file);
  // The flag is checked in both its forms, the converted member above and the raw text of its tag
  // here.
  EXPECT_EQ(field.getTagNamed("split_file", 0)->getRawValue(), "no");
  EXPECT_EQ(field.getNumTagsNamed("ids_instead_coords"), 0u);
  const IRspecout2d& history = *output.specout_ptrV[1];
  // The field output above has -1 here. For a history output 0 is the lowest value accepted: the
  // node_history case with -1 in TagsEachTypeNeeds expects a range error.
  EXPECT_EQ(history.flush_all_num_steps, 0);
  EXPECT_EQ(history.stringdefs, Texts{"outlet"});
  EXPECT_FALSE(history.history_one_file);
  EXPECT_EQ(history.variable, "depth");
}

// Errors and warnings are compared as complete lists in order, so an extra, missing or reordered
// message fails the case. Without a type only the type itself is reported, as the other mandatory
// tags depend on it.
TEST_F(PlaneOutputBlocks, TagsEachTypeNeeds) {
  const std::string step = "output_time_step = 10\n";
  struct Case {
    std::string tags;
    Texts errors;
    Texts warnings;
  };
  // Several cases sit on a limit. An output_time_step of 0 passes and -1 fails; a value_range of (
  // 1 1 ) passes and ( 2 1 ) fails, even for a type that ignores the tag and warns about it. For
  // shapefiles the start counts as an output time: 3600 / 1.8 + 1 = 2001 columns fit into 2045,
  // 3600 / 1 + 1 = 3601 do not. The smallest step named in the message is 3600 / 2044, about
  // 1.76125 s.
  const Case cases[] = {
      {"type = balance\nbalance_values = ( timestep )\n",
       {"Tag 'output_time_step' is mandatory but missing."},
       {}},
      {step, {"Tag 'type' is mandatory but missing."}, {}},
      {"type = node_centered\n" + step,
       {"Tag 'values' is mandatory but missing.", "Tag 'format' is mandatory but missing."},
       {}},
      {"type = node_history\n" + step,
       {"Tag 'node_ids' is mandatory but missing.", "Tag 'node_values' is mandatory but missing."},
       {}},
      {"type = balance\noutput_time_step = 0\nbalance_values = ( timestep )\n", {}, {}},
      {"type = balance\noutput_time_step = -1\nbalance_values = ( timestep )\n",
       {"Value '-1' is not in range x >= 0"},
       {}},
      {"type = node_history\n" + step +
           "node_ids = ( 1 )\nnode_values = ( z_node )\n"
           "flush_all_num_steps = -1\n",
       {"Value '-1' is not in range x >= 0"},
       {}},
      {"type = node_history\n" + step +
           "node_ids = ( 1 )\nnode_values = ( z_node )\n"
           "values = ( depth )\n",
       {},
       {"The value for tag 'values' will not be used as tag 'type' != 'node_centered' or "
        "'element_centered' "}},
      {"type = balance\n" + step + "balance_values = ( timestep )\nKORVextern = lake\n",
       {},
       {"The value for tag 'KORVextern' will not be used as tag 'type' != 'node_centered' or "
        "'element_centered'  or 'node_history'  or 'element_history'  or 'stringdef_history'  or "
        "'edge_history'  or 'boundary_history' "}},
      {"type = element_centered\n" + step + "values = ( depth )\nformat = sms\n",
       {},
       {"The software SMS is only capable to visualize node centred data. It is therefore "
        "recommended to use the 'node_centered' output type when using SMS for "
        "postprocessing. Use the QGIS plugin Crayfish for both 'node_centered' and "
        "'element_centered' format"}},
      {"type = node_centered\n" + step + "values = ( depth )\nformat = sms\n", {}, {}},
      {"type = element_centered\n" + step + "values = ( depth )\nformat = hdf5\n",
       {"The format 'hdf5' of tag 'format' has no writer for the outputs of type "
        "'element_centered': the results file of the sub-domain holds the fields already. "
        "Please choose 'ascii', 'sms', 'shape', 'vtk' or 'tecplot'."},
       {}},
      // A shapefile's table takes a column per output time, 3600 s of them every second more
      // than a dBASE table holds.
      {"type = node_centered\noutput_time_step = 1.8\nvalues = ( depth )\nformat = shape\n", {}, {}},
      {"type = node_centered\noutput_time_step = 1\nvalues = ( depth )\nformat = shape\n",
       {"The output of type 'node_centered' in the format 'shape' would write 3601 output times (every 1 s up to "
        "3600 s) into each of its shapefile tables, but a table holds at most 2045 (a dBASE table's header holds at "
        "most 2046 fields, one of them 'ext_id'). Please choose an 'output_time_step' of at least 1.76125 s, or "
        "another format."},
       {}},
      {"type = element_centered\n" + step +
           "values = ( depth )\nformat = tecplot\nbinary = yes\nsplit_file = yes\n",
       {},
       {}},
      {"type = node_centered\n" + step + "values = ( depth )\nformat = ascii\nbinary = yes\n",
       {},
       {"The value for tag 'binary' will not be used as tag 'format' != 'tecplot'"}},
      {"type = node_centered\n" + step + "values = ( depth )\nformat = ascii\nids = ( 1 2 3 )\n",
       {},
       {}},
      {"type = KORVviz\n" + step + "value_range = ( 2 1 )\n",
       {"Tag 'value_range' is invalid (min > max)"},
       {}},
      {"type = balance\n" + step + "balance_values = ( timestep )\nvalue_range = ( 2 1 )\n",
       {"Tag 'value_range' is invalid (min > max)"},
       {"The value for tag 'value_range' will not be used as tag 'type' != 'KORVviz'"}},
      {"type = KORVviz\n" + step + "value_range = ( 1 1 )\n", {}, {}},
      {"type = KORVviz\n" + step + "value_range = ( 1 )\n",
       {"Invalid list: Expected 2 items in list but found 1"},
       {}},
  };
  for (const Case& c : cases) {
    const Findings found = specialOutputFindings(withSpecialOutput(c.tags));
    EXPECT_EQ(found.errors, c.errors) << c.tags;
    EXPECT_EQ(found.warnings, c.warnings) << c.tags;
  }
  // The table checks messages only; this run checks that a valid range is also stored. The
  // findings are dropped, the call is needed to parse the text that specialOutput() reads next.
  specialOutputFindings(withSpecialOutput("type = KORVviz\n" + step + "value_range = ( 0 5 )\n"));
  EXPECT_TRUE(specialOutput().value_range_given);
  EXPECT_EQ(specialOutput().value_range, (std::vector<double>{0, 5}));
}

// An entry is a quantity's name, either plain or wrapped as accumulator[name]. The model has no
// MORPHOLOGY added here, so the accepted entries also show which quantities do without it.
TEST_F(PlaneOutputBlocks, QuantitiesAndAccumulators) {
  const std::string field = "type = element_centered\noutput_time_step = 10\nformat = vtk\n";
  // Only the start of the message: the list of valid entries that follows is left open, so new
  // quantities do not break the test. Items are counted from 1.
  const auto invalid = [](const std::string& item) {
    return "List item nr. 1 '" + item + "' is not a valid list entry. Valid entries are ";
  };
  struct Case {
    const char* values;
    std::string error;  // the beginning of the only error; empty: none
  };
  // Names are case-sensitive, so "Depth" is refused although "depth" is valid. In "max[deltaz]x"
  // the bracket must be the last character; the trailing x makes the item count as unclosed.
  const Case cases[] = {
      {"( min[friction] integrate[depth] max[wse] )", ""},
      {"( source_bed balance_momentum_fluxes z_node )", ""},
      {"( avg[depth] )", invalid("avg[depth]")},
      {"( max[deltaz]x )", "List item nr. 1 'max[deltaz]x' opens '[' without a closing ']'"},
      {"( Depth )", invalid("Depth")},
  };
  for (const Case& c : cases) {
    const Findings found = specialOutputFindings(
        withSpecialOutput(field + "values = " + std::string(c.values) + "\n"));
    if (c.error.empty()) {
      EXPECT_EQ(found.errors, Texts{}) << c.values;
    } else {
      // Stops the test if there is not exactly one error, since errors[0] is read next.
      ASSERT_EQ(found.errors.size(), 1u) << c.values;
      // rfind with position 0 can match only at the very start, so a result of 0 means that the
      // message begins with the expected text.
      EXPECT_EQ(found.errors[0].rfind(c.error, 0), 0u) << found.errors[0];
    }
  }
}

// Validation changes the values here: a plain "depth" on nodes gets "wse" appended at the end,
// unless the list has it already. The accumulated max[depth] does not trigger this.
TEST_F(PlaneOutputBlocks, ANodeCentredDepthBringsItsWaterSurfaceOnce) {
  const std::string nodes = "type = node_centered\noutput_time_step = 10\nformat = vtk\n";
  struct Case {
    const char* values;
    Texts members;
  };
  const Case cases[] = {
      {"( depth velocity )", {"depth", "velocity", "wse"}},
      {"( max[depth] )", {"max[depth]"}},
      {"( depth wse )", {"depth", "wse"}},
  };
  for (const Case& c : cases) {
    specialOutputFindings(withSpecialOutput(nodes + "values = " + c.values + "\n"));
    root_.validate();  // a second validation appends nothing more
    EXPECT_EQ(specialOutput().values, c.members) << c.values;
    // The addition reaches only the member; the tag keeps the text as the user wrote it.
    EXPECT_EQ(specialOutput().getTagNamed("values", 0)->getRawValue(), c.values);
  }
  // The counterpart on cells, where "depth" stays alone.
  specialOutputFindings(withSpecialOutput(
      "type = element_centered\noutput_time_step = 10\nformat = vtk\nvalues = ( depth )\n"));
  EXPECT_EQ(specialOutput().values, Texts{"depth"});
}

// The check runs per list entry, so naming saturation twice gives the same error twice. It applies
// to the plain name: max[saturation] without a KORVSUB block is expected to pass.
TEST_F(PlaneOutputBlocks, SaturationsNeedCellsAndASubsurfaceRegion) {
  const std::string step = "output_time_step = 10\nformat = vtk\n";
  const std::string onNodes =
      "Output 'saturation' in 'values' can not be generated for type "
      "'node_centered'. Please choose 'element_centered' for this ouput.";
  const std::string noSubsurface =
      "Output 'saturation' in 'values' can not be generated without "
      "subsurface simulation. Please define a KORVSUB block!";
  // A name is enough for this block, as the test depends on its presence and does not collect its
  // own findings.
  const std::string soil = "   KORVSUB {\n      region_name = soil\n   }\n";
  struct Case {
    std::string tags;
    std::string domainBlocks;
    Texts errors;
  };
  const Case cases[] = {
      {"type = node_centered\n" + step + "values = ( saturation saturation )\n",
       soil,
       {onNodes, onNodes}},
      {"type = element_centered\n" + step + "values = ( saturation saturation )\n", soil, {}},
      {"type = element_centered\n" + step + "values = ( saturation saturation )\n",
       "",
       {noSubsurface, noSubsurface}},
      {"type = element_centered\n" + step + "values = ( max[saturation] )\n", "", {}},
      {"type = element_history\noutput_time_step = 10\nelement_ids = ( 1 )\n"
       "element_values = ( saturation )\n",
       "",
       {"Output 'saturation' in 'element_values' can not be generated without subsurface "
        "simulation. Please define a KORVSUB block!"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(specialOutputFindings(withSpecialOutput(c.tags, "-", c.domainBlocks)).errors,
              c.errors)
        << c.tags << c.domainBlocks;
}

// The check has two stages. Without a MORPHOLOGY block the message asks for a morphological
// simulation; with one, it names the module that the quantity's code needs. Code 0 needs nothing,
// code 1 bed load or gravitational transport, code 2 suspended load, code 3 bed load or suspended
// load.
TEST_F(PlaneOutputBlocks, QuantitiesNeedTheModulesOfTheirMorphology) {
  // Empty blocks suffice, because the outputs ask only whether a module is present. What the
  // blocks themselves lack is not collected.
  const std::string bedload = "BEDLOAD {\n}\n";
  const std::string suspended = "SUSPENDED_LOAD {\n}\n";
  const std::string gravity = "GRAVITATIONAL_TRANSPORT {\n}\n";
  // The name is the bare quantity: for max[concentration] the message says 'concentration',
  // without the accumulator.
  const auto missing = [](const std::string& name, const std::string& tag,
                          const std::string& module) {
    return "Output of type '" + name + "' defined in '" + tag + "' can not be generated without " +
           module + " simulation.";
  };
  struct Case {
    const char* what;
    std::string tags;  // besides type and output_time_step
    std::string morphology;
    Texts errors;
  };
  const std::string nodes = "type = node_history\nnode_ids = ( 1 )\n";
  const std::string cells = "type = element_centered\nformat = vtk\n";
  // The edge_history case has two lists and bed load only: Qsed in stringdef_values passes, while
  // susp_upper_C in edge_values needs suspended load and gives the single error. In the balance
  // case "timestep" adds no error beside "sediment".
  const Case cases[] = {
      {"code 2 without MORPHOLOGY",
       cells + "values = ( concentration max[concentration] )\n",
       "-",
       {missing("concentration", "values", "morphological"),
        missing("concentration", "values", "morphological")}},
      {"code 2 with bed load only",
       cells + "values = ( concentration )\n",
       bedload,
       {missing("concentration", "values", "suspended solid")}},
      {"code 2 with suspended load", cells + "values = ( concentration )\n", suspended, {}},
      {"code 1 with suspended load only",
       nodes + "node_values = ( bedload_vec )\n",
       suspended,
       {missing("bedload_vec", "node_values", "bedload or gravitational transport")}},
      {"code 1 with gravitational transport",
       nodes + "node_values = ( bedload_vec )\n",
       gravity,
       {}},
      {"code 1 with bed load", cells + "values = ( theta_critical )\n", bedload, {}},
      {"code 3 with suspended load only", nodes + "node_values = ( deltaz )\n", suspended, {}},
      {"code 3 with an empty MORPHOLOGY",
       nodes + "node_values = ( deltaz )\n",
       "",
       {missing("deltaz", "node_values", "bedload or suspended solid")}},
      {"code 3 without MORPHOLOGY",
       "type = balance\nbalance_values = ( sediment timestep )\n",
       "-",
       {missing("sediment", "balance_values", "morphological")}},
      {"unused lists are checked too",
       "type = edge_history\nedge_ids = ( 1:2 )\nedge_values = ( susp_upper_C )\n"
       "stringdef_values = ( Qsed )\n",
       bedload,
       {missing("susp_upper_C", "edge_values", "suspended solid")}},
      {"code 0 needs nothing", "type = boundary_history\nboundary_values = ( Q )\n", "-", {}},
      {"code 1 on a boundary",
       "type = boundary_history\nboundary_values = ( Qsed )\n",
       "-",
       {missing("Qsed", "boundary_values", "morphological")}},
  };
  // The tags of each case already hold the type, so only the time step is added. Warnings are not
  // compared, so one about an unused list would not fail a case.
  for (const Case& c : cases) {
    const Findings found =
        specialOutputFindings(withSpecialOutput(c.tags + "output_time_step = 10\n", c.morphology));
    EXPECT_EQ(found.errors, c.errors) << c.what;
  }
}

}  // namespace
}  // namespace KORVparse
