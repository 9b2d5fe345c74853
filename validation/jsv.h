// jsv: the JSON-schema validator of the configuration and command files.
//
// jsv::validate checks a JSON document against a schema written in the system's own
// dialect of draft-4 JSON Schema (keywords "type", "const", "enum", "minimum", "maximum"
// with draft-4 exclusive flags, "required", "properties", "items", "oneOf", "allOf",
// "default", "format", "description", "$schema", and the own keywords "optional",
// "requiredIn" with "$array_ref" and "itemProperty", "autoexpand" and "units"). A member
// that no "required", "optional", "oneOf" or "allOf" names is warned about as unused.
//
// The report lists errors and warnings, one per line, ordered by data location:
//   /SIMULATION/TIME/end: Error: This item is required but missing.
// A faulty document or schema is reported in the same stream instead. Nothing is
// printed when the report pointer is null; the result is the same.
#pragma once

#include <istream>
#include <ostream>
#include <string>

namespace jsv {

// Returns 2 when there are errors (or a document or the schema is faulty), 1 when there
// are only warnings, 0 when the data is clean. dataSubject names the data in the report of a
// document that is no JSON ("configuration file 'simulation.json'").
int validate(std::ostream* report, std::istream& data, std::istream& schema,
             const std::string& dataSubject = "JSON data file");

} // namespace jsv
