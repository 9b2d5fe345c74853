// Reading the data and the schema document of a validation from streams.
#pragma once

#include "Json.h"

#include <istream>
#include <stdexcept>
#include <string>

namespace jsv {

// "Parsing the <subject> failed: <parser message>"; the parser's message gives the line and
// the column where the text stops being JSON.
class CannotValidateException : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// Documents nested deeper than this are refused: the walk recurses once per level and
// files every member under its full path, so unbounded nesting would exhaust the stack.
constexpr int maxNestingDepth = 256;

// The whole stream as one JSON value, objects in document order, no comments.
// subject ("JSON data file", "configuration file 'model.json'") is used in the
// CannotValidateException text. The validator and the front programs read their JSON here.
Json readDocument(std::istream& stream, const std::string& subject);

} // namespace jsv
