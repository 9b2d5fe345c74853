/*
 * Describes the TIMESTEP block as three number tags bound to the block's own doubles. Both
 * constructors run the same two steps: resetMembers puts the initial numbers into the members,
 * then defineTags registers the tags that hold the addresses of those members. The initial texts
 * are kept once, in the constants below, and serve both steps, so the documented initial value and
 * the member's starting value agree.
 */
#include "KORVparse/subsurface/IRtimestepSub.h"

#include "KORVparse/tags/TagMakers.h"

#include "KORVcore/KorvTools.h"

namespace KORVparse {

namespace {
// Kept as text because the tags take their initial values as strings; resetMembers converts the
// same strings to double. A changed text therefore reaches both places.
const std::string totalRunTime = "100";
const std::string timeStep = "1.0";
const std::string startTime = "0.0";
}  // namespace

IRtimestepSub::IRtimestepSub(InputBlock* logicalParent)
    : InputBlock("TIMESTEP", logicalParent, true, false) {
  // The three doubles have no initialisers in the class, so they are indeterminate until this
  // call. A further constructor would need it too.
  resetMembers();
  defineTags();
}

IRtimestepSub::IRtimestepSub(InputBlock* logicalMaster, InputBlock* actualParent)
    : InputBlock(logicalMaster, actualParent) {
  resetMembers();
  defineTags();
}

void IRtimestepSub::resetMembers() {
  total_run_time = KORVtools::toDouble(totalRunTime);
  time_step = KORVtools::toDouble(timeStep);
  start_time = KORVtools::toDouble(startTime);
}

std::string IRtimestepSub::getShortDescription() const {
  return "The TIMESTEP block is used to specify numerical parameters related to the time and "
         "timestep for the simulation.";
}

std::string IRtimestepSub::getLongDescription() const {
  return "Only the total_run_time and the time step size must be given; the start time is "
         "optional. Changing these parameters leads either to faster and more stable "
         "simulations or, in the worst case, to a collapse of the simulation.";
}

std::string IRtimestepSub::getExample() const {
  return "KORVSUB\n"
         "{\n"
         "   [...]\n"
         "   TIMESTEP\n"
         "   {\n"
         "      time_step = 1.0\n"
         "      total_run_time = 1000\n"
         "      start_time = 0.0\n"
         "   }\n"
         "   [...]\n"
         "}\n";
}

std::unique_ptr<InputBlock> IRtimestepSub::createActual(InputBlock* actualParent) {
  return makeActual<IRtimestepSub>(actualParent);
}

void IRtimestepSub::defineTags() {
  // Shared by time_step and total_run_time. start_time gets no range, because a negative value has
  // a meaning of its own there.
  const ValueRange<double> positive = makeRealRange(true, false, 0.0, false, false, 0.0);
  // The empty string before the initial value is the default. It has to stay empty for a mandatory
  // tag: InputTag asserts that a mandatory tag has no default value.
  addLogicalTag(realTag("time_step",
                        "The step size of the simulation. Larger steps run faster but may lose "
                        "accuracy and add numerical diffusion; the smallest stable time step "
                        "gives the most accurate results.",
                        "", timeStep, this, &time_step, "[s]", positive, Presence::Mandatory));
  addLogicalTag(realTag("total_run_time",
                        "The simulation time at which the simulation stops and writes all "
                        "output; it must be given. After a continued run the effectively "
                        "computed time is the difference between total_run_time and the "
                        "starting time.",
                        "", totalRunTime, this, &total_run_time, "[s]", positive,
                        Presence::Mandatory));
  // Default and initial value differ here: the default text is "-1.0", while startTime is the 0.0
  // that resetMembers also gives the member.
  addLogicalTag(realTag("start_time",
                        "The time in seconds at which the simulation starts. When it is negative "
                        "and an old simulation is continued, the end time of the old simulation "
                        "becomes the start time.",
                        "-1.0", startTime, this, &start_time, "[s]"));
}

}  // namespace KORVparse
