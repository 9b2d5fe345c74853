// The exceptions by which the validator reports a schema it cannot use. Data that does
// not satisfy a schema never throws; it becomes records in a collection instead.
// Every class here ends the validation; jsv::validate turns them into its report.
#pragma once

#include "Json.h"
#include "JsonType.h"

#include <stdexcept>
#include <string>

namespace jsv {

class SchemaValidationException : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// what(): the schema location ("/" for the root), ": ", the message.
class InvalidSchemaException : public SchemaValidationException {
public:
  InvalidSchemaException(const Pointer& location, const std::string& message);
};

// A keyword parameter of the wrong JSON type: "This keyword requires a number parameter." etc.
class InvalidTypeSchemaException : public InvalidSchemaException {
public:
  InvalidTypeSchemaException(const Pointer& location, JsonType wanted);
};

// Raised and handled only inside the analyses of "oneOf".
class UnspecifiedSchemaException : public SchemaValidationException {
public:
  UnspecifiedSchemaException();
};

} // namespace jsv
