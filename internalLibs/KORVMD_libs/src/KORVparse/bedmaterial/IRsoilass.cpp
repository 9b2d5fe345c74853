/*
 * Reads the table that ties soil indices to soil names, kept as two parallel lists in which equal
 * positions belong together. Both constructors empty the lists and then register the tags that
 * point at them. Validation adds the one rule that the tags cannot express singly, that the lists
 * are equally long.
 */
#include "KORVparse/bedmaterial/IRsoilass.h"

#include "KORVparse/tags/TagMakers.h"

namespace KORVparse {

namespace {

// Serves as the starting value, the text given to the tag and the only permitted word.
// IRsoildef::getAssignedIndices asserts the same word as its own literal, so a change here has to
// be made there too.
const std::string indexTable = "index_table";

}  // namespace

IRsoilass::IRsoilass(InputBlock* logicalParent)
    : InputBlock("SOIL_ASSIGNMENT", logicalParent, true, false) {
  resetMembers();
  defineTags();
}

IRsoilass::IRsoilass(InputBlock* logicalMaster, InputBlock* actualParent)
    : InputBlock(logicalMaster, actualParent) {
  resetMembers();
  defineTags();
}

void IRsoilass::resetMembers() {
  type = indexTable;
  index.clear();
  soil.clear();
}

std::string IRsoilass::getShortDescription() const {
  return "This block is used to assign the soil definitions to their corresponding areas in the "
         "topography. ";
}

std::string IRsoilass::getLongDescription() const {
  return "The index technique assigns every soil to an index; every material index defined in "
         "the mesh (or soil index of the cross sections) must be used.";
}

std::string IRsoilass::getExample() const {
  return "BEDMATERIAL\n{\n   [...]\n   SOIL_DEF\n   {\n      name = soil_coarse\n      [...]\n   "
         "}\n"
         "   SOIL_DEF\n   {\n      name = soil_fine\n      [...]\n   }\n"
         "   SOIL_DEF\n   {\n      name = fixbed\n   }\n"
         "   SOIL_ASSIGNMENT\n   {\n      type = index_table\n      index = ( 1 2 3 )\n"
         "      soil = ( soil_coarse soil_fine fixbed )\n   }\n}\n";
}

int IRsoilass::validate() {
  int errors = InputBlock::validate();
  // Only the lengths are compared here, not the names or repeated indices. With index = ( 1 2 3 )
  // and two soils, the third index would have no partner, and one error is added.
  if (soil.size() != index.size()) {
    addError(
        "'index' and 'soil' do not have the same numbers of entries. Every index needs a "
        "soilname assigned. Make sure, both lists have the same number of entries");
    ++errors;
  }
  return errors;
}

std::unique_ptr<InputBlock> IRsoilass::createActual(InputBlock* actualParent) {
  return makeActual<IRsoilass>(actualParent);
}

void IRsoilass::defineTags() {
  addLogicalTag(integerListTag("index",
                               "The indices: soil indices of the cross sections, material indices "
                               "of the 2D mesh. Every index the geometry uses must appear.",
                               this, &index, {}, Presence::Mandatory));
  addLogicalTag(wordListTag("soil",
                            "The SOIL_DEF name of each entry of 'index', in the same order.", this,
                            &soil, Presence::Mandatory));
  addLogicalTag(readNotUsed(textTag("type", "Kind of assignment.", indexTable, indexTable, this, &type, {indexTable}),
                            "'index_table' is the only kind of assignment, so the value selects nothing"));
}

}  // namespace KORVparse
