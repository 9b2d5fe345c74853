/*
 * Builds issues, files them in an ordered set, tests annotations by level and counts the records
 * of one level.
 */
#include "AnnotationCollection.h"

#include <algorithm>
#include <tuple>

namespace jsv {

// The text is taken from the member location, not from the moved-from parameter, which relies on
// location being declared before locationText.
Issue::Issue(Pointer location_, Annotation annotation_)
  : location(std::move(location_)), locationText(location.to_string()),
    annotation(std::move(annotation_))
{
}

bool Issue::operator<(const Issue& other) const
{
  // Locations compare as text, so /a/10 sorts before /a/2.
  return std::tie(locationText, annotation) < std::tie(other.locationText, other.annotation);
}

void AnnotationCollection::add(Pointer location, Annotation annotation)
{
  issues_.emplace(std::move(location), std::move(annotation));
}

bool IssueFilter::accepts(const Annotation& annotation) const
{
  const IssueLevel level = levelOf(annotation);
  return level == IssueLevel::Error || level == IssueLevel::Warning;
}

std::size_t count(IssueLevel level, const AnnotationCollection& collection)
{
  const auto& issues = collection.issues();
  return static_cast<std::size_t>(std::count_if(
      issues.begin(), issues.end(), [level](const Issue& issue) { return levelOf(issue.annotation) == level; }));
}

} // namespace jsv
