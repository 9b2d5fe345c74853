// Schemas the validator cannot use: the exception text, and that a fault is only found
// where the data reaches it.
#include "SchemaExceptions.h"
#include "ValidateNode.h"
#include "WalkRecording.h"

#include <gtest/gtest.h>

namespace jsv {
namespace {

struct SchemaCase {
  const char* data;
  const char* schema;
  const char* error; // empty: the schema is accepted
};

TEST(SchemaErrors, TextAndLocation)
{
  const SchemaCase cases[] = {
      {"{}", R"("x")", "/: A schema must be defined by either an object or a boolean."},
      {"[1]", R"({"items": "x"})", "/items: A schema must be defined by either an object or a boolean."},
      {"[]", R"({"items": "x"})", ""},
      // An unsupported keyword is located at the root, whatever its depth; unreached, it is not seen.
      {R"({"a": {"b": 1}})", R"({"properties": {"a": {"properties": {"b": {"pattern": "x"}}}}})",
       "/: The keyword 'pattern' is not supported."},
      {"{}", R"({"properties": {"a": {"pattern": "x"}}})", ""},
      {"1", R"({"Type": "integer"})", "/: The keyword 'Type' is not supported."},
      {"1", R"({"type": ["integer", "string"]})", "/type: This keyword requires a string parameter."},
      {"1", R"({"type": "null"})", "/type: The provided type is invalid."},
      {"1", R"({"minimum": 0})", ""},
      {"1", R"({"minimum": "0"})", "/minimum: This keyword requires a number parameter."},
      {"1", R"({"maximum": true})", "/maximum: This keyword requires a number parameter."},
      {"1", R"({"minimum": 0, "exclusiveMinimum": "yes"})", "/exclusiveMinimum: This keyword requires a boolean parameter."},
      {"1", R"({"exclusiveMinimum": "yes"})", ""},
      {"1", R"({"autoexpand": 1})", "/autoexpand: This keyword requires a boolean parameter."},
      {"1", R"({"default": null})", "/default: Only string, numeric, and boolean default values are supported."},
      {"1", R"({"default": [1]})", "/default: Only string, numeric, and boolean default values are supported."},
      {"1", R"({"type": "string", "default": 3})", ""},
      {"1", R"({"format": "date"})", "/format: Only the 'uri' format is currently supported."},
      {"1", R"({"const": 1})", "/const: This keyword requires a string parameter."},
      {"1", R"({"enum": "a"})", "/enum: This keyword requires an array parameter."},
      {"1", R"({"enum": ["a", 2]})", "/enum/1: This keyword requires a string parameter."},
      {"1", R"({"description": 2})", "/description: This keyword requires a string parameter."},
      {"1", R"({"units": {}})", "/units: This keyword requires a string parameter."},
      {"{}", R"({"properties": []})", "/properties: This keyword requires an object parameter."},
      {"{}", R"({"required": "a"})", "/required: This keyword requires an array parameter."},
      {"5", R"({"required": "a"})", "/required: This keyword requires an array parameter."},
      {"{}", R"({"required": ["a", 1]})", "/required/1: This keyword requires a string parameter."},
      {"5", R"({"required": ["a", 1]})", ""},
      {"{}", R"({"optional": [true]})", "/optional/0: This keyword requires a string parameter."},
      {"1", R"({"$schema": "./metaschema.json", "properties": {}})", ""},
      {"\"R\"", R"({"requiredIn": {"$array_ref": "GEOMETRY", "itemProperty": "name"}})",
       "/requiredIn/$array_ref: This JSON pointer is invalid."},
      {"\"R\"", R"({"requiredIn": {"$array_ref": "/a~2", "itemProperty": "name"}})",
       "/requiredIn/$array_ref: This JSON pointer is invalid."},
      {"\"R\"", R"({"requiredIn": {"$array_ref": "/GEOMETRY"}})", "/requiredIn/itemProperty: This item is required."},
      {"\"R\"", R"({"requiredIn": {"itemProperty": "name"}})", "/requiredIn/$array_ref: This item is required."},
      {"\"R\"", R"({"requiredIn": {"$array_ref": 1, "itemProperty": "name"}})",
       "/requiredIn/$array_ref: This keyword requires a string parameter."},
      {"{}", R"({"properties": {"a~b/c": {"type": "x"}}, "optional": ["a~b/c"]})", ""},
      {R"({"a~b/c": 1})", R"({"properties": {"a~b/c": {"type": "x"}}})",
       "/properties/a~0b~1c/type: The provided type is invalid."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(test::schemaError(c.data, c.schema), c.error) << "data " << c.data << ", schema " << c.schema;
  }
}

TEST(SchemaErrors, EarlierKeywordsHaveRecordedWhenALaterOneFails)
{
  const Json data = Json::parse("2.5");
  const Json schema = Json::parse(R"({"type": "integer", "units": 3})");
  test::RecordingCollection collection;
  EXPECT_THROW(validateNode(ValidationContext(data, schema), Pointer(), Pointer(), collection),
               InvalidTypeSchemaException);
  EXPECT_EQ(collection.records.size(), 2u); // type annotation and mismatch
}

} // namespace
} // namespace jsv
