#include "KorvellaMain.h"

#include "ConfigurationFile.h"
#include "KorvException.h"

#include <cstdlib>
#include <iostream>

namespace {

const char* const unhandledLine = " -> unhandled exception (actually, this should never happen)";

// Runs body under the frame's handlers. Every failure ends the process here with exit code 1,
// without destroying the main object, so the closing block never follows a failure.
template <typename Body>
void underFrameHandlers(Body&& body) {
  try {
    try {
      body();
    } catch (const TCLAP::ArgException& e) {
      // A command-line error that TCLAP leaves to its caller, e.g. an option defined twice.
      throw KorvException("error: " + e.error() + " for arg " + e.argId());
    }
  } catch (const KorvException& e) {
    korv::printFailure(std::cerr, e);
    std::exit(1);
  } catch (const std::exception& e) {
    std::cerr << unhandledLine << std::endl
              << " -> " << e.what() << std::endl
              << " -> " << korv::killedText << std::endl;
    std::exit(1);
  } catch (...) {
    std::cerr << unhandledLine << std::endl << " -> " << korv::killedText << std::endl;
    std::exit(1);
  }
}

}  // namespace

KorvellaMain::KorvellaMain(const char* type, const char* domain, const char* backend)
    : KorvellaCmdLine(std::string("This is the '") + type + "' binary of the KORVELLA framework.",
                      domain, backend) {}

void KorvellaMain::parse(int argc, const char* const* argv) {
  underFrameHandlers([&] {
    addArguments();
    TCLAP::CmdLine::parse(argc, argv);
    if (getThreadCount() < 1)
      korv::fail("the number of threads (-n) must be at least 1, got " +
                 std::to_string(getThreadCount()) + ".");
  });
}

int KorvellaMain::run() {
  underFrameHandlers([&] {
    if (validatesConfiguration()) validateConfigurationFile(getConfigurationFile(), schema);
    runProgram();
  });
  return 0;
}
