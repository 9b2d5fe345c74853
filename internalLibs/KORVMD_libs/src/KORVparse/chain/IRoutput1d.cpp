/*
 * Defines when a 1D region writes its result file, console lines and restart files, and gathers
 * its SPECIAL_OUTPUT blocks. Both constructors set the three intervals before they define the tags
 * that point to them, then link the list of special outputs. Readers should take the restart
 * interval from getRestartTimeStep and not from the member, because the member may still hold a
 * marker instead of an interval.
 */
#include "KORVparse/chain/IRoutput1d.h"

#include "KORVparse/tags/InputTagNumber.h"
#include "KORVparse/top/OutputIntervals.h"

#include "KORVcore/KorvTools.h"
#include "KORVcore/StaticDefaults.h"

namespace KORVparse {

namespace {
// Each text serves as the start value of a member and as a default in its tag, so one change
// covers both.
const std::string consoleTimeStepText = "1.0";
// A marker, not an interval: it means that no restart interval was set, and getRestartTimeStep
// tests for it.
const std::string restartTimeStepText = "-1.0";
}  // namespace

IRoutput1d::IRoutput1d(InputBlock* logicalParent)
    : LinkedBlock("OUTPUT", logicalParent, true, false),
      outputTimeStep_(KORVtools::toDouble(Korvella::defaults::chain1d::outputTimeStep)),
      consoleTimeStep_(KORVtools::toDouble(consoleTimeStepText)),
      restartTimeStep_(KORVtools::toDouble(restartTimeStepText)) {
  defineTags();
  // Only the definition registers the inner block type; the constructor for actual blocks merely
  // links its list to the blocks found in the input.
  addLogicalBlock(std::make_unique<IRspecout1d>(this));
  linkSubBlocks();
}

IRoutput1d::IRoutput1d(InputBlock* logicalMaster, InputBlock* actualParent)
    : LinkedBlock(logicalMaster, actualParent),
      outputTimeStep_(KORVtools::toDouble(Korvella::defaults::chain1d::outputTimeStep)),
      consoleTimeStep_(KORVtools::toDouble(consoleTimeStepText)),
      restartTimeStep_(KORVtools::toDouble(restartTimeStepText)) {
  defineTags();
  linkSubBlocks();
}

void IRoutput1d::linkSubBlocks() { links_.list("SPECIAL_OUTPUT", specout_ptrV, "specout_ptrV"); }

std::string IRoutput1d::getShortDescription() const {
  return "This block specifies the desired output data. ";
}

std::string IRoutput1d::getLongDescription() const {
  return "<ul><li>In 1D the default output files hold the geometry and the other variables "
         "along the flow direction; they are written at every output_time_step.</li>"
         "<li>For output over time at chosen cross sections, and for the minimum, maximum or "
         "sum over time, write a SPECIAL_OUTPUT block.</li></ul>";
}

std::string IRoutput1d::getExample() const {
  return "KORVCHAIN_1D\n"
         "{\n"
         "   [...]\n"
         "   OUTPUT\n"
         "   {\n"
         "      output_time_step = 10.0\n"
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
         "}\n";
}

int IRoutput1d::validate() {
  // Uses the check of LinkedBlock, the direct base, and stops on its errors before the intervals
  // are looked at.
  const int errors = LinkedBlock::validate();
  if (errors != 0) return errors;
  // Tests the interval in effect, so an output_time_step of 0 is tested here too while the restart
  // interval is unset. The finding is only a warning, and the result stays 0.
  if (const auto warning = restartAtEveryStep(getRestartTimeStep(), "a restart file")) addWarning(*warning);
  return 0;
}

std::unique_ptr<InputBlock> IRoutput1d::createActual(InputBlock* actualParent) {
  return makeActual<IRoutput1d>(actualParent);
}

void IRoutput1d::defineTags() {
  const RestrictedValues any = initRestrictedValues(false);
  // Unlike a strictly positive range, this one includes its lower limit: 0 is a valid entry for
  // all three intervals, while the marker -1.0 cannot be entered.
  const ValueRange<double> notNegative = makeRealRange(true, true, 0.0, false, false, 0.0);
  addLogicalTag(std::make_unique<InputTagNumber<double>>(
      "output_time_step",
      "Interval at which the default result file of the region is written. A small step makes "
      "that file large.",
      "", Korvella::defaults::chain1d::outputTimeStep, this, true, false, any, &outputTimeStep_,
      notNegative, "[s]", makeUnboundedRealRange()));
  addLogicalTag(std::make_unique<InputTagNumber<double>>(
      "console_time_step", "Interval of the console output of the region.", "", consoleTimeStepText,
      this, false, false, any, &consoleTimeStep_, notNegative, "[s]", makeUnboundedRealRange()));
  addLogicalTag(std::make_unique<InputTagNumber<double>>(
      "restart_time_step",
      "Interval at which the default restart files are written. With the default 1E32 only the "
      "last time step of the simulation reaches the restart file; small values give very many "
      "restart files. A hydraulic restart is written per time (river_restart_3600.dat of the "
      "region river at 3600 s); a moving bed's sediment restart and topography restart are "
      "written at the same times and hold the last one, and as river_sedrestart_previous.dat and "
      "river_topo_restart_previous.krg one before it: the newest time the other regions of the "
      "DOMAIN hold a restart of too, whatever their intervals.",
      "1E32", restartTimeStepText, this, false, false, any, &restartTimeStep_, notNegative, "[s]",
      makeUnboundedRealRange()));
}

const double& IRoutput1d::getRestartTimeStep() const {
  // The exact comparison works because -1.0 has an exact binary form and the member was parsed
  // from that very text. With an output step of 10, an unset restart step gives 10 and an entered
  // 3600 gives 3600. The result refers to a member of this block, so it must not outlive the
  // block, and it does not switch to the other member if the restart step is changed later.
  return restartTimeStep_ == -1.0 ? outputTimeStep_ : restartTimeStep_;
}

}  // namespace KORVparse
