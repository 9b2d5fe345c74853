// Checks of keywords that look into objects and arrays: member schemas, element schemas,
// required and optional members, and references to names defined elsewhere in the data.
#include "KeywordChecks.h"
#include "SchemaExceptions.h"
#include "SortedTexts.h"
#include "ValidateNode.h"

namespace jsv {

namespace {

// What "required" and "optional" do with one named member, present or absent.
struct MemberRule {
  // When true, an absent member gets MissingRequired; when false, every listed member gets
  // OptionalAnnotation, present or not.
  bool required;
};

// Walks the listed names and returns those the data object has. For the list ["a", "b"] and the
// data {"a": 1} at the root, both rules return {a} and file AbsentItemAnnotation for b at the
// root. The required rule adds MissingRequired at /b, the optional rule OptionalAnnotation at /a
// and /b.
NameSet checkMemberList(const ValidationContext& context, const Pointer& dataLocation,
                        const Pointer& keywordLocation, AbstractAnnotationCollection& collection,
                        MemberRule rule)
{
  const Json& value = context.dataAt(dataLocation);
  const Json& names = context.requireSchemaType(keywordLocation, JsonType::Array);
  NameSet present;
  // The parameter is required to be an array whatever the data is, but its entries are looked at
  // only for an object. Other data gets no records here.
  if (!value.is_object()) return present;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string name = context.requireSchemaType(keywordLocation / i, JsonType::String).get<std::string>();
    if (!rule.required) collection.add(dataLocation / name, OptionalAnnotation{});
    if (value.contains(name)) {
      present.insert(name);
      continue;
    }
    if (rule.required) collection.add(dataLocation / name, MissingRequired{});
    // Filed at the object with the name as payload, unlike the two records above, which stand at
    // the member's own location.
    collection.add(dataLocation, AbsentItemAnnotation{name});
  }
  return present;
}

// The value at an absolute pointer into the data, or null when it cannot be followed.
const Json* lookUp(const Json& data, const Pointer& location)
{
  // at() throws when a member is missing, an index is out of range or a token does not fit the
  // value it meets. Each of these means only that the data lacks the target, so it becomes null
  // and not a schema error.
  try {
    // The result points into data itself and is good only as long as that document lives
    // unchanged.
    return &data.at(location);
  } catch (const Json::exception&) {
    return nullptr;
  }
}

Pointer requireArrayPointer(const ValidationContext& context, const Pointer& location)
{
  const Json& text = context.requireSchemaType(location, JsonType::String);
  try {
    // The constructor throws for malformed pointer text, such as "layers" without its leading
    // slash; that is the schema's fault, so it is reported at the keyword's location.
    return Pointer(text.get<std::string>());
  } catch (const Json::exception&) {
    throw InvalidSchemaException(location, "This JSON pointer is invalid.");
  }
}

// The texts under itemProperty of the array's object elements, sorted.
SortedNames referencedNames(const Json& array, const std::string& itemProperty)
{
  SortedNames names;
  for (const auto& element : array) {
    // Elements that are no objects are passed over without a record, as are those whose member is
    // absent or not a text.
    if (!element.is_object()) continue;
    const auto member = element.find(itemProperty);
    if (member != element.end() && member->is_string()) names.push_back(member->get<std::string>());
  }
  return sorted(std::move(names));
}

} // namespace

// Closes the recursion: checkItems and checkProperties come here through the Subschema handler,
// and validateNode treats the value as a node of its own. The empty result keeps names accounted
// for inside that node from reaching the enclosing object.
NameSet checkSubschema(const ValidationContext& context, const Pointer& dataLocation,
                       const Pointer& schemaLocation, AbstractAnnotationCollection& collection)
{
  validateNode(context, dataLocation, schemaLocation, collection);
  return {};
}

NameSet checkItems(const ValidationContext& context, const Pointer& dataLocation,
                   const Pointer& keywordLocation, AbstractAnnotationCollection& collection)
{
  const Json& value = context.dataAt(dataLocation);
  if (!value.is_array()) return {};
  const KeywordHandler subschema{HandlerKind::Subschema, context};
  for (std::size_t i = 0; i < value.size(); ++i) {
    // The data location grows by the index while the schema location stays the same, since one
    // schema serves all elements.
    applyKeywordHandler(subschema, dataLocation / i, keywordLocation, collection);
  }
  return {};
}

NameSet checkProperties(const ValidationContext& context, const Pointer& dataLocation,
                        const Pointer& keywordLocation, AbstractAnnotationCollection& collection)
{
  const Json& value = context.dataAt(dataLocation);
  // Required to be an object before the data's kind is tested, so this demand on the schema does
  // not depend on the data.
  const Json& schemas = context.requireSchemaType(keywordLocation, JsonType::Object);
  if (!value.is_object()) return {};
  const KeywordHandler subschema{HandlerKind::Subschema, context};
  // Driven by the schema's members, so data members that the schema does not list are not visited
  // here.
  for (const auto& member : schemas.items()) {
    if (value.contains(member.key())) {
      applyKeywordHandler(subschema, dataLocation / member.key(), keywordLocation / member.key(), collection);
    } else {
      collection.add(dataLocation, AbsentItemAnnotation{member.key()});
    }
  }
  return {};
}

// Checks that a text occurs among the names defined by an array elsewhere in the data. With
// "$array_ref": "/layers", "itemProperty": "name" and layers named b and a, the allowed values are
// a and b; the value "c" or the number 7 gets UnmatchedReference.
NameSet checkRequiredIn(const ValidationContext& context, const Pointer& dataLocation,
                        const Pointer& keywordLocation, AbstractAnnotationCollection& collection)
{
  const Json& value = context.dataAt(dataLocation);
  const Pointer arrayLocation = requireArrayPointer(context, keywordLocation / "$array_ref");
  const std::string itemProperty =
      context.requireSchemaType(keywordLocation / "itemProperty", JsonType::String).get<std::string>();
  const UnmatchedReference unmatched{itemProperty, arrayLocation.to_string()};

  // Searched from the root of the data, not from dataLocation, so the reference means the same
  // wherever the keyword is applied.
  const Json* array = lookUp(context.data(), arrayLocation);
  if (array == nullptr || !array->is_array()) {
    // Without an array there are no names to offer, so this path files no AllowedValuesAnnotation.
    collection.add(dataLocation, unmatched);
    return {};
  }
  const SortedNames names = referencedNames(*array, itemProperty);
  // Filed before the value is tested, so the allowed names are recorded for matching values too.
  collection.add(dataLocation, AllowedValuesAnnotation{names});
  // The kind is tested first because get_ref throws on a value that is not a string.
  if (!value.is_string() || !containsText(names, value.get_ref<const std::string&>())) {
    collection.add(dataLocation, unmatched);
  }
  return {};
}

NameSet checkRequired(const ValidationContext& context, const Pointer& dataLocation,
                      const Pointer& keywordLocation, AbstractAnnotationCollection& collection)
{
  return checkMemberList(context, dataLocation, keywordLocation, collection, MemberRule{true});
}

NameSet checkOptional(const ValidationContext& context, const Pointer& dataLocation,
                      const Pointer& keywordLocation, AbstractAnnotationCollection& collection)
{
  return checkMemberList(context, dataLocation, keywordLocation, collection, MemberRule{false});
}

} // namespace jsv
