// Reading the data and the schema document of a validation from streams.
#pragma once

#include "Json.h"

#include <istream>
#include <stdexcept>
#include <string>

namespace jsv {

// "Parsing the <name> file failed: <parser message>".
class CannotValidateException : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// Documents nested deeper than this are refused: the walk recurses once per level and
// files every member under its full path, so unbounded nesting would exhaust the stack.
constexpr int maxNestingDepth = 256;

// The whole stream as one JSON value, objects in document order, no comments.
// name ("JSON data", "JSON schema") is used in the CannotValidateException text.
Json readDocument(std::istream& stream, const std::string& name);

} // namespace jsv
