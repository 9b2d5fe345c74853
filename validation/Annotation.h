// The records that a validation files under data locations: errors, the one warning
// kind, and annotations (facts about a value that are collected but never reported).
// jsv::Annotation is a closed variant; its alternative index is the record's kind and
// every record type states its level. Records compare by kind, then by payload.
#pragma once

#include "Json.h"
#include "JsonType.h"

#include <string>
#include <tuple>
#include <type_traits>
#include <variant>
#include <vector>

namespace jsv {

enum class IssueLevel : int { Error = 0, Warning = 1, Annotation = 2 };

// Texts in ascending bytewise order.
using SortedNames = std::vector<std::string>;

// Each record type: its level, its payload, and key() giving the payload in comparison order.
struct ConstMismatch {
  static constexpr IssueLevel level = IssueLevel::Error;
  std::string expected;
  auto key() const { return std::tie(expected); }
};
struct EnumMismatch {
  static constexpr IssueLevel level = IssueLevel::Error;
  SortedNames allowed;
  auto key() const { return std::tie(allowed); }
};
struct TooManyAlternatives {
  static constexpr IssueLevel level = IssueLevel::Error;
  SortedNames present;
  auto key() const { return std::tie(present); }
};
struct BelowMinimum {
  static constexpr IssueLevel level = IssueLevel::Error;
  double bound;
  auto key() const { return std::tie(bound); }
};
struct NotAboveExclusiveMinimum {
  static constexpr IssueLevel level = IssueLevel::Error;
  double bound;
  auto key() const { return std::tie(bound); }
};
struct AboveMaximum {
  static constexpr IssueLevel level = IssueLevel::Error;
  double bound;
  auto key() const { return std::tie(bound); }
};
struct NotBelowExclusiveMaximum {
  static constexpr IssueLevel level = IssueLevel::Error;
  double bound;
  auto key() const { return std::tie(bound); }
};
struct TypeMismatch {
  static constexpr IssueLevel level = IssueLevel::Error;
  JsonType wanted;
  auto key() const { return std::tie(wanted); }
};
struct MissingRequired {
  static constexpr IssueLevel level = IssueLevel::Error;
  auto key() const { return std::tuple<>(); }
};
struct MissingAlternative {
  static constexpr IssueLevel level = IssueLevel::Error;
  SortedNames alternatives;
  auto key() const { return std::tie(alternatives); }
};
struct UnmatchedReference {
  static constexpr IssueLevel level = IssueLevel::Error;
  std::string itemProperty;
  std::string arrayPointer;
  auto key() const { return std::tie(arrayPointer, itemProperty); }
};
struct IgnoredItem {
  static constexpr IssueLevel level = IssueLevel::Warning;
  auto key() const { return std::tuple<>(); }
};
struct InvalidItem {
  static constexpr IssueLevel level = IssueLevel::Error;
  auto key() const { return std::tuple<>(); }
};
struct TypeAnnotation {
  static constexpr IssueLevel level = IssueLevel::Annotation;
  JsonType type;
  auto key() const { return std::tie(type); }
};
struct AllowedValuesAnnotation {
  static constexpr IssueLevel level = IssueLevel::Annotation;
  SortedNames allowed;
  auto key() const { return std::tie(allowed); }
};
struct OptionalAnnotation {
  static constexpr IssueLevel level = IssueLevel::Annotation;
  auto key() const { return std::tuple<>(); }
};
struct UriFormatAnnotation {
  static constexpr IssueLevel level = IssueLevel::Annotation;
  auto key() const { return std::tuple<>(); }
};
struct DescriptionAnnotation {
  static constexpr IssueLevel level = IssueLevel::Annotation;
  std::string text;
  auto key() const { return std::tie(text); }
};
struct DefaultAnnotation {
  static constexpr IssueLevel level = IssueLevel::Annotation;
  Json value;
  auto key() const { return std::tie(value); }
};
struct AbsentItemAnnotation {
  static constexpr IssueLevel level = IssueLevel::Annotation;
  std::string name;
  auto key() const { return std::tie(name); }
};
struct AutoexpandAnnotation {
  static constexpr IssueLevel level = IssueLevel::Annotation;
  bool flag;
  auto key() const { return std::tie(flag); }
};
struct UnitsAnnotation {
  static constexpr IssueLevel level = IssueLevel::Annotation;
  std::string text;
  auto key() const { return std::tie(text); }
};
struct MinimumAnnotation {
  static constexpr IssueLevel level = IssueLevel::Annotation;
  double bound;
  auto key() const { return std::tie(bound); }
};
struct ExclusiveMinimumAnnotation {
  static constexpr IssueLevel level = IssueLevel::Annotation;
  double bound;
  auto key() const { return std::tie(bound); }
};
struct MaximumAnnotation {
  static constexpr IssueLevel level = IssueLevel::Annotation;
  double bound;
  auto key() const { return std::tie(bound); }
};
struct ExclusiveMaximumAnnotation {
  static constexpr IssueLevel level = IssueLevel::Annotation;
  double bound;
  auto key() const { return std::tie(bound); }
};

// The order of the alternatives is the kind index (ConstMismatch 0 ... ExclusiveMaximumAnnotation 25).
using Annotation =
    std::variant<ConstMismatch, EnumMismatch, TooManyAlternatives, BelowMinimum,
                 NotAboveExclusiveMinimum, AboveMaximum, NotBelowExclusiveMaximum, TypeMismatch,
                 MissingRequired, MissingAlternative, UnmatchedReference, IgnoredItem, InvalidItem,
                 TypeAnnotation, AllowedValuesAnnotation, OptionalAnnotation, UriFormatAnnotation,
                 DescriptionAnnotation, DefaultAnnotation, AbsentItemAnnotation,
                 AutoexpandAnnotation, UnitsAnnotation, MinimumAnnotation,
                 ExclusiveMinimumAnnotation, MaximumAnnotation, ExclusiveMaximumAnnotation>;

template <typename T, typename Variant>
struct IsAlternativeOf;
template <typename T, typename... Records>
struct IsAlternativeOf<T, std::variant<Records...>> : std::disjunction<std::is_same<T, Records>...> {};

template <typename T>
using IfRecord = std::enable_if_t<IsAlternativeOf<T, Annotation>::value>;

// Payload comparison of two records of one kind; std::variant builds the kind order on it.
template <typename Record, typename = IfRecord<Record>>
bool operator<(const Record& a, const Record& b)
{
  return a.key() < b.key();
}
template <typename Record, typename = IfRecord<Record>>
bool operator==(const Record& a, const Record& b)
{
  return a.key() == b.key();
}

IssueLevel levelOf(const Annotation& annotation);

} // namespace jsv
