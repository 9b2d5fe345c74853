/*
 * Defines the grammar of a controller block, checks it against the domain and looks up its
 * variables by name. The constructors bind tags and sub-blocks to the fields and lists of the
 * object, and validate reads these once the basic checks have passed. Checks across controllers go
 * through the parent domain, which only an actual block has. The lookups turn a variable name into
 * its place in the monitored or manipulated list, and a monitored place back into its name.
 */
#include "KORVparse/top/IRcontroller.h"

#include "KORVparse/tags/InputTagBoolean.h"
#include "KORVparse/tags/TagMakers.h"
#include "KORVparse/top/IRdomain.h"

#include "KORVcore/Assertions.h"
#include "KorvException.h"

#include <algorithm>

namespace KORVparse {

// Only this logical constructor registers the two kinds of sub-block. It leaves domain_ptr_ null,
// so the domain checks of validate cannot run on a logical block.
IRcontroller::IRcontroller(InputBlock* logicalParent)
    : LinkedBlock("CONTROLLER", logicalParent, false, true) {
  defineTags();
  addLogicalBlock(std::make_unique<IRctrlmonitoredvar>(this));
  addLogicalBlock(std::make_unique<IRctrlmanipulatedvar>(this));
  linkSubBlocks();
}

// Takes the domain from the actual parent before the tags are defined. It repeats defineTags and
// linkSubBlocks because both work with this object's own members, not those of the logical master.
IRcontroller::IRcontroller(InputBlock* logicalMaster, InputBlock* actualParent)
    : LinkedBlock(logicalMaster, actualParent), domain_ptr_(actualParentAs<IRdomain>(*this)) {
  defineTags();
  linkSubBlocks();
}

// Shared by both constructors, so that the logical and the actual block pair the same keywords
// with the same lists.
void IRcontroller::linkSubBlocks() {
  links_.list("MONITORED_VARIABLE", monitored, "monitored");
  links_.list("MANIPULATED_VARIABLE", manipulated, "manipulated");
}

std::string IRcontroller::getShortDescription() const {
  return "This block defines a controller object that enforces a target dynamically, such as "
         "holding a water surface elevation or keeping the flow over a weir fixed, or that "
         "changes boundary conditions such as an inflow or a gate or weir elevation while the "
         "simulation runs.";
}

// The text carries HTML markup for bold type and line breaks, so keep that form when editing it.
std::string IRcontroller::getLongDescription() const {
  return "First choose the <b>type</b> of the controller, HID or PID. A HID controller lets the "
         "user change the time series of boundary conditions during the run; a PID controller "
         "steers a weir or gate automatically towards a target, such as a water surface "
         "elevation at a point or a discharge at a cross section (the user manual describes "
         "its foundations). Several CONTROLLER blocks may be defined, for example one HID and "
         "two PID controllers.<br/>Then add the MONITORED_VARIABLE and MANIPULATED_VARIABLE "
         "sub-blocks. Monitored variables are plotted in the graphical user interface; for a "
         "PID controller they define the target and carry the PID coefficients that relate "
         "them to the manipulated variables. For a HID controller the manipulated variable is "
         "changed interactively; for a PID controller it names what is changed and the limits "
         "imposed on it.";
}

// The names in the example depend on each other: the key in coefficients is the name of the
// manipulated variable, and root_value_qseries_varname is the name of the second monitored
// variable. Rename them together.
std::string IRcontroller::getExample() const {
  return "CONTROLLER\n{\n   name = Weir1ctrl\n   type = PID\n"
         "   MONITORED_VARIABLE\n   {\n      name = wse_upstream\n"
         "      position = straightchannel.3003\n      type = wse\n"
         "      coefficients = weir_crest:( -1.5 -0.05 -5.0 )\n"
         "      root_value_type = discharge_series\n"
         "      root_value_series_file = target_levels.txt\n"
         "      root_value_qseries_varname = inflow\n   }\n"
         "   MONITORED_VARIABLE\n   {\n      name = inflow\n"
         "      position = straightchannel.flowmeasure1\n      type = Q\n   }\n"
         "   MANIPULATED_VARIABLE\n   {\n      name = weir_crest\n"
         "      position = straightchannel.middle1_1\n      start_value = 501.5\n"
         "      max_change_rate = 0.001\n      range = ( 500 505 )\n   }\n}\n";
}

std::unique_ptr<InputBlock> IRcontroller::createActual(InputBlock* actualParent) {
  return makeActual<IRcontroller>(actualParent);
}

// Each tag receives the address of the field it belongs to, so a new tag needs a member that lives
// as long as the block.
void IRcontroller::defineTags() {
  addLogicalTag(oneWordTag("name", "The name of the controller, used to name the output files.",
                           "", "", this, &name, Presence::Mandatory));
  addLogicalTag(textTag(
      "type",
      "The type of controller object, PID or HID: a human interface device (HID) controller "
      "lets the user change boundary conditions interactively during the run (for example the "
      "inflow discharge or the crest of a weir or gate); a classical "
      "proportional-integral-derivative (PID) controller steers a boundary condition so that "
      "one or several targets are reached (for example a weir for a target water surface "
      "elevation or a gate for a target discharge).",
      "", "", this, &type, {"PID", "HID"}, Presence::Mandatory));
  addLogicalTag(std::make_unique<InputTagBoolean>(
      "output",
      "Write all monitored and manipulated variables to a file named controller_'name'.txt: "
      "after a header line beginning with '#', one row per output time of the time [s], the "
      "deviation of each monitored variable (measured minus target, column deviation_'name') and "
      "the value of each manipulated variable; the last line, '# CLOSING', is a comment as the "
      "header, so that a table reader that skips '#' lines reads the rows alone.",
      "no", "0", this, false, false, &output));
  // The default of 0 is also the value that validate warns about when output is on.
  addLogicalTag(realTag("output_time_step",
                        "The interval after which a row of monitored and manipulated variables "
                        "is written; by default 0, which writes every time step and may make "
                        "large files.",
                        "0", "0.0", this, &outputTimeStep, "[s]",
                        makeRealRange(true, true, 0.0, false, false, 0.0)));
}

// Runs in two stages: the inherited validation first, then the checks that compare this block with
// the rest of the domain.
int IRcontroller::validate() {
  const int errors = InputBlock::validate();
  // Leaves early so that the later checks, which rely on names, regions and numbers from the tags,
  // do not work on refused values.
  if (errors != 0) return errors;
  KORV_ASSERT(domain_ptr_ != nullptr, "KORVparse/top/IRcontroller", "domain_ptr_ != nullptr");
  checkControlledTwice();
  warnOfControlAgainstItsTarget();
  warnOfTargetsOffTheirSection();
  warnOfAGateOutOfTheWater();
  warnOfATimeRangeAfterTheRun();
  // The exact comparison with 0.0 is enough, because the aim is to catch the default or a typed
  // zero, not a small step.
  if (output && outputTimeStep == 0.0)
    addWarning("The output_time_step for controller output is set to 0 (or not defined). This "
               "may lead to large output files. Set the time_step to a positive number in [s] "
               "to decrease the output file size.");
  if (!output && outputTimeStep > 0.0)
    addWarning("An output_time_step has been defined but output is set to no (or not "
               "defined). Set output to yes if you want a controller output.");
  // Counts the errors added above, such as a boundary controlled twice; warnings do not change the
  // result.
  return static_cast<int>(getErrors().size());
}

// Looks at all controllers of the domain, not just this one, and puts the errors on the block
// being validated. Two variables of the same controller that share a boundary collide as well.
void IRcontroller::checkControlledTwice() {
  std::vector<std::string> keys;
  for (const IRcontroller* controller : domain_ptr_->ctrl_ptrV)
    for (const IRctrlmanipulatedvar* variable : controller->manipulated) {
      // Region and boundary together form the key, so boundaries of equal name in different
      // regions do not collide: "r1.weir" and "r2.weir" are two keys.
      const std::string key = variable->region + "." + variable->boundary;
      if (std::find(keys.begin(), keys.end(), key) != keys.end())
        addError("Boundary condition '" + key + "' is already controlled by another controller.");
      keys.push_back(key);
    }
}

namespace {

// One linear search for both variable types, which need only a name. With the monitored variables
// wse_upstream and inflow, the name inflow gives 1; the comparison is exact, and the first match
// wins.
template <typename Variable>
int indexOf(const std::vector<Variable*>& variables, const std::string& name, const char* kind) {
  for (std::size_t i = 0; i < variables.size(); ++i)
    if (variables[i]->name == name) return static_cast<int>(i);
  KORVMD_INPUT_CHECK(false, std::string(kind) + " var with name " + name + " does not exist!");
  // Reached only if the failed check above returns, so a caller must test for -1 before using the
  // result as an index.
  return -1;
}

}  // namespace

int IRcontroller::getManipulatedIndex(const std::string& variableName) const {
  return indexOf(manipulated, variableName, "manipulated");
}

int IRcontroller::getMonitoredIndex(const std::string& variableName) const {
  return indexOf(monitored, variableName, "monitored");
}

const std::string& IRcontroller::getMonitoredName(std::size_t index) const {
  // Also stops a -1 from a failed lookup: converted to std::size_t it becomes the largest value,
  // which is beyond any list.
  KORV_ASSERT(index < monitored.size(), "KORVparse/top/IRcontroller", "idx < monitored.size()");
  // The reference points to the name held by the variable's block and is valid only as long as
  // that block exists.
  return monitored[index]->name;
}

}  // namespace KORVparse
