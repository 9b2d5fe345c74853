#include "KORVparse/plane/IRextsrc2d.h"

#include "KORVparse/tags/TagMakers.h"

#include "KORVcore/StaticDefaults.h"

namespace KORVparse {

namespace {
namespace defaults = Korvella::defaults::plane2d;
}

IRextsrc2d::IRextsrc2d(InputBlock* logicalParent)
    : InputBlock("EXTERNAL_SOURCE", logicalParent, false, true) {
  resetMembers();
  defineTags();
}

IRextsrc2d::IRextsrc2d(InputBlock* logicalMaster, InputBlock* actualParent)
    : InputBlock(logicalMaster, actualParent) {
  resetMembers();
  defineTags();
}

void IRextsrc2d::resetMembers() {
  type_ = defaults::externalSourceType;
  file_ = defaults::externalSourceFile;
  name_ = defaults::unspecifiedName;
  source_series_.clear();
  element_ids_.clear();
  index_.clear();
}

std::string IRextsrc2d::getShortDescription() const {
  return "The external source block is used for additional sources to model inflow or outtake "
         "of water without using a boundary condition. ";
}

std::string IRextsrc2d::getLongDescription() const {
  return "A <b>source_discharge</b> acts as a sink when its file gives negative values.<br/>"
         "Every external source acts on one or more cells whose numbers are listed in "
         "'element_ids' (or whose material indices are listed in 'index'); the discharge is "
         "shared among them weighted by their areas. Each source needs its own block.<br/>"
         "The file has the format of a boundary-condition series: two columns, the time and the "
         "discharge.<br/>"
         "A source coupled to another sub-domain (<b>coupling_source_discharge</b>) needs no "
         "file.";
}

std::string IRextsrc2d::getExample() const {
  return "SOURCE\n"
         "{\n"
         "   [...]\n"
         "   EXTERNAL_SOURCE\n"
         "   {\n"
         "      type = source_discharge\n"
         "      element_ids = (  45  ) // only one element also needs brackets\n"
         "      file = discharge1_in_time.txt\n"
         "   }\n"
         "   EXTERNAL_SOURCE\n"
         "   {\n"
         "      type = source_discharge\n"
         "      element_ids = (  12  14  18  )\n"
         "      file = another_discharge.txt\n"
         "   }\n"
         "}\n";
}

int IRextsrc2d::validate() {
  const int inherited = InputBlock::validate();
  if (inherited > 0) return inherited;
  if (element_ids_.empty() && index_.empty()) {
    addError("Define 'element_ids' or 'index' for external water source.");
    return 1;
  }
  if (!element_ids_.empty() && !index_.empty()) {
    addError(
        "'element_ids' and 'index' are defined for external water source. However, not both "
        "can be defined, please choose only one of them.");
    return 1;
  }
  // A coupled source acts on the cells of element_ids only: with an index alone the partner's
  // water would reach no cell.
  if (type_ == "coupling_source_discharge" && element_ids_.empty()) {
    addError(
        "An EXTERNAL_SOURCE of type 'coupling_source_discharge' acts only on the cells of "
        "'element_ids'; 'index' is not used for it. Please define 'element_ids'.");
    return 1;
  }
  return 0;
}

std::unique_ptr<InputBlock> IRextsrc2d::createActual(InputBlock* actualParent) {
  return makeActual<IRextsrc2d>(actualParent);
}

void IRextsrc2d::defineTags() {
  addLogicalTag(oneWordTag("name",
                           "The name of an external source is used when sources are coupled to "
                           "each other. ",
                           "", defaults::unspecifiedName, this, &name_));
  addLogicalTag(textTag("type",
                        "The usual case is a 'source_discharge'. To couple sources of different "
                        "domains together, 'coupling_source_discharge' has to be used. ",
                        "", defaults::externalSourceType, this, &type_,
                        {"source_discharge", "coupling_source_discharge"}, Presence::Mandatory));
  addLogicalTag(seriesTag("file",
                          "Text file of the discharge in time: first column the time in "
                          "seconds, second column the discharge; a negative discharge is an "
                          "outtake.",
                          defaults::externalSourceFile, this, &file_, &source_series_));
  addLogicalTag(integerListTag("element_ids",
                               "This requires a list of element numbers (from the grid) for "
                               "which the external source is applied.",
                               this, &element_ids_));
  addLogicalTag(integerListTag("index",
                               "This requires a list of material index (from the grid) for "
                               "which the external source is applied.",
                               this, &index_));
}

}  // namespace KORVparse
