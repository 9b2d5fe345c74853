/*
 * Builds a JSON schema by walking the logical definitions of a block, without any parsed input.
 * blockSchema describes the tags, then recurses into the sub-blocks. It takes tag kinds from
 * tagKindOf, which also steers how values are written, so schema and output agree. korvmdSchema
 * applies it to DOMAIN and cuts PARALLEL out of the result.
 */
#include "KrcSchema.h"

#include "KrcToJson.h"

#include "KORVparse/top/KorvellaInputRoot.h"

#include <algorithm>

namespace converter {

using json = nlohmann::json;

namespace {

json arrayOf(const json& items) { return json{{"type", "array"}, {"items", items}}; }

json valueSchema(TagKind kind) {
  const json integer = {{"type", "integer"}};
  const json number = {{"type", "number"}};
  const json text = {{"type", "string"}};
  switch (kind) {
    case TagKind::Integer:
      return integer;
    case TagKind::Slope:
    case TagKind::Real:
      return number;
    case TagKind::IntegerList:
      return arrayOf(integer);
    case TagKind::RealList:
      return arrayOf(number);
    case TagKind::OutputValues:
      return arrayOf({{"type", "object"},
                      {"required", {"accumulator", "value"}},
                      {"properties", {{"accumulator", text}, {"value", text}}}});
    case TagKind::TextList:
      return arrayOf(text);
    case TagKind::TaggedList:
      return {{"type", "object"},
              {"required", {"tag", "list"}},
              {"properties", {{"tag", text}, {"list", arrayOf(number)}}}};
    case TagKind::Text:
      break;
  }
  return text;
}

// The item schema itself is the same either way; a repeatable entry is an array even if it occurs
// once.
json repeated(const json& item, bool repeatable) { return repeatable ? arrayOf(item) : item; }

}  // namespace

json blockSchema(const KORVparse::InputBlock& logicalBlock) {
  json required = json::array();
  json optional = json::array();
  json properties = json::object();
  for (std::size_t i = 0; i < logicalBlock.getLogicalNumTags(); ++i) {
    const KORVparse::InputTag& tag = *logicalBlock.getLogicalTag(i);
    optional.push_back(tag.getName());
    properties[tag.getName()] = repeated(valueSchema(tagKindOf(tag)), tag.repeatable());
  }
  for (std::size_t i = 0; i < logicalBlock.getLogicalNumBlocks(); ++i) {
    const KORVparse::InputBlock& block = *logicalBlock.getLogicalBlock(i);
    (block.mandatory() ? required : optional).push_back(block.getName());
    properties[block.getName()] = repeated(blockSchema(block), block.repeatable());
  }
  json schema = {{"type", "object"}};
  // Empty lists are left out: a block without tags and sub-blocks gives just {"type": "object"}.
  if (!required.empty()) schema["required"] = required;
  if (!optional.empty()) schema["optional"] = optional;
  if (!properties.empty()) schema["properties"] = properties;
  return schema;
}

json korvmdSchema() {
  const KORVparse::KorvellaInputRoot root;
  for (std::size_t i = 0; i < root.getLogicalNumBlocks(); ++i) {
    const KORVparse::InputBlock& block = *root.getLogicalBlock(i);
    if (block.getName() != "DOMAIN") continue;
    json schema = blockSchema(block);
    // The name has to leave the lists below as well, or the schema would still name a member it no
    // longer describes.
    schema["properties"].erase("PARALLEL");
    for (const char* list : {"required", "optional"}) {
      // Indexing a missing key would insert a null member.
      if (!schema.contains(list)) continue;
      json& names = schema[list];
      names.erase(std::remove(names.begin(), names.end(), "PARALLEL"), names.end());
    }
    return schema;
  }
  // Reached only if the root defines no DOMAIN block.
  return json::object();
}

}  // namespace converter
