/*
 * Parses the data, then the schema, walks both from their roots into one issue collection, and
 * turns that collection into a report and a result level. Errors outrank warnings in the level. A
 * document or schema that cannot be used ends the run with 2 and a message in place of the report.
 */
#include "jsv.h"

#include "AnnotationCollection.h"
#include "ReadDocument.h"
#include "Report.h"
#include "SchemaExceptions.h"
#include "ValidateNode.h"

#include <string>

namespace jsv {

namespace {

void writeLine(std::ostream* report, const std::string& text)
{
  if (report != nullptr && !text.empty()) *report << text << '\n';
}

} // namespace

int validate(std::ostream* report, std::istream& data, std::istream& schema, const std::string& dataSubject)
{
  try {
    const Json dataDocument = readDocument(data, dataSubject);
    const Json schemaDocument = readDocument(schema, "JSON schema file");
    FilteredAnnotationCollection<IssueFilter> issues;
    try {
      // The context merely points at the two documents, so both must outlive the walk.
      validateNode(ValidationContext(dataDocument, schemaDocument), Pointer(), Pointer(), issues);
    } catch (const InvalidSchemaException& e) {
      // Records gathered before the schema fault are not reported.
      writeLine(report, "An error occurred while validating the JSON file using the provided schema:");
      writeLine(report, e.what());
      return 2;
    }
    writeLine(report, buildReport(issues));
    if (count(IssueLevel::Error, issues) > 0) return 2;
    if (count(IssueLevel::Warning, issues) > 0) return 1;
    return 0;
  } catch (const CannotValidateException& e) {
    writeLine(report, e.what());
    return 2;
  }
}

} // namespace jsv
