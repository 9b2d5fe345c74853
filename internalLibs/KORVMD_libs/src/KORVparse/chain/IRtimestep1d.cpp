/*
 * Describes the time control of a 1D chain: CFL number, step limits, start and end of the run.
 * Both constructors register the same five number tags, each bound to a member that receives the
 * value, and there are no checks across tags here. Limits on single values are set by the ranges
 * handed to the tags.
 */
#include "KORVparse/chain/IRtimestep1d.h"

#include "KORVparse/tags/InputTagNumber.h"

namespace KORVparse {

// Only defineTags is called, so a member without a given value depends on the default text of its
// tag.
IRtimestep1d::IRtimestep1d(InputBlock* logicalParent)
    : InputBlock("TIMESTEP", logicalParent, true, false) {
  defineTags();
}

IRtimestep1d::IRtimestep1d(InputBlock* logicalMaster, InputBlock* actualParent)
    : InputBlock(logicalMaster, actualParent) {
  defineTags();
}

std::string IRtimestep1d::getShortDescription() const {
  return "The TIMESTEP block is used to specify numerical parameters related to the time and "
         "timestep for the simulation, as time step, total run time, CFL number etc.";
}

std::string IRtimestep1d::getLongDescription() const {
  return "Only the total_run_time and the CFL number need to be defined in a river chain; all "
         "other variables use default values. Changing these parameters leads either to faster "
         "and more stable simulations or, in the worst case, to a collapse of the simulation. "
         "The CFL number is the parameter changed most often.";
}

std::string IRtimestep1d::getExample() const {
  return "KORVCHAIN_1D\n"
         "{\n"
         "   [...]\n"
         "   TIMESTEP\n"
         "   {\n"
         "      CFL = 1.0\n"
         "      initial_time_step = 0.01\n"
         "      total_run_time = 3600.0\n"
         "      start_time     = 0.0\n"
         "      // the simulation starts at t = 0.0 s\n"
         "   }\n"
         "   [...]\n"
         "}\n";
}

std::unique_ptr<InputBlock> IRtimestep1d::createActual(InputBlock* actualParent) {
  return makeActual<IRtimestep1d>(actualParent);
}

// The first flag after the block pointer is true for CFL and total_run_time, the two values the
// user must give, and false for the three tags with defaults.
void IRtimestep1d::defineTags() {
  const RestrictedValues any = initRestrictedValues(false);
  // Shared by the tags for which 0 makes no sense: the bound of 0 is exclusive and there is no
  // upper limit.
  const ValueRange<double> positive = makeRealRange(true, false, 0.0, false, false, 0.0);
  // The range runs from 0, exclusive, to 2, inclusive: 2.0 is accepted, 0 and 2.1 are not.
  addLogicalTag(std::make_unique<InputTagNumber<double>>(
      "CFL",
      "Courant-Friedrichs-Lewy number of the explicit time step. Values of 0.5 to 1 are usual: "
      "as close to 1 as stability allows. Values above 1 (at most 2) are meant only for bed "
      "load with implicit hydraulics. Against instabilities near the boundaries, set "
      "'stretch_boundary_elem' to 'no' rather than lowering the CFL number.",
      "", "1.0", this, true, false, any, &cfl_, makeRealRange(true, false, 0.0, true, true, 2.0),
      "[-]", makeUnboundedRealRange()));
  addLogicalTag(std::make_unique<InputTagNumber<double>>(
      "maximum_time_step",
      "Upper limit of every time step of an explicit simulation; choose it larger than all "
      "computed steps.",
      "100.0", "100.0", this, false, false, any, &maximumTimeStep_, positive, "[s]",
      makeUnboundedRealRange()));
  addLogicalTag(std::make_unique<InputTagNumber<double>>(
      "initial_time_step",
      "In explicit runs the 'old' time step of the boundary compatibility check of the first "
      "step; in implicit runs the step with which the iteration starts, reduced by the factor "
      "time_step_reduction when no solution is found.",
      "0.1", "0.1", this, false, false, any, &initialTimeStep_, positive, "[s]",
      makeUnboundedRealRange()));
  // This is a point in time, not a duration: with a start time of 600 s and a value of 3600 s,
  // 3000 s are computed.
  addLogicalTag(std::make_unique<InputTagNumber<double>>(
      "total_run_time",
      "Time at which the simulation stops and writes all output. After a restart the computed "
      "span is total_run_time minus the start time.",
      "", "", this, true, false, any, &totalRunTime_, positive, "[s]", makeUnboundedRealRange()));
  // The range has no bounds because negative values carry a meaning here; the positive range used
  // above would refuse the default of -1.0 and also a start at 0.
  addLogicalTag(std::make_unique<InputTagNumber<double>>(
      "start_time",
      "Time in seconds at which the simulation starts. A negative value (the default) means "
      "the time of the restart file when one is given, else 0.0 s.",
      "-1.0", "-1.0", this, false, false, any, &startTime_,
      makeRealRange(false, false, 0.0, false, false, 0.0), "[s]", makeUnboundedRealRange()));
}

}  // namespace KORVparse
