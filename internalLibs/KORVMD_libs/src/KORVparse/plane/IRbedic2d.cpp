/*
 * Describes how the bed of a 2D morphology starts and checks that a restart is possible. The
 * constructors define the tags and set placeholder values; after parsing, validate returns early
 * for a start from the mesh and otherwise has the restart file and time examined. The placeholder
 * for the file doubles as the sign that none was given.
 */
#include "KORVparse/plane/IRbedic2d.h"

#include "KORVparse/plane/RestartFile.h"
#include "KORVparse/tags/InputTagFile.h"
#include "KORVparse/tags/TagMakers.h"

#include "KORVcore/KorvTools.h"

namespace KORVparse {

namespace {

// Not among the choices of the type tag, so it marks a type that has not been given.
const std::string noType = "none";
// Serves as the tag's default, the reset value and the comparison in validate; all three must stay
// the same constant, or a missing file would go unnoticed.
const std::string noFile = "unspecified_file";
const std::string zero = "0.0";

}  // namespace

// The flags make the block mandatory and single.
IRbedic2d::IRbedic2d(InputBlock* logicalParent)
    : InputBlock("INITIAL", logicalParent, true, false) {
  defineTags();
  resetMembers();
}

IRbedic2d::IRbedic2d(InputBlock* logicalMaster, InputBlock* actualParent)
    : InputBlock(logicalMaster, actualParent) {
  defineTags();
  resetMembers();
}

void IRbedic2d::resetMembers() {
  type = noType;
  file = noFile;
  restart_solution_time = KORVtools::toDouble(zero);
}

std::string IRbedic2d::getShortDescription() const {
  return "This block defines the inital conditions for the morphology. The definition of this "
         "block is mandatory.";
}

std::string IRbedic2d::getExample() const {
  return "INITIAL\n"
         "{\n"
         "   type = continue\n"
         "   file = Rhein_sed.sim      // restart file\n"
         "   restart_solution_time = 10023.345 \n"
         "}\n";
}

int IRbedic2d::validate() {
  const int inherited = InputBlock::validate();
  if (inherited > 0) return inherited;
  // A start from the mesh needs neither file nor time, so both are left unchecked.
  if (type != "continue") return 0;
  // The file tag is merely marked as used for "continue", not as required, so its absence has to
  // be caught here, before the placeholder is taken for a real path.
  if (file == noFile) {
    addError(
        "No restart file was specified. To 'continue' a simulation a restart file must be "
        "given!");
    return 1;
  }
  // An empty text means success. This step also settles a negative time: with solutions stored at
  // 0, 500 and 1000 s, a time of -1 selects 1000 s.
  const std::string error = checkRestartFile(*this, file, restart_solution_time);
  if (error.empty()) return 0;
  addError(error);
  return 1;
}

std::unique_ptr<InputBlock> IRbedic2d::createActual(InputBlock* actualParent) {
  return makeActual<IRbedic2d>(actualParent);
}

void IRbedic2d::defineTags() {
  addLogicalTag(textTag("type",
                        "Initial condition of the bed: 'initial_mesh' takes the bed topography of "
                        "the mesh file; 'continue' loads the mesh, then replaces the bed "
                        "elevations and the current mixtures of the elements by those stored in "
                        "the restart file of an earlier run with sediment transport.",
                        "", noType, this, &type, {"initial_mesh", "continue"},
                        Presence::Mandatory));
  addLogicalTag(usedIf(
      std::make_unique<InputTagFile>("file",
                                     "Restart file: the results file (HDF5) of an earlier run with "
                                     "sediment transport. It may hold solutions at several times.",
                                     "", noFile, this, false, false, initRestrictedValues(false),
                                     &file, "2D Restart files (*.h5)", nullptr),
      "type", "continue"));
  // The range must let -1.0 in, since a negative time is the request for the last stored solution
  // and not a mistake.
  addLogicalTag(usedIf(realTag("restart_solution_time",
                               "Time of the stored solution to start from; a negative time "
                               "takes the last stored solution. A time that the file does not "
                               "hold makes validation list the stored times to choose from.",
                               "-1.0", zero, this, &restart_solution_time, "[s]",
                               makeRealRange(true, true, -1.0, false, false, 0.0)),
                       "type", "continue"));
}

}  // namespace KORVparse
