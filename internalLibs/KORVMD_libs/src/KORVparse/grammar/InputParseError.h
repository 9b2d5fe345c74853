// The error record of the command-file parser: what the parser and the block tree raise for
// text they cannot take. Thrown and caught by value; not derived from std::exception, so only
// the callers that read command files catch it.
//
//   code 0      end of input in an invalid state, or trailing characters; a JSON model that
//               does not parse or lacks what the engine needs
//   codes 1, 3  a block name the enclosing block does not define; a second non-repeatable block
//   codes 2, 4  a tag name the block does not define; a second non-repeatable tag
//   codes 5-9   lexical errors of names and braces
//   code 10     a value its tag refuses, or a ')' without '(' in a value
#pragma once

#include <string>

namespace KORVparse {

struct InputParseError {
  InputParseError(int code, std::string message) : code(code), message(std::move(message)) {}

  int code;
  std::string message;
  int line = -1;  // line of the error in the text; -1 when not set
  // Where in a JSON model the error lies, as a JSON pointer; empty when not known.
  std::string place;
};

// What reading an input into a command tree gives back: whether the tree validated, and the
// validation summary.
struct InputReadResult {
  bool success = false;
  std::string text;
};

}  // namespace KORVparse
