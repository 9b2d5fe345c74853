// Test support: runs the validation walk on two JSON texts and keeps every record in the
// order the walk files it, annotations included.
#pragma once

#include "AnnotationCollection.h"

#include <string>
#include <vector>

namespace jsv::test {

struct RecordingCollection : AbstractAnnotationCollection {
  std::vector<Issue> records;
  void add(Pointer location, Annotation annotation) override
  {
    records.emplace_back(std::move(location), std::move(annotation));
  }
};

// The records of validateNode for the two roots, in walk order.
std::vector<Issue> walk(const std::string& data, const std::string& schema);

// The what() text of the InvalidSchemaException the walk throws; empty when it throws none.
std::string schemaError(const std::string& data, const std::string& schema);

// "location #kind message" per record, one per line, for readable failures.
std::string describe(const std::vector<Issue>& records);

// Same kinds, locations and payloads in the same order.
bool sameRecords(const std::vector<Issue>& a, const std::vector<Issue>& b);

} // namespace jsv::test

#define EXPECT_RECORDS(actual, ...)                                                              \
  do {                                                                                           \
    const std::vector<jsv::Issue> expectedRecords_ = __VA_ARGS__;                                \
    const std::vector<jsv::Issue> actualRecords_ = (actual);                                     \
    EXPECT_TRUE(jsv::test::sameRecords(actualRecords_, expectedRecords_))                        \
        << "actual:\n" << jsv::test::describe(actualRecords_) << "expected:\n"                   \
        << jsv::test::describe(expectedRecords_);                                                \
  } while (false)
