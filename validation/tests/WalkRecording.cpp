#include "WalkRecording.h"

#include "Report.h"
#include "SchemaExceptions.h"
#include "ValidateNode.h"

#include <algorithm>

namespace jsv::test {

std::vector<Issue> walk(const std::string& data, const std::string& schema)
{
  const Json dataDocument = Json::parse(data);
  const Json schemaDocument = Json::parse(schema);
  RecordingCollection collection;
  validateNode(ValidationContext(dataDocument, schemaDocument), Pointer(), Pointer(), collection);
  return collection.records;
}

std::string schemaError(const std::string& data, const std::string& schema)
{
  try {
    walk(data, schema);
  } catch (const InvalidSchemaException& e) {
    return e.what();
  }
  return {};
}

std::string describe(const std::vector<Issue>& records)
{
  std::string text;
  for (const auto& record : records) {
    text += "  '" + record.locationText + "' #" + std::to_string(record.annotation.index()) + " " +
            messageOf(record.annotation) + "\n";
  }
  return text;
}

bool sameRecords(const std::vector<Issue>& a, const std::vector<Issue>& b)
{
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](const Issue& x, const Issue& y) { return !(x < y) && !(y < x); });
}

} // namespace jsv::test
