// The records that the walk and each keyword file, in walk order, annotations included.
#include "WalkRecording.h"

#include <gtest/gtest.h>

namespace jsv {
namespace {

using test::walk;

Pointer at(const char* text) { return Pointer(text); }

TEST(WalkRecords, PropertiesAloneAccountForNothing)
{
  // The sweep finds "a" unnamed and warns; the value 1 has no members, so the walk ends there.
  EXPECT_RECORDS(walk(R"({"a": 1})", R"({"type": "object"})"),
                 {{at(""), TypeAnnotation{JsonType::Object}}, {at("/a"), IgnoredItem{}}});
  // "properties" applies the member's schema but returns no names. The warning comes last because
  // the sweep runs after the keywords.
  EXPECT_RECORDS(walk(R"({"a": 1})", R"({"type": "object", "properties": {"a": {"type": "integer"}}})"),
                 {{at(""), TypeAnnotation{JsonType::Object}},
                  {at("/a"), TypeAnnotation{JsonType::Integer}},
                  {at("/a"), IgnoredItem{}}});
  // Naming "a" in "optional" removes the warning. Its annotation follows the type note because
  // "optional" stands after "properties" in the schema.
  EXPECT_RECORDS(walk(R"({"a": 1})",
                      R"({"type": "object", "properties": {"a": {"type": "integer"}}, "optional": ["a"]})"),
                 {{at(""), TypeAnnotation{JsonType::Object}},
                  {at("/a"), TypeAnnotation{JsonType::Integer}},
                  {at("/a"), OptionalAnnotation{}}});
}

TEST(WalkRecords, UnusedMembersReportedLevelByLevelButNotInsideArrays)
{
  // A parent is filed before its own members, and "y" before "w" because members keep the order of
  // the data. Nothing is filed for "v": the walk stops at the array /x/w.
  EXPECT_RECORDS(walk(R"({"x": {"y": {"z": 1}, "w": [{"v": 2}]}})", "{}"),
                 {{at("/x"), IgnoredItem{}},
                  {at("/x/y"), IgnoredItem{}},
                  {at("/x/y/z"), IgnoredItem{}},
                  {at("/x/w"), IgnoredItem{}}});
  // A required member without a member schema is not warned itself, but its members are.
  EXPECT_RECORDS(walk(R"({"a": {"b": 1}})", R"({"required": ["a"]})"), {{at("/a/b"), IgnoredItem{}}});
}

TEST(WalkRecords, RequiredAndOptionalMembers)
{
  // The present "start" files nothing. The missing "end" files an error at its own location and an
  // annotation at the parent.
  EXPECT_RECORDS(walk(R"({"start": 1.5})", R"({"required": ["start", "end"]})"),
                 {{at("/end"), MissingRequired{}}, {at(""), AbsentItemAnnotation{"end"}}});
  // OptionalAnnotation is filed for a listed name whether or not the data has it; the absence
  // annotation is added just for the missing "a".
  EXPECT_RECORDS(walk(R"({"b": 1})", R"({"optional": ["a", "b"]})"),
                 {{at("/a"), OptionalAnnotation{}},
                  {at(""), AbsentItemAnnotation{"a"}},
                  {at("/b"), OptionalAnnotation{}}});
  // Both keywords concern members, so a value that is no object files nothing, not even
  // MissingRequired.
  EXPECT_RECORDS(walk("5", R"({"required": ["a"], "optional": ["b"]})"), {});
}

TEST(WalkRecords, Bounds)
{
  // The flag changes how "minimum" is judged and files nothing itself, hence one issue and one
  // note. The value equals the bound, which the exclusive test rejects and the plain test two
  // cases below accepts.
  EXPECT_RECORDS(walk("5", R"({"minimum": 5, "exclusiveMinimum": true})"),
                 {{at(""), NotAboveExclusiveMinimum{5}}, {at(""), ExclusiveMinimumAnnotation{5}}});
  EXPECT_RECORDS(walk("5", R"({"minimum": 5, "exclusiveMinimum": false})"), {{at(""), MinimumAnnotation{5}}});
  EXPECT_RECORDS(walk("5", R"({"minimum": 5})"), {{at(""), MinimumAnnotation{5}}});
  EXPECT_RECORDS(walk("4.5", R"({"minimum": 5})"), {{at(""), BelowMinimum{5}}, {at(""), MinimumAnnotation{5}}});
  // The flag works although it stands before its bound, so the order of the two keywords does not
  // matter.
  EXPECT_RECORDS(walk("10", R"({"exclusiveMaximum": true, "maximum": 10})"),
                 {{at(""), NotBelowExclusiveMaximum{10}}, {at(""), ExclusiveMaximumAnnotation{10}}});
  EXPECT_RECORDS(walk("11", R"({"maximum": 10.0})"), {{at(""), AboveMaximum{10}}, {at(""), MaximumAnnotation{10}}});
  // A text breaks no bound, but the annotation is still filed.
  EXPECT_RECORDS(walk(R"("abc")", R"({"minimum": 0})"), {{at(""), MinimumAnnotation{0}}});
  // This is the largest unsigned 64-bit integer. Read as a signed one it would become -1 and pass
  // a maximum of 0; compared as a double it stays large and fails.
  EXPECT_RECORDS(walk("18446744073709551615", R"({"maximum": 0})"),
                 {{at(""), AboveMaximum{0}}, {at(""), MaximumAnnotation{0}}});
  // "exclusiveMinimum" alone has no effect.
  EXPECT_RECORDS(walk("0", R"({"exclusiveMinimum": true})"), {});
}

TEST(WalkRecords, TypeConstAndEnum)
{
  EXPECT_RECORDS(walk("2", R"({"type": "integer"})"), {{at(""), TypeAnnotation{JsonType::Integer}}});
  // The written form counts, not the value: 2.0 is parsed as a floating-point number and is no
  // integer.
  EXPECT_RECORDS(walk("2.0", R"({"type": "integer"})"),
                 {{at(""), TypeAnnotation{JsonType::Integer}}, {at(""), TypeMismatch{JsonType::Integer}}});
  EXPECT_RECORDS(walk("2", R"({"type": "number"})"), {{at(""), TypeAnnotation{JsonType::Number}}});
  EXPECT_RECORDS(walk("null", R"({"type": "object"})"),
                 {{at(""), TypeAnnotation{JsonType::Object}}, {at(""), TypeMismatch{JsonType::Object}}});
  // No conversion takes place, so the number 1 differs from the text "1". The next line shows that
  // a match files no record at all.
  EXPECT_RECORDS(walk("1", R"({"const": "1"})"), {{at(""), ConstMismatch{"1"}}});
  EXPECT_RECORDS(walk(R"("1")", R"({"const": "1"})"), {});
  // The schema lists "wet" first, but the record holds the sorted list.
  EXPECT_RECORDS(walk(R"("dry")", R"({"enum": ["wet", "dry"]})"), {{at(""), AllowedValuesAnnotation{{"dry", "wet"}}}});
  EXPECT_RECORDS(walk(R"("damp")", R"({"enum": ["wet", "dry"]})"),
                 {{at(""), EnumMismatch{{"dry", "wet"}}}, {at(""), AllowedValuesAnnotation{{"dry", "wet"}}}});
  // A number where a listed text is expected gets both the type and the enum error.
  EXPECT_RECORDS(walk("3", R"({"type": "string", "enum": ["a"]})"),
                 {{at(""), TypeAnnotation{JsonType::String}},
                  {at(""), TypeMismatch{JsonType::String}},
                  {at(""), EnumMismatch{{"a"}}},
                  {at(""), AllowedValuesAnnotation{{"a"}}}});
}

TEST(WalkRecords, AnnotatingKeywordsLeaveDataAlone)
{
  // Seven keywords give five annotations; "autoexpand" and the rest do not test the data, and
  // "$schema" files nothing. The text "x" is accepted although the default is a number and the
  // format is "uri".
  EXPECT_RECORDS(walk(R"("x")", R"({"description": "d", "units": "m", "autoexpand": true, "default": 3,
                                    "format": "uri", "$schema": "./metaschema.json"})"),
                 {{at(""), DescriptionAnnotation{"d"}},
                  {at(""), UnitsAnnotation{"m"}},
                  {at(""), AutoexpandAnnotation{true}},
                  {at(""), DefaultAnnotation{Json(3)}},
                  {at(""), UriFormatAnnotation{}}});
  // The default of a missing member is not applied, and its schema is not read.
  EXPECT_RECORDS(walk("{}", R"({"properties": {"n": {"type": "number", "default": 0.02}}})"),
                 {{at(""), AbsentItemAnnotation{"n"}}});
}

TEST(WalkRecords, ItemsAndBooleanSchemas)
{
  // Elements are walked in index order with the same item schema, and each one files its own type
  // note.
  EXPECT_RECORDS(walk("[1, \"a\"]", R"({"items": {"type": "integer"}})"),
                 {{at("/0"), TypeAnnotation{JsonType::Integer}},
                  {at("/1"), TypeAnnotation{JsonType::Integer}},
                  {at("/1"), TypeMismatch{JsonType::Integer}}});
  // Without elements the item schema is not read, so even a text in its place raises no schema
  // error.
  EXPECT_RECORDS(walk("[]", R"({"items": "x"})"), {});
  // The schema false rejects any value, here at the root, and true accepts any.
  EXPECT_RECORDS(walk("{}", "false"), {{at(""), InvalidItem{}}});
  EXPECT_RECORDS(walk("{}", "true"), {});
  // A member whose schema is false is invalid when present. Being named in "optional" merely
  // prevents the additional unused warning.
  EXPECT_RECORDS(walk(R"({"a": 1})", R"({"properties": {"a": false}, "optional": ["a"]})"),
                 {{at("/a"), InvalidItem{}}, {at("/a"), OptionalAnnotation{}}});
}

// The records filed under one location, in walk order.
std::vector<Issue> recordsAt(const std::vector<Issue>& records, const char* location)
{
  // Needed because GEOMETRY has no schema for its members, so a walk also files warnings below it
  // that do not matter to these cases.
  std::vector<Issue> selected;
  for (const auto& record : records) {
    if (record.locationText == location) selected.push_back(record);
  }
  return selected;
}

TEST(WalkRecords, RequiredIn)
{
  // Both names are listed as optional so that no unused warning for /region mixes with the records
  // under test.
  const std::string schema =
      R"({"properties": {"region": {"requiredIn": {"$array_ref": "/GEOMETRY/REGIONDEF", "itemProperty": "name"}}},
          "optional": ["region", "GEOMETRY"]})";
  const UnmatchedReference unmatched{"name", "/GEOMETRY/REGIONDEF"};
  // One element is usable; the others have a numeric name, no "name" member, or are no object.
  // They are passed over without an error, leaving "R1" as the single allowed value.
  const std::string regions = R"("GEOMETRY": {"REGIONDEF": [{"name": "R1"}, {"name": 3}, {"id": "R2"}, 7]})";

  // "R2" occurs in the data, but under "id" instead of "name", so it stays unmatched. The allowed
  // values are filed before that error.
  EXPECT_RECORDS(recordsAt(walk(R"({"region": "R2", )" + regions + "}", schema), "/region"),
                 {{at("/region"), AllowedValuesAnnotation{{"R1"}}},
                  {at("/region"), unmatched},
                  {at("/region"), OptionalAnnotation{}}});
  EXPECT_RECORDS(recordsAt(walk(R"({"region": "R1", )" + regions + "}", schema), "/region"),
                 {{at("/region"), AllowedValuesAnnotation{{"R1"}}}, {at("/region"), OptionalAnnotation{}}});
  // No array there: unmatched, without allowed values.
  const char* noArray[] = {R"({"region": "R1"})", R"({"region": "R1", "GEOMETRY": {"REGIONDEF": "R1"}})",
                           R"({"region": "R1", "GEOMETRY": ["R1"]})"};
  for (const char* data : noArray) {
    EXPECT_RECORDS(recordsAt(walk(data, schema), "/region"),
                   {{at("/region"), unmatched}, {at("/region"), OptionalAnnotation{}}});
  }
}

TEST(WalkRecords, RequiredInOnADataRootThatIsNoObject)
{
  // The lookup cannot start from an array root: the value is unmatched, nothing throws.
  EXPECT_RECORDS(walk(R"(["R1"])", R"({"items": {"requiredIn": {"$array_ref": "/REGIONS", "itemProperty": "name"}}})"),
                 {{at("/0"), UnmatchedReference{"name", "/REGIONS"}}});
}

} // namespace
} // namespace jsv
