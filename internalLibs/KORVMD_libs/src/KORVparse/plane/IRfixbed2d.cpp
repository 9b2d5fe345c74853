/*
 * Reads and checks the elevations below which the bed cannot erode, given either by a second mesh
 * file or node by node. The type tag steers everything: it decides which of the other tags are
 * required and whether validation looks for the mesh file. The node lists are parallel, so the
 * position in one is the key to the other. Validation stops at inherited errors and otherwise
 * reports the errors of the lists and of the file together.
 */
#include "KORVparse/plane/IRfixbed2d.h"

#include "KORVparse/tags/InputTagFile.h"
#include "KORVparse/tags/TagMakers.h"

#include "KORVcore/Settings.h"
#include "KORVcore/StaticDefaults.h"

#include <fstream>

namespace KORVparse {

namespace {
namespace defaults = Korvella::defaults::plane2d;
// Serves both as the reset value and as the default of the type tag. It is not among the allowed
// values, so it matches neither condition of the dependent tags and cannot pass for a choice of
// the user.
const std::string undefinedType = "undefinedType";
}  // namespace

// Builds the definition of the block; the two flags make it optional and not repeatable.
IRfixbed2d::IRfixbed2d(InputBlock* logicalParent)
    : InputBlock("FIXED_BED", logicalParent, false, false) {
  defineTags();
  resetMembers();
}

// Builds the block for one occurrence in the input, with tags of its own that point at the members
// of this object.
IRfixbed2d::IRfixbed2d(InputBlock* logicalMaster, InputBlock* actualParent)
    : InputBlock(logicalMaster, actualParent) {
  defineTags();
  resetMembers();
}

void IRfixbed2d::resetMembers() {
  file = defaults::fixedBedFile;
  type = undefinedType;
  node_ids.clear();
}

std::string IRfixbed2d::getShortDescription() const {
  return "The fixed bed level is the elevation where no more erosion is possible (unerodable "
         "rock). It is usually determined automatically as the lowest elevation of all soil "
         "layers. In most cases no FIXED_BED block is needed.";
}

std::string IRfixbed2d::getLongDescription() const {
  return "The block is not mandatory: the bottom of the lowest soil layer defines the rock "
         "elevation. It may be added to define the rock level independently of the soil layers "
         "and in more detail, separately for each node. There are two ways: a mesh file in .2dm "
         "format whose node elevations are the fixed rock elevations and which must have the "
         "same structure as the simulation mesh ('meshfile'), or a list of nodes with their "
         "elevations ('nodes'). The elevations are absolute values; a value of -100.0 or below "
         "makes the surface bed elevation the fixed bed.";
}

std::string IRfixbed2d::getExample() const {
  return "BEDMATERIAL\n"
         "{\n"
         "   [...]\n"
         "   FIXED_BED\n"
         "   {\n"
         "      type = meshfile\n"
         "      file = fixed_bed_mesh.2dm\n"
         "   }\n"
         "   [...]\n"
         "}\n"
         "BEDMATERIAL\n"
         "{\n"
         "   [...]\n"
         "   FIXED_BED\n"
         "   {\n"
         "      type = nodes\n"
         "      node_ids = ( 12 22 25 72 92 )\n"
         "      zb_fix = ( 312.2 313 313.56 -100 -100 )\n"
         "      // the \"-100\" values set the fixed bed elevation\n"
         "      // to the surface elevation\n"
         "   }\n"
         "}\n";
}

// Returns the number of errors, at most 2 from the tests made here: one for unequal lists and one
// for a mesh file that cannot be opened.
int IRfixbed2d::validate() {
  const int inherited = InputBlock::validate();
  if (inherited > 0) return inherited;
  int errors = 0;
  // Compared whatever the type is. A block of type meshfile without node lists passes, as both
  // sizes are 0; five node_ids with four zb_fix values give an error, since one node would have no
  // elevation.
  if (zb_fix.size() != node_ids.size()) {
    addError(
        "'node_ids' and 'zb_fix' have not the same number of entries in FIXED_BED block. "
        "Make sure, every index has a value for zb_fix assigned when using 'nodes' as "
        "input_type.");
    errors = 1;
  }
  if (type == "meshfile") {
    // The resolved path is used for the test and for the message, so the user sees the place that
    // was really searched.
    const std::string path = Korvella::resolvePath(file, "");
    // Opening the file for reading is the whole test, so a file that exists but cannot be read is
    // reported as well. The content is not looked at here, and the temporary stream closes again
    // at once.
    if (!std::ifstream(path)) {
      addError("meshfile file '" + path +
               "' does not exist. Please give a valid file name for the meshfile file. Note: "
               "Relative path can be inserted manually, e.g. ../gridFolder/grid.2dm (not over "
               "the 'load file' botton).");
      ++errors;
    }
  }
  return errors;
}

std::unique_ptr<InputBlock> IRfixbed2d::createActual(InputBlock* actualParent) {
  return makeActual<IRfixbed2d>(actualParent);
}

void IRfixbed2d::defineTags() {
  addLogicalTag(textTag("type",
                        "Kind of input of the fixed-bed elevations: 'meshfile', the node "
                        "elevations (topography) of the grid file named by 'file'; 'nodes', one "
                        "elevation of 'zb_fix' for each node of 'node_ids'.",
                        "", undefinedType, this, &type, {"meshfile", "nodes"},
                        Presence::Mandatory));
  // The file is demanded only for type meshfile; a block of type nodes may leave it out.
  addLogicalTag(requiredIf(std::make_unique<InputTagFile>(
                               "file",
                               "Mesh file whose node elevations are the fixed-bed levels; it "
                               "must have as many nodes and elements as the simulation mesh.",
                               "", defaults::fixedBedFile, this, true, false,
                               initRestrictedValues(false), &file, "Grid files (*.2dm)", nullptr),
                           "type", {"meshfile"}));
  // The two node lists are demanded together and share one condition, so a change to the condition
  // of one must be made to the other too.
  addLogicalTag(
      requiredIf(integerListTag("node_ids", "Ids of the nodes whose fixed-bed elevation is given.",
                                this, &node_ids, {}, Presence::Mandatory),
                 "type", {"nodes"}));
  // The pairing goes by position. For node_ids = ( 12 22 25 ) and zb_fix = ( 312.2 313 -100 ),
  // node 12 gets 312.2 m, node 22 gets 313 m and node 25 takes its surface elevation.
  addLogicalTag(requiredIf(realListTag("zb_fix",
                                       "Fixed-bed elevations [m] above sea level, the k-th for "
                                       "the k-th node of 'node_ids'; -100 or below takes the "
                                       "surface bed elevation of the node.",
                                       this, &zb_fix, "", 0, Presence::Mandatory),
                           "type", {"nodes"}));
}

}  // namespace KORVparse
