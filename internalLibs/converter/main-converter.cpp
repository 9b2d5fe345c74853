// KRv4_converter: turns a KRC command file into the JSON command file of a multi-domain model.
//
//   KRv4_converter model.krc -o model.json
//
// The KRC file is parsed and validated with the whole block vocabulary of KorvellaInputRoot.
// Without -o the JSON goes to the standard output, which carries nothing else: errors, warnings
// and whatever else reading the file prints go to the error stream. Any parse or validation
// error, and an output file that cannot be written, end the program with exit code 1 and no
// JSON file.
#include "KrcToJson.h"

#include "KORVcore/Assertions.h"
#include "KORVcore/MessageReporter.h"
#include "KORVcore/Settings.h"
#include "KORVparse/grammar/InputParseError.h"
#include "KORVparse/grammar/InputParser.h"
#include "KORVparse/top/KorvellaInputRoot.h"

#include <tclap/CmdLine.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <streambuf>
#include <string>

namespace {

// The version-2 fatal error of a failed conversion (no abort: exit code 1 follows).
int conversionFailed(int line) {
  Korvella::getMessageReporter().fatal(Korvella::assertionText(
      "", "Parsing the input file failed.", "internalLibs/main-converter", line));
  return 1;
}

// Parses and validates the file into root. Errors are printed as they are met (the parser's
// located messages, then the validation summary); the result tells whether there were none.
bool parseCommandFile(const std::string& path, KORVparse::KorvellaInputRoot& root) {
  int reportedErrors = 0;
  // The reporter tells its listeners of every error that does not end the process.
  Korvella::getMessageReporter().addListener([&](int, const std::string&) { ++reportedErrors; });
  std::ifstream in(path);
  KORVparse::InputParser parser(&root);
  parser.parse(in, false, path);
  const bool valid = parser.validateSummary(std::cerr);
  return valid && reportedErrors == 0;
}

// While it lives, what is written to the standard output goes to the error stream.
class StandardOutputToErrorStream {
public:
  StandardOutputToErrorStream() : saved_(std::cout.rdbuf(std::cerr.rdbuf())) {}
  ~StandardOutputToErrorStream() { std::cout.rdbuf(saved_); }
  StandardOutputToErrorStream(const StandardOutputToErrorStream&) = delete;
  StandardOutputToErrorStream& operator=(const StandardOutputToErrorStream&) = delete;

private:
  std::streambuf* saved_;
};

}  // namespace

int main(int argc, char** argv) {
  // TCLAP's own handling: "PARSE ERROR: ..." and the usage, exit code 1; --help, --version.
  TCLAP::CmdLine cmd("KORVELLA KRC to JSON converter", ' ', "1.0");
  TCLAP::UnlabeledValueArg<std::string> krcArg("krc", "path to KRC file", true, "", "path");
  TCLAP::ValueArg<std::string> outputArg("o", "output", "path to JSON file", false, "", "path");
  cmd.add(krcArg);
  cmd.add(outputArg);
  cmd.parse(argc, argv);
  const std::string input = krcArg.getValue();
  const std::string output = outputArg.getValue();

  Korvella::Settings& settings = Korvella::getSettings();
  settings.workingDirectory = "./";
  // Errors are counted and end the run here, after every one of them was shown.
  settings.continueOnError = true;

  std::string text;
  {
    const StandardOutputToErrorStream messages;
    KORVparse::KorvellaInputRoot root;
    if (!parseCommandFile(input, root)) return conversionFailed(__LINE__);
    try {
      text = converter::printDocument(converter::commandTreeToJson(root));
    } catch (const KORVparse::InputParseError& error) {
      std::cerr << "\nERROR -> Near line " << error.line << ": " << error.message << ".\n";
      return conversionFailed(__LINE__);
    }
  }

  if (output.empty()) {
    std::cout << text;
    return std::cout.flush() ? 0 : 1;
  }
  std::ofstream file(output, std::ios::trunc);
  file << text;
  file.close();
  if (!file) {
    std::cerr << "ERROR -> The JSON file '" << output << "' cannot be written.\n";
    std::remove(output.c_str());
    return 1;
  }
  return 0;
}
