/*
 * Defines the block that sets how often a plane reports to the console and writes restart
 * solutions, and that gathers the requested outputs of results. Both constructors first give the
 * members their defaults, then bind the tags to them, then link the list of outputs. An actual
 * block also keeps its region, through which the outputs below it reach the mesh, the time step
 * and the morphology. The check at the end only adds warnings of its own, so errors come from the
 * inherited checks alone.
 */
#include "KORVparse/plane/IRoutput2d.h"

#include "KORVparse/plane/IRkorvplane.h"
#include "KORVparse/tags/TagMakers.h"
#include "KORVparse/top/OutputIntervals.h"

#include "KORVcore/KorvTools.h"

namespace KORVparse {

namespace {

const std::string consoleTimeStep = "1.0";
// Marks an interval that was not given. The tag's range takes no negative number, so a user's
// value cannot be mistaken for it.
const std::string noRestartTimeStep = "-1.0";
const std::string undefinedTime = "undefined";
// Julian days begin at noon, so the half day puts this value at midnight.
constexpr double julianDay1950 = 2433282.5;

}  // namespace

IRoutput2d::IRoutput2d(InputBlock* logicalParent)
    : LinkedBlock("OUTPUT", logicalParent, true, false) {
  // The reset must come before defineTags, because removing a number tag restores the value its
  // member had at the start.
  resetMembers();
  defineTags();
  addLogicalBlock(std::make_unique<IRspecout2d>(this));
  links_.list("SPECIAL_OUTPUT", specout_ptrV, "specout_ptrV");
}

IRoutput2d::IRoutput2d(InputBlock* logicalMaster, InputBlock* actualParent)
    : LinkedBlock(logicalMaster, actualParent) {
  resetMembers();
  // The outputs climb over this pointer to the region when they validate, so it has to be set in
  // the actual block.
  parent_ = actualParentAs<IRkorvplane>(*this);
  defineTags();
  links_.list("SPECIAL_OUTPUT", specout_ptrV, "specout_ptrV");
}

void IRoutput2d::resetMembers() {
  reference_time_ = undefinedTime;
  // No tag writes this member, so the input cannot move it. A given reference_time changes only
  // the text above.
  reference_julian_day_ = julianDay1950;
  console_time_step_ = KORVtools::toDouble(consoleTimeStep);
  restart_time_step_ = KORVtools::toDouble(noRestartTimeStep);
}

std::string IRoutput2d::getShortDescription() const {
  return "This block contains all sub-blocks which define the desired output data. ";
}

std::string IRoutput2d::getLongDescription() const {
  return "A simulation produces a lot of output data, most of which is of no interest, and "
         "writing it costs time. Therefore the user has to state explicitly what is written. "
         "<b>WITHOUT A SPECIAL_OUTPUT BLOCK THE SIMULATION DOES ALL CALCULATIONS BUT WRITES NONE "
         "OF THE RESULTS.</b> Every desired output needs its own SPECIAL_OUTPUT block, whose use "
         "is described there.<br/>The OUTPUT block itself only sets the general time steps of "
         "the console output and of the restart files.";
}

std::string IRoutput2d::getExample() const {
  return "KORVPLANE_2D\n"
         "{\n"
         "   [...]\n"
         "   OUTPUT\n"
         "   {\n"
         "      console_time_step = 1.0\n"
         "      SPECIAL_OUTPUT\n"
         "      {\n"
         "         [...]\n"
         "      }\n"
         "      SPECIAL_OUTPUT\n"
         "      {\n"
         "         [...]\n"
         "      }\n"
         "   }\n"
         "   [...]\n"
         "}\n";
}

int IRoutput2d::validate() {
  const int errors = InputBlock::validate();
  if (errors > 0) return errors;
  // The exact comparison of doubles holds because both sides are converted from the same text. An
  // interval of 0 is a given value and does not match.
  if (restart_time_step_ == KORVtools::toDouble(noRestartTimeStep))
    addWarning(
        "No restart time has been chosen. In this case only the last time step is "
        "written to the restart file. ");
  // The helper returns a message only when there is something to warn about, and the text passed
  // in becomes part of it.
  if (const auto warning = restartAtEveryStep(restart_time_step_, "its state to its restart file"))
    addWarning(*warning);
  return 0;
}

std::unique_ptr<InputBlock> IRoutput2d::createActual(InputBlock* actualParent) {
  return makeActual<IRoutput2d>(actualParent);
}

void IRoutput2d::defineTags() {
  // Removing a number tag gives its member back the value it started with.
  addLogicalTag(realTag("console_time_step",
                        "The console time step defines the time step of the console output "
                        "during simulation. Setting it to small values may slow down the "
                        "simulation.",
                        "", consoleTimeStep, this, &console_time_step_, "[s]",
                        notNegativeRealRange(), Presence::Mandatory));
  // The text shown to the user as default, 1E32, differs from the value the member holds, -1. Code
  // that reads the member therefore has to treat the negative value as "last step only".
  addLogicalTag(realTag("restart_time_step",
                        "Interval after which a new solution is written to the restart file. "
                        "Small values may give very large restart files. When it is not set it "
                        "is a very large number (1E32), so that only the last time step is "
                        "written. It is also the interval of the 2D results that the results "
                        "program exports to the XDMF document, the times ParaView shows: without "
                        "it ParaView shows the last time step only. The region writes these "
                        "results and restarts into its file 'region_name'_restart.h5 in the "
                        "run's folder, which the run's results file (the simulation's -o, "
                        "results.h5) links under /Domain/'region_name': the results program and "
                        "a reader of results.h5 find them there, so keep the two files "
                        "together.",
                        "1E32", noRestartTimeStep, this, &restart_time_step_, "[s]",
                        notNegativeRealRange()));
  // The wrapper marks the tag as accepted but without effect and carries the reason for the user.
  // Old inputs that give the tag can still be read.
  addLogicalTag(readNotUsed(
      oneWordTag("reference_time",
                 "Time at which the simulation starts, for special outputs in SMS format: "
                 "DAY-MONTH-YEAR-HOURS-MINUTES-SECONDS, six values separated by hyphens with the "
                 "zeros written out, e.g. 26-03-2014-16-32-20; write 26-03-2014-00-00-00 rather "
                 "than 25-03-2014-24-00-00.",
                 "", undefinedTime, this, &reference_time_),
      "the outputs in SMS format count their times from the fixed reference day 1 January "
      "1950"));
}

}  // namespace KORVparse
