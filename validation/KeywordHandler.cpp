/*
 * Turns a keyword's name into a handler and runs the handler's check. makeKeywordHandler settles
 * the kind from the name and, for the two bounds, from a sibling flag, so applyKeywordHandler
 * needs only a table lookup. A new plain keyword with its own check therefore needs a HandlerKind
 * value, the check at that index of checkOfKind and an entry in plainKeywords. The Subschema kind
 * has no keyword; it is for checks that apply a whole schema node.
 */
#include "KeywordHandler.h"

#include "Alternatives.h"
#include "KeywordChecks.h"
#include "SchemaExceptions.h"

#include <array>
#include <utility>

namespace jsv {

namespace {

// The check of each handler kind, indexed by the kind's value.
const std::array<KeywordCheck, 21> checkOfKind = {
    checkSubschema,        // 0
    checkConst,            // 1
    checkEnum,             // 2
    checkMinimum,          // 3
    checkMaximum,          // 4
    checkExclusiveMinimum, // 5
    checkExclusiveMaximum, // 6
    checkItems,            // 7
    checkIgnored,          // 8
    checkOneOf,            // 9
    checkProperties,       // 10
    checkRequiredIn,       // 11
    checkRequired,         // 12
    checkType,             // 13
    checkOptional,         // 14
    checkFormat,           // 15
    checkDescription,      // 16
    checkAutoexpand,       // 17
    checkUnits,            // 18
    checkDefault,          // 19
    checkAllOf,            // 20
};

// Keywords whose kind does not depend on a sibling, in dispatch order.
const std::pair<const char*, HandlerKind> plainKeywords[] = {
    {"type", HandlerKind::Type},
    {"const", HandlerKind::Const},
    {"enum", HandlerKind::Enum},
    {"exclusiveMinimum", HandlerKind::Ignored},
    {"exclusiveMaximum", HandlerKind::Ignored},
    {"required", HandlerKind::Required},
    {"properties", HandlerKind::Properties},
    {"items", HandlerKind::Items},
    {"requiredIn", HandlerKind::RequiredIn},
    {"oneOf", HandlerKind::OneOf},
    {"allOf", HandlerKind::AllOf},
    {"$schema", HandlerKind::Ignored},
    {"default", HandlerKind::Default},
    {"format", HandlerKind::Format},
    {"optional", HandlerKind::Optional},
    {"description", HandlerKind::Description},
    {"autoexpand", HandlerKind::Autoexpand},
    {"units", HandlerKind::Units},
};

} // namespace

bool readExclusiveFlag(const ValidationContext& context, const Pointer& location)
{
  // An absent flag means an inclusive bound, so "minimum" may stand alone.
  if (!context.schema().contains(location)) return false;
  const Json& flag = context.schemaAt(location);
  // A number is refused here: "exclusiveMinimum": 5 beside "minimum" ends in this exception, at
  // the flag's own location.
  if (!flag.is_boolean()) throw InvalidSchemaException(location, "This keyword requires a boolean parameter.");
  return flag.get<bool>();
}

KeywordHandler makeKeywordHandler(const ValidationContext& context, const Pointer& schemaObject,
                                  const std::string& keyword)
{
  // The two bounds come before the table because their kind depends on a sibling in the same
  // object. With "minimum": 0 and "exclusiveMinimum": true the kind is ExclusiveMinimum; with
  // false or no flag it is Minimum.
  if (keyword == "minimum") {
    const bool exclusive = readExclusiveFlag(context, schemaObject / "exclusiveMinimum");
    return {exclusive ? HandlerKind::ExclusiveMinimum : HandlerKind::Minimum, context};
  }
  if (keyword == "maximum") {
    const bool exclusive = readExclusiveFlag(context, schemaObject / "exclusiveMaximum");
    return {exclusive ? HandlerKind::ExclusiveMaximum : HandlerKind::Maximum, context};
  }
  // The match is exact and case-sensitive, and each name occurs once in the table, so the order of
  // entries does not change the result.
  for (const auto& [name, kind] : plainKeywords) {
    if (keyword == name) return {kind, context};
  }
  // Reported at the schema root, not at the keyword.
  throw InvalidSchemaException(Pointer(), "The keyword '" + keyword + "' is not supported.");
}

NameSet applyKeywordHandler(const KeywordHandler& handler, const Pointer& dataLocation,
                            const Pointer& keywordLocation, AbstractAnnotationCollection& collection)
{
  // at() throws std::out_of_range for a kind outside 0 to 20 instead of reading past the table.
  const KeywordCheck check = checkOfKind.at(static_cast<std::size_t>(handler.kind));
  return check(handler.context, dataLocation, keywordLocation, collection);
}

} // namespace jsv
