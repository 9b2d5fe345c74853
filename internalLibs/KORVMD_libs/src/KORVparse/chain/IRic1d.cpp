/*
 * Declares the tags of the INITIAL block and ties each to the member that receives its value. The
 * type decides which of the others are required: a file for "continue", a discharge and a water
 * level for "backwater", nothing more for "dry". Both constructors register the tags and then put
 * the members at their start values, so a block holds defined values before input is read. Whether
 * the values suit the bed and the inflow is judged by the checks of IRhydr1d, which sees the
 * geometry and the boundaries too.
 */
#include "KORVparse/chain/IRic1d.h"

#include "KORVparse/tags/InputTagCondUsedIf.h"
#include "KORVparse/tags/InputTagFile.h"
#include "KORVparse/tags/InputTagNumber.h"

#include "KORVcore/KorvTools.h"
#include "KORVcore/StaticDefaults.h"

namespace KORVparse {

namespace {
const std::string typeText = "dry";
// The same text is the default of the q_out and WSE_out tags and, converted, the start value of
// their members, so the two cannot drift apart.
const std::string unsetOutflow = "-100.0";
}  // namespace

// Builds the definition of the block. The two flags make it mandatory and single.
IRic1d::IRic1d(InputBlock* logicalParent) : InputBlock("INITIAL", logicalParent, true, false) {
  defineTags();
  resetMembers();
}

// Builds a block of the actual input. It registers its own tags because each tag stores the
// address of a member: the tags of the definition point to the definition's members, not to these.
IRic1d::IRic1d(InputBlock* logicalMaster, InputBlock* actualParent)
    : InputBlock(logicalMaster, actualParent) {
  defineTags();
  resetMembers();
}

// The two numbers have no initialiser in the class, so without this call they would be
// indeterminate until a tag sets them.
void IRic1d::resetMembers() {
  qOut_ = KORVtools::toDouble(unsetOutflow);
  wseOut_ = KORVtools::toDouble(unsetOutflow);
  initialType_ = typeText;
  initialFile_ = Korvella::defaults::chain1d::initialFile;
}

std::string IRic1d::getShortDescription() const {
  return "This block defines the hydraulic initial conditions. ";
}

std::string IRic1d::getLongDescription() const {
  return "The block defines the initial hydraulic state of the channel: an initial wetted area "
         "and discharge for each cross section, either by setting all values to 0 (dry "
         "channel), by computing a backwater curve or by giving the values in a file. It is "
         "recommendable to reach a steady state starting with 'dry' or 'backwater' and to use "
         "the resulting restart file for the main simulation.";
}

std::string IRic1d::getExample() const {
  return "HYDRAULICS\n"
         "{\n"
         "   [...]\n"
         "   INITIAL\n"
         "   {\n"
         "      type = backwater\n"
         "      q_out = 15.6\n"
         "      WSE_out = 1.78\n"
         "   }\n"
         "   [...]\n"
         "   INITIAL\n"
         "   {\n"
         "      type = dry\n"
         "   }\n"
         "   [...]\n"
         "   INITIAL\n"
         "   {\n"
         "      type = continue\n"
         "      file = initial.txt\n"
         "   }\n"
         "   [...]\n"
         "}\n";
}

std::unique_ptr<InputBlock> IRic1d::createActual(InputBlock* actualParent) {
  return makeActual<IRic1d>(actualParent);
}

// Each conditional tag is wrapped around an ordinary one, and the wrapper names the tag and the
// value it depends on. The names given there must match the "type" tag and its values letter for
// letter.
void IRic1d::defineTags() {
  const RestrictedValues any = initRestrictedValues(false);
  // The leading 3 is the count of the values after it, so it has to change together with the list.
  // The start value "dry" needs no further tag.
  addLogicalTag(std::make_unique<InputTagString>(
      "type",
      "Kind of initial state:<ul>"
      "<li><b>dry</b>: the channel is empty at the beginning. Always possible, for example to "
      "produce a restart file as initial state; the first discharge of the actual simulation "
      "must then be applied until a steady state is reached.</li>"
      "<li><b>continue</b>: water surface elevation and discharge are given for every cross "
      "section in an input file with three columns: name of the cross-string (as specified in "
      "geometry), area A (corresponds to a certain WSE), discharge Q. The default restart "
      "output of an earlier 1D run can be used directly.</li>"
      "<li><b>backwater</b>: for a purely sub-critical initial state (where the flow is "
      "supercritical it is set to critical flow): an approximate state from a backwater "
      "calculation, which needs the discharge and the water level in the last downstream cross "
      "section. A run with constant upstream inflow for a number of time laps before the "
      "actual simulation is recommended. The backwater calculation does not see the inner "
      "weirs and gates (INNER_BOUNDARY): above a weir the river starts at the level it would "
      "have without the weir, below the weir's pond, which the inflow then fills during the "
      "first part of the run (the run with constant inflow before fills it).</li></ul>",
      "", typeText, this, true, false, makeRestrictedValues(3, "dry", "continue", "backwater"),
      &initialType_, nullptr));
  // The default file name is also the start value of initialFile_, so the member holds a name
  // under the other types too. Readers have to look at initialType_ before they use it.
  addLogicalTag(std::make_unique<InputTagCondRequiredIf>(
      std::make_unique<InputTagFile>(
          "file",
          "Name of the file from which the initial state is read; a restart file of an earlier "
          "run can serve. On the first line of the file there is the time definition, e.g "
          "#time: 0. The file holds one row for every cross section of the chain. When the "
          "MORPHOLOGY INITIAL continues too, the file is the restart of the time that the "
          "sediment and topography restarts hold (river_restart_43200.dat of the region river "
          "at 43200 s); restarts of different times are refused. To start the continued run at "
          "another time, set the TIMESTEP 'start_time' rather than edit this line.",
          "", Korvella::defaults::chain1d::initialFile, this, true, false, any, &initialFile_,
          "Data files (*.sim *.dat *.txt)", nullptr),
      "type", "continue", true));
  // The range is unbounded, so a zero or negative discharge gets past the tag. The comparison with
  // the inflow in IRhydr1d then leaves it alone, as it works only on a positive q_out.
  addLogicalTag(std::make_unique<InputTagCondRequiredIf>(
      std::make_unique<InputTagNumber<double>>(
          "q_out", "Discharge at the lower (downstream) boundary at time 0.", "", unsetOutflow,
          this, true, false, any, &qOut_, makeUnboundedRealRange(), "[m3/s]",
          makeUnboundedRealRange()),
      "type", "backwater", true));
  // The value is an elevation in the datum of the cross sections, not a depth. The tag cannot tell
  // the two apart; IRhydr1d compares it with the lowest bed of the last section and warns if it
  // lies below.
  addLogicalTag(std::make_unique<InputTagCondRequiredIf>(
      std::make_unique<InputTagNumber<double>>(
          "WSE_out", "Water surface elevation at the lower (downstream) boundary at time 0.", "",
          unsetOutflow, this, true, false, any, &wseOut_, makeUnboundedRealRange(), "[m a.s.l.]",
          makeUnboundedRealRange()),
      "type", "backwater", true));
}

}  // namespace KORVparse
