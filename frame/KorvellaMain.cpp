#include "KorvellaMain.h"

#include "ConfigurationFile.h"
#include "FileSizeLimit.h"
#include "KorvException.h"
#include "h5io/Exceptions.h"

#include <iostream>

namespace {

// Runs body under the frame's handlers and returns the exit code: 0, or 1 after the failure
// was printed on the error stream.
template <typename Body>
int underFrameHandlers(Body&& body) {
  return korv::runReportingFailure(
      [&] {
        try {
          body();
        } catch (const TCLAP::ArgException& e) {
          // A command-line error that TCLAP leaves to its caller, e.g. an option defined twice.
          throw KorvException("error: " + e.error() + " for arg " + e.argId());
        } catch (const h5io::Exception& e) {
          // A file the program was given that cannot be opened or read: bad input, whose
          // message names the file, not a fault of the program.
          throw KorvException(e.what());
        }
      },
      std::cerr);
}

}  // namespace

KorvellaMain::KorvellaMain(const char* type, const char* domain, const char* backend)
    : KorvellaCmdLine(std::string("This is the '") + type + "' binary of the KORVELLA framework.",
                      domain, backend) {
  korv::letWritesFailAtTheFileSizeLimit();
}

void KorvellaMain::parse(int argc, const char* const* argv) {
  exitCode_ = underFrameHandlers([&] {
    addArguments();
    TCLAP::CmdLine::parse(argc, argv);
    if (getThreadCount() < 1)
      korv::fail("the number of threads (-n) must be at least 1, got " +
                 std::to_string(getThreadCount()) + ".");
  });
}

int KorvellaMain::run() {
  if (exitCode_ != 0) return exitCode_;
  exitCode_ = underFrameHandlers([&] {
    if (validatesConfiguration()) validateConfigurationFile(getConfigurationFile(), schema);
    runProgram();
  });
  if (exitCode_ == 0) jobsDone();
  return exitCode_;
}
