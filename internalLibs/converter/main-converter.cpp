// KRv4_converter: turns a KRC command file into the JSON command file of a multi-domain model.
//
//   KRv4_converter model.krc -o model.json
//
// The KRC file is parsed and validated with the whole block vocabulary of KorvellaInputRoot.
// Without -o the JSON goes to the standard output, which carries nothing else: errors, warnings
// and whatever else reading the file prints go to the error stream. Any parse or validation
// error, and an output file that cannot be written, end the program with exit code 1 and no
// JSON file (also none of an earlier conversion: the setup would read it without a word): the
// errors of the file are shown as they are met, then " -> Parsing the input file failed." and
// the killed line. The JSON file is written under a temporary name that takes its name once
// complete, so a run killed meanwhile leaves no half-written document either.
#include "KrcToJson.h"

#include "FileSizeLimit.h"
#include "KORVcore/KorvTools.h"
#include "KORVcore/MessageReporter.h"
#include "KORVcore/Settings.h"
#include "KorvException.h"

#include <tclap/CmdLine.h>

#include <filesystem>
#include <iostream>
#include <streambuf>
#include <string>

namespace {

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

// The JSON text of the command file.
std::string converted(const std::string& input) {
  const StandardOutputToErrorStream messages;
  return converter::convertKrcFile(input);
}

void convert(const std::string& input, const std::string& output) {
  if (output.empty()) {
    std::cout << converted(input);
    if (!std::cout.flush()) korv::fail("The JSON text cannot be written to the standard output.");
    return;
  }
  std::error_code unknown;
  if (std::filesystem::equivalent(input, output, unknown))
    korv::fail("The JSON file '" + output + "' would replace the KRC file '" + input +
               "' it is converted from. Please name another JSON file with -o.");
  try {
    const std::string text = converted(input);
    const KORVtools::Replacement replaced =
        KORVtools::writeThroughTemporary(output, [&](std::ostream& file) { file << text; });
    if (replaced == KORVtools::Replacement::notOpened) korv::fail("The JSON file '" + output + "' cannot be written.");
    if (replaced == KORVtools::Replacement::notWritten)
      korv::fail("The JSON file '" + output + "' cannot be written whole (" + korv::unwrittenQuestion + ").");
  } catch (...) {
    std::filesystem::remove(output, unknown);
    throw;
  }
}

}  // namespace

int main(int argc, char** argv) {
  korv::letWritesFailAtTheFileSizeLimit();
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
  settings.notesOnSoundModels = false;  // the setup that follows says them
  Korvella::getMessageReporter().setErrorClosingLine("");  // no simulation to stop
  return korv::runReportingFailure([&] { convert(krcArg.getValue(), outputArg.getValue()); },
                                   std::cerr);
}
