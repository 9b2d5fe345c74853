// Messages, levels, ordering and layout of the validation report.
#include "AnnotationCollection.h"
#include "Report.h"

#include <gtest/gtest.h>

#include <utility>

namespace jsv {
namespace {

struct MessageCase {
  Annotation annotation;
  const char* message;
};

TEST(ReportMessages, EachKindHasItsText)
{
  const MessageCase cases[] = {
      {ConstMismatch{"1"}, "Error: This value must be equal to '1'."},
      {EnumMismatch{{"a", "b"}}, "Error: This value must be equal to one of the following: 'a', 'b'."},
      {EnumMismatch{{}}, "Error: This value must be equal to one of the following."},
      {TooManyAlternatives{{"a", "b", "c"}}, "Error: Only one of the following two items is allowed: 'a', 'c'."},
      {BelowMinimum{1e-4}, "Error: This value must be greater than or equal to 0.000100."},
      {NotAboveExclusiveMinimum{0}, "Error: This value must be greater than 0.000000."},
      {AboveMaximum{100}, "Error: This value must be less than or equal to 100.000000."},
      {NotBelowExclusiveMaximum{-2.5}, "Error: This value must be less than -2.500000."},
      {TypeMismatch{JsonType::Integer}, "Error: This value must be an integer."},
      {TypeMismatch{JsonType::Number}, "Error: This value must be a number."},
      {TypeMismatch{JsonType::String}, "Error: This value must be a string."},
      {TypeMismatch{JsonType::Object}, "Error: This value must be an object."},
      {TypeMismatch{JsonType::Array}, "Error: This value must be an array."},
      {TypeMismatch{JsonType::Boolean}, "Error: This value must be a boolean."},
      {TypeMismatch{JsonType::Unknown}, "Error: This value must be of a different type."},
      {MissingRequired{}, "Error: This item is required but missing."},
      {MissingAlternative{{"wse", "wse_file"}}, "Error: One of the following items must be provided: 'wse', 'wse_file'."},
      {UnmatchedReference{"name", "/GEOMETRY/REGIONDEF"}, "Error: This value must match a 'name' in '/GEOMETRY/REGIONDEF'."},
      {IgnoredItem{}, "Warning: The value of this item will not be used."},
      {InvalidItem{}, "Error: This item is invalid."},
      {TypeAnnotation{JsonType::String}, ""},
      {DefaultAnnotation{Json(0.02)}, ""},
      {ExclusiveMaximumAnnotation{3}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(messageOf(c.annotation), c.message);
}

template <std::size_t... Kinds>
std::vector<IssueLevel> levelsOfAllKinds(std::index_sequence<Kinds...>)
{
  return {levelOf(Annotation(std::in_place_index<Kinds>))...};
}

TEST(ReportMessages, LevelOfEveryKind)
{
  const auto levels = levelsOfAllKinds(std::make_index_sequence<std::variant_size_v<Annotation>>());
  ASSERT_EQ(levels.size(), 26u);
  for (std::size_t kind = 0; kind < levels.size(); ++kind) {
    const IssueLevel expected = kind == 11 ? IssueLevel::Warning
                                : kind <= 12 ? IssueLevel::Error
                                             : IssueLevel::Annotation;
    EXPECT_EQ(levels[kind], expected) << "kind " << kind;
  }
}

TEST(ReportLayout, LinesInLocationOrderWithoutFinalLineEnd)
{
  AnnotationCollection collection;
  collection.add(Pointer("/B"), MissingRequired{});
  collection.add(Pointer("/ab"), InvalidItem{});
  collection.add(Pointer("/A/x"), TypeMismatch{JsonType::Number});
  collection.add(Pointer("/A/x"), TypeAnnotation{JsonType::Number}); // no line
  collection.add(Pointer("/A"), IgnoredItem{});
  collection.add(Pointer("/a/b"), InvalidItem{});
  collection.add(Pointer(""), TypeMismatch{JsonType::Object});
  collection.add(Pointer("/B"), MissingRequired{}); // the same issue again
  collection.add(Pointer() / "a/b~c", InvalidItem{});

  EXPECT_EQ(buildReport(collection),
            "/: Error: This value must be an object.\n"
            "/A: Warning: The value of this item will not be used.\n"
            "/A/x: Error: This value must be a number.\n"
            "/B: Error: This item is required but missing.\n"
            "/a/b: Error: This item is invalid.\n"
            "/ab: Error: This item is invalid.\n"
            "/a~1b~0c: Error: This item is invalid.");
  EXPECT_EQ(count(IssueLevel::Error, collection), 6u);
  EXPECT_EQ(count(IssueLevel::Warning, collection), 1u);
  EXPECT_EQ(count(IssueLevel::Annotation, collection), 1u);
}

TEST(ReportLayout, SameLocationOrderedByKindThenPayload)
{
  AnnotationCollection collection;
  collection.add(Pointer("/v"), AboveMaximum{10});
  collection.add(Pointer("/v"), BelowMinimum{5});
  collection.add(Pointer("/v"), BelowMinimum{1});
  collection.add(Pointer("/v"), ConstMismatch{"x"});
  EXPECT_EQ(buildReport(collection),
            "/v: Error: This value must be equal to 'x'.\n"
            "/v: Error: This value must be greater than or equal to 1.000000.\n"
            "/v: Error: This value must be greater than or equal to 5.000000.\n"
            "/v: Error: This value must be less than or equal to 10.000000.");
}

TEST(ReportLayout, FilteredCollectionKeepsErrorsAndWarningsOnly)
{
  FilteredAnnotationCollection<IssueFilter> collection;
  collection.add(Pointer("/a"), DescriptionAnnotation{"text"});
  collection.add(Pointer("/a"), MinimumAnnotation{0});
  collection.add(Pointer("/a"), IgnoredItem{});
  collection.add(Pointer("/b"), MissingRequired{});
  EXPECT_EQ(collection.issues().size(), 2u);
  EXPECT_EQ(count(IssueLevel::Annotation, collection), 0u);
}

TEST(ReportLayout, EmptyCollectionGivesEmptyReport)
{
  AnnotationCollection collection;
  collection.add(Pointer("/a"), UnitsAnnotation{"m"});
  EXPECT_EQ(buildReport(collection), "");
  EXPECT_EQ(reportLine(Pointer("/a"), UnitsAnnotation{"m"}), "");
}

} // namespace
} // namespace jsv
