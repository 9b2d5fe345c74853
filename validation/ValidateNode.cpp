/*
 * Applies one schema node to one data value, then sweeps the value's members for those that no
 * keyword named. Every keyword handler files its records in the shared collection and returns the
 * names it accounts for; the union of these sets decides which members are unused. The sweep has
 * to follow the keyword loop, because a later keyword may still name a member.
 */
#include "ValidateNode.h"

#include "KeywordHandler.h"
#include "SchemaExceptions.h"

namespace jsv {

namespace {

// The schema of a member that nothing describes: no keywords, so all its members are unused.
const Json& emptySchema()
{
  // Static storage keeps the address valid for the contexts, which store a pointer to it.
  static const Json schema = Json::object();
  return schema;
}

bool hasMemberSchema(const Json& schemaObject, const std::string& name)
{
  const auto properties = schemaObject.find("properties");
  return properties != schemaObject.end() && properties->contains(name);
}

} // namespace

void validateNode(const ValidationContext& context, const Pointer& dataLocation,
                  const Pointer& schemaLocation, AbstractAnnotationCollection& collection)
{
  const Json& node = context.schemaAt(schemaLocation);
  if (node.is_boolean()) {
    if (!node.get<bool>()) collection.add(dataLocation, InvalidItem{});
    return;
  }
  if (!node.is_object()) {
    throw InvalidSchemaException(schemaLocation, "A schema must be defined by either an object or a boolean.");
  }

  NameSet accounted;
  for (const auto& keyword : node.items()) {
    const KeywordHandler handler = makeKeywordHandler(context, schemaLocation, keyword.key());
    const NameSet names = applyKeywordHandler(handler, dataLocation, schemaLocation / keyword.key(), collection);
    accounted.insert(names.begin(), names.end());
  }

  const Json& value = context.dataAt(dataLocation);
  // Arrays and scalars stop here, so objects inside an unused array are not swept.
  if (!value.is_object()) return;
  for (const auto& member : value.items()) {
    const Pointer memberLocation = dataLocation / member.key();
    if (accounted.count(member.key()) == 0) collection.add(memberLocation, IgnoredItem{});
    // Independent of the warning above: under {"required": ["a"]}, data {"a": {"b": 1}} files
    // nothing for /a but IgnoredItem for /a/b.
    if (!hasMemberSchema(node, member.key())) {
      validateNode(ValidationContext(context.data(), emptySchema()), memberLocation, Pointer(), collection);
    }
  }
}

} // namespace jsv
