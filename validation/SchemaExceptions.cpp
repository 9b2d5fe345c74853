/*
 * Composes the complete what() text of each schema exception in its constructor, so the location
 * travels inside the message.
 */
#include "SchemaExceptions.h"

namespace jsv {

namespace {

std::string schemaLocationText(const Pointer& location)
{
  return location.empty() ? std::string("/") : location.to_string();
}

// The default serves integer, object, array and unknown, whose names all begin with a vowel.
std::string articleFor(JsonType type)
{
  switch (type) {
  case JsonType::Number:
  case JsonType::String:
  case JsonType::Boolean: return "a";
  default: return "an";
  }
}

} // namespace

InvalidSchemaException::InvalidSchemaException(const Pointer& location, const std::string& message)
  : SchemaValidationException(schemaLocationText(location) + ": " + message)
{
}

// With Number wanted at /minimum the text is "/minimum: This keyword requires a number parameter."
InvalidTypeSchemaException::InvalidTypeSchemaException(const Pointer& location, JsonType wanted)
  : InvalidSchemaException(location, "This keyword requires " + articleFor(wanted) + " " +
                                         typeName(wanted) + " parameter.")
{
}

UnspecifiedSchemaException::UnspecifiedSchemaException()
  : SchemaValidationException("The schema contains an unspecified error.")
{
}

} // namespace jsv
