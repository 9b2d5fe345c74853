/*
 * Describes a bed-load inner boundary as an input block: its tags, its help texts and its checks.
 * The class serves twice, as the definition built from a logical parent and as the actual block
 * built from a logical master plus the block it sits in; both constructors register the same tags
 * and the same key tag. Tags are bound to members by address, so what is read for a tag ends up in
 * type, file, file_serie or one of the string names. validate then climbs through parent_ to the
 * geometry and has it compare the two strings, which needs the whole chain of parents in place.
 */
#include "KORVparse/plane/IRbedinnerbndr2d.h"

#include "KORVparse/plane/IRbedload2d.h"
#include "KORVparse/plane/IRgeom2d.h"
#include "KORVparse/plane/IRkorvplane.h"
#include "KORVparse/plane/IRmorph2d.h"
#include "KORVparse/tags/TagMakers.h"
#include "KORVparse/tree/LinkedBlock.h"

#include "KORVcore/KorvTools.h"
#include "KORVcore/StaticDefaults.h"

namespace KORVparse {

namespace {
namespace defaults = Korvella::defaults::plane2d;
}

// The two flags make the block optional and repeatable. parent_ keeps its null initializer here,
// which the first assertion of validate rejects: the string check is for actual blocks.
IRbedinnerbndr2d::IRbedinnerbndr2d(InputBlock* logicalParent)
    : InputBlock("INNER_BOUNDARY", logicalParent, false, true) {
  resetMembers();
  defineTags();
  addKeyTagName("string_name1");
}

IRbedinnerbndr2d::IRbedinnerbndr2d(InputBlock* logicalMaster, InputBlock* actualParent)
    : InputBlock(logicalMaster, actualParent) {
  resetMembers();
  // validate starts its walk to the geometry at this pointer, so the block has to be created below
  // a BEDLOAD block.
  parent_ = actualParentAs<IRbedload2d>(*this);
  defineTags();
  addKeyTagName("string_name1");
}

// Both constructors call this before defineTags. mixture and factor get their values here and from
// no tag; factor is a plain double without an initializer, so without this call reading it would
// be undefined.
void IRbedinnerbndr2d::resetMembers() {
  file = defaults::innerBoundaryFile;
  type = defaults::innerBoundaryType;
  mixture = Korvella::defaults::morphologyBoundary::mixture;
  string_name1 = defaults::innerBoundaryStringName;
  string_name2 = defaults::innerBoundaryStringName;
  file_serie.clear();
  factor = KORVtools::toDouble("1.0");
}

std::string IRbedinnerbndr2d::getShortDescription() const {
  return "This block is used to define bedload inner boundaries within a 2D grid.";
}

std::string IRbedinnerbndr2d::getLongDescription() const {
  return "Besides the normal boundary conditions there may be hydraulic structures such as a "
         "weir where bed load passes too. These conditions compute the bed-load flux over an "
         "edge under their own rules, which produces at the same time an outflow and a "
         "corresponding inflow into the same computational grid. Unlike a normal boundary, two "
         "cross-section strings (defined in a STRINGDEF) are needed; both must contain the same "
         "number of nodes in the same order (direction). string_name1 should be the outflow "
         "string and string_name2 the inflow string.";
}

std::string IRbedinnerbndr2d::getExample() const {
  return "BEDLOAD\n"
         "{\n"
         "   INNER_BOUNDARY\n"
         "   {\n"
         "      type = weir\n"
         "      string_name1 = weir_in   // as defined in STRINGDEF\n"
         "      string_name2 = weir_out\n"
         "      file = weirLevel.txt\n"
         "   }\n"
         "   INNER_BOUNDARY\n"
         "   {\n"
         "      type = open\n"
         "      string_name1 = gate_in   // as defined in STRINGDEF\n"
         "      string_name2 = gate_out\n"
         "   }\n"
         "   [...]\n"
         "}\n";
}

int IRbedinnerbndr2d::validate() {
  // Inherited errors end the check early, so the string comparison below does not run on names
  // that may be absent or malformed.
  const int inherited = InputBlock::validate();
  if (inherited > 0) return inherited;
  // Each pointer is asserted before the next one is followed: first BEDLOAD, then MORPHOLOGY, then
  // the block above it, which holds geom_ptr.
  KORV_ASSERT(parent_ != nullptr, "KORVparse/plane/IRbedinnerbndr2d",
              "this->parent_ != nullptr");
  KORV_ASSERT(parent_->parent_ != nullptr, "KORVparse/plane/IRbedinnerbndr2d",
              "this->parent_->parent_ != nullptr");
  KORV_ASSERT(parent_->parent_->parent_ != nullptr, "KORVparse/plane/IRbedinnerbndr2d",
              "this->parent_->parent_->parent_ != nullptr");
  // A region without GEOMETRY is reported as such; there is nothing to look strings up in.
  const IRgeom2d* geometry = parent_->parent_->parent_->geom_ptr;
  if (geometry == nullptr) return 0;
  // The result of the geometry's check is passed on as the error count of this block. The text
  // names the boundary for messages, for example: bed-load inner boundary on the strings 'weir_in'
  // and 'weir_out' (weir).
  return geometry->checkStringPair(*this, type, string_name1, string_name2,
                                   "bed-load inner boundary on the strings '" + string_name1 + "' and '" + string_name2 +
                                       "' (" + type + ")",
                                   false);
}

std::unique_ptr<InputBlock> IRbedinnerbndr2d::createActual(InputBlock* actualParent) {
  return makeActual<IRbedinnerbndr2d>(actualParent);
}

void IRbedinnerbndr2d::defineTags() {
  addLogicalTag(textTag("type",
                        "Kind of inner boundary:<ul><li><b>open</b>: no input; the bed-load flux "
                        "is the transport capacity at the upstream string and is imposed on the "
                        "downstream one, which keeps the sediment continuous.</li>"
                        "<li><b>weir</b>: an inner sediment weir; needs a file of two columns, "
                        "time and weir height, interpolated in time, even for a constant weir "
                        "level.</li></ul>",
                        "", defaults::innerBoundaryType, this, &type, {"open", "weir"},
                        Presence::Mandatory));
  // The two names are not interchangeable: in the example sediment leaves the grid at weir_in
  // (string_name1) and enters it again at weir_out (string_name2).
  addLogicalTag(oneWordTag("string_name1",
                           "Name of a STRINGDEF string, usually the expected outflow (upstream) "
                           "boundary.",
                           "", defaults::innerBoundaryStringName, this, &string_name1,
                           Presence::Mandatory));
  addLogicalTag(oneWordTag("string_name2",
                           "Name of a STRINGDEF string, usually the expected inflow (downstream) "
                           "boundary.",
                           "", defaults::innerBoundaryStringName, this, &string_name2,
                           Presence::Mandatory));
  // A weir builds its crest series from the file: without it the series would be empty.
  addLogicalTag(requiredIf(
      seriesTag("file",
                "File of the weir level at different times, usually a text "
                "file of two columns, time and level.",
                defaults::innerBoundaryFile, this, &file, &file_serie, Presence::Mandatory),
      "type", {"weir"}));
}

}  // namespace KORVparse
