/*
 * Declares the tags of the INITIAL block and checks the one kind of start that depends on a file.
 * Both constructors first give the members defined values, then name `type` as key tag and hand
 * the tags pointers to those members, so input that is read lands directly in `type`, `file`,
 * `value` and `restart_start_time`. The keyword in `type` steers the rest: it decides which of the
 * other tags apply, and validation uses it to choose between a range warning for "theta" and a
 * file test for "continue".
 */
#include "KORVparse/subsurface/IRicSub.h"

#include "KORVparse/subsurface/SoilFractions.h"
#include "KORVparse/tags/InputTagFile.h"
#include "KORVparse/tags/TagMakers.h"

#include "KORVcore/KorvTools.h"
#include "KORVcore/Settings.h"
#include "KORVcore/StaticDefaults.h"

#include <fstream>

namespace KORVparse {

namespace {
namespace defaults = Korvella::defaults::subsurface;
}  // namespace

// The flags after the parent make the block mandatory and not repeatable. defineTags is virtual,
// but called from a constructor it runs this class's own version.
IRicSub::IRicSub(InputBlock* logicalParent) : InputBlock("INITIAL", logicalParent, true, false) {
  resetMembers();
  addKeyTagName("type");
  defineTags();
}

// The actual block defines its tags again instead of sharing the master's, because each tag holds
// the address of a member of this very object.
IRicSub::IRicSub(InputBlock* logicalMaster, InputBlock* actualParent)
    : InputBlock(logicalMaster, actualParent) {
  resetMembers();
  addKeyTagName("type");
  defineTags();
}

// The two doubles have no initialiser in the class, so without this call they would hold
// indeterminate values until a tag is read. The zeros match the "0.0" texts handed to the tags in
// defineTags.
void IRicSub::resetMembers() {
  type = defaults::initialType;
  file = defaults::initialFile;
  restart_start_time = KORVtools::toDouble("0.0");
  value = KORVtools::toDouble("0.0");
}

std::string IRicSub::getShortDescription() const {
  return "Defines initial conditions for subsurface LBM simulations. Initial conditions can "
         "either be constant values / hydrostatic distribution, or a restart from an old "
         "simulation result. ";
}

std::string IRicSub::getLongDescription() const {
  return "There are three ways to define the initial condition:<br/>"
         "a) constant values (moisture content or pore pressure),<br/>"
         "b) a hydrostatic pressure distribution,<br/>"
         "c) continuing from an old simulation (hot start).<br/>"
         "The keywords 'theta', 'pressure', 'hydrostatic' and 'continue' select the kind; a hot "
         "start needs the continue file of the old simulation.";
}

std::string IRicSub::getExample() const {
  return "KORVSUB\n"
         "{\n"
         "   [...]\n"
         "   INITIAL\n"
         "   {\n"
         "      type = theta\n"
         "      value = 0.2\n"
         "      restart_start_time = 0.0\n"
         "   }\n"
         "   [...]\n"
         "}\n";
}

// Returns the number of errors; the saturation test only warns and leaves that number alone. With
// type = theta, value = 0.2 passes silently, while value = 20 draws the warning for more than 1
// and the block still validates.
int IRicSub::validate() {
  const int errors = InputBlock::validate();
  // The tests below rely on a `type` and `value` that passed the inherited checks, so they are
  // left out when those checks found errors.
  if (errors != 0) return errors;
  // An effective saturation: 0 at theta_r, 1 at theta_s; the lattice takes more as soil under
  // a positive pressure head.
  if (type == "theta" && (value < 0.0 || value > 1.0))
    addWarning("value = " + KORVtools::toString(value) +
               ": the initial saturation of type 'theta' is the effective saturation of the pores, from 0 "
               "(theta_r, dry) to 1 (theta_s, saturated); " +
               (value < 0.0 ? "below 0 the soil would hold less than no water." : "above 1 it starts as soil under a "
                                                                                   "positive pressure head.") +
               perCentHint(value));
  // `errors` is 0 at this point, so the other three kinds end here without an error and their
  // `file` is never looked at.
  if (type != "continue") return errors;
  const std::string path = Korvella::resolvePath(file, "");
  // The temporary stream closes again at the end of the condition. This proves that the file can
  // be opened for reading, but says nothing about its content; a file that exists but cannot be
  // read ends in the error below too.
  if (std::ifstream(path).is_open()) return 0;
  addError("Restart file '" + path +
           "' does not exist. Please give a valid file name for the restart file. Note: Relative "
           "path can be inserted manually, e.g. ../gridFolder/grid.2dm (not over the 'load "
           "file' botton).");
  return 1;
}

std::unique_ptr<InputBlock> IRicSub::createActual(InputBlock* actualParent) {
  return makeActual<IRicSub>(actualParent);
}

// The keywords listed for `type` are repeated as plain strings in the conditions of the other tags
// and in validate, so a renamed or added keyword must be changed in each of these places.
void IRicSub::defineTags() {
  addLogicalTag(textTag("type",
                        "Kind of initial condition:<ul>"
                        "<li><b>theta</b>: a constant initial moisture content in the "
                        "lattice</li>"
                        "<li><b>pressure</b>: a constant initial pressure head</li>"
                        "<li><b>hydrostatic</b>: a hydrostatic pressure head, varying linearly "
                        "with height</li>"
                        "<li><b>continue</b>: continues from an earlier simulation, using its "
                        "former output file as the new initial-condition input; that file is "
                        "usually named after the region: region_name_old.sim, where region_name "
                        "is the region name of the KORVSUB block</li></ul>",
                        "", defaults::initialType, this, &type,
                        {"theta", "pressure", "hydrostatic", "continue"}, Presence::Mandatory));
  // `file` is demanded for "continue" alone, the same case in which validate tries to open it.
  addLogicalTag(requiredIf(
      std::make_unique<InputTagFile>(
          "file", "The file name of a continue file.", defaults::initialFile, defaults::initialFile,
          this, false, false, initRestrictedValues(false), &file, "Restart files (*.sim)", nullptr),
      "type", {"continue"}));
  addLogicalTag(readNotUsed(
      usedIf(realTag("restart_start_time",
                     "Defines a start time for the restart of the simulation; the simulation "
                     "starts from the given time.",
                     "0.0", "0.0", this, &restart_start_time, "[s]",
                     makeRealRange(true, true, -1.0, false, false, 0.0)),
             "type", "continue"),
      "a continued run starts at the start_time of the region's TIMESTEP block; a negative "
      "one takes the time stored in the restart file"));
  // The complement of the `file` condition: the three kinds that start from a number take `value`,
  // and "continue" does not. The unit follows `type`, so the same 0.2 is a saturation for "theta"
  // and a head of 0.2 m for "pressure".
  addLogicalTag(usedIf(realTag("value",
                               "The value of the initial condition: a saturation [-] or a "
                               "pressure head [m], depending on 'type'.",
                               "", "0.0", this, &value, "[-/m]", {}, Presence::Mandatory),
                       "type", std::vector<std::string>{"theta", "pressure", "hydrostatic"}));
}

}  // namespace KORVparse
