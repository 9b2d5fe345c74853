/*
 * Describes the initial state of suspended load in a river chain to the input parser, which comes
 * either from a file or as one concentration and mixture for all cross sections. The constructors
 * set start values and define tags bound to the members. The type selects which tags are required:
 * file for the first way, concentration and mixture for the second. validate() then adds a check
 * of the mixture for the second way.
 */
#include "KORVparse/chain/IRsuspinit1d.h"

#include "KORVparse/chain/IRmorph1d.h"
#include "KORVparse/chain/IRsuspload1d.h"
#include "KORVparse/tags/InputTagFile.h"
#include "KORVparse/tags/TagMakers.h"

#include "KORVcore/KorvTools.h"
#include "KORVcore/StaticDefaults.h"

#include <algorithm>

namespace KORVparse {

namespace {

// Marks a mixture that was not given; validate() compares with it, so the start value, the tag
// default and that test must use the same constant.
const std::string& unsetMixture = Korvella::defaults::chain1d::suspendedInitialMixture;
const std::string& unsetFile = Korvella::defaults::morphologyBoundary::file;
// Used as the start value of type, as an allowed word and as the condition on the file tag, so the
// three agree.
const std::string fromFile = "file";

}  // namespace

// The flags make the block mandatory and single.
IRsuspinit1d::IRsuspinit1d(InputBlock* logicalParent)
    : InputBlock("INITIAL", logicalParent, true, false) {
  resetMembers();
  defineTags();
}

IRsuspinit1d::IRsuspinit1d(InputBlock* logicalMaster, InputBlock* actualParent)
    : InputBlock(logicalMaster, actualParent) {
  resetMembers();
  defineTags();
  // Takes the SUSPENDED_LOAD block as parent; the constructor of the definition leaves this step
  // out.
  parent_ = actualParentAs<IRsuspload1d>(*this);
}

void IRsuspinit1d::resetMembers() {
  type = fromFile;
  file = unsetFile;
  // Converts the same text that the concentration tag has as its default.
  concentration = KORVtools::toDouble("0.0");
  mixture = unsetMixture;
}

std::string IRsuspinit1d::getShortDescription() const {
  return "Unlike for bed load, for suspended load it is necessary to specify initial conditions. "
         "The initial concentrations have to be defined for each cross section. This is done in "
         "a separate file, similar to the initial condition file for hydraulics. ";
}

std::string IRsuspinit1d::getExample() const {
  return "SUSPENDED_LOAD\n{\n   [...]\n   INITIAL\n   {\n      file = initialC.txt\n   }\n"
         "   [...]\n}\n\nFile Example:\n         C [m3/m3]  Mixture Name\n"
         "'Qp1a'   0.001      unique\n'Qp1b'   0.001      unique\n'Qp1c'   0.001      unique\n"
         "'Qp1d'   0.001      unique\n'Qp1e'   0.001      unique\n";
}

// Returns 0 or the number of errors. Errors from the inherited checks are passed on alone, and a
// block of type file needs nothing further.
int IRsuspinit1d::validate() {
  const int inherited = InputBlock::validate();
  if (inherited != 0 || type != "global_value") return inherited;
  // Catches a missing mixture and also an input that writes the start text itself as the name. For
  // example, global_value with a concentration of 0.001 and the mixture still at its start value
  // gives one error.
  if (mixture == unsetMixture) {
    addError(
        "The tag 'mixture' has not yet been set. Please assign one of the mixtures names "
        "defined in BEDMATERIAL block to this tag.");
    return 1;
  }
  return 0;  // the MORPHOLOGY block checks the name against its mixtures
}

std::unique_ptr<InputBlock> IRsuspinit1d::createActual(InputBlock* actualParent) {
  return makeActual<IRsuspinit1d>(actualParent);
}

void IRsuspinit1d::defineTags() {
  addLogicalTag(textTag("type",
                        "There are two ways to define the initial concentrations of suspended "
                        "sediments:<ul> <li><b>file</b><br/>A file with initial concentrations "
                        "and mixtures for each cross sections is provided. This is the default "
                        "configuration.<br/></li> <li><b>global_value</b><br/> For each cross "
                        "sections, the same initial concentration and the same initial suspended "
                        "sediment mixtures is defined.No file is needed, but the tags "
                        "'concentration' and 'mixture' need to be configured. </li></ul>",
                        "", fromFile, this, &type, {fromFile, "global_value"},
                        Presence::Mandatory));
  // Required for type file only; with global_value the member keeps its start value unless the tag
  // is written.
  addLogicalTag(requiredIf(
      std::make_unique<InputTagFile>(
          "file",
          "Name of the file containing the initial conditions. This file describes the initial "
          "situation of suspended material in the channel with the concentration and the mixture "
          "type for each cross section. On the first line of the file there is the time "
          "definition, e.g #time: 0. The time can be changed by the user. For example the state "
          "of a previous simulation can be used as an initial condition for a new simulation. "
          "For the new simulation in order to start from time = 0 again, the time has to be set "
          "to 0. ",
          "", "", this, true, false, initRestrictedValues(false), &file,
          "Data files (*.sim *.dat *.txt)", nullptr),
      "type", {fromFile}));
  // The value is a volume fraction, hence the range from 0 to 1: 0.001 stands for one litre of
  // sediment per cubic metre of water, and 1.5 is out of range.
  addLogicalTag(
      requiredIf(realTag("concentration",
                         "initial volume concentration (m<sup>3</sup> sediment per "
                         "m<sup>3</sup> water) [-] for all cross sections",
                         "", "0.0", this, &concentration, "[-]",
                         makeRealRange(true, true, 0.0, true, true, 1.0), Presence::Mandatory),
                 "type", {"global_value"}));
  // Shares its condition with concentration, as one without the other does not describe an initial
  // state.
  addLogicalTag(
      requiredIf(textTag("mixture", "initial mixture of suspended load for all cross sections", "",
                         unsetMixture, this, &mixture, {}, Presence::Mandatory),
                 "type", {"global_value"}));
}

}  // namespace KORVparse
