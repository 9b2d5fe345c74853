/*
 * Ties a named STRINGDEF to the node ids of the nodestring with the same name in the 2dm mesh. The
 * tags supply name_ and upstream_direction_, while node_ids_ has no tag and is filled by
 * validate() from the strings that the parent GEOMETRY block provides. meshNodeIds() does the same
 * lookup without storing anything, so it does not depend on validate() having run.
 */
#include "KORVparse/plane/IRstringdef2d.h"

#include "KORVparse/plane/IRgeom2d.h"
#include "KORVparse/tags/TagMakers.h"

#include "KORVcore/StaticDefaults.h"
#include "KorvException.h"

namespace KORVparse {

namespace {

namespace defaults = Korvella::defaults::plane2d;

const std::string meshType = "2dm";
// Lies outside the accepted values "right" and "left", so it marks a direction that has not been
// set.
const std::string undefinedDirection = "undefined";

}  // namespace

IRstringdef2d::IRstringdef2d(InputBlock* logicalParent)
    : InputBlock("STRINGDEF", logicalParent, false, true) {
  defineTags();
  addKeyTagName("name");
}

IRstringdef2d::IRstringdef2d(InputBlock* logicalMaster, InputBlock* actualParent)
    : InputBlock(logicalMaster, actualParent) {
  resetMembers();
  parent_ = actualParentAs<IRgeom2d>(*this);
  defineTags();
  addKeyTagName("name");
}

void IRstringdef2d::resetMembers() {
  name_ = defaults::stringName;
  node_ids_.clear();
  upstream_direction_ = undefinedDirection;
}

std::string IRstringdef2d::getShortDescription() const {
  return "List of successive nodes (with direction) defined over the domain. Used to define "
         "boundary conditions or cross section for output observation. ";
}

std::string IRstringdef2d::getLongDescription() const {
  return "Every STRINGDEF needs a unique name assigned, corresponding to one of the nodestrings "
         "defined at the end of the .2dm mesh file.";
}

std::string IRstringdef2d::getExample() const {
  return "KORVPLANE_2D\n"
         "{\n"
         "   region_name = RhineDelta\n"
         "   GEOMETRY\n"
         "   {\n"
         "      type = 2dm\n"
         "      file = mesh.2dm\n"
         "      STRINGDEF\n"
         "      {\n"
         "         name = cross-section1\n"
         "\t\t\t   upstream_direction = left\n"
         "      }\n"
         "      STRINGDEF\n"
         "      {\n"
         "         name = boundary1\n"
         "\t\t\t   upstream_direction = right\n"
         "      }\n"
         "      STRINGDEF\n"
         "      {\n"
         "         name = boundary2\n"
         "\t\t\t   upstream_direction = left\n"
         "      }\n"
         "   }\n"
         "   [...]\n"
         "}\n";
}

int IRstringdef2d::validate() {
  const int inherited = InputBlock::validate();
  // The null test must come before type_ is read, as a definition has no parent. For a mesh type
  // other than "2dm" no lookup takes place and node_ids_ stays as it was.
  if (inherited > 0 || parent_ == nullptr || parent_->type_ != meshType) return inherited;
  // A fault of the mesh itself is the GEOMETRY block's.
  const IRgeom2d::NodeStrings* nodeStrings = parent_->meshNodeStrings();
  // Returning 0 keeps a mesh fault from being counted again by each STRINGDEF; clearing drops ids
  // from an earlier call.
  if (nodeStrings == nullptr) {
    node_ids_.clear();
    return 0;
  }
  const auto found = nodeStrings->find(name_);
  if (found == nodeStrings->end()) {
    node_ids_.clear();
    addError("A nodestring (NS) with the name '" + name_ + "' was not found in the mesh file '" +
             parent_->meshPath() +
             "'. Verify the name of the STRINGDEF in your model and check that the mesh contains "
             "a nodestring (NS) with the corresponding name.");
    return 1;
  }
  node_ids_ = found->second;
  // A nodestring with one id fails here and one with two passes. On failure node_ids_ still holds
  // the short list, unlike the name mismatch above, which empties it.
  if (node_ids_.size() < 2) {
    addError("The STRINGDEF with name '" + name_ +
             "' has too few node id's assigned. You have to specify at least two node id's to "
             "define a string.");
    return 1;
  }
  return 0;
}

// Returns a copy of the ids, or nullopt if there is no parent, no 2dm mesh, no readable strings or
// no matching name. The minimum of two ids is not checked, so a one-node string comes back as a
// list of one.
std::optional<std::vector<int>> IRstringdef2d::meshNodeIds() const {
  if (parent_ == nullptr || parent_->type_ != meshType) return std::nullopt;
  const IRgeom2d::NodeStrings* nodeStrings = parent_->meshNodeStrings();
  if (nodeStrings == nullptr) return std::nullopt;
  const auto found = nodeStrings->find(name_);
  if (found == nodeStrings->end()) return std::nullopt;
  return found->second;
}

std::unique_ptr<InputBlock> IRstringdef2d::createActual(InputBlock* actualParent) {
  return makeActual<IRstringdef2d>(actualParent);
}

void IRstringdef2d::defineTags() {
  addLogicalTag(oneWordTag("name", "Unique name for the String.", "", defaults::stringName, this,
                           &name_, Presence::Mandatory));
  addLogicalTag(textTag("upstream_direction",
                        "Side of the string that is upstream, seen from the string's first node "
                        "towards its second node. Needed for meaningful outputs of type "
                        "'stringdef_history'.",
                        "", "", this, &upstream_direction_, {"right", "left"},
                        Presence::Mandatory));
}

}  // namespace KORVparse
