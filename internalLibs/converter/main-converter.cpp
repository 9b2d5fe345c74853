// KRv4_converter: turns a KRC command file into the JSON command file of a multi-domain model.
//
//   KRv4_converter model.krc -o model.json
//
// The KRC file is parsed and validated with the whole block vocabulary of KorvellaInputRoot.
// Without -o the JSON goes to the standard output, which carries nothing else: errors, warnings
// and whatever else reading the file prints go to the error stream. Any parse or validation
// error, and an output file that cannot be written, end the program with exit code 1 and no
// JSON file: the errors of the file are shown as they are met, then " -> Parsing the input file
// failed." and the killed line.
#include "KrcToJson.h"

#include "KORVcore/MessageReporter.h"
#include "KORVcore/Settings.h"
#include "KORVparse/grammar/InputParseError.h"
#include "KORVparse/grammar/InputParser.h"
#include "KORVparse/top/KorvellaInputRoot.h"
#include "KorvException.h"

#include <tclap/CmdLine.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <streambuf>
#include <string>

namespace {

// The errors the reporter has shown while the conversion went on after them. It lives as long
// as the reporter that its listener is registered with: to the end of the process.
int reportedErrors = 0;

// Parses and validates the file into root. Errors are printed as they are met (the parser's
// located messages, then the validation summary's blocks); the summary's first line goes into
// summary. The result tells whether there were no errors.
bool parseCommandFile(const std::string& path, KORVparse::KorvellaInputRoot& root,
                      std::ostream& summary) {
  std::ifstream in(path);
  KORVparse::InputParser parser(&root);
  parser.parse(in, false, path);
  const bool valid = parser.validateSummary(summary);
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

// The JSON text of the command file. The summary's line of a file that passed is shown only
// once the conversion has succeeded too.
std::string converted(const std::string& input) {
  const StandardOutputToErrorStream messages;
  KORVparse::KorvellaInputRoot root;
  std::ostringstream summary;
  if (!parseCommandFile(input, root, summary)) {
    std::cerr << summary.str() << " in '" << input << "'" << std::endl;
    korv::fail("Parsing the input file failed.");
  }
  std::string text;
  try {
    text = converter::printDocument(converter::commandTreeToJson(root));
  } catch (const KORVparse::InputParseError& error) {
    korv::fail("Near line " + std::to_string(error.line) + ": " + error.message +
               ".\nParsing the input file failed.");
  }
  std::cerr << summary.str() << std::endl;
  return text;
}

void convert(const std::string& input, const std::string& output) {
  const std::string text = converted(input);
  if (output.empty()) {
    std::cout << text;
    if (!std::cout.flush()) korv::fail("The JSON text cannot be written to the standard output.");
    return;
  }
  std::ofstream file(output, std::ios::trunc);
  file << text;
  file.close();
  if (!file) {
    std::remove(output.c_str());
    korv::fail("The JSON file '" + output + "' cannot be written.");
  }
}

}  // namespace

int main(int argc, char** argv) {
  // TCLAP's own handling: "PARSE ERROR: ..." and the usage, exit code 1; --help, --version.
  TCLAP::CmdLine cmd("KORVELLA KRC to JSON converter", ' ', "1.0");
  TCLAP::UnlabeledValueArg<std::string> krcArg("krc", "path to KRC file", true, "", "path");
  TCLAP::ValueArg<std::string> outputArg("o", "output", "path to JSON file", false, "", "path");
  cmd.add(krcArg);
  cmd.add(outputArg);
  cmd.parse(argc, argv);

  Korvella::Settings& settings = Korvella::getSettings();
  settings.workingDirectory = "./";
  // Errors are counted and end the run here, after every one of them was shown.
  settings.continueOnError = true;
  Korvella::getMessageReporter().setErrorClosingLine("");  // no simulation to stop
  Korvella::getMessageReporter().addListener([](int, const std::string&) { ++reportedErrors; });
  return korv::runReportingFailure([&] { convert(krcArg.getValue(), outputArg.getValue()); },
                                   std::cerr);
}
