/*
 * Looks up values by JSON pointer and turns a failed schema lookup, a wrong parameter type or a
 * wrong size into an exception that carries the schema location.
 */
#include "ValidationContext.h"

#include "SchemaExceptions.h"

namespace jsv {

const Json& ValidationContext::dataAt(const Pointer& location) const
{
  return data_->at(location);
}

const Json& ValidationContext::schemaAt(const Pointer& location) const
{
  try {
    return schema_->at(location);
  } catch (const Json::exception&) {
    throw InvalidSchemaException(location, "This item is required.");
  }
}

const Json& ValidationContext::requireSchemaType(const Pointer& location, JsonType wanted) const
{
  const Json& value = schemaAt(location);
  if (!typeMatches(typeOfValue(value), wanted)) throw InvalidTypeSchemaException(location, wanted);
  return value;
}

const Json& ValidationContext::requireSingleMember(const Pointer& location) const
{
  const Json& value = schemaAt(location);
  // size() is 0 for null and 1 for a lone scalar, so passing this test says nothing about the
  // value's type.
  if (value.size() != 1) throw InvalidSchemaException(location, "Only single items are supported.");
  return value;
}

} // namespace jsv
