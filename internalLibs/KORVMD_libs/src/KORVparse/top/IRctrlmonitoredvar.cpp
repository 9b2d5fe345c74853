/*
 * Describes one measured quantity of a controller, with its target and the coefficients that tie
 * it to the manipulated values, and checks that its references lead somewhere. The tags write into
 * the members while the input is parsed, and root_value_type decides which of the other target
 * tags apply. validate() then compares the result with its surroundings: the sibling variables
 * held by the controller, the regions of the domain and the shape of the target table. These
 * checks need the controller's lists of monitored and manipulated variables to be filled already.
 */
#include "KORVparse/top/IRctrlmonitoredvar.h"

#include "KORVparse/tags/InputTagCondUsedIf.h"
#include "KORVparse/tags/InputTagEnum.h"
#include "KORVparse/tags/InputTagFile.h"
#include "KORVparse/tags/InputTagPosition.h"
#include "KORVparse/tags/InputTagTaggedList.h"
#include "KORVparse/tags/TagMakers.h"
#include "KORVparse/top/IRcontroller.h"
#include "KORVparse/top/IRdomain.h"
#include "KORVparse/tree/LinkedBlock.h"
#include "KorvException.h"

#include <algorithm>

namespace KORVparse {

// Builds the logical block, the pattern for tags and help; no controller is set, so the checks
// that follow controller are meant for the actual block.
IRctrlmonitoredvar::IRctrlmonitoredvar(InputBlock* logicalParent)
    : InputBlock("MONITORED_VARIABLE", logicalParent, false, true) {
  defineTags();
  addKeyTagName("name");
}

IRctrlmonitoredvar::IRctrlmonitoredvar(InputBlock* logicalMaster, InputBlock* actualParent)
    : InputBlock(logicalMaster, actualParent) {
  defineTags();
  addKeyTagName("name");
  // The checks of the siblings and of the position dereference this pointer without a test, so a
  // parent that is not an IRcontroller has to be caught here.
  controller = dynamic_cast<IRcontroller*>(actualParent);
  KORV_ASSERT(controller != nullptr, "KORVparse/top/IRctrlmonitoredvar", "controller != nullptr");
}

std::string IRctrlmonitoredvar::getShortDescription() const {
  return "This block defines a monitored variable for a PID- or HID-controller.";
}

std::string IRctrlmonitoredvar::getLongDescription() const {
  // A worked step of the formula in this text: with P = -0.5, I = -0.005, D = 0, dt = 10 s, a
  // target of 101.0 m, a measured level of 101.2 m and e0 = 0.1, e is 0.2 and the move is -0.5 *
  // 0.1 - 0.005 * 0.2 * 10 = -0.06. The weir's crest goes down by 6 cm, which lowers the level
  // above it.
  return "Monitored variables are always plotted in an extra window while the simulation runs, "
         "whatever the type of the controller. The water surface elevation in an element or "
         "the discharge through a cross section can be monitored; <b>name</b>, "
         "<b>position</b> and <b>type</b> make a simple definition. A PID controller also "
         "needs the <b>coefficients</b>.<br/>A controlled weir with a fixed target level uses "
         "'fixed_value' or 'time_series'; a gate whose target discharge depends on a discharge "
         "measured elsewhere needs two monitored variables, 'discharge_series', a file and "
         "<b>root_value_qseries_varname</b>.<br/>At every step a PID controller moves each "
         "manipulated value by P (e - e0) + I e dt + D (r - r0), e the deviation (measured minus "
         "target) and r = (e - e0) / dt its rate, e0 and r0 those of the step before, in the "
         "manipulated value's units: a weir's crest and a gate's gate_level (the level of its "
         "lower edge) in m a.s.l., a discharge in m3/s.<br/>Rule of thumb for first "
         "coefficients: choose their sign first (a weir that is lowered when the level above it "
         "is too high gets negative coefficients; a gate, opened by raising its gate_level, gets "
         "positive ones to hold the level above it), then the magnitude of P with I and D set to "
         "0 (too small cannot "
         "control the level, too large oscillates), then an I coefficient commonly two orders "
         "of magnitude below P (too high oscillates, too low never reaches equilibrium).";
}

std::string IRctrlmonitoredvar::getExample() const {
  return "see full PID example at CONTROLLER block and HID example <br/>at the "
         "MANIPULATED_VARIABLE block.";
}

std::unique_ptr<InputBlock> IRctrlmonitoredvar::createActual(InputBlock* actualParent) {
  return makeActual<IRctrlmonitoredvar>(actualParent);
}

void IRctrlmonitoredvar::defineTags() {
  addLogicalTag(oneWordTag("name",
                           "Name of the monitored variable; the controller's output file names "
                           "its column after it.",
                           "", "", this, &name, Presence::Mandatory));
  // Each entry pairs the name of a manipulated variable with its list of numbers. For weir:( -0.5
  // -0.005 0 ) the key is 'weir' and the first number, -0.5, is what
  // IRcontroller::warnOfControlAgainstItsTarget() reads as P, so the order of the list matters.
  // The names are checked in checkCoefficientTargets().
  addLogicalTag(std::make_unique<InputTagTaggedList<double>>(
      "coefficients",
      "The coefficients that relate this monitored variable to one manipulated variable of the "
      "controller: coefficients = name_of_manipulated_variable:( Pvalue Ivalue Dvalue ). "
      "Length and meaning of the list depend on the controller type (P, PI, PD, PID, ...). "
      "The tag is repeatable, since one monitored variable may relate to several manipulated "
      "variables.",
      "", "", this, false, true, &coefficients, std::make_unique<WhiteSpaceListParser<double>>(0),
      ""));
  addLogicalTag(std::make_unique<InputTagEnum<MonitorVarType>>(
      "type",
      "The measured quantity: 'Q' the discharge, 'wse' the water surface elevation.", "", "",
      this, true, false,
      std::map<std::string, MonitorVarType>{{"wse", MonitorVarType::wse},
                                            {"Q", MonitorVarType::Q}},
      &type));
  // The keys of this map are repeated as plain strings in the conditions of the three tags below.
  // A kind that is renamed or added here has to be changed there as well, or its file and
  // reference are no longer asked for.
  addLogicalTag(std::make_unique<InputTagEnum<RootValueType>>(
      "root_value_type",
      "The kind of target: 'fixed_value' keeps root_value during the whole simulation; "
      "'time_series' follows a table over time from root_value_series_file; "
      "'discharge_series' depends on the discharge measured by the monitored variable named "
      "by root_value_qseries_varname, the file relating that discharge to the target; "
      "'discharge_time_table' adds a time dimension to the discharge series (lake "
      "regulations that depend on the season or on day and night).",
      "fixed_value", "fixed_value", this, false, false,
      std::map<std::string, RootValueType>{
          {"fixed_value", RootValueType::fixed_value},
          {"time_series", RootValueType::time_series},
          {"discharge_series", RootValueType::discharge_series},
          {"discharge_time_table", RootValueType::discharge_time_table}},
      &rootValueType));
  // Applies to the default kind only; the other three kinds take their target from the series
  // file.
  addLogicalTag(usedIf(realTag("root_value", "The constant target value.", "0.0", "0.0", this,
                               &rootValue, "", makeUnboundedRealRange()),
                       "root_value_type", "fixed_value"));
  // Fills both the file name and the parsed table. checkSeriesTable() tests the width of the table
  // later, because the width allowed depends on root_value_type.
  addLogicalTag(std::make_unique<InputTagCondRequiredIf>(
      std::make_unique<InputTagSeriesFile>(
          "root_value_series_file",
          "The file of the target table: time and target, discharge and target, or a table "
          "whose first row holds the discharges and whose further rows hold a time and the "
          "target for each discharge.",
          "", "", this, true, false, initRestrictedValues(false), &seriesFileName, &seriesTable,
          nullptr),
      "root_value_type",
      makeStringVector(3, "time_series", "discharge_series", "discharge_time_table"), true));
  // Needed only by the two kinds whose target depends on a discharge; a time_series is looked up
  // by time and needs no second variable.
  addLogicalTag(std::make_unique<InputTagCondRequiredIf>(
      textTag("root_value_qseries_varname",
              "The name of the monitored variable of the same controller whose measured "
              "discharge selects the target.",
              "", "", this, &qseriesVarName, {}, Presence::Mandatory),
      "root_value_type", makeStringVector(2, "discharge_series", "discharge_time_table"), true));
  // The part after the dot is kept as text, since its meaning depends on the kind of region and on
  // type; checkPosition() sorts the cases out.
  addLogicalTag(std::make_unique<InputTagPosition>(
      "position",
      "Where the quantity is measured, region.location: in a 1D region the name of a cross "
      "section; in a 2D region the name of a STRINGDEF for 'Q' and the number of an element "
      "for 'wse'.",
      "", "", this, true, &location, &region, nullptr));
  addLogicalTag(realTag("delay",
                        "Time by which the measured value is delayed before it enters the "
                        "controller.",
                        "0.0", "0.0", this, &delay, "",
                        makeRealRange(true, true, 0.0, false, false, 0.0)));
  addLogicalTag(realTag("time_average_sec",
                        "Length of the interval over which the measured value is averaged in "
                        "time before it enters the controller: a low-pass filter against "
                        "numerical or physical oscillations.",
                        "0.0", "0.0", this, &timeAverageSec, "",
                        makeRealRange(true, true, 0.0, false, false, 0.0)));
}

// Errors of the base class end the validation early, because the checks below trust the parsed
// values. The four checks do not depend on each other's outcome, so one pass can report several
// problems. Warnings do not count in the returned number.
int IRctrlmonitoredvar::validate() {
  const int errors = InputBlock::validate();
  if (errors != 0) return errors;
  checkDischargeReference();
  checkPosition();
  checkSeriesTable();
  checkCoefficientTargets();
  return static_cast<int>(getErrors().size());
}

// Both discharge-dependent kinds need the measuring variable; the controller could not run
// without it.
void IRctrlmonitoredvar::checkDischargeReference() {
  const bool series = rootValueType == RootValueType::discharge_series;
  if (!series && rootValueType != RootValueType::discharge_time_table) return;
  // Taken as written in the input, to name the kind in the message. The tag's default is
  // fixed_value, so a discharge-dependent kind at this point means that the tag was given.
  const std::string kind = getTagNamed("root_value_type", 0)->getRawValue();
  // Searches all monitored variables of the same controller, so the measuring variable may stand
  // before or after this one in the input.
  const auto& variables = controller->monitored;
  const auto found = std::find_if(variables.begin(), variables.end(), [&](const auto* variable) {
    return variable->name == qseriesVarName;
  });
  // A name that is not found is an error, whereas a 'discharge_series' whose reference measures
  // something other than Q only draws a warning and leaves the block valid.
  if (found == variables.end())
    addError("root_value uses '" + kind + "', but no monitored value named '" + qseriesVarName +
             "' exists.");
  else if (series && (*found)->type != MonitorVarType::Q)
    addWarning("root_value uses 'discharge_series', but monitored value named '" +
               qseriesVarName + "' does not monitor Q.");
}

// Resolves the region first, as the location can only be interpreted once it is known whether the
// region is 1D or 2D.
void IRctrlmonitoredvar::checkPosition() {
  const IRdomain& domain = *controller->domain_ptr_;
  const IRcalc1d* chain = domain.findChainBlock(region);
  const IRkorvplane* plane = domain.findPlaneBlock(region);
  if (chain != nullptr && plane != nullptr) {
    addError("There is a 1D and a 2D region named '" + region +
             "'. So I don't know which one to use.");
  } else if (chain == nullptr && plane == nullptr) {
    addError("There is no region named '" + region + "'.");
  } else if (chain != nullptr) {
    // A negative index means that the chain has no cross section of that name. The test holds for
    // both 'Q' and 'wse', as both are measured at a cross section in 1D; the null test before it
    // keeps a chain without geometry from being dereferenced.
    if (chain->geom_ptr == nullptr || chain->geom_ptr->getCrossSectionIndex(location) < 0)
      addError("Cross section '" + location + "' does not exist.");
  } else if (type == MonitorVarType::Q) {
    // Only 'Q' names a STRINGDEF in a plane. For 'wse' the location is an element number, which is
    // not looked up here.
    if (plane->geom_ptr == nullptr || !plane->geom_ptr->hasStringDef(location))
      addError("Stringdef '" + location + "' does not exist.");
  }
}

// Checks the number of columns against the kind of target; a block without a series file has
// nothing to check.
void IRctrlmonitoredvar::checkSeriesTable() {
  if (getNumTagsNamed("root_value_series_file") == 0) return;
  const std::string file = "The series file '" + seriesFileName + "' has ";
  if (seriesTable.size() < 2) return;  // refused by its tag
  // The width of the first row stands for the whole table. front() is valid because the return
  // above has already dealt with an empty table.
  const std::size_t columns = seriesTable.front().size();
  // One column cannot relate anything to a target, whatever the kind. With three columns, a
  // time_series or discharge_series is refused since it needs exactly a pair, while a
  // discharge_time_table passes, because it has a target column for each discharge.
  if (columns < 2) {
    addError(file + std::to_string(columns) + " data column(s)");
  } else if ((rootValueType == RootValueType::time_series ||
              rootValueType == RootValueType::discharge_series) &&
             columns > 2) {
    addError(file + std::to_string(columns) + " data column(s) while expected 2");
  }
}

// Each coefficient list must name a manipulated variable of the same controller. A mistyped name
// has to be an error here, because IRcontroller::warnOfControlAgainstItsTarget() silently skips
// entries it cannot match. A variable without coefficients passes, as one that is only monitored
// needs none.
void IRctrlmonitoredvar::checkCoefficientTargets() {
  const auto& variables = controller->manipulated;
  // Counts from 1 for the message: if the second entry is the unknown one, it is reported as nr. 2
  // together with its name.
  int number = 0;
  for (const auto& entry : coefficients) {
    ++number;
    const bool known =
        std::any_of(variables.begin(), variables.end(),
                    [&](const auto* variable) { return variable->name == entry.first; });
    if (!known)
      addError("The mapped coefficients nr. " + std::to_string(number) +
               " point to an non-existing manipulated variable '" + entry.first + "'");
  }
}

}  // namespace KORVparse
