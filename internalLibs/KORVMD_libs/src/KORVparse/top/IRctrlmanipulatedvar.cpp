/*
 * Describes one boundary value that a controller moves, and checks it before a run. The
 * constructors register tags bound to the members, so parsing writes the input straight into them.
 * validate() then relies on those filled members: it marks which limits were written, checks the
 * order of the two lists and resolves the region through the controller's domain. The kind of
 * region found decides whether the boundary name is looked up in a 1D chain or in a 2D plane.
 * Problems are collected as errors on the block, and validate() returns their number.
 */
#include "KORVparse/top/IRctrlmanipulatedvar.h"

#include "KORVparse/tags/InputTagPosition.h"
#include "KORVparse/tags/TagMakers.h"
#include "KORVparse/top/IRcontroller.h"
#include "KORVparse/top/IRdomain.h"
#include "KorvException.h"

#include "KorvException.h"

namespace KORVparse {

// The logical block serves as the pattern for the tags and help texts; it has no controller, so
// its controller pointer stays null.
IRctrlmanipulatedvar::IRctrlmanipulatedvar(InputBlock* logicalParent)
    : InputBlock("MANIPULATED_VARIABLE", logicalParent, false, true) {
  clearValues();
  defineTags();
  addKeyTagName("name");
}

// The block that holds real input. Its parent has to be an IRcontroller, because validate()
// reaches the regions through controller->domain_ptr_ without testing the pointer again.
IRctrlmanipulatedvar::IRctrlmanipulatedvar(InputBlock* logicalMaster, InputBlock* actualParent)
    : InputBlock(logicalMaster, actualParent) {
  clearValues();
  defineTags();
  addKeyTagName("name");
  // dynamic_cast gives null for a parent of another type, which the assertion on the next line
  // catches here instead of at the first use in validate().
  controller = dynamic_cast<IRcontroller*>(actualParent);
  KORV_ASSERT(controller != nullptr, "KORVparse/top/IRctrlmanipulatedvar", "controller != nullptr");
}

// Runs before defineTags() in both constructors, so the members hold their neutral values by the
// time the tags are given their addresses.
void IRctrlmanipulatedvar::clearValues() {
  name.clear();
  boundary.clear();
  region.clear();
  startValue = 0.0;
  maxChangeRate = 0.0;
  changeRateGiven = false;
  // Two elements, not an empty list: readers index range[0] and range[1] directly, and the same
  // holds for timeRange below.
  range = {0.0, 0.0};
  rangeGiven = false;
  timeRange = {0.0, 0.0};
  timeRangeGiven = false;
  steadyValue = 0.0;
}

std::string IRctrlmanipulatedvar::getShortDescription() const {
  return "This block defines a manipulated variable for a HID- or PID-controller.";
}

std::string IRctrlmanipulatedvar::getLongDescription() const {
  return "A manipulated variable is defined the same way for both controller types (HID and "
         "PID). Boundary conditions such as an inflow, a weir or a gate can be manipulated. "
         "The help of the single tags says more.";
}

std::string IRctrlmanipulatedvar::getExample() const {
  return "CONTROLLER\n{\n   name = dynamic_inflow\n   type = HID\n"
         "   // manipulates the inflow discharge\n"
         "   MANIPULATED_VARIABLE\n   {\n      name = inflow_manipulator\n"
         "      position = regionname.stringname_of_inflow_boundary_condition\n"
         "      start_value = 0.0\n      range = ( 0 200 )\n   }\n"
         "   // monitors the inflow discharge, which is plotted during the run\n"
         "   MONITORED_VARIABLE\n   {\n      name = inflow_monitor\n"
         "      position = regionname.stringname_of_inflow_boundary_condition\n"
         "      type = Q\n   }\n}\n";
}

std::unique_ptr<InputBlock> IRctrlmanipulatedvar::createActual(InputBlock* actualParent) {
  return makeActual<IRctrlmanipulatedvar>(actualParent);
}

// Each tag receives the address of the member it fills, so a member that is renamed or changes its
// type has to be changed here too. Only name and start_value are marked Presence::Mandatory; the
// limits may be left out.
void IRctrlmanipulatedvar::defineTags() {
  addLogicalTag(oneWordTag("name",
                           "Name of the manipulated variable; the coefficients of the monitored "
                           "variables refer to it and the controller's output file names its "
                           "column after it.",
                           "", "", this, &name, Presence::Mandatory));
  addLogicalTag(std::make_unique<InputTagPosition>(
      "position",
      "The boundary condition that is manipulated, region.boundary: in a 1D region the name of "
      "a BOUNDARY, INNER_BOUNDARY or external source; in a 2D region the string_name of a "
      "BOUNDARY, the string_name1 of an INNER_BOUNDARY or the name of an external source.",
      "", "", this, true, &boundary, &region, nullptr));
  addLogicalTag(realTag("start_value",
                        "Value of the manipulated variable at the start of the simulation, in "
                        "the units of what it manipulates: the level of a weir's crest or of a "
                        "gate's lower edge (its gate_level) in m a.s.l., the discharge of an "
                        "inflow or a source in m3/s.", "",
                        "", this, &startValue, "", makeUnboundedRealRange(),
                        Presence::Mandatory));
  addLogicalTag(realTag("max_change_rate",
                        "Largest change of the value per second, in the value's units per "
                        "second. An important parameter for PID controllers: without it a "
                        "controller could move a weir crest from 0 to 100 within no time and "
                        "start to oscillate.",
                        "", "", this, &maxChangeRate, "",
                        makeRealRange(true, false, 0.0, false, false, 0.0)));
  // The 2 asks for a pair, but the order of minimum and maximum is tested only in validate().
  addLogicalTag(realListTag("range",
                            "Lowest and highest value that the manipulated variable may take, "
                            "in the units of start_value, e.g. the lowest and highest level of a "
                            "weir crest or of a gate's lower edge in m a.s.l. (not relative to "
                            "the bed): ( minimum maximum ).",
                            this, &range, "[m a.s.l. or m3/s]", 2));
  addLogicalTag(realListTag("time_range",
                            "Time window in which the variable is controlled: ( start end ). "
                            "Outside it the boundary uses steady_value, which switches the "
                            "control off.",
                            this, &timeRange, "[s]", 2));
  addLogicalTag(realTag("steady_value",
                        "Value of the manipulated variable while the time lies outside "
                        "time_range.",
                        "", "", this, &steadyValue));
}

// The checks of the base class come first, and if they find errors the method stops there: the
// Given marks are not set and no region is looked up.
int IRctrlmanipulatedvar::validate() {
  const int errors = InputBlock::validate();
  if (errors != 0) return errors;
  // The mark tells a limit that was written from one that was left out, which the value cannot do,
  // since 0.0 is also what clearValues() stores.
  changeRateGiven = getNumTagsNamed("max_change_rate") == 1;
  rangeGiven = getNumTagsNamed("range") == 1;
  // Equal bounds pass: ( 5 5 ) is accepted and pins the value, while ( 200 0 ) is an error. The
  // time window below follows the same rule.
  if (rangeGiven && range[0] > range[1]) addError("Invalid range as min > max");
  timeRangeGiven = getNumTagsNamed("time_range") == 1;
  if (timeRangeGiven && timeRange[0] > timeRange[1])
    addError("Time range is invalid as min > max");
  // The region name must match exactly one block, either 1D or 2D. A name found in both is refused
  // instead of preferring one of them, because the boundary would be looked up by different rules
  // in each.
  const IRdomain& domain = *controller->domain_ptr_;
  const IRcalc1d* chain = domain.findChainBlock(region);
  const IRkorvplane* plane = domain.findPlaneBlock(region);
  if (chain != nullptr && plane != nullptr)
    addError("There is a 1D and a 2D region named " + region +
             ". So I don't know which one to use.");
  else if (chain == nullptr && plane == nullptr)
    addError("Region '" + region +
             "' is not a valid region name. Please use the <regionname>.<identifier> syntax to "
             "define it properly");
  else if (chain != nullptr)
    checkChainBoundary(*chain);
  else
    checkPlaneBoundary(*plane);
  return static_cast<int>(getErrors().size());
}

// A 1D boundary part must name exactly one boundary, inner boundary or external source.
void IRctrlmanipulatedvar::checkChainBoundary(const IRcalc1d& chain) {
  // A chain without a hydraulics block has no boundary to name, so it gets the same message as a
  // name that is not found, and the pointer is not dereferenced below.
  if (chain.hydr_ptr == nullptr) {
    addError("Boundary, inner boundary or source '" + boundary + "' does not exist in region " +
             region + ".");
    return;
  }
  const IRhydr1d& hydraulics = *chain.hydr_ptr;
  // Counts the kinds of object that carry the name, as each comparison adds 0 or 1. A BOUNDARY and
  // an external source both named 'inlet' give 2 and are refused, since the controller could not
  // tell which to move.
  int found = 0;
  try {
    found += hydraulics.getBoundaryByName(boundary) != nullptr;
    found += hydraulics.getInnerBoundaryByName(boundary) != nullptr;
    found += hydraulics.getSourceByName(boundary) != nullptr;
  } catch (const KorvException& notUnique) {
    // The lookups throw when a name is not unique within one kind. That report already explains
    // the problem, so the method returns before the incomplete count can add a second, misleading
    // error.
    addError(notUnique.report());
    return;
  }
  if (found == 0)
    addError("Boundary, inner boundary or source '" + boundary + "' does not exist in region " +
             region + ".");
  else if (found > 1)
    addError("There is a boundary and/or innerboundary and/or an external source named '" +
             boundary + "' in region " + region + ".");
}

// A 2D boundary part must name at least one boundary, inner boundary or external source.
void IRctrlmanipulatedvar::checkPlaneBoundary(const IRkorvplane& plane) {
  bool found = false;
  if (plane.hydr_ptr != nullptr) {
    const IRhydr2d& hydraulics = *plane.hydr_ptr;
    // Wraps each lookup separately, so an exception from one kind does not keep the next kinds
    // from being tried. It is generic because the three lookups are passed as different lambdas.
    const auto exists = [](auto&& lookup) {
      try {
        return lookup() != nullptr;
      } catch (const KorvException&) {
        return false;  // a missing or ambiguous name counts as not found here
      }
    };
    // Stops at the first kind that has the name. Unlike the 1D check, a name shared by a boundary
    // and a source is therefore accepted.
    found = exists([&] { return hydraulics.getBoundary(boundary); }) ||
            exists([&] { return hydraulics.getInnerBoundary(boundary); }) ||
            exists([&] { return hydraulics.getExternalSource(boundary); });
  }
  // Also reached with found still false when the plane has no hydraulics block.
  if (!found) addError("There is no boundary and no external source named " + boundary + ".");
}

}  // namespace KORVparse
