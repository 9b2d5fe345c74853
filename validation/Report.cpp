/*
 * Turns records into the lines of the printed report. buildReport walks the collection in its
 * order, reportLine puts the location in front, and messageOf gets the sentence by visiting the
 * annotation with KindMessage and adds the level prefix. An empty message marks a record without a
 * line: messageOf and reportLine hand it on and buildReport skips it.
 */
#include "Report.h"

#include <cstdio>
#include <type_traits>

namespace jsv {

namespace {

// A bound as printf's "%f" writes it.
std::string boundText(double bound)
{
  // The first call only measures, since the length depends on the bound: 0.5 gives "0.500000", 8
  // characters, while 1e300 needs more than 300.
  const int length = std::snprintf(nullptr, 0, "%f", bound);
  // One extra place for the terminating null that snprintf writes; the resize below cuts it off
  // again.
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  std::snprintf(text.data(), text.size(), "%f", bound);
  text.resize(static_cast<std::size_t>(length));
  return text;
}

// intro + " 'a', 'b'," with the last character (comma, or the colon of an empty list) made ".".
std::string quotedList(std::string intro, const SortedNames& names)
{
  for (const auto& name : names) intro += " '" + name + "',";
  // intro must not be empty, because back() below needs a character even when there are no names.
  intro.back() = '.';
  return intro;
}

std::string typePhrase(JsonType type)
{
  switch (type) {
  case JsonType::Integer: return "an integer";
  case JsonType::Number: return "a number";
  case JsonType::String: return "a string";
  case JsonType::Object: return "an object";
  case JsonType::Array: return "an array";
  case JsonType::Boolean: return "a boolean";
  // Reached for Unknown, so that the sentence built around the phrase stays complete.
  default: return "of a different type";
  }
}

// The message of each error and warning kind; annotation kinds have none.
struct KindMessage {
  // std::visit picks the overload by the record's type, so each message can use the fields of its
  // own kind.
  std::string operator()(const ConstMismatch& r) const
  {
    return "This value must be equal to '" + r.expected + "'.";
  }
  std::string operator()(const EnumMismatch& r) const
  {
    return quotedList("This value must be equal to one of the following:", r.allowed);
  }
  std::string operator()(const TooManyAlternatives& r) const
  {
    // Only the first and the last of the present names are named.
    const std::string first = r.present.empty() ? std::string() : r.present.front();
    // front() and back() are undefined on an empty list, hence the tests. For a, b and c the
    // message names a and c.
    const std::string last = r.present.empty() ? std::string() : r.present.back();
    return "Only one of the following two items is allowed: '" + first + "', '" + last + "'.";
  }
  std::string operator()(const BelowMinimum& r) const
  {
    return "This value must be greater than or equal to " + boundText(r.bound) + ".";
  }
  std::string operator()(const NotAboveExclusiveMinimum& r) const
  {
    return "This value must be greater than " + boundText(r.bound) + ".";
  }
  std::string operator()(const AboveMaximum& r) const
  {
    return "This value must be less than or equal to " + boundText(r.bound) + ".";
  }
  std::string operator()(const NotBelowExclusiveMaximum& r) const
  {
    return "This value must be less than " + boundText(r.bound) + ".";
  }
  std::string operator()(const TypeMismatch& r) const
  {
    // The phrase brings its own article: Integer gives "This value must be an integer."
    return "This value must be " + typePhrase(r.wanted) + ".";
  }
  std::string operator()(const MissingRequired&) const { return "This item is required but missing."; }
  std::string operator()(const MissingAlternative& r) const
  {
    return quotedList("One of the following items must be provided:", r.alternatives);
  }
  std::string operator()(const UnmatchedReference& r) const
  {
    return "This value must match a '" + r.itemProperty + "' in '" + r.arrayPointer + "'.";
  }
  std::string operator()(const IgnoredItem&) const { return "The value of this item will not be used."; }
  std::string operator()(const InvalidItem&) const { return "This item is invalid."; }

  // Takes part only for records whose level is Annotation. A new error or warning kind without an
  // overload of its own thus fails to compile instead of silently missing from the report.
  template <typename Record, typename = std::enable_if_t<Record::level == IssueLevel::Annotation>>
  std::string operator()(const Record&) const
  {
    return {};
  }
};

std::string levelPrefix(IssueLevel level)
{
  switch (level) {
  case IssueLevel::Error: return "Error: ";
  case IssueLevel::Warning: return "Warning: ";
  default: return {};
  }
}

} // namespace

std::string messageOf(const Annotation& annotation)
{
  const std::string message = std::visit(KindMessage{}, annotation);
  // The empty message is returned as it is, because callers test for emptiness to leave the record
  // out.
  return message.empty() ? message : levelPrefix(levelOf(annotation)) + message;
}

std::string reportLine(const Pointer& location, const Annotation& annotation)
{
  const std::string message = messageOf(annotation);
  if (message.empty()) return message;
  // The root's pointer text is empty, so without the "/" such a line would begin with the bare
  // colon.
  return (location.empty() ? std::string("/") : location.to_string()) + ": " + message;
}

std::string buildReport(const AnnotationCollection& collection)
{
  std::string report;
  for (const auto& issue : collection.issues()) {
    const std::string line = reportLine(issue.location, issue.annotation);
    if (!line.empty()) report += line + "\n";
  }
  // Drops the line end after the last line. The test is needed because pop_back() on an empty
  // string is undefined, as when the collection holds nothing but annotations.
  if (!report.empty()) report.pop_back();
  return report;
}

} // namespace jsv
