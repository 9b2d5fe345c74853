/*
 * Describes a ZONE block and checks what the tags cannot check one by one. The value of `type`
 * steers everything: defineTags ties the outline tags to "block" and the mesh tags to "meshes",
 * and validate picks its additional tests by the same words. The constructors fill the members,
 * name the key tag and register the tags, each bound to a member. After reading, validate runs the
 * general block checks first and looks at the zone as a whole only when these found nothing.
 */
#include "KORVparse/subsurface/IRzoneSub.h"

#include "KORVparse/tags/InputTagFile.h"
#include "KORVparse/tags/TagMakers.h"

#include "KORVcore/KorvTools.h"
#include "KORVcore/StaticDefaults.h"

namespace KORVparse {

namespace {
namespace defaults = Korvella::defaults::subsurface;
}  // namespace

IRzoneSub::IRzoneSub(InputBlock* logicalParent) : InputBlock("ZONE", logicalParent, false, true) {
  resetMembers();
  // The text has to match the tag name that defineTags registers for the member `name`. The
  // constructor for actual blocks repeats the call, so a change belongs in both.
  addKeyTagName("name");
  defineTags();
}

IRzoneSub::IRzoneSub(InputBlock* logicalMaster, InputBlock* actualParent)
    : InputBlock(logicalMaster, actualParent) {
  resetMembers();
  addKeyTagName("name");
  defineTags();
}

// ymin and ymax would be indeterminate without this, whereas the strings and vectors begin empty
// by themselves. The initial texts in defineTags repeat these values ("0.0" and the zone
// defaults), so the two places have to be changed together.
void IRzoneSub::resetMembers() {
  name = defaults::zoneName;
  type = defaults::zoneType;
  ymin = KORVtools::toDouble("0.0");
  ymax = KORVtools::toDouble("0.0");
  mesh = defaults::zoneMesh;
  mesh_direction = defaults::zoneMeshDirection;
  material_index.clear();
}

std::string IRzoneSub::getShortDescription() const {
  return "Defines a 3-D zone within the lattice of the model. ";
}

std::string IRzoneSub::getLongDescription() const {
  return "Zones define parts of the 3-D lattice with specific material properties. The cells "
         "of a zone can be deactivated; they are then excluded from the simulation. A "
         "default-zone contains all cells of the mesh, unless other zones are specified. Block "
         "definitions or .2dm surface meshes give the 3-D extent of a zone.<br/>";
}

std::string IRzoneSub::getExample() const {
  return "KORVSUB\n"
         "{\n"
         "   region_name = dyke\n"
         "   GEOMETRY\n"
         "   {\n"
         "      ZONE\n"
         "      {\n"
         "         name = zone1\n"
         "         type = default\n"
         "         //per default, all parts of the mesh are associated with zone1\n"
         "      }\n"
         "      ZONE\n"
         "      {\n"
         "         name = zone2\n"
         "         type = meshes\n"
         "         mesh = upper.2dm\n"
         "         mesh_direction = above\n"
         "         inactive = yes\n"
         "      }\n"
         "   }\n"
         "   [...]\n"
         "}\n";
}

// Returns the number of errors; warnings are not counted. It also changes the block, since it may
// fill material_index.
int IRzoneSub::validate() {
  const int errors = InputBlock::validate();
  // The tests below read several members together, so they wait until the general checks have
  // passed. A block with errors there reports those alone, and its material_index stays as read.
  if (errors != 0) return errors;
  // Supplies the index 1 that the tag's help text promises when the list is missing. It happens
  // for every zone type, so after a successful general check the list is never empty.
  if (material_index.empty()) material_index.push_back(1);
  // Only a warning, so the return value stays 0 for such a zone. Both words are compared exactly
  // as the tags list them in their allowed values.
  if (type == "default" && inactive == "yes")
    addWarning("The zone '" + name + "' is of type 'default', which holds every cell of the "
               "lattice: 'inactive = yes' does not take its cells out of the computation. Take "
               "cells out with an inactive zone of type 'block' or 'meshes'.");
  // Only a block has an outline to test. For "default" and "meshes" the polygon lists and the y
  // range are not looked at, so their starting values cause no error.
  return type == "block" ? validateBlockOutline() : 0;
}

// The model tests the polygon's edges between consecutive vertices and sorts the nodes by
// their y coordinate between ymin and ymax: a polygon without area or a reversed y range
// would place no cell, a mismatch of the lists would read past one of them.
int IRzoneSub::validateBlockOutline() {
  int errors = 0;
  // The vertex count is tested only when both lists agree, because x_values alone gives the number
  // of vertices only then. Four x values with three z values give the first error; two of each
  // give the second, never both.
  if (x_values.size() != z_values.size()) {
    addError("The polygon of the zone '" + name + "' has " + std::to_string(x_values.size()) +
             " values in 'x_values' but " + std::to_string(z_values.size()) +
             " values in 'z_values'. Both lists must hold one value per vertex. Please correct "
             "the input.");
    ++errors;
  } else if (x_values.size() < 3) {
    addError("The polygon of the zone '" + name + "' has " + std::to_string(x_values.size()) +
             " vertices in 'x_values' and 'z_values'; at least three are needed. Please correct "
             "the input.");
    ++errors;
  }
  // Independent of the polygon tests, so one call can report two errors: two vertices with ymin 5
  // and ymax 3 return 2. Equal limits pass, as with the initial 0.0 and 0.0.
  if (ymin > ymax) {
    addError("The zone '" + name + "' has 'ymin' (" + KORVtools::toString(ymin) +
             ") larger than 'ymax' (" + KORVtools::toString(ymax) + "). Please correct the input.");
    ++errors;
  }
  return errors;
}

std::unique_ptr<InputBlock> IRzoneSub::createActual(InputBlock* actualParent) {
  return makeActual<IRzoneSub>(actualParent);
}

void IRzoneSub::defineTags() {
  // The values of `type` under which the tags below apply. They must be spelled like the allowed
  // values of the type tag and like the comparisons in validate.
  const std::vector<std::string> block = {"block"};
  const std::vector<std::string> meshes = {"meshes"};
  addLogicalTag(textTag(
      "name",
      "Name of the zone. A zone is a part of the 3-D mesh with specific material properties.", "",
      defaults::zoneName, this, &name, {}, Presence::Mandatory));
  // The conditions of the later tags refer to this tag by its name "type", so renaming it means
  // changing each of them.
  addLogicalTag(textTag("type",
                        "The type of the zone definition. Three types are possible:<ul>"
                        "<li><b>default</b>: all cells are associated with the zone (for "
                        "homogenous soil)</li>"
                        "<li><b>meshes</b>: a .2dm surface mesh; all cells below or above the "
                        "surface belong to the zone</li>"
                        "<li><b>block</b>: all cells within a block belong to the zone</li></ul>",
                        "", defaults::zoneType, this, &type, {"meshes", "block", "default"},
                        Presence::Mandatory));
  // Tied to the two types that can take cells out. validate still compares the member for a
  // "default" zone, to warn a user who expects the cells to be left out.
  addLogicalTag(usedIf(textTag("inactive",
                               "This parameter defines if the cells within the zone shall be set "
                               "to 'inactive'-state.<br/>If it is set to 'yes' no calculations "
                               "are performed within this zone.<br/>A zone of type 'default' "
                               "holds every cell and is always computed: take cells out with an "
                               "inactive zone of type 'block' or 'meshes'.<br/>",
                               "yes", "yes", this, &inactive, {"yes", "no"}),
                       "type", std::vector<std::string>{"block", "meshes"}));
  // Mandatory only as far as the condition reaches: a "block" zone must give its y range, other
  // types need not. The same pattern holds for ymax and both polygon lists.
  addLogicalTag(requiredIf(
      realTag("ymin",
              "Y-coordinate, which defines the extent of the block in y-direction. This is the "
              "minimum y-coordinate.",
              "", "0.0", this, &ymin, "", {}, Presence::Mandatory),
      "type", block));
  addLogicalTag(requiredIf(
      realTag("ymax",
              "Y-coordinate, which defines the extent of the block in y-direction. This is the "
              "maximum y-coordinate.",
              "", "0.0", this, &ymax, "", {}, Presence::Mandatory),
      "type", block));
  // x_values and z_values are separate lists paired by position, one entry of each per vertex. The
  // tags do not compare their lengths; validateBlockOutline does.
  addLogicalTag(requiredIf(
      realListTag("x_values",
                  "X-values of a polygon, which defines the block outline in the 'xz' plane.", this,
                  &x_values, "", 0, Presence::Mandatory),
      "type", block));
  addLogicalTag(requiredIf(
      realListTag("z_values",
                  "Z-values of a polygon, which defines the block outline in the 'xz' plane.", this,
                  &z_values, "", 0, Presence::Mandatory),
      "type", block));
  // Built directly as an InputTagFile, since it needs the file filter text as well; the condition
  // is wrapped around it as around the other tags.
  addLogicalTag(requiredIf(
      std::make_unique<InputTagFile>(
          "mesh",
          "Filename of the .2dm gridfile, which describes are surface through the 3-D mesh.<br/>"
          "All cells below or above the surface can be associated with the zone.",
          "", defaults::zoneMesh, this, true, false, initRestrictedValues(false), &mesh,
          "Grid files (*.2dm)", nullptr),
      "type", meshes));
  // Carries a default value, the same text as its initial one, and is therefore not marked
  // mandatory like the outline tags; InputTag refuses that combination.
  addLogicalTag(requiredIf(
      textTag("mesh_direction",
              "This parameter specifies if the cells 'above' or 'below' the given 'mesh' "
              "(.2dm-file) are associtated with this zone.<br/>Setting this paramter to "
              "'below', leads to the association of all cells underlying the mesh to the zone. ",
              defaults::zoneMeshDirection, defaults::zoneMeshDirection, this, &mesh_direction,
              {"above", "below"}),
      "type", meshes));
  // No default is given here. A list left out stays empty until validate puts the 1 in.
  addLogicalTag(requiredIf(
      integerListTag("material_index",
                     "The material indices of the mesh's cells that define the zone (1 without "
                     "it); the columns under the other cells lie outside the mesh. ",
                     this, &material_index),
      "type", meshes));
}

}  // namespace KORVparse
