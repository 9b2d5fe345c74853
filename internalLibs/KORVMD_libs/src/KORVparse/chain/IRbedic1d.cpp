/*
 * Reads how the bed starts and, for a restart, makes sure during validation that the file can be
 * opened. The type decides: validate looks at file only for continue, and usedIf ties the file tag
 * to the same word. Both members start with marker texts, which lets validate tell a file that was
 * left out from one that cannot be found. The contents of the restart file are not examined here.
 */
#include "KORVparse/chain/IRbedic1d.h"

#include "KORVparse/tags/InputTagFile.h"
#include "KORVparse/tags/TagMakers.h"

#include "KORVcore/Settings.h"

#include <fstream>

namespace KORVparse {

namespace {

// Not one of the values that the type tag allows, so it cannot be mistaken for a choice.
const std::string unsetType = "none";
// validate compares against this text, so member and tag default must both use it; otherwise the
// marker would be looked up as a file name and reported as a missing file.
const std::string unsetFile = "unspecified_file";

}  // namespace

IRbedic1d::IRbedic1d(InputBlock* logicalParent)
    : InputBlock("INITIAL", logicalParent, true, false) {
  resetMembers();
  defineTags();
}

IRbedic1d::IRbedic1d(InputBlock* logicalMaster, InputBlock* actualParent)
    : InputBlock(logicalMaster, actualParent) {
  resetMembers();
  defineTags();
}

void IRbedic1d::resetMembers() {
  type = unsetType;
  file = unsetFile;
}

std::string IRbedic1d::getShortDescription() const {
  return "This block defines the inital conditions for the morphology. The definition of this "
         "block is mandatory.";
}

// The two blocks are alternatives, since INITIAL may appear only once.
std::string IRbedic1d::getExample() const {
  return "INITIAL\n{\n   type = continue\n   file = river_sedrestart.dat\n}\n\n"
         "INITIAL\n{\n   type = initial_mesh\n}\n";
}

// Returns the inherited result, or 1 at the first restart error. With initial_mesh it leaves
// early, so a file given beside it is not looked for.
int IRbedic1d::validate() {
  const int inherited = InputBlock::validate();
  if (inherited != 0 || type != "continue") return inherited;
  if (file == unsetFile) {
    addError(
        "No restart file was specified. To 'continue' a simulation a restart file must be "
        "given!");
    return 1;
  }
  // The resolved path is both opened and named in the message, so the user sees where the file was
  // sought.
  const std::string path = Korvella::resolvePath(file, "");
  // The temporary stream is true if the file opened for reading, and it is closed again at the end
  // of the condition. A file that exists but cannot be read counts as missing.
  if (std::ifstream(path)) return 0;
  addError("Restart file '" + path +
           "' does not exist. Please give a valid file name for the restart file.");
  return 1;
}

std::unique_ptr<InputBlock> IRbedic1d::createActual(InputBlock* actualParent) {
  return makeActual<IRbedic1d>(actualParent);
}

void IRbedic1d::defineTags() {
  addLogicalTag(textTag("type",
                        "How the bed starts:<ul><li><b>initial_mesh</b>: the topography with "
                        "its soils gives the initial bed</li><li><b>continue</b>: restart from the "
                        "sediment restart file of a previous run, with its layers and soil "
                        "compositions. The bed's cross sections come from the GEOMETRY file: "
                        "give there the topography restart written with the sediment restart "
                        "(river_topo_restart.krg of the region river), and continue the "
                        "HYDRAULICS INITIAL from the hydraulic restart of the same time "
                        "(river_restart_43200.dat at 43200 s). The sediment and topography "
                        "restarts hold the last restart time written and say which; a geometry "
                        "that is no topography restart, or restarts of different times, are "
                        "refused.</li></ul>",
                        "", unsetType, this, &type, {"initial_mesh", "continue"},
                        Presence::Mandatory));
  // usedIf, unlike requiredIf, does not demand the tag, which is why validate itself insists on a
  // file for continue.
  addLogicalTag(usedIf(std::make_unique<InputTagFile>(
                           "file",
                           "Name of a sediment restart file written by a previous simulation "
                           "with sediment transport (river_sedrestart.dat of the region river, "
                           "rewritten at every restart time with the state and the time of "
                           "that moment).",
                           "", unsetFile, this, false, false, initRestrictedValues(false), &file,
                           "1D Restart files (*.*)", nullptr),
                       "type", "continue"));
}

}  // namespace KORVparse
