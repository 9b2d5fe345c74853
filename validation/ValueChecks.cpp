// Checks of keywords that look at a single value: its type, its text, its bounds, and
// the keywords that only annotate it.
#include "KeywordChecks.h"
#include "SchemaExceptions.h"
#include "SortedTexts.h"

#include <functional>

namespace jsv {

namespace {

// One bound keyword: the broken test, the issue and the annotation it files.
template <typename Issue, typename Note, typename Broken>
NameSet checkBound(const ValidationContext& context, const Pointer& dataLocation,
                   const Pointer& keywordLocation, AbstractAnnotationCollection& collection,
                   Broken broken)
{
  const Json& value = context.dataAt(dataLocation);
  // Read before the data's type is tested, so a bound that is no number is a schema error even
  // when the data is a string.
  const double bound = context.requireSchemaType(keywordLocation, JsonType::Number).get<double>();
  // broken(value, bound) is true when the bound is violated: for minimum 5 and value 4.5,
  // less(4.5, 5) holds and the issue is filed. Data that is no number breaks no bound.
  if (value.is_number() && broken(value.get<double>(), bound)) collection.add(dataLocation, Issue{bound});
  // Filed whatever the outcome and whatever the data's type, after the issue if there is one.
  collection.add(dataLocation, Note{bound});
  // A bound names no members, so it accounts for none in the walk's sweep.
  return {};
}

// Returns a reference into the schema document, valid as long as that document lives unchanged. A
// parameter that is no string throws before get_ref is reached.
const std::string& requireText(const ValidationContext& context, const Pointer& location)
{
  return context.requireSchemaType(location, JsonType::String).get_ref<const std::string&>();
}

} // namespace

// An unknown type name is a fault of the schema and throws before a record is filed. Otherwise the
// annotation comes first and a mismatch follows it: 2.0 under "integer" files both, while 2 under
// "number" files just the annotation, because an integer passes as a number.
NameSet checkType(const ValidationContext& context, const Pointer& dataLocation,
                  const Pointer& keywordLocation, AbstractAnnotationCollection& collection)
{
  const Json& value = context.dataAt(dataLocation);
  const JsonType wanted = typeFromName(requireText(context, keywordLocation));
  if (wanted == JsonType::Unknown) throw InvalidSchemaException(keywordLocation, "The provided type is invalid.");
  collection.add(dataLocation, TypeAnnotation{wanted});
  if (!typeMatches(typeOfValue(value), wanted)) collection.add(dataLocation, TypeMismatch{wanted});
  return {};
}

// The constant must be a string in the schema, or requireText throws. Data is compared without
// conversion, so the number 1 does not match "1". Unlike checkEnum, this files no annotation when
// the value matches.
NameSet checkConst(const ValidationContext& context, const Pointer& dataLocation,
                   const Pointer& keywordLocation, AbstractAnnotationCollection& collection)
{
  const Json& value = context.dataAt(dataLocation);
  const std::string& expected = requireText(context, keywordLocation);
  if (!value.is_string() || value.get_ref<const std::string&>() != expected) {
    collection.add(dataLocation, ConstMismatch{expected});
  }
  return {};
}

NameSet checkEnum(const ValidationContext& context, const Pointer& dataLocation,
                  const Pointer& keywordLocation, AbstractAnnotationCollection& collection)
{
  const Json& value = context.dataAt(dataLocation);
  const SortedNames allowed = requireSortedTexts(context, keywordLocation);
  // The type test has to come first, since get_ref throws on a value that is no string. A number
  // thus files EnumMismatch here, in addition to the TypeMismatch of a "type" keyword beside it.
  if (!value.is_string() || !containsText(allowed, value.get_ref<const std::string&>())) {
    collection.add(dataLocation, EnumMismatch{allowed});
  }
  // Follows the mismatch, the reverse of the order in checkType.
  collection.add(dataLocation, AllowedValuesAnnotation{allowed});
  return {};
}

// The bound itself is allowed: less(5, 5) is false, so 5 passes a minimum of 5.
NameSet checkMinimum(const ValidationContext& context, const Pointer& dataLocation,
                     const Pointer& keywordLocation, AbstractAnnotationCollection& collection)
{
  return checkBound<BelowMinimum, MinimumAnnotation>(context, dataLocation, keywordLocation,
                                                     collection, std::less<double>());
}

// Equality breaks this bound: less_equal(5, 5) is true, so 5 fails. keywordLocation must lead to
// the number under "minimum", not to the boolean "exclusiveMinimum" flag, because checkBound
// requires a number there.
NameSet checkExclusiveMinimum(const ValidationContext& context, const Pointer& dataLocation,
                              const Pointer& keywordLocation, AbstractAnnotationCollection& collection)
{
  return checkBound<NotAboveExclusiveMinimum, ExclusiveMinimumAnnotation>(
      context, dataLocation, keywordLocation, collection, std::less_equal<double>());
}

NameSet checkMaximum(const ValidationContext& context, const Pointer& dataLocation,
                     const Pointer& keywordLocation, AbstractAnnotationCollection& collection)
{
  return checkBound<AboveMaximum, MaximumAnnotation>(context, dataLocation, keywordLocation,
                                                     collection, std::greater<double>());
}

// Mirror of checkExclusiveMinimum: 10 fails against 10, and keywordLocation must again lead to the
// number, not to the flag.
NameSet checkExclusiveMaximum(const ValidationContext& context, const Pointer& dataLocation,
                              const Pointer& keywordLocation, AbstractAnnotationCollection& collection)
{
  return checkBound<NotBelowExclusiveMaximum, ExclusiveMaximumAnnotation>(
      context, dataLocation, keywordLocation, collection, std::greater_equal<double>());
}

// Reads neither document, so a keyword handled here may have a parameter of any type without
// causing a schema error.
NameSet checkIgnored(const ValidationContext&, const Pointer&, const Pointer&, AbstractAnnotationCollection&)
{
  return {};
}

// The data value is not looked at: any data gets the annotation, and the sole fault found here is
// a format name other than "uri".
NameSet checkFormat(const ValidationContext& context, const Pointer& dataLocation,
                    const Pointer& keywordLocation, AbstractAnnotationCollection& collection)
{
  if (requireText(context, keywordLocation) != "uri") {
    throw InvalidSchemaException(keywordLocation, "Only the 'uri' format is currently supported.");
  }
  collection.add(dataLocation, UriFormatAnnotation{});
  return {};
}

NameSet checkDescription(const ValidationContext& context, const Pointer& dataLocation,
                         const Pointer& keywordLocation, AbstractAnnotationCollection& collection)
{
  collection.add(dataLocation, DescriptionAnnotation{requireText(context, keywordLocation)});
  return {};
}

NameSet checkUnits(const ValidationContext& context, const Pointer& dataLocation,
                   const Pointer& keywordLocation, AbstractAnnotationCollection& collection)
{
  collection.add(dataLocation, UnitsAnnotation{requireText(context, keywordLocation)});
  return {};
}

NameSet checkAutoexpand(const ValidationContext& context, const Pointer& dataLocation,
                        const Pointer& keywordLocation, AbstractAnnotationCollection& collection)
{
  const bool flag = context.requireSchemaType(keywordLocation, JsonType::Boolean).get<bool>();
  collection.add(dataLocation, AutoexpandAnnotation{flag});
  return {};
}

// Several types are allowed, so the value is fetched with schemaAt and tested by hand; null,
// arrays and objects throw. The default is recorded as an annotation, neither written into the
// data nor compared with the other keywords of the schema.
NameSet checkDefault(const ValidationContext& context, const Pointer& dataLocation,
                     const Pointer& keywordLocation, AbstractAnnotationCollection& collection)
{
  const Json& value = context.schemaAt(keywordLocation);
  if (!value.is_number() && !value.is_string() && !value.is_boolean()) {
    throw InvalidSchemaException(keywordLocation,
                                 "Only string, numeric, and boolean default values are supported.");
  }
  collection.add(dataLocation, DefaultAnnotation{value});
  return {};
}

} // namespace jsv
