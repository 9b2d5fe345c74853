// "oneOf" in its presence and discriminated forms, and "allOf" as a list of "oneOf" groups.
#include "Alternatives.h"
#include "SchemaExceptions.h"
#include "WalkRecording.h"

#include <gtest/gtest.h>

namespace jsv {
namespace {

using test::walk;

// An empty text gives the root pointer, the location of records about the whole document.
Pointer at(const char* text) { return Pointer(text); }

// Presence form: every alternative requires one name, and the members found in the data decide
// which one holds.
const std::string presence = R"([{"required": ["wse"]}, {"required": ["wse_file"]}])";
// The last alternative forbids every name of the others, which makes having none of them valid.
const std::string presenceOrNone =
    R"([{"required": ["wse"]}, {"required": ["wse_file"]}, {"properties": {"wse": false, "wse_file": false}}])";
// Discriminated form: the constant under "type" selects the alternative, whose remaining keywords
// then apply.
const std::string wetOrDry =
    R"([{"properties": {"type": {"const": "dry"}}},
        {"properties": {"type": {"const": "continue"}}, "required": ["file", "time"]}])";
// Setting the discriminator to false in the last alternative allows "type" to be missing.
const std::string wetOrDryOptional =
    R"([{"properties": {"type": {"const": "dry"}}},
        {"properties": {"type": {"const": "continue"}}, "required": ["file", "time"]},
        {"properties": {"type": false}}])";

std::string oneOf(const std::string& alternatives) { return R"({"oneOf": )" + alternatives + "}"; }

// The names the "oneOf" check accounts for, with the records it files.
NameSet accountedBy(const std::string& data, const std::string& alternatives, test::RecordingCollection& collection)
{
  const Json dataDocument = Json::parse(data);
  const Json schemaDocument = Json::parse(oneOf(alternatives));
  // Calls the check directly, because the returned names do not show up among the records of a
  // walk. No sweep runs either, so the collection holds no warnings about unused members.
  return checkOneOf(ValidationContext(dataDocument, schemaDocument), Pointer(), at("/oneOf"), collection);
}

NameSet accountedBy(const std::string& data, const std::string& alternatives)
{
  test::RecordingCollection collection;
  return accountedBy(data, alternatives, collection);
}

TEST(PresenceAlternatives, OneNoneOrSeveralPresent)
{
  EXPECT_RECORDS(walk(R"({"wse": 1})", oneOf(presence)), {});
  EXPECT_EQ(accountedBy(R"({"wse": 1})", presence), (NameSet{"wse"}));

  // Both present: an error, but neither is warned about as unused.
  EXPECT_RECORDS(walk(R"({"wse": 1, "wse_file": "f"})", oneOf(presence)),
                 {{at(""), TooManyAlternatives{{"wse", "wse_file"}}}});
  EXPECT_EQ(accountedBy(R"({"wse": 1, "wse_file": "f"})", presence), (NameSet{"wse", "wse_file"}));

  // With neither name present a single record is filed at the object itself and lists both
  // candidates. The same data passes once the alternative that forbids both is added.
  EXPECT_RECORDS(walk("{}", oneOf(presence)), {{at(""), MissingAlternative{{"wse", "wse_file"}}}});
  EXPECT_RECORDS(walk("{}", oneOf(presenceOrNone)), {});
  // A value that is no object has no members to choose from, so nothing is missing.
  EXPECT_RECORDS(walk("5", oneOf(presence)), {});
}

TEST(DiscriminatedAlternatives, SelectedAlternativeApplies)
{
  // Filed for the discriminator whatever its value. The constants come out sorted, "continue"
  // before "dry", although the schema lists them the other way round.
  const Issue typeNotes[] = {{at("/type"), TypeAnnotation{JsonType::String}},
                             {at("/type"), AllowedValuesAnnotation{{"continue", "dry"}}}};
  // The "continue" alternative is selected, so its "required" list applies. Each absent name gives
  // an error at the member's own location and an annotation at the parent.
  EXPECT_RECORDS(walk(R"({"type": "continue"})", oneOf(wetOrDry)),
                 {typeNotes[0], typeNotes[1],
                  {at("/file"), MissingRequired{}}, {at(""), AbsentItemAnnotation{"file"}},
                  {at("/time"), MissingRequired{}}, {at(""), AbsentItemAnnotation{"time"}}});
  EXPECT_EQ(accountedBy(R"({"type": "continue", "file": "f", "time": 1})", wetOrDry),
            (NameSet{"type", "file", "time"}));

  // No constant equals "wet", so no alternative is applied and nothing is filed about "file" or
  // "time". The name "type" still counts as accounted for, which keeps an unused warning from
  // joining the error.
  EXPECT_RECORDS(walk(R"({"type": "wet"})", oneOf(wetOrDry)),
                 {typeNotes[0], typeNotes[1], {at("/type"), EnumMismatch{{"continue", "dry"}}}});
  EXPECT_EQ(accountedBy(R"({"type": "wet"})", wetOrDry), (NameSet{"type"}));
  // A discriminator of the wrong type gets the type error alone, whereas separate "type" and
  // "enum" keywords would file an enum error as well.
  EXPECT_RECORDS(walk(R"({"type": 3})", oneOf(wetOrDry)),
                 {typeNotes[0], typeNotes[1], {at("/type"), TypeMismatch{JsonType::String}}});
  // For a missing discriminator the absence annotation precedes the error, the reverse of the
  // order for "file" and "time" above.
  EXPECT_RECORDS(walk("{}", oneOf(wetOrDry)),
                 {typeNotes[0], typeNotes[1], {at(""), AbsentItemAnnotation{"type"}}, {at("/type"), MissingRequired{}}});
  EXPECT_EQ(accountedBy("{}", wetOrDry), NameSet{});
  // An array gets not even the two notes on the discriminator.
  EXPECT_RECORDS(walk("[]", oneOf(wetOrDry)), {});
}

TEST(DiscriminatedAlternatives, OptionalDiscriminatorIsLeftToTheEnclosingSchema)
{
  const Issue typeNotes[] = {{at("/type"), TypeAnnotation{JsonType::String}},
                             {at("/type"), AllowedValuesAnnotation{{"continue", "dry"}}}};
  // Absence is permitted by the false alternative, so just the notes remain, without
  // MissingRequired.
  EXPECT_RECORDS(walk("{}", oneOf(wetOrDryOptional)), {typeNotes[0], typeNotes[1]});
  // In this form the check does not return the discriminator, even when it is present and valid.
  // The enclosing schema has to name it in "optional", or the walk warns about it, as the next two
  // expectations show.
  EXPECT_EQ(accountedBy(R"({"type": "dry"})", wetOrDryOptional), NameSet{});
  EXPECT_RECORDS(walk(R"({"type": "dry"})", oneOf(wetOrDryOptional)),
                 {typeNotes[0], typeNotes[1], {at("/type"), IgnoredItem{}}});
  // "optional" stands first in this schema, so its annotation precedes the notes of "oneOf".
  EXPECT_RECORDS(walk(R"({"type": "dry"})", R"({"optional": ["type"], "oneOf": )" + wetOrDryOptional + "}"),
                 {{at("/type"), OptionalAnnotation{}}, typeNotes[0], typeNotes[1]});
}

TEST(DiscriminatedAlternatives, AlternativeKeywordsApplyInFixedOrder)
{
  // "oneOf" stands before "optional" in the alternative, but "optional" is applied first.
  const std::string alternatives =
      R"([{"properties": {"type": {"const": "inflow"}},
           "oneOf": [{"required": ["q"]}, {"required": ["q_file"]}], "optional": ["slope"]}])";
  // The three names come from three sources: the discriminator, the nested "oneOf" and the
  // "optional" list.
  EXPECT_EQ(accountedBy(R"({"type": "inflow", "q_file": "f", "slope": 1})", alternatives),
            (NameSet{"type", "q_file", "slope"}));
  test::RecordingCollection collection;
  // Leaving out "slope", "q" and "q_file" makes both keywords file records, which exposes their
  // order: the pair for "slope" comes before MissingAlternative.
  accountedBy(R"({"type": "inflow"})", alternatives, collection);
  EXPECT_RECORDS(collection.records,
                 {{at("/type"), TypeAnnotation{JsonType::String}},
                  {at("/type"), AllowedValuesAnnotation{{"inflow"}}},
                  {at("/slope"), OptionalAnnotation{}},
                  {at(""), AbsentItemAnnotation{"slope"}},
                  {at(""), MissingAlternative{{"q", "q_file"}}}});
}

TEST(Alternatives, EmptyOneOf)
{
  // With no alternative to satisfy, an object is invalid as a whole; the number in the next line
  // is left alone.
  EXPECT_RECORDS(walk("{}", oneOf("[]")), {{at(""), InvalidItem{}}});
  EXPECT_RECORDS(walk("1", oneOf("[]")), {});
}

TEST(Alternatives, AllOfAppliesEveryGroup)
{
  const std::string allOf = R"({"allOf": [{"oneOf": )" + presence +
                            R"(}, {"oneOf": [{"required": ["spec_discharge"]}, {"required": ["spec_discharge_file"]}]}]})";
  // An empty record list also shows that the names of both groups are accounted for, since
  // otherwise the sweep would file IgnoredItem.
  EXPECT_RECORDS(walk(R"({"wse": 1, "spec_discharge_file": "f"})", allOf), {});
  // The groups are judged separately: "wse" satisfies the first, and the second still reports its
  // own two names.
  EXPECT_RECORDS(walk(R"({"wse": 1})", allOf),
                 {{at(""), MissingAlternative{{"spec_discharge", "spec_discharge_file"}}}});
}

// A schema that cannot be used and the exact error text expected for it, in the form "location:
// message".
struct ShapeCase {
  std::string schema;
  const char* error;
};

TEST(Alternatives, BrokenShapesAreSchemaErrors)
{
  // A fault in how the alternatives fit together is reported at the "oneOf" keyword, while a
  // parameter of the wrong type is reported at the element that has it, such as /oneOf/1.
  const char* invalid = "/oneOf: The schema is invalid.";
  // The rows cover lists of names that are incomplete, empty, repeated or too long, extra keywords
  // beside a form, mixed forms, and discriminators that differ in name or repeat a constant. In
  // the first row the forbidding alternative leaves out "wse_file", so it does not cover every
  // name. The last row shows that a later "allOf" group is analysed too, with its index in the
  // location.
  const ShapeCase cases[] = {
      {oneOf(R"([{"required": ["wse"]}, {"required": ["wse_file"]}, {"properties": {"wse": false}}])"), invalid},
      {oneOf(R"([{"required": ["wse", "wse_file"]}])"), invalid},
      {oneOf(R"([{"required": []}, {"required": ["a"]}])"), invalid},
      {oneOf(R"([{"required": [1]}])"), invalid},
      {oneOf(R"([{"required": ["a"]}, {"required": ["a"]}])"), invalid},
      {oneOf(R"([{"optional": ["a"]}])"), invalid},
      {oneOf(R"([{"required": ["a"]}, {"properties": {"a": true}}])"), invalid},
      {oneOf(R"([{"required": ["a"]}, {"properties": {"a": false}, "description": "x"}])"), invalid},
      {oneOf(R"([{"required": ["a"]}, {"properties": {"a": false}}, {"properties": {"a": false}}])"), invalid},
      {oneOf(R"([{"properties": {"type": {"const": "a"}}}, {"properties": {"type": {"const": "a"}}}])"), invalid},
      {oneOf(R"([{"properties": {"type": {"const": "a"}}}, {"properties": {"kind": {"const": "b"}}}])"), invalid},
      {oneOf(R"([{"properties": {"type": {"const": "a"}}, "description": "x"}])"), invalid},
      {oneOf(R"([{"properties": {"type": {"const": 1}}}])"), invalid},
      {oneOf(R"([{"properties": {"type": {"enum": ["a"]}}}])"), invalid},
      {oneOf(R"([{"properties": {}}])"), invalid},
      {oneOf(R"([{"properties": null}])"), invalid},
      {oneOf(R"([{"properties": {"type": {"const": "a"}, "x": {"const": "b"}}}])"), invalid},
      {oneOf(R"([{"properties": {"type": false}}])"), invalid},
      {oneOf(R"([{"properties": {"type": {"const": "a"}}}, {"properties": {"kind": false}}])"), invalid},
      {oneOf(R"([{"properties": {"type": {"const": "a"}}}, {"properties": {"type": true}}])"), invalid},
      {oneOf(R"({"required": ["a"]})"), "/oneOf: This keyword requires an array parameter."},
      {oneOf(R"([{"required": ["a"]}, 1])"), "/oneOf/1: This keyword requires an object parameter."},
      {R"({"allOf": {}})", "/allOf: This keyword requires an array parameter."},
      {R"({"allOf": [{"oneOf": [{"required": ["a"]}], "description": "x"}]})", "/allOf/0: Only single items are supported."},
      {R"({"allOf": [{"required": ["wse"]}]})", "/allOf/0: Only a single 'oneOf' item is supported here."},
      {R"({"allOf": [{"oneOf": [{"required": ["a"]}]}, 2]})", "/allOf/1: This keyword requires an object parameter."},
      {R"({"allOf": [{"oneOf": [{"required": ["a"]}]}, {"oneOf": [{"required": []}]}]})",
       "/allOf/1/oneOf: The schema is invalid."},
  };
  for (const auto& c : cases) {
    // The analyses run whatever the data, so a non-object value finds the fault as well.
    EXPECT_EQ(test::schemaError("{}", c.schema), c.error) << c.schema;
  }
  // The number 5 files nothing under a usable "oneOf", so the error here must come from the
  // analysis of the schema.
  EXPECT_EQ(test::schemaError("5", cases[0].schema), invalid);
}

} // namespace
} // namespace jsv
