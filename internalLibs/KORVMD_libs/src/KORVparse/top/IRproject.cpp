/*
 * Defines the PROJECT block: descriptive one-word and text tags plus the real-time factor. The
 * factor uses a marker value for "not set", which the constructors, the tag default and validate
 * share through one constant. Validation adds only a warning to the generic checks, so a set
 * factor never makes the block invalid.
 */
#include "KORVparse/top/IRproject.h"

#include "KORVparse/tags/TagMakers.h"

namespace KORVparse {

namespace {
// Lies outside the range of the real_time_factor tag, which starts above 0, so it cannot coincide
// with a permitted factor.
const char* const notSet = "-1.0";
}

IRproject::IRproject(InputBlock* logicalParent)
    : InputBlock("PROJECT", logicalParent, true, false) {
  defineTags();
  // Converted from the same text as in validate, so that the exact comparison there holds for an
  // untouched member.
  realTimeFactor = readDouble(notSet);
}

IRproject::IRproject(InputBlock* logicalMaster, InputBlock* actualParent)
    : InputBlock(logicalMaster, actualParent) {
  defineTags();
  realTimeFactor = readDouble(notSet);
}

std::string IRproject::getShortDescription() const {
  return "Contains some meta information about the setup. This is the onlyblock without further "
         "inner blocks.";
}

std::string IRproject::getExample() const {
  return "PROJECT\n{\n"
         "   title  = river_reach   // one word: 'river reach' would not work, write river_reach\n"
         "   author = anonymous_author\n"
         "   date   = 23.2.2010\n"
         "}\n";
}

int IRproject::validate() {
  const int errors = InputBlock::validate();
  if (errors != 0) return errors;
  // Exact equality works because both sides stem from the same text. A factor of 1.0 differs from
  // -1.0 and gives the warning, while the result stays 0.
  if (!(realTimeFactor == readDouble(notSet)))
    addWarning(
        " !!! Attention !!!:\n if the real_time_factor is set, the simulation can "
        "extremely be slowed down!\nBe sure that you know what you are doing...");
  return 0;
}

std::unique_ptr<InputBlock> IRproject::createActual(InputBlock* actualParent) {
  return makeActual<IRproject>(actualParent);
}

// The members are bound by address, so each object needs its own call, made by both constructors.
void IRproject::defineTags() {
  addLogicalTag(oneWordTag("title", "Title of the project, without any white space.",
                           "unnamed_project", "unnamed_project", this, &title));
  const std::string forTheReader =
      "information for the reader of the file; of this block the model takes only the "
      "real_time_factor, and the converter the title as the simulation's name";
  addLogicalTag(readNotUsed(oneWordTag("author", "Name of the author, without any white space.",
                                       "anonymous_author", "anonymous_author", this, &author),
                            forTheReader));
  addLogicalTag(readNotUsed(textTag("date", "Date of creation of the file.", "", "", this, &date),
                            forTheReader));
  addLogicalTag(realTag(
      "real_time_factor",
      "Multiple of real time at which the simulation may run at most. The factor lets the "
      "program run at a predefined speed. A value of 1.0 slows the simulation down artificially "
      "to real time. The factor can slow a simulation down very much.",
      "", notSet, this, &realTimeFactor, "", makeRealRange(true, false, 0.0, false, false, 0.0)));
}

}  // namespace KORVparse
