/*
 * Runs one console mode from banner to exit code; the modes that read a command file give their
 * Domain parseCommandFileInput and empty progress callbacks, then fill it through readCommandFile.
 */
#include "ConsoleModes.h"

#include "Banner.h"
#include "CommandFileInput.h"

#include "KORVcore/MessageReporter.h"
#include "KORVcore/StandardRedirector.h"
#include "KORVparse/doc/CreateDocumentation.h"
#include "KORVrun/Domain.h"

namespace Korvella {

int runCheckMode(const std::string& stem) {
  printBanner(false, true);
  Domain domain(parseCommandFileInput, ProgressCallbacks{});
  readCommandFile(domain, stem);
  getMessageReporter().report(3, "InputParser: your input file is syntactically correct ... ");
  return 0;
}

int runDocumentationMode() {
  printBanner(false, true);
  KORVparse::writeHtmlDocumentation(".");
  return 0;
}

int runConsoleMode(const std::string& stem) {
  printBanner(false, true);
  // Tested before the log files are opened, since their names are derived from the stem.
  if (stem.empty()) {
    getMessageReporter().report(
        3, "Please define a valid command file using the -f <file> command switch or use -h "
           "for help");
    return 0;
  }
  // Opened before the Domain exists, so that everything the run writes is logged; closed by
  // the redirectors at process exit.
  KORVtools::getConsoleRedirectors().openLogFiles(stem);
  Domain domain(parseCommandFileInput, ProgressCallbacks{});
  readCommandFile(domain, stem);
  // The order is fixed: the input must be read before the simulation starts, and the time loop
  // works on the started simulation. The Domain is local and lives until the closing message is
  // out.
  domain.startSimulation();
  domain.runTimeLoop();
  reportEndOfProgram(getMessageReporter());
  return 0;
}

}  // namespace Korvella
