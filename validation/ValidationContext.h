// The two documents of one validation, seen through JSON pointers. The context refers to
// the data and the schema document and owns neither; every keyword handler holds a copy.
// Reading the schema is where a schema that lacks a needed value or has a parameter of
// the wrong type is reported (InvalidSchemaException at the schema location).
#pragma once

#include "Json.h"
#include "JsonType.h"

namespace jsv {

class ValidationContext {
public:
  ValidationContext(const Json& data, const Json& schema) : data_(&data), schema_(&schema) {}

  const Json& data() const { return *data_; }
  const Json& schema() const { return *schema_; }

  // The data value at an existing location.
  const Json& dataAt(const Pointer& location) const;

  // The schema value at a location; "This item is required." when there is none.
  const Json& schemaAt(const Pointer& location) const;

  // The schema value, which must be of the wanted type (an integer passes as a number).
  const Json& requireSchemaType(const Pointer& location, JsonType wanted) const;

  // The schema value, which must have exactly one member or element.
  const Json& requireSingleMember(const Pointer& location) const;

private:
  const Json* data_;
  const Json* schema_;
};

} // namespace jsv
