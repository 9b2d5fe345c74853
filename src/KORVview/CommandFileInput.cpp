/*
 * Turns the text of a command file into a checked input tree and a message for the user.
 * parseCommandFileInput parses, adds the defaults and validates, in that order, on the root it is
 * given; an unreadable stream or a syntax error returns before the validation. readCommandFile
 * opens the file and leaves the rest to the Domain.
 */
#include "CommandFileInput.h"

#include "KORVcore/MessageReporter.h"
#include "KORVparse/grammar/InputParser.h"
#include "KORVparse/tree/InputBlock.h"
#include "KORVrun/Domain.h"

#include <fstream>
#include <iterator>
#include <sstream>

namespace Korvella {

namespace {

// Line `number` (from 1) of the text, empty beyond its end.
std::string lineOf(const std::string& text, int number) {
  std::istringstream lines(text);
  std::string line;
  for (int i = 0; i < number; ++i)
    if (!std::getline(lines, line)) return "";
  return line;
}

}  // namespace

KORVparse::InputReadResult parseCommandFileInput(std::istream& in, const std::string& fileName,
                                                 KORVparse::InputBlock& root) {
  KORVparse::InputParser parser(&root);
  if (in.fail()) {
    parser.parse(in, true, fileName);  // reports the unreadable input
    return {false, "The input cannot be read."};
  }
  // Read whole and parsed through a second stream, so that lineOf can still quote the offending
  // line after the parser has used up its input.
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::istringstream textStream(text);
  try {
    parser.parse(textStream, true, fileName);
    root.addDefaultTags();
  } catch (const KORVparse::InputParseError& error) {
    // A line below 1 means that the error belongs to no line, so there is nothing to quote.
    if (error.line < 1) return {false, "Parse error: " + error.message + "."};
    const std::string line = std::to_string(error.line);
    return {false, "Parse error near line " + line + ": " + error.message + ".\n" + line + ": " +
                       lineOf(text, error.line)};
  }
  std::ostringstream summary;
  const bool valid = root.validateSummary(summary, KORVparse::SummaryForm::Desktop);
  return {valid, parser.getTagValueErrors() + summary.str()};
}

void readCommandFile(Domain& domain, const std::string& stem) {
  const std::string fileName = stem + ".krc";
  // A failed open is not tested here: the stream goes on in its failed state, which
  // parseCommandFileInput checks first.
  std::ifstream in(fileName);
  domain.readInput(in, fileName, true);
}

void reportEndOfProgram(MessageReporter& reporter) {
  reporter.report(3, "End of program KORVELLA");
}

}  // namespace Korvella
