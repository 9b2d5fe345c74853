/*
 * Describes, reads and checks a source or sink of water that acts on chosen cells of a 2D mesh.
 * The constructors reset the members and then define the tags, which are bound to those members
 * and fill them from the input. Validation first settles that exactly one way of choosing cells is
 * used, by element number or by material index, and only then compares that choice with the
 * region's mesh. The mesh check relies on this order, since it tells the two ways apart by an
 * empty index list alone.
 */
#include "KORVparse/plane/IRextsrc2d.h"

#include "KORVparse/plane/IRgeom2d.h"
#include "KORVparse/plane/IRkorvplane.h"
#include "KORVparse/plane/MeshFile.h"
#include "KORVparse/plane/MeshNumbers.h"
#include "KORVparse/tags/TagMakers.h"

#include "KORVcore/StaticDefaults.h"

namespace KORVparse {

namespace {
namespace defaults = Korvella::defaults::plane2d;
}

// Builds the definition of the block; the two flags make it optional and repeatable, so each
// source can have its own block.
IRextsrc2d::IRextsrc2d(InputBlock* logicalParent)
    : InputBlock("EXTERNAL_SOURCE", logicalParent, false, true) {
  resetMembers();
  defineTags();
}

// Builds the block for one occurrence in the input. The tags are defined again here because they
// must point at the members of this object, not at those of the master.
IRextsrc2d::IRextsrc2d(InputBlock* logicalMaster, InputBlock* actualParent)
    : InputBlock(logicalMaster, actualParent) {
  resetMembers();
  defineTags();
}

// Uses the same default constants as defineTags, so that a member whose tag is absent from the
// input and the documented default of that tag agree. A new member with a default needs both
// places.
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

// Stops at the first group of errors, as each later test assumes that the earlier ones passed. The
// result is the number of errors, and 0 lets the block through even if warnings were added.
int IRextsrc2d::validate() {
  const int inherited = InputBlock::validate();
  if (inherited > 0) return inherited;
  // Neither list is a mandatory tag, because either one will do; the rule that one of them must be
  // there is therefore kept here.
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
  return checkCellsAgainstTheMesh();
}

// Returns the number of errors added: one for each lacking element number, but at most one for the
// whole index list.
int IRextsrc2d::checkCellsAgainstTheMesh() {
  // Three levels up from this block lies the plane region. The cast gives null for another kind of
  // block, and without a region, a geometry or a mesh there is nothing to compare with, so the
  // check passes with 0.
  const auto* plane = dynamic_cast<const IRkorvplane*>(getBlockByPath("../../.."));
  const MeshFile* mesh = plane != nullptr && plane->geom_ptr != nullptr ? plane->geom_ptr->mesh() : nullptr;
  if (mesh == nullptr) return 0;
  const std::string source = "The EXTERNAL_SOURCE '" + name_ + "' (" + type_ + ")";
  // An empty index here means that element_ids is filled, because validate has already refused a
  // block with neither list.
  if (index_.empty()) {
    const LackedNumbers lacked = cellsTheMeshLacks(*mesh, element_ids_);
    for (const int number : lacked.numbers)
      addError(source + " names the cell " + std::to_string(number) + " in its element_ids, which the mesh file '" +
               mesh->path() + "' lacks (" + lacked.numbering + "). Use the numbers of the mesh file's E3T and E4Q "
               "cards.");
    return static_cast<int>(lacked.numbers.size());
  }
  // The source acts on the cells of its material indices: one the mesh does not hold adds nothing.
  const std::map<int, MeshFile::MaterialBed> materials = mesh->materialBeds();
  // Each number is appended with a leading space, so the lists fit straight into the message: the
  // indices 2 and 5 become \" 2 5\" and are shown as \"( 2 5 )\".
  std::string held, lacking, listed;
  for (const auto& [material, bed] : materials) held += " " + std::to_string(material);
  std::size_t found = 0;
  // With materials 1 and 2 in the mesh and index = ( 2 5 ), found ends at 1 and lacking at \" 5\",
  // which gives a warning. With index = ( 5 7 ), found stays 0 and the block is refused.
  for (const int index : index_) {
    listed += " " + std::to_string(index);
    if (materials.count(index) != 0)
      ++found;
    else
      lacking += " " + std::to_string(index);
  }
  if (lacking.empty()) return 0;
  const std::string text = source + " acts on the cells of its index = (" + listed + " ), but the mesh file '" +
                           mesh->path() + "' has no cell of the material index" + lacking + " (its cells have the "
                           "material " + (materials.size() == 1 ? "index" : "indices") + held + ")";
  // Only a source that reaches no cell at all is an error; a partly matching list still brings its
  // water into the region, so it is merely warned of below.
  if (found == 0) {
    addError(text + ": the source would reach no cell, and its water would never enter the region. Is another "
                    "material index meant, or the mesh of another region?");
    return 1;
  }
  addWarning(text + ": its water enters only the cells of the others. Is another material index meant?");
  return 0;
}

std::unique_ptr<InputBlock> IRextsrc2d::createActual(InputBlock* actualParent) {
  return makeActual<IRextsrc2d>(actualParent);
}

// Each tag receives the address of the member it fills, so the members must outlive the tags and
// keep their types.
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
  // One tag serves two members: file_ takes the name and source_series_ the rows of that file. It
  // is not mandatory, since a coupled source needs no file.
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
