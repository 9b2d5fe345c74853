// The CONTROLLER, MONITORED_VARIABLE and MANIPULATED_VARIABLE blocks on small command files:
// their values and marks, and every message of their checks, as tables.
#include "ChainModelSupport.h"
#include "ParserTestSupport.h"
#include "TestFolder.h"

#include "KORVcore/Settings.h"

#include <gtest/gtest.h>

#include <fstream>

namespace KORVparse {
namespace {

using test::parseThrowing;

// The regions the controllers refer to: a 1D region "river" (cross sections cs1 and cs2; a
// boundary weir1, an inner boundary gate1, a source inflow, "twice" as both a boundary and an
// inner boundary, and two boundaries named dup), a 2D region "plane" without boundaries or
// strings, a region "twin" that is both, regions "bare" (1D) and "flat" (2D) without their
// GEOMETRY and HYDRAULICS blocks, and a subsurface region "soil".
const char* const regions = R"(
KORVCHAIN_1D {
  region_name = river
  GEOMETRY {
    cross_section_order = ( cs1 cs2 )
  }
  HYDRAULICS {
    BOUNDARY {
      name = weir1
    }
    BOUNDARY {
      name = twice
    }
    BOUNDARY {
      name = dup
    }
    BOUNDARY {
      name = dup
    }
    INNER_BOUNDARY {
      cross_section_name_1 = gate1
    }
    INNER_BOUNDARY {
      cross_section_name_1 = twice
    }
    SOURCE {
      EXTERNAL_SOURCE {
        name = inflow
      }
    }
  }
}
KORVCHAIN_1D {
  region_name = twin
}
KORVPLANE_2D {
  region_name = plane
  GEOMETRY {
  }
  HYDRAULICS {
  }
}
KORVPLANE_2D {
  region_name = twin
}
KORVCHAIN_1D {
  region_name = bare
}
KORVPLANE_2D {
  region_name = flat
}
KORVSUB {
  region_name = soil
}
)";

// A complete block that raises no message of its own, so tests can join it with others.
const char* const monitorWl =
    "MONITORED_VARIABLE { name = wl\n type = wse\n position = river.cs1\n }\n";
// The variable is called "weir" and its object "weir1". The coefficients of monitored variables
// refer to the first name, the checks for double control to the second together with its region.
const char* const manipulateWeir =
    "MANIPULATED_VARIABLE { name = weir\n position = river.weir1\n start_value = 501.5\n }\n";

// Wraps tags and blocks into a PID controller. The body has to end with a newline so that the
// closing brace stands on a line of its own. A second controller in the same domain gets another
// name through the second argument.
std::string controller(const std::string& body, const std::string& name = "c1") {
  return "CONTROLLER {\n name = " + name + "\n type = PID\n" + body + "}\n";
}

// The tests hand controller text to domainWith(), which parses it behind the fixed regions, adds
// the defaults and validates the controllers, and then compare what messagesOf() collects from a
// controller block. The fixture owns the root, so a domain and all references into it last until
// the next call of domainWith().
class ControllerBlocks : public test::ContinuingAfterErrors {
protected:
  void SetUp() override {
    test::ContinuingAfterErrors::SetUp();
    folder = korv::testing::testFolder();
    // The command files name their series files without a path, so the working directory in the
    // shared settings must point to the folder before anything is parsed. The slash at the end is
    // part of the value.
    Korvella::getSettings().workingDirectory = folder + "/";
    // Three shapes of series file: one.txt has a single row and is too short for a series, two.txt
    // is valid with two columns, three.txt has three columns as a discharge_time_table takes them.
    // Each stream is a temporary that closes at the end of its statement, so the files are
    // complete when a test reads them.
    std::ofstream(folder + "/one.txt") << "0 1\n";
    std::ofstream(folder + "/two.txt") << "0 1\n10 2\n";
    std::ofstream(folder + "/three.txt") << "0 10 20\n0 1 3\n100 1 3\n";
  }

  // The DOMAIN of the regions and the controllers, with its defaults; only the controllers are
  // validated (the regions are not complete models).
  IRdomain& domainWith(const std::string& controllers) {
    // A new root for each call keeps the controllers of an earlier row from counting as other
    // controllers of the same boundary.
    root = std::make_unique<KorvellaInputRoot>();
    parseThrowing(*root, std::string("DOMAIN {\n") + regions + controllers + "}\n");
    // Defaults come before validation, so the checks see a complete block, for example a
    // root_value_type of fixed_value where none is given.
    root->addDefaultTags();
    // All controllers are validated, not just the first, so each one can be asked for its messages
    // afterwards.
    for (IRcontroller* block : root->dom_ptr->ctrl_ptrV) block->validate();
    return *root->dom_ptr;
  }

  // "E <text>" for the errors, then "W <text>" for the warnings of a subtree.
  static std::vector<std::string> messagesOf(const InputBlock& block) {
    // The findings of the whole subtree are gathered, so a message counts for the controller even
    // when it belongs to a variable inside it. All errors precede all warnings in the result,
    // wherever in the tree they arose, and expected lists must follow that order.
    test::Findings found;
    test::collectFindings(block, found);
    std::vector<std::string> messages;
    for (const std::string& error : found.errors) messages.push_back("E " + error);
    for (const std::string& warning : found.warnings) messages.push_back("W " + warning);
    return messages;
  }

  std::unique_ptr<KorvellaInputRoot> root;
  std::string folder;
};

using Messages = std::vector<std::string>;

// One controller with two variables of each kind: the first of each gives little more than the
// mandatory tags and shows the defaults, the second gives nearly everything and shows the values
// and marks.
TEST_F(ControllerBlocks, ValuesDefaultsAndMarks) {
  IRdomain& domain = domainWith(controller(
      std::string(monitorWl) + manipulateWeir +
      "MANIPULATED_VARIABLE { name = gate\n position = river.gate1\n start_value = 2\n"
      " max_change_rate = 0.001\n range = ( 500 500 )\n time_range = ( 0 3600 )\n }\n"
      "MONITORED_VARIABLE { name = q\n type = Q\n position = plane.line\n delay = 5\n"
      " time_average_sec = 60\n coefficients = gate:( 1 2 3 )\n coefficients = weir:( 4 5 6 )\n"
      " root_value_type = time_series\n root_value_series_file = two.txt\n }\n"));
  ASSERT_EQ(domain.ctrl_ptrV.size(), 1u);
  const IRcontroller& block = *domain.ctrl_ptrV[0];
  // The region plane has no strings, so the position of q cannot be found. The error does not stop
  // the reading: the values of q checked below are all in place.
  EXPECT_EQ(messagesOf(block), (Messages{"E Stringdef 'line' does not exist."}));
  EXPECT_EQ(block.name, "c1");
  EXPECT_EQ(block.type, "PID");
  EXPECT_FALSE(block.output);
  EXPECT_EQ(block.outputTimeStep, 0.0);
  // The text mixes the blocks in the order wl, weir, gate, q. Each kind goes into its own list and
  // keeps the order of the text there, which gives wl, q and weir, gate.
  ASSERT_EQ(block.monitored.size(), 2u);
  const IRctrlmonitoredvar& wl = *block.monitored[0];
  EXPECT_EQ(wl.type, IRctrlmonitoredvar::MonitorVarType::wse);
  EXPECT_EQ(wl.rootValueType, IRctrlmonitoredvar::RootValueType::fixed_value);
  // The position "river.cs1" is split at the dot into the region and the location within it.
  EXPECT_EQ(wl.region + "|" + wl.location, "river|cs1");
  EXPECT_EQ(wl.rootValue, 0.0);
  // Both are 0 when not given; as neither may be negative, one comparison of the sum covers both.
  EXPECT_EQ(wl.delay + wl.timeAverageSec, 0.0);
  const IRctrlmonitoredvar& q = *block.monitored[1];
  EXPECT_EQ(q.type, IRctrlmonitoredvar::MonitorVarType::Q);
  EXPECT_EQ(q.rootValueType, IRctrlmonitoredvar::RootValueType::time_series);
  EXPECT_EQ(q.seriesTable, (Korvella::SerieTable{{0, 1}, {10, 2}}));
  // The tag 'coefficients' may be repeated, and every occurrence adds one entry under the name of
  // a manipulated variable.
  EXPECT_EQ(q.coefficients, (std::map<std::string, std::vector<double>>{
                                {"gate", {1, 2, 3}}, {"weir", {4, 5, 6}}}));
  EXPECT_EQ(q.delay, 5.0);
  EXPECT_EQ(q.timeAverageSec, 60.0);
  ASSERT_EQ(block.manipulated.size(), 2u);
  const IRctrlmanipulatedvar& weir = *block.manipulated[0];
  EXPECT_EQ(weir.startValue, 501.5);
  // The marks tell a tag that was left out from one that was given, which the value alone could
  // not show. The condition is false only if none of the three is set.
  EXPECT_FALSE(weir.rangeGiven || weir.changeRateGiven || weir.timeRangeGiven);
  const IRctrlmanipulatedvar& gate = *block.manipulated[1];
  // Here all three must be set, the counterpart of the check on weir above.
  EXPECT_TRUE(gate.rangeGiven && gate.changeRateGiven && gate.timeRangeGiven);
  // Equal limits are accepted without a message: the check objects only to min > max, and 500 >
  // 500 does not hold.
  EXPECT_EQ(gate.range, (std::vector<double>{500, 500}));
  EXPECT_EQ(gate.timeRange, (std::vector<double>{0, 3600}));
  EXPECT_EQ(gate.maxChangeRate, 0.001);
  EXPECT_EQ(gate.steadyValue, 0.0);
  // Indices count from 0 within the list of the kind asked for: gate is the fourth position of no
  // common list, but number 1 among the manipulated variables.
  EXPECT_EQ(block.getManipulatedIndex("gate"), 1);
  EXPECT_EQ(block.getMonitoredIndex("q"), 1);
  EXPECT_EQ(block.getMonitoredName(0), "wl");
  // The question is about the object in the position, not the name of the variable: the variable
  // is "gate", the object "gate1". A place that is only monitored, such as cs1, is not controlled,
  // and the same object name in another region does not count.
  EXPECT_TRUE(domain.isControlledObject("river", "gate1"));
  EXPECT_FALSE(domain.isControlledObject("river", "cs1"));
  EXPECT_FALSE(domain.isControlledObject("plane", "gate1"));
}

// Whole controller texts stand in the rows, because some leave out the name, misspell the type or
// need a second controller beside the first.
TEST_F(ControllerBlocks, MessagesOfTheControllerBlock) {
  const struct {
    std::string controllers;
    // A controller without any variable passes. The output warnings work in both directions:
    // output without a time step and a time step without output each draw one, both tags together
    // draw none. Controlling a boundary twice within one controller gives the same message as
    // sharing it with another.
    Messages messages;  // of the first controller
  } cases[] = {
      {controller(""), {}},
      {"CONTROLLER { name = c\n type = pid\n }\n",
       {"E Expression 'pid' is not a valid value for tag 'type'. Allowed values are 'PID', "
        "'HID'"}},
      {"CONTROLLER { name = weir 1\n type = HID\n }\n",
       {"E The string does not meet the restriction: Chars [a-zA-Z0-9_-] are allowed"}},
      {"CONTROLLER { name = weir_1-a\n type = HID\n }\n", {}},
      {"CONTROLLER { type = PID\n }\n", {"E Tag 'name' is mandatory but missing."}},
      {controller("output = yes\n"),
       {"W The output_time_step for controller output is set to 0 (or not defined). This may "
        "lead to large output files. Set the time_step to a positive number in [s] to decrease "
        "the output file size."}},
      {controller("output_time_step = 10\n"),
       {"W An output_time_step has been defined but output is set to no (or not defined). Set "
        "output to yes if you want a controller output."}},
      {controller("output = yes\n output_time_step = 60\n"), {}},
      {controller("output_time_step = -1\n"), {"E Value '-1' is not in range x >= 0"}},
      // The same boundary in two controllers: every controller reports it.
      {controller(manipulateWeir) + controller(manipulateWeir, "c2"),
       {"E Boundary condition 'river.weir1' is already controlled by another controller."}},
      {controller(std::string(manipulateWeir) + manipulateWeir) + controller("", "c2"),
       {"E Boundary condition 'river.weir1' is already controlled by another controller."}},
      // Tags that fail: no own check runs.
      {controller(std::string(manipulateWeir) + "output = maybe\n") +
           controller(manipulateWeir, "c2"),
       {"E Expression 'maybe' is not a valid value for tag 'output'. Allowed values are 'no', "
        "'yes'"}},
  };
  for (const auto& c : cases) {
    // The reference is replaced in every round, because each call of domainWith() discards the
    // previous root.
    const IRdomain& domain = domainWith(c.controllers);
    EXPECT_EQ(messagesOf(*domain.ctrl_ptrV[0]), c.messages) << c.controllers;
  }
  // The loop looks at the first controller only. This repeats the shared boundary and asks the
  // second one, which must report it as well.
  const IRdomain& twoControllers =
      domainWith(controller(manipulateWeir) + controller(manipulateWeir, "c2"));
  EXPECT_EQ(messagesOf(*twoControllers.ctrl_ptrV[1]).size(), 1u);
}

TEST_F(ControllerBlocks, MessagesOfTheMonitoredVariable) {
  // Puts the tags under test into a variable m, next to a manipulated variable "weir" and a
  // monitored variable "flow" of type Q. These give the rows something valid to refer to: weir for
  // the coefficients, flow for root_value_qseries_varname. Neither raises a message, so what is
  // collected belongs to m.
  const auto monitored = [](const std::string& tags) {
    return controller(std::string(manipulateWeir) + "MONITORED_VARIABLE { name = m\n" + tags +
                      "}\n" + "MONITORED_VARIABLE { name = flow\n type = Q\n position = "
                      "river.cs2\n }\n");
  };
  const struct {
    // Lines of m without its name, which the lambda above adds.
    std::string tags;
    // The message about one.txt contains a resolved path, so this table must be built inside the
    // test, after SetUp has set the working directory. The numbers of the coefficients count from
    // 1 in the sorted map, not in the text: 'a' comes before 'weir' and is nr. 1, while 'z' is
    // written first but comes after 'weir' and is nr. 2. A root value that follows a variable not
    // monitoring Q is a warning (m itself is of type wse); an unknown name is an error.
    Messages messages;
  } cases[] = {
      {"type = wse\n position = river.cs1\n", {}},
      {"type = WSE\n position = river.cs1\n",
       {"E Expression 'WSE' is not a valid value for tag 'type'. Allowed values are 'Q', 'wse'"}},
      {"position = river.cs1\n", {"E Tag 'type' is mandatory but missing."}},
      {"type = wse\n position = river.cs1\n delay = -1\n",
       {"E Value '-1' is not in range x >= 0"}},
      {"type = wse\n position = river.cs1\n delay = 0\n time_average_sec = 0\n", {}},
      {"type = wse\n position = river.cs9\n", {"E Cross section 'cs9' does not exist."}},
      {"type = wse\n position = soil.cs1\n", {"E There is no region named 'soil'."}},
      {"type = wse\n position = twin.cs9\n",
       {"E There is a 1D and a 2D region named 'twin'. So I don't know which one to use."}},
      {"type = Q\n position = plane.line\n", {"E Stringdef 'line' does not exist."}},
      {"type = wse\n position = bare.cs1\n", {"E Cross section 'cs1' does not exist."}},
      {"type = Q\n position = flat.line\n", {"E Stringdef 'line' does not exist."}},
      {"type = wse\n position = plane.3003\n", {}},
      {"type = wse\n position = river.cs1\n root_value_type = time_series\n"
       " root_value_series_file = two.txt\n root_value = 3\n",
       {"W The value for tag 'root_value' will not be used as tag 'root_value_type' != "
        "'fixed_value'"}},
      {"type = wse\n position = river.cs1\n root_value_type = discharge_series\n"
       " root_value_series_file = two.txt\n",
       {"E Tag 'root_value_qseries_varname' is mandatory but missing."}},
      {"type = wse\n position = river.cs1\n root_value_type = discharge_series\n"
       " root_value_series_file = two.txt\n root_value_qseries_varname = flow\n",
       {}},
      {"type = wse\n position = river.cs1\n root_value_type = discharge_series\n"
       " root_value_series_file = two.txt\n root_value_qseries_varname = m\n",
       {"W root_value uses 'discharge_series', but monitored value named 'm' does not monitor "
        "Q."}},
      {"type = wse\n position = river.cs1\n root_value_type = discharge_series\n"
       " root_value_series_file = two.txt\n root_value_qseries_varname = nowhere\n",
       {"E root_value uses 'discharge_series', but no monitored value named 'nowhere' exists."}},
      {"type = wse\n position = river.cs1\n root_value_type = discharge_time_table\n"
       " root_value_series_file = three.txt\n root_value_qseries_varname = nowhere\n",
       {"E root_value uses 'discharge_time_table', but no monitored value named 'nowhere' "
        "exists."}},
      {"type = wse\n position = river.cs1\n root_value_type = discharge_time_table\n"
       " root_value_series_file = three.txt\n root_value_qseries_varname = flow\n",
       {}},
      {"type = wse\n position = river.cs1\n root_value_type = time_series\n"
       " root_value_series_file = three.txt\n",
       {"E The series file 'three.txt' has 3 data column(s) while expected 2"}},
      {"type = wse\n position = river.cs1\n root_value_type = time_series\n"
       " root_value_series_file = one.txt\n",
       {"E The series file '" + Korvella::resolvePath("one.txt", "") +
        "' holds a single row of numbers, but a series needs at least two rows (x and its "
        "values), one for each end of the span it covers. Is the file empty, cut short or all "
        "comments?"}},
      {"type = wse\n position = river.cs1\n coefficients = a:( 1 2 3 )\n"
       " coefficients = weir:( 1 2 3 )\n",
       {"E The mapped coefficients nr. 1 point to an non-existing manipulated variable 'a'"}},
      {"type = wse\n position = river.cs1\n coefficients = z:( 1 2 3 )\n"
       " coefficients = weir:( 1 2 3 )\n",
       {"E The mapped coefficients nr. 2 point to an non-existing manipulated variable 'z'"}},
      {"type = wse\n position = river.cs1\n coefficients = weir:( 1 2 3 )\n"
       " coefficients = weir:( 4 5 6 )\n",
       {"E The tag 'weir' is already defined"}},
      // A region error skips the location but not the other checks.
      {"type = wse\n position = soil.cs1\n coefficients = a:( 1 )\n",
       {"E There is no region named 'soil'.",
        "E The mapped coefficients nr. 1 point to an non-existing manipulated variable 'a'"}},
  };
  for (const auto& c : cases) {
    const IRdomain& domain = domainWith(monitored(c.tags));
    // The complete list is compared, so a row with one error also shows that no follow-up message
    // appears, as for twin.cs9, where the ambiguous region is reported but not the cross section.
    EXPECT_EQ(messagesOf(*domain.ctrl_ptrV[0]), c.messages) << c.tags;
  }
}

// Each row completes a variable v in a controller that has nothing else, so every message comes
// from v or its position.
TEST_F(ControllerBlocks, MessagesOfTheManipulatedVariable) {
  const struct {
    // The first three rows reach a boundary, an inner boundary and a source under the same syntax.
    // An inner boundary is found by its cross_section_name_1, which is why the region text gives
    // gate1 there.
    std::string tags;
    // The reversed range ( 505 500 ) and the reversed time range ( 3600 0 ) are reported together:
    // one failed check does not hide the next. A name shared by a boundary and an inner boundary
    // gets another message than a name used by two boundaries.
    Messages messages;
  } cases[] = {
      {"position = river.weir1\n start_value = 1\n", {}},
      {"position = river.gate1\n start_value = 1\n", {}},
      {"position = river.inflow\n start_value = 1\n", {}},
      {"position = river.weir1\n", {"E Tag 'start_value' is mandatory but missing."}},
      {"position = river.weir1\n start_value = 1\n max_change_rate = 0\n",
       {"E Value '0' is not in range x > 0"}},
      {"position = river.weir1\n start_value = 1\n range = ( 505 500 )\n"
       " time_range = ( 3600 0 )\n",
       {"E Invalid range as min > max", "E Time range is invalid as min > max"}},
      {"position = river.weir1\n start_value = 1\n range = ( 500 )\n",
       {"E Invalid list: Expected 2 items in list but found 1"}},
      {"position = soil.weir1\n start_value = 1\n",
       {"E Region 'soil' is not a valid region name. Please use the "
        "<regionname>.<identifier> syntax to define it properly"}},
      {"position = twin.weir1\n start_value = 1\n",
       {"E There is a 1D and a 2D region named twin. So I don't know which one to use."}},
      {"position = river.gate9\n start_value = 1\n",
       {"E Boundary, inner boundary or source 'gate9' does not exist in region river."}},
      {"position = river.twice\n start_value = 1\n",
       {"E There is a boundary and/or innerboundary and/or an external source named 'twice' in "
        "region river."}},
      {"position = river.dup\n start_value = 1\n", {"E The boundary named dup is not unique!"}},
      {"position = plane.weir1\n start_value = 1\n",
       {"E There is no boundary and no external source named weir1."}},
      {"position = flat.weir1\n start_value = 1\n",
       {"E There is no boundary and no external source named weir1."}},
      {"position = bare.weir1\n start_value = 1\n",
       {"E Boundary, inner boundary or source 'weir1' does not exist in region bare."}},
  };
  for (const auto& c : cases) {
    // The row supplies everything after the name; the closing brace is added here, so the tags
    // must end with a newline.
    const IRdomain& domain =
        domainWith(controller("MANIPULATED_VARIABLE { name = v\n" + c.tags + "}\n"));
    EXPECT_EQ(messagesOf(*domain.ctrl_ptrV[0]), c.messages) << c.tags;
  }
}

// A weir without level and a lateral source without series file are fine in a whole model when
// a controller sets them; a weir with a level and a controller draws a warning.
class ControlledChain : public test::ChainModel {};

// Uses the complete chain model, because here the checks of the region matter and not only those
// of the controller: what a boundary or source must define depends on whether a controller sets
// it.
TEST_F(ControlledChain, AControllerStandsInForTheSeriesOfItsBoundaries) {
  // A lateral source without a series file, which is an error unless a controller manipulates it.
  const std::string sources =
      "         SOURCE {\n            EXTERNAL_SOURCE {\n               name = brook\n"
      "               type = qlateral\n               cross_section = CS3\n"
      "            }\n         }\n";
  // Two edits, one inside the other: the inner one removes the level of the weir, the outer one
  // inserts the source in front of INITIAL. This leaves two quantities that nothing defines.
  const std::string uncontrolled = test::edited(
      test::edited(test::model, "            weir_level = 401.5\n", ""), "         INITIAL {",
      sources + "         INITIAL {");
  // Inserts a controller in front of the region, so it is read before the boundaries it names; the
  // rows without messages show that this order is allowed. The target of 401 used by default lies
  // between the bed of CS2 at 399.9 and its banks at 404.9, so it draws no warning.
  const auto withController = [](std::string text, const std::string& manipulated,
                                  const std::string& target = "401") {
    return test::edited(text, "   KORVCHAIN_1D {",
                        "   CONTROLLER {\n      name = c\n      type = PID\n"
                        "      MONITORED_VARIABLE {\n         name = wl\n         type = wse\n"
                        "         position = river.CS2\n         root_value = " + target + "\n      }\n" +
                            manipulated + "   }\n   KORVCHAIN_1D {");
  };
  // The start value is mandatory for a manipulated variable, hence the 0. The link to the boundary
  // or source is made by the position; the name is free.
  const auto manipulating = [](const std::string& name, const std::string& position) {
    return "      MANIPULATED_VARIABLE {\n         name = " + name +
           "\n         position = " + position + "\n         start_value = 0\n      }\n";
  };
  // Covers both undefined quantities, the level of the outlet and the inflow of the brook.
  const std::string both =
      manipulating("crest", "river.outlet") + manipulating("lateral", "river.brook");
  const struct {
    std::string model;
    // Errors and warnings are kept in separate lists here, without the letters that messagesOf()
    // puts in front.
    Messages errors;
    // The limits are inclusive: 404.9 and 399.9 draw nothing, while 405 is reported as 405 - 404.9
    // = 0.1 m above the banks. The message names the geometry file with its folder, so the
    // expected text is put together from the test folder at run time.
    Messages warnings;
  } cases[] = {
      {uncontrolled,
       {"There is neither a weir_level, nor a weir_level_file nor a controller defining the weir level.",
        "For the qlateral source, you have either to define the qseries via a series file or "
        "have a controller defining the inflow."},
       {}},
      {withController(uncontrolled, both), {}, {}},
      {withController(test::model, manipulating("crest", "river.outlet")),
       {},
       {"The weir boundary 'outlet' has a level defined and a controller. This will not work "
        "together!"}},
      // A target at the banks of CS2 (404.9 m) or at its bed (399.9 m) may be held; beyond them
      // the river stands over its banks, or the level is never reached.
      {withController(uncontrolled, both, "404.9"), {}, {}},
      {withController(uncontrolled, both, "399.9"), {}, {}},
      {withController(uncontrolled, both, "405"),
       {},
       {"The controller 'c' holds the water level at 'CS2' (MONITORED_VARIABLE 'wl') at root_value = 405 m, 0.1 m "
        "above the banks of 'CS2' (the lower, the left one, at 404.9 m) in the geometry file '" +
        korv::testing::testFolder() + "/river.krg': where the controller holds it, the river stands over its banks. "
        "The target is a water-surface elevation in the datum of the cross sections; is it written in another "
        "datum, or meant for another cross section?"}},
  };
  for (const auto& c : cases) {
    // Takes the findings of the whole model, unlike domainWith(), which validates the controllers
    // alone.
    const test::Findings found = findingsOf(c.model);
    EXPECT_EQ(found.errors, c.errors) << c.model;
    EXPECT_EQ(found.warnings, c.warnings) << c.model;
  }
}

}  // namespace
}  // namespace KORVparse
