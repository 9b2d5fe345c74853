/*
 * Declares the MOVABLE_BED block with its single mandatory tag, the file of the moving nodes. The
 * definition and the actual block both call defineTags(), which ties the tag to the file name and
 * to the table for its series. There is no validation of its own here, so the inherited checks
 * apply.
 */
#include "KORVparse/plane/IRgeombc2d.h"

#include "KORVparse/plane/IRgeom2d.h"
#include "KORVparse/tags/TagMakers.h"
#include "KORVparse/tree/LinkedBlock.h"

#include "KORVcore/StaticDefaults.h"

namespace KORVparse {

// The definition leaves file empty and parent_ null; both are set only in the actual block.
IRgeombc2d::IRgeombc2d(InputBlock* logicalParent)
    : InputBlock("MOVABLE_BED", logicalParent, false, false) {
  defineTags();
}

// file starts from the same default that the tag is given in defineTags(), so the two must be
// changed together.
IRgeombc2d::IRgeombc2d(InputBlock* logicalMaster, InputBlock* actualParent)
    : InputBlock(logicalMaster, actualParent),
      file(Korvella::defaults::plane2d::boundaryFile),
      parent_(actualParentAs<IRgeom2d>(*this)) {
  defineTags();
}

std::string IRgeombc2d::getShortDescription() const {
  return "The MOVABLE_BED block is a moving geometrical boundary condition. It defines nodes of "
         "the hydraulic grid that move (vertically only) with time. The movement can be "
         "regarded as enforced erosion or aggradation.";
}

std::string IRgeombc2d::getLongDescription() const {
  return "The block needs a single text file in which the information about the moving nodes "
         "is given.";
}

std::string IRgeombc2d::getExample() const {
  return "KORVPLANE_2D\n"
         "{\n"
         "   region_name = RhineDelta\n"
         "   GEOMETRY\n"
         "   {\n"
         "      type = 2dm\n"
         "      file = mesh.2dm\n"
         "      MOVABLE_BED\n"
         "      {\n"
         "         file = moving_nodes1.txt\n"
         "      }\n"
         "   }\n"
         "   [...]\n"
         "}\n";
}

std::unique_ptr<InputBlock> IRgeombc2d::createActual(InputBlock* actualParent) {
  return makeActual<IRgeombc2d>(actualParent);
}

// The tag is given the addresses of both file and file_serie, so one entry in the input serves the
// name and the table. These members must therefore live as long as the tag uses them.
void IRgeombc2d::defineTags() {
  addLogicalTag(seriesTag("file",
                          "Text file of the moving nodes: the first line holds 0 and the ids of "
                          "the nodes to move (0   id1   id2   id3   ...), every further line a "
                          "time and the absolute bed elevation of each node in that order (t1  "
                          "elv   elv   elv   ...). Give a time series for every node whose "
                          "elevation is to change; nodes not mentioned keep their elevation.",
                          Korvella::defaults::plane2d::boundaryFile, this, &file, &file_serie,
                          Presence::Mandatory));
}

}  // namespace KORVparse
