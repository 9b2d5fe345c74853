// InputParser: reads KRC command-file and KRG geometry-file text into the actual tree below a
// given root block.
//
// The grammar: nested blocks "NAME {" ... "}" holding tags "name = value", one tag per line; a
// value ends at the line end unless a '(' is still open, so lists may span lines. Comments
// ("//" to the line end, "/* */") are removed everywhere, values included; CR is a blank. The
// parser decides nothing about names: every block and tag name goes to the block at the top of
// its stack, which accepts or refuses it against its definitions.
//
// Two modes:
//   - reporting (throwOnError false): every error is reported at the message reporter's error
//     level as "Parse error near line L, col C of the file 'F': <message>." (which ends the
//     program unless the settings continue after errors), and defaults are filled in at the end.
//     When the run continues, an error of one tag line (codes 2, 4, 10) skips the rest of that
//     line and reading goes on; any other error ends the reading.
//   - throwing (throwOnError true): a value its tag refuses is logged ("Tag value error near
//     line L, col C of the file 'F': ...", see getTagValueErrors) and reading goes on; every
//     other error is thrown as InputParseError with its line. Defaults are not filled in.
// Every message names the file as the caller names it (F); of a text without a name they say
// "near line L, col C: ..." and "the end of the text".
#pragma once

#include "KORVparse/tree/InputBlock.h"

#include <iosfwd>
#include <string>

namespace KORVparse {

class InputParser {
public:
  // The root stays the caller's.
  explicit InputParser(InputBlock* root);

  // fileName names the text in messages and is recorded in every created block; may be empty.
  // A text of more than 256 MiB is an error, and nothing of it is read.
  void parse(std::istream& in, bool throwOnError, const std::string& fileName);
  // The root's validation summary (console form); true without errors.
  bool validateSummary(std::ostream& out);
  // The refused values of the last throwing-mode parse, one line each.
  const std::string& getTagValueErrors() const { return tagValueErrors_; }

private:
  InputBlock* root_;
  std::string tagValueErrors_;
};

}  // namespace KORVparse
