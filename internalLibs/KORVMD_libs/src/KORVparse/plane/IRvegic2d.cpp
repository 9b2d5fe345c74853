/*
 * Declares how the initial biomass is given and checks the restart data when an earlier run is
 * continued. type_ decides which of the other tags count: the restart file, its time and indexGrow
 * for "continue", index and B for "index_table". The constructors define the tags and then set the
 * starting values. validate must run before the restart time is used, because it may replace that
 * time.
 */
#include "KORVparse/plane/IRvegic2d.h"

#include "KORVparse/tags/InputTagFile.h"
#include "KORVparse/tags/TagMakers.h"

#include "KORVcore/KorvTools.h"
#include "KORVcore/ResultTimes.h"
#include "KORVcore/Settings.h"

#include <fstream>

namespace KORVparse {

namespace {

const std::string noType = "none";
// Doubles as the mark for a file that was not given: validate compares file_ with it.
const std::string noFile = "unspecified_file";
const std::string zero = "0.0";

}  // namespace

IRvegic2d::IRvegic2d(InputBlock* logicalParent)
    : InputBlock("INITIAL", logicalParent, true, false) {
  defineTags();
  resetMembers();
}

IRvegic2d::IRvegic2d(InputBlock* logicalMaster, InputBlock* actualParent)
    : InputBlock(logicalMaster, actualParent) {
  defineTags();
  resetMembers();
}

// The header gives restart_solution_time_ no initial value, so without this call it could be read
// uninitialised.
void IRvegic2d::resetMembers() {
  type_ = noType;
  file_ = noFile;
  restart_solution_time_ = KORVtools::toDouble(zero);
}

std::string IRvegic2d::getShortDescription() const {
  return "This block defines the inital conditions for the vegetation. The definition of this "
         "block is mandatory.";
}

std::string IRvegic2d::getExample() const {
  return "INITIAL\n"
         "{\n"
         "   type = continue\n"
         "   file = Vegetation_Q100.h5      // restart file\n"
         "   restart_solution_time = 1000 \n"
         "}\n";
}

int IRvegic2d::validate() {
  const int errors = InputBlock::validate();
  if (errors > 0) return errors;
  // An "index_table" start needs no file, so the restart checks do not apply to it.
  if (type_ != "continue") return 0;
  if (file_ == noFile) {
    addError(
        "No restart file was specified. To 'continue' a simulation a restart file must be "
        "given!");
    return 1;
  }
  // Opening the file is the test; the temporary stream closes again at the end of the condition.
  // The path is resolved just for this, and settleRestartTime is handed file_ as written.
  if (!std::ifstream(Korvella::resolvePath(file_, ""))) {
    addError("Restart file '" + file_ +
             "' does not exist. Please give a valid file name for the restart file.");
    return 1;
  }
  // An empty text means success. A negative time is then replaced by the largest stored one: with
  // solutions at 0, 500 and 1000 s, -1 becomes 1000.
  const std::string error = Korvella::settleRestartTime(file_, restart_solution_time_);
  if (error.empty()) return 0;
  addError(error);
  return 1;
}

std::unique_ptr<InputBlock> IRvegic2d::createActual(InputBlock* actualParent) {
  return makeActual<IRvegic2d>(actualParent);
}

void IRvegic2d::defineTags() {
  addLogicalTag(textTag("type",
                        "How the initial biomass is set: from the results file of an earlier run "
                        "with vegetation ('continue') or per material index ('index_table').",
                        "", noType, this, &type_, {"continue", "index_table"},
                        Presence::Mandatory));
  // The tag is marked as used for "continue", not as required; the demand for a file is made in
  // validate.
  addLogicalTag(usedIf(std::make_unique<InputTagFile>(
                           "file",
                           "Results file of an earlier simulation with vegetation (HDF5) to "
                           "continue from.",
                           "", noFile, this, false, false, initRestrictedValues(false), &file_,
                           "2D Restart files (*.h5)", nullptr),
                       "type", "continue"));
  addLogicalTag(usedIf(realTag("restart_solution_time",
                               "Time of the solution taken from the restart file; a negative "
                               "time takes the last solution in the file.",
                               "-1.0", zero, this, &restart_solution_time_, "[s]",
                               makeRealRange(true, true, -1.0, false, false, 0.0)),
                       "type", "continue"));
  // The restart file supplies the biomass of the cells, so this list only says where plants may
  // grow; no biomass tag goes with it.
  addLogicalTag(requiredIf(integerListTag("indexGrow",
                                          "Material indices (of the .2dm mesh) of the cells "
                                          "where vegetation can grow.",
                                          this, &indexGrow_, {}, Presence::Mandatory),
                           "type", {"continue"}));
  addLogicalTag(requiredIf(integerListTag("index",
                                          "Material indices of the cells where vegetation can "
                                          "grow.",
                                          this, &index_, {}, Presence::Mandatory),
                           "type", {"index_table"}));
  // Zero is allowed, so the listed cells can start bare.
  addLogicalTag(
      requiredIf(realTag("B",
                         "Initial biomass of the cells of the listed material "
                         "indices.",
                         "", "", this, &B_, "", notNegativeRealRange(), Presence::Mandatory),
                 "type", {"index_table"}));
}

}  // namespace KORVparse
