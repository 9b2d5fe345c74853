// The collections that receive a validation's records. The walk only ever calls add();
// AnnotationCollection keeps every distinct record once, ordered by location text, then
// kind, then payload, which is the order of the printed report. The filtered collection
// that jsv::validate uses keeps errors and warnings and drops annotations as they arrive.
#pragma once

#include "Annotation.h"
#include "Json.h"

#include <cstddef>
#include <set>
#include <string>

namespace jsv {

// One record with its data location; the location's text is kept for ordering and reporting.
struct Issue {
  Issue(Pointer location, Annotation annotation);

  Pointer location;
  std::string locationText; // RFC 6901 text; empty for the document root
  Annotation annotation;

  bool operator<(const Issue& other) const;
};

class AbstractAnnotationCollection {
public:
  virtual ~AbstractAnnotationCollection() = default;
  virtual void add(Pointer location, Annotation annotation) = 0;
};

class AnnotationCollection : public AbstractAnnotationCollection {
public:
  // A record equal to one already held is not added again.
  void add(Pointer location, Annotation annotation) override;

  const std::set<Issue>& issues() const { return issues_; }

private:
  std::set<Issue> issues_;
};

// Accepts errors and warnings.
struct IssueFilter {
  bool accepts(const Annotation& annotation) const;
};

template <typename Filter>
class FilteredAnnotationCollection : public AnnotationCollection, public Filter {
public:
  void add(Pointer location, Annotation annotation) override
  {
    if (this->accepts(annotation)) AnnotationCollection::add(std::move(location), std::move(annotation));
  }
};

// The number of records of one level.
std::size_t count(IssueLevel level, const AnnotationCollection& collection);

} // namespace jsv
