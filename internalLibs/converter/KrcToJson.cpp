/*
 * Converts a parsed input tree into the JSON command document. The walk goes depth first:
 * blockToJson finds the node of a block, then tagsToJson and subBlocksToJson fill it, the latter
 * calling blockToJson again for each child. The walk decides where a value goes, the WalkCallbacks
 * what is stored there; commandTreeToJson passes tagValueToJson for the tags. At the end wrapSetup
 * rearranges the top level into the SETUP form.
 */
#include "KrcToJson.h"

#include "KORVparse/grammar/InputParseError.h"
#include "KORVparse/tags/InputTagComposite.h"
#include "KORVparse/tags/InputTagList.h"
#include "KORVparse/tags/InputTagNumber.h"
#include "KORVparse/tags/InputTagSlope.h"
#include "KORVparse/tags/InputTagSpecialOutputValueList.h"
#include "KORVparse/tags/InputTagTaggedList.h"

namespace converter {

using json = nlohmann::json;
using KORVparse::InputBlock;
using KORVparse::InputTag;

namespace {

// A repeatable item appends a new object to its member (a null member becomes an array) and
// lives in that object.
json& itemNode(json& member, bool repeatable) {
  if (!repeatable) return member;
  member.push_back(json::object());
  // The reference points into the array and holds only until the next push_back, so an item must
  // be finished before its successor is added.
  return member.back();
}

// Null if the tag is of another class. tagValueToJson dereferences the result unchecked and relies
// on tagKindOf having matched the same class.
template <typename Tag> const Tag* as(const InputTag& tag) { return dynamic_cast<const Tag*>(&tag); }

json outputValue(const std::string& entry, const InputTag& tag) {
  const std::vector<std::string> parts = KORVparse::splitOutputValueName(entry);
  if (parts.empty()) {
    const InputBlock* block = tag.getActualParent();
    KORVparse::InputParseError error(
        0, "The output value '" + entry + "' of the tag '" + tag.getName() +
               "' opens '[' without a closing ']' at its end");
    // The error carries the line of the enclosing block, or 0 if the tag has no parent.
    if (block != nullptr) error.line = block->getSourceLine();
    throw error;
  }
  // An empty first part means no accumulator: the parts "" and "h" give accumulator "none" and
  // value "h".
  return json{{"accumulator", parts[0].empty() ? "none" : parts[0]}, {"value", parts[1]}};
}

}  // namespace

const InputTag& unwrapComposite(const InputTag& tag) {
  const InputTag* inner = &tag;
  // Composites may be nested; the loop ends at the first member that is not one.
  while (const auto* composite = as<KORVparse::InputTagComposite>(*inner))
    inner = &composite->getMember();
  return *inner;
}

// The first match wins, so the slope is tested before the plain double and the special output list
// before the string list; behind a class they derive from they would never be reached. Whatever
// matches nothing counts as text.
TagKind tagKindOf(const InputTag& tag) {
  using namespace KORVparse;
  const InputTag& inner = unwrapComposite(tag);
  if (as<InputTagNumber<int>>(inner)) return TagKind::Integer;
  if (as<InputTagSlope>(inner)) return TagKind::Slope;
  if (as<InputTagNumber<double>>(inner)) return TagKind::Real;
  if (as<InputTagList<int>>(inner)) return TagKind::IntegerList;
  if (as<InputTagList<double>>(inner)) return TagKind::RealList;
  if (as<InputTagSpecialOutputValueList>(inner)) return TagKind::OutputValues;
  if (as<InputTagList<std::string>>(inner)) return TagKind::TextList;
  if (as<InputTagTaggedList<double>>(inner)) return TagKind::TaggedList;
  return TagKind::Text;
}

void tagValueToJson(const InputTag& tag, json& node) {
  using namespace KORVparse;
  const InputTag& inner = unwrapComposite(tag);
  switch (tagKindOf(tag)) {
    case TagKind::Integer:
      node = tag.getInt();
      return;
    case TagKind::Slope:
      // Slopes are written times 1000: 0.0005 becomes 0.5.
      node = tag.getDouble() * 1000.0;
      return;
    case TagKind::Real:
      node = tag.getDouble();
      return;
    case TagKind::IntegerList:
      node = as<InputTagList<int>>(inner)->getValue();
      return;
    case TagKind::RealList:
      node = as<InputTagList<double>>(inner)->getValue();
      return;
    case TagKind::OutputValues:
      // Replaces a null node, or the empty object itemNode made for a repeatable tag, since
      // push_back works on neither object. An empty list still prints as [].
      if (!node.is_array()) node = json::array();
      for (const std::string& entry : as<InputTagSpecialOutputValueList>(inner)->getValue())
        node.push_back(outputValue(entry, tag));
      return;
    case TagKind::TextList:
      node = as<InputTagList<std::string>>(inner)->getValue();
      return;
    case TagKind::TaggedList: {
      const auto [name, list] = as<InputTagTaggedList<double>>(inner)->getValue();
      node = json{{"tag", name}, {"list", list}};
      return;
    }
    case TagKind::Text:
      node = tag.getRawValue();
      return;
  }
}

void blockToJson(const InputBlock& block, const Path& path, json& node,
                 const WalkCallbacks& callbacks) {
  json& own = itemNode(node, block.repeatable());
  // Comes before the content, so that a callback can turn a null node into an object; a block
  // without content then prints as {} and not as null.
  callbacks.block(block, path, own);
  tagsToJson(block, path, own, callbacks);
  subBlocksToJson(block, path, own, callbacks);
}

void subBlocksToJson(const InputBlock& block, const Path& path, json& node,
                     const WalkCallbacks& callbacks) {
  for (std::size_t i = 0; i < block.getNumBlocks(); ++i) {
    const InputBlock& child = *block.getBlock(i);
    Path childPath = path;
    childPath.push_back(child.getName());
    // Repeated children share one name and thus one member: two of them give an array of two
    // objects.
    blockToJson(child, childPath, node[child.getName()], callbacks);
  }
}

void tagsToJson(const InputBlock& block, const Path& path, json& node,
                const WalkCallbacks& callbacks) {
  for (std::size_t i = 0; i < block.getNumTags(); ++i) {
    const InputTag& tag = *block.getTag(i);
    Path tagPath = path;
    tagPath.push_back(tag.getName());
    callbacks.tag(tag, tagPath, itemNode(node[tag.getName()], tag.repeatable()));
  }
}

// Moves a value out of the document. An empty pointer takes everything and leaves null; a missing
// path returns the fallback and changes nothing.
json takeAtPointer(const std::string& pointer, json& document, const json& fallback) {
  if (pointer.empty()) return std::exchange(document, json());
  const json::json_pointer at(pointer);
  if (!document.contains(at)) return fallback;
  json value = document.at(at);
  // A value is erased through its parent: for "/KORVMD/PARALLEL" the key PARALLEL is removed from
  // the object at "/KORVMD".
  document.at(at.parent_pointer()).erase(at.back());
  return value;
}

json wrapSetup(json document) {
  const json empty = json::object();
  const json project = takeAtPointer("/PROJECT", document, empty);
  // Without a PROJECT block or a title the name is "unnamed_project"; other PROJECT entries are
  // dropped.
  document["simulation_name"] = project.value("title", "unnamed_project");
  document["KORVMD"] = takeAtPointer("/DOMAIN", document, empty);
  // Must follow the move of DOMAIN, because the path exists only under the new name. The value
  // taken is discarded.
  takeAtPointer("/KORVMD/PARALLEL", document, empty);
  return json{{"SETUP", document}};
}

json commandTreeToJson(const InputBlock& root) {
  const WalkCallbacks callbacks{
      [](const InputBlock&, const Path&, json& node) {
        if (node.is_null()) node = json::object();
      },
      [](const InputTag& tag, const Path&, json& node) { tagValueToJson(tag, node); }};
  json document = json::object();
  // The root is walked by hand instead of through blockToJson, so its blocks land directly in the
  // document, where wrapSetup looks for them.
  callbacks.block(root, {}, document);
  tagsToJson(root, {}, document, callbacks);
  subBlocksToJson(root, {}, document, callbacks);
  return wrapSetup(std::move(document));
}

// dump throws a nlohmann exception if a string is not valid UTF-8; convertKrcFile turns it into an
// error message.
std::string printDocument(const json& document) { return document.dump(2) + "\n"; }

}  // namespace converter
