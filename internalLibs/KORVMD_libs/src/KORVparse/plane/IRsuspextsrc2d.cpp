/*
 * Reads one source of suspended material: the elements it acts on, the series of its total
 * discharge and the mixture that splits this total. The definition and the actual block run the
 * same two steps, first the tags, then the defaults. Apart from the name, all tags are mandatory,
 * so the placeholder defaults are meant to be replaced by the input. There is no validate of its
 * own here, so the checks are those of the tags and of the base class.
 */
#include "KORVparse/plane/IRsuspextsrc2d.h"

#include "KORVparse/tags/TagMakers.h"

#include "KORVcore/StaticDefaults.h"

namespace KORVparse {

namespace {

// These texts mark a member that the input has not filled. "undefinedType" is not among the values
// that the type tag accepts, so it cannot be mistaken for a kind of source.
const std::string undefinedType = "undefinedType";
const std::string noFile = "NoFile.txt";
const std::string undefinedMixture = "undefinedMixture";

}  // namespace

// The flags make the block optional and repeatable, so one SOURCE block can hold several sources
// with their own elements and series.
IRsuspextsrc2d::IRsuspextsrc2d(InputBlock* logicalParent)
    : InputBlock("EXTERNAL_SOURCE", logicalParent, false, true) {
  defineTags();
  resetMembers();
}

// The defaults come after the tags, so the members end up with the values of resetMembers whatever
// creating the tags does to them.
IRsuspextsrc2d::IRsuspextsrc2d(InputBlock* logicalMaster, InputBlock* actualParent)
    : InputBlock(logicalMaster, actualParent) {
  defineTags();
  resetMembers();
}

// file_serie and element_ids are not touched, because they start as empty containers.
void IRsuspextsrc2d::resetMembers() {
  type = undefinedType;
  file = noFile;
  mixture = undefinedMixture;
  name = Korvella::defaults::plane2d::unspecifiedName;
}

std::string IRsuspextsrc2d::getShortDescription() const {
  return "The source adds suspended material in a region given by element numbers. The input "
         "file gives the total volume discharge of the added material, which is broken into "
         "parts for every grain-class fraction according to the mixture. Negative sources "
         "(outtake) are ignored without warning. The material goes directly into the fluid "
         "phase; material that goes into or comes out of the soil needs an external source of "
         "the bed (EXTERNAL_SOURCE in the SOURCE block of MORPHOLOGY). On a dry element its "
         "share of the total is dropped, because the element has no fluid at that moment: only "
         "part of the total, and nothing when all elements are dry, reaches the fluid.";
}

std::string IRsuspextsrc2d::getExample() const {
  return "SUSPENDED_LOAD\n"
         "{\n"
         "   [...]\n"
         "   SOURCE\n"
         "   {\n"
         "      EXTERNAL_SOURCE\n"
         "      {\n"
         "         type = suspended_discharge\n"
         "         file = source_in_time.txt\n"
         "         element_ids = (  12  14  18  )\n"
         "         mixture = mixture2\n"
         "      }\n"
         "   }\n"
         "   [...]\n"
         "}\n";
}

std::unique_ptr<InputBlock> IRsuspextsrc2d::createActual(InputBlock* actualParent) {
  return makeActual<IRsuspextsrc2d>(actualParent);
}

void IRsuspextsrc2d::defineTags() {
  addLogicalTag(readNotUsed(oneWordTag("name",
                                       "Name of the source, meant for coupling domains; suspended-load "
                                       "coupling does not use it.",
                                       "", Korvella::defaults::plane2d::unspecifiedName, this, &name),
                            "a name meant for coupling domains, which the suspended-load coupling does not use"));
  addLogicalTag(textTag("type", "Kind of source; 'suspended_discharge' is the only kind.", "",
                        undefinedType, this, &type, {"suspended_discharge"}, Presence::Mandatory));
  // One tag fills both `file` and `file_serie`. The values are totals for the whole source, not
  // amounts per element.
  addLogicalTag(seriesTag("file",
                          "File of the time series of the total suspended inflow of the source: "
                          "time and total volume. Negative values are not allowed: suspended "
                          "material cannot be taken out of the fluid phase.",
                          noFile, this, &file, &file_serie, Presence::Mandatory));
  // The empty list of allowed values leaves the name open, since mixtures are named by the user;
  // whether the mixture exists is not checked in this class.
  addLogicalTag(textTag("mixture",
                        "Name of the mixture that splits the inflow into grain-class fractions. "
                        "It must be a suspended mixture: only the first 'number_susp_fractions' "
                        "grain classes (PARAMETER of SUSPENDED_LOAD) may have a share, every "
                        "further one a share of 0.",
                        "", undefinedMixture, this, &mixture, {}, Presence::Mandatory));
  // The list has no default, so a source without elements has to be reported instead of acting
  // nowhere.
  addLogicalTag(integerListTag("element_ids", "Numbers of the elements on which the source acts.",
                               this, &element_ids, {}, Presence::Mandatory));
}

}  // namespace KORVparse
