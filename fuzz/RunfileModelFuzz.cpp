// Fuzz target: the model-file bridge of the multi-domain program: the JSON model of a runfile
// read into the command tree with its defaults and validated. Any input ends in a result or in
// KORVparse::InputParseError or KorvException; an input that reaches one of the engine's
// assertions is a finding.
#include "FuzzInput.h"

#include "KORVcore/Settings.h"
#include "KORVparse/grammar/InputParseError.h"
#include "KORVparse/top/KorvellaInputRoot.h"
#include "KORVrun/ModelBridge.h"

#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const korv::fuzz::QuietStreams quiet;
  Korvella::Settings& settings = Korvella::getSettings();
  settings.workingDirectory = korv::fuzz::scratchFolder();
  settings.continueOnError = false;
  korv::fuzz::refusedAsInputFault([&] {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    KORVparse::KorvellaInputRoot root;
    try {
      Korvella::readJsonInput(in, "", 1, root);
    } catch (const KORVparse::InputParseError&) {
    }
  });
  return 0;
}
