/*
 * Reads how the suspended concentrations start and checks what the chosen way needs. The value of
 * `type` steers everything: it decides which other tags are in use and which branch of validate
 * runs. For "index_table" three lists are read side by side, and for "continue" a results file and
 * a time in it. validate first runs the inherited checks and looks at the lists or the file only
 * when these found no error.
 */
#include "KORVparse/plane/IRsuspinit2d.h"

#include "KORVparse/plane/RestartFile.h"
#include "KORVparse/tags/InputTagFile.h"
#include "KORVparse/tags/TagMakers.h"

#include "KORVcore/KorvTools.h"
#include "KORVcore/StaticDefaults.h"

namespace KORVparse {

namespace {

namespace defaults = Korvella::defaults::plane2d;

// Kept as text because the tag wants its default as text; resetMembers converts the same constant,
// so the tag and the member cannot drift apart.
const std::string lastStored = "-1.0";
// A list with one entry, because requiredIf takes all values of the condition tag for which a tag
// is needed.
const std::vector<std::string> indexTable = {"index_table"};

}  // namespace

// The flags make the block mandatory and single: a suspended-load run has to state its starting
// state, even if it is clear water.
IRsuspinit2d::IRsuspinit2d(InputBlock* logicalParent)
    : InputBlock("INITIAL", logicalParent, true, false) {
  defineTags();
  resetMembers();
}

IRsuspinit2d::IRsuspinit2d(InputBlock* logicalMaster, InputBlock* actualParent)
    : InputBlock(logicalMaster, actualParent) {
  defineTags();
  resetMembers();
}

// `type` and the three lists stay empty here. An empty type matches no branch of validate, and the
// mandatory tag demands one of the three values.
void IRsuspinit2d::resetMembers() {
  file = defaults::suspendedInitialFile;
  restart_solution_time = KORVtools::toDouble(lastStored);
}

std::string IRsuspinit2d::getShortDescription() const {
  return "This block is used to define initial conditions for the suspended load transport. "
         "Every element can be assigned an initial concentration. ";
}

std::string IRsuspinit2d::getLongDescription() const {
  return "Suspended load needs initial concentrations, which may be given per element: with "
         "the material indices of the mesh, with the results file of a previous simulation, or "
         "with the clear_water option, which sets all concentrations to 0.";
}

std::string IRsuspinit2d::getExample() const {
  return "SUSPENDED_LOAD\n"
         "{\n"
         "   [...]\n"
         "   INITIAL\n"
         "   {\n"
         "      type = continue\n"
         "      file = initialC.txt \n"
         "      restart_solution_time = 1000234.23\n"
         "   }\n"
         "   [...]\n"
         "}\n"
         "\n"
         "SUSPENDED_LOAD\n"
         "{\n"
         "   [...]\n"
         "   INITIAL\n"
         "   {\n"
         "      type = index_table\n"
         "      index = ( 1 2 )\n"
         "      concentration = ( 0 0.001 )\n"
         "      mixture = ( unique unique )\n"
         "   } \n"
         "   [...]\n"
         "}\n";
}

int IRsuspinit2d::validate() {
  const int inherited = InputBlock::validate();
  // With errors in the tags the lists may be incomplete, and comparing them would only add
  // misleading follow-up messages.
  if (inherited > 0) return inherited;
  int errors = 0;
  // Records the message and counts it in one step, so the returned number matches the errors added
  // here.
  const auto fail = [this, &errors](const std::string& message) {
    addError(message);
    ++errors;
  };
  // Entry i of the three lists belongs together, so they need equal lengths. The lists ( 1 2 ), (
  // 0 0.001 ) and ( unique unique ) pass; a third index without further entries gives two errors,
  // one for the concentrations and one for the mixtures.
  if (type == "index_table") {
    if (concentration.size() != index.size())
      fail(
          "The number of values in the index list is not the same as in the concentrations "
          "list.");
    if (mixture.size() != index.size())
      fail("The number of values in the index list is not the same as in the mixtures list.");
    // Both limits are allowed values: 0 is clear water and 1 passes too. Every value outside is
    // reported on its own, so ( -0.1 0.5 1.2 ) gives two errors.
    for (const double value : concentration) {
      if (value < 0.0)
        fail(
            "Negative concentrations in the concentration list for index_table is not "
            "allowed. Concentrations are between 0 and 1.");
      if (value > 1.0)
        fail(
            "Concentrations above 1.0 in the concentration list for index_table is not "
            "allowed. Concentrations are between 0 and 1.");
    }
  } else if (type == "continue") {
    // An empty text means that the file and the time are usable. The time is handed over as a
    // member because a negative one is replaced by the largest stored time, so later readers find
    // the settled time.
    const std::string error = checkRestartFile(*this, file, restart_solution_time);
    if (!error.empty()) fail(error);
  }
  // "clear_water" reaches this point with 0 errors, as it needs no further data.
  return errors;
}

std::unique_ptr<InputBlock> IRsuspinit2d::createActual(InputBlock* actualParent) {
  return makeActual<IRsuspinit2d>(actualParent);
}

void IRsuspinit2d::defineTags() {
  addLogicalTag(textTag("type",
                        "How the initial concentrations are given: 'clear_water', all "
                        "concentrations in the fluid zero; 'index_table', per material index a "
                        "concentration and the mixture that splits it into grain classes; "
                        "'continue', from the results file of an earlier run.",
                        "", "", this, &type, {"clear_water", "index_table", "continue"},
                        Presence::Mandatory));
  // The file is demanded only for "continue"; the default name alone does not make the other types
  // look for a file.
  addLogicalTag(requiredIf(std::make_unique<InputTagFile>(
                               "file",
                               "Results file of an earlier run with the concentrations of every "
                               "element, the same file as for the hydraulic restart.",
                               "", defaults::suspendedInitialFile, this, true, false,
                               initRestrictedValues(false), &file, "Restart files (*.h5)", nullptr),
                           "type", {"continue"}));
  addLogicalTag(requiredIf(
      integerListTag("index", "The material indices.", this, &index, {}, Presence::Mandatory),
      "type", indexTable));
  addLogicalTag(
      requiredIf(realListTag("concentration", "The initial concentration of each material index.",
                             this, &concentration, "", 0, Presence::Mandatory),
                 "type", indexTable));
  addLogicalTag(requiredIf(wordListTag("mixture",
                                       "The mixture of each material index: a MIXTURE of the "
                                       "BEDMATERIAL block.",
                                       this, &mixture, Presence::Mandatory),
                           "type", indexTable));
  // usedIf fits here because the time has a default and may be left out. The range starts at -1.0,
  // included, and has no upper end: -0.5 still asks for the last stored solution, while -2 is
  // refused.
  addLogicalTag(usedIf(realTag("restart_solution_time",
                               "Output time whose solution is read from 'file'; a negative time "
                               "takes the last stored one; any other time must be stored, else "
                               "the stored times are listed.",
                               lastStored, lastStored, this, &restart_solution_time, "[s]",
                               makeRealRange(true, true, -1.0, false, false, 0.0)),
                       "type", "continue"));
}

}  // namespace KORVparse
