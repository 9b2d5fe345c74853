/*
 * Builds the OUTPUT block of a subsurface region in two forms: a logical block that declares the
 * tags and the permitted SPECIAL_OUTPUT child, and actual blocks made from it through
 * createActual. Both constructors define the tags anew, because each tag holds a pointer to the
 * member of its own object, then preset those members and register the vector that collects the
 * children. validate runs the inherited checks first and looks at the restart interval only when
 * they pass.
 */
#include "KORVparse/subsurface/IRoutputSub.h"

#include "KORVparse/subsurface/IRkorvSub.h"
#include "KORVparse/tags/TagMakers.h"
#include "KORVparse/top/OutputIntervals.h"

#include "KORVcore/KorvTools.h"

namespace KORVparse {

namespace {
const std::string outputTimeStep = "10.0";
const std::string consoleTimeStep = "1.0";
const std::string restartTimeStep = "1.0";
}  // namespace

// The flags mean mandatory and not repeatable. Only the logical block declares its child
// definition; an actual block gets the logical one as its master instead.
IRoutputSub::IRoutputSub(InputBlock* logicalParent)
    : LinkedBlock("OUTPUT", logicalParent, true, false) {
  defineTags();
  resetMembers();
  addLogicalBlock(std::make_unique<IRspecoutSub>(this));
  links_.list("SPECIAL_OUTPUT", specout_ptrV, "specout_ptrV");
}

IRoutputSub::IRoutputSub(InputBlock* logicalMaster, InputBlock* actualParent)
    : LinkedBlock(logicalMaster, actualParent) {
  defineTags();
  resetMembers();
  parent_ = actualParentAs<IRkorvSub>(*this);
  // The link refers to this object's own vector, so it has to be registered again here; the link
  // of the logical block refers to that block's vector.
  links_.list("SPECIAL_OUTPUT", specout_ptrV, "specout_ptrV");
}

// Converts the same texts that defineTags hands to the tags, so a changed constant reaches both
// the member and its tag.
void IRoutputSub::resetMembers() {
  output_time_step = KORVtools::toDouble(outputTimeStep);
  console_time_step = KORVtools::toDouble(consoleTimeStep);
  restart_time_step = KORVtools::toDouble(restartTimeStep);
}

int IRoutputSub::validate() {
  const int errors = InputBlock::validate();
  if (errors != 0) return errors;
  // The helper returns either a message or nothing. A warning does not count as an error, so a
  // restart_time_step of 0 is reported and the result is still 0.
  if (const auto warning = restartAtEveryStep(restart_time_step, "its lattice to its restart file"))
    addWarning(*warning);
  return 0;
}

std::string IRoutputSub::getShortDescription() const {
  return "This block contains all sub-blocks which define the desired output data. ";
}

std::string IRoutputSub::getLongDescription() const {
  return "A simulation produces a lot of output, and writing it costs time. Therefore the user "
         "states explicitly which output is written.<br/>"
         "ATTENTION: WITHOUT ANY SPECIAL_OUTPUT BLOCK THE SIMULATION COMPUTES EVERYTHING BUT "
         "WRITES NONE OF ITS RESULTS.<br/>"
         "Every desired output needs its own SPECIAL_OUTPUT block, whose usage is described "
         "there. This block itself only sets the general time steps of the console output and "
         "of the restart files.<br/>";
}

std::string IRoutputSub::getExample() const {
  return "KORVSUB\n"
         "{\n"
         "   [...]\n"
         "   OUTPUT\n"
         "   {\n"
         "      output_time_step = 10.0\n"
         "      console_time_step = 1.0\n"
         "   }\n"
         "   [...]\n"
         "}\n";
}

std::unique_ptr<InputBlock> IRoutputSub::createActual(InputBlock* actualParent) {
  return makeActual<IRoutputSub>(actualParent);
}

void IRoutputSub::defineTags() {
  const ValueRange<double> notNegative = makeRealRange(true, true, 0.0, false, false, 0.0);
  // The tag stays mandatory and range-checked although its value steers no result output; the last
  // text gives the reason.
  addLogicalTag(readNotUsed(
      realTag("output_time_step",
              "General output interval. The result outputs of the subsurface model take their "
              "intervals from their own SPECIAL_OUTPUT blocks.",
              "", outputTimeStep, this, &output_time_step, "[s]", notNegative,
              Presence::Mandatory),
      "every result output takes its interval from its own SPECIAL_OUTPUT block"));
  addLogicalTag(realTag("console_time_step",
                        "The interval after which a console output is displayed. Setting it to 0 "
                        "may slow down the simulation dramatically.",
                        "", consoleTimeStep, this, &console_time_step, "[s]", notNegative,
                        Presence::Mandatory));
  // The one tag here that may be left out, and so the one with a default text: 1E32 s, far beyond
  // a run, leaves only the final restart. The 1.0 from restartTimeStep is merely the preset of the
  // member.
  addLogicalTag(realTag("restart_time_step",
                        "The interval after which the restart file is written. Small values may "
                        "result in very large restart files. If the value is not set, than it is "
                        "set per default to a very large number (1E32). Then only the last time "
                        "step of the simulation is written to the restart file. The region keeps "
                        "its latest restart, 'region_name'_restart.sim, and one before it, "
                        "'region_name'_restart_previous.sim: the newest time the plane beside it "
                        "holds a restart of too, whatever its interval (the DOMAIN warns of "
                        "intervals without a common multiple within the run).",
                        "1E32", restartTimeStep, this, &restart_time_step, "[s]", notNegative));
}

}  // namespace KORVparse
