// Fuzz target: a KRC command file through the converter: parsed and validated with the whole
// block vocabulary, then written as JSON, as KRv4_converter does it (every error of the file
// reported before the conversion fails). Any input ends in a JSON text or in KorvException; an
// input that reaches one of the engine's assertions is a finding.
#include "FuzzInput.h"

#include "KORVcore/Settings.h"
#include "KrcToJson.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = korv::fuzz::writeInputFile("command.krc", data, size);
  const korv::fuzz::QuietStreams quiet;
  Korvella::Settings& settings = Korvella::getSettings();
  settings.workingDirectory = korv::fuzz::scratchFolder();
  settings.continueOnError = true;
  korv::fuzz::refusedAsInputFault([&] { converter::convertKrcFile(path); });
  return 0;
}
