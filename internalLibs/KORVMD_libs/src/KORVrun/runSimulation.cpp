#include "KORVrun/runSimulation.h"

#include "KORVrun/Domain.h"
#include "KORVrun/ModelBridge.h"

#include "KORVcore/MessageReporter.h"
#include "KORVcore/Settings.h"
#include "KORVcore/WrittenFiles.h"
#include "Interruption.h"
#include "KorvException.h"
#include "OutputClaims.h"

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include <unistd.h>

namespace Korvella {

namespace {

// The time every sub-domain with a step of its own has reached.
double timeReached(const Domain& domain) {
  double time = domain.getEndTime();
  for (const auto& subDomain : domain.getSubDomains())
    if (subDomain->hasOwnTimeStep()) time = std::min(time, subDomain->getCurrentRunTime());
  return time;
}

// The model-file bridge as the Domain's input callback.
Domain::InputCallback jsonReader(int threadCount) {
  return [threadCount](std::istream& in, const std::string& name, KORVparse::InputBlock& root) {
    return readJsonInput(in, name, threadCount, root);
  };
}

}  // namespace

ProgressCallbacks progressPrinters(bool printProgress) {
  ProgressCallbacks printers;
  if (!printProgress) return printers;
  printers.progress = [](double time, double endTime) {
    std::cout << "Progress: " << static_cast<int>(time * 100.0 / endTime) << "/100" << std::endl;
  };
  printers.finished = [] { std::cout << "Progress: 100/100" << std::endl; };
  return printers;
}

void checkModel(std::istream& commandText, const std::string& workingDirectory,
                const std::string& inputName,
                const std::function<void(const KORVparse::KorvellaInputRoot&)>& regionChecks) {
  getSettings().workingDirectory = workingDirectory;
  Domain domain(jsonReader(1), progressPrinters(false));
  try {
    domain.readInput(commandText, inputName, false);
  } catch (const KORVparse::InputParseError& error) {
    korv::fail("The model of '" + inputName + "' cannot be read" +
               (error.place.empty() ? std::string() : " at " + error.place) + " (error " +
               std::to_string(error.code) + "): " + error.message);
  }
  if (regionChecks) regionChecks(domain.getInputRoot());
}

void runSimulation(std::istream& commandText, int threadCount, bool printProgress,
                   const std::string& workingDirectory, std::optional<std::string> resultsFile,
                   const std::string& inputName, bool echoInput) {
  forgetWrittenFiles();
  Settings& settings = getSettings();
  settings.workingDirectory = workingDirectory;
  settings.resultsFile = std::move(resultsFile);
  if (settings.resultsFile) korv::claimOutputFile(*settings.resultsFile);
  settings.verbosity = 3;
  settings.notesOnSoundModels = false;  // its setup said them
  // Nobody can resume a paused live view when the standard input is not a terminal (a batch
  // run, a run the front programs started): the view then runs without waiting for a user.
  settings.nonInteractive = isatty(STDIN_FILENO) == 0;
  Domain domain(jsonReader(threadCount), progressPrinters(printProgress));
  try {
    domain.readInput(commandText, inputName, echoInput);
    domain.startSimulation(unsupportedStrategyFactory);
    const korv::InterruptionGuard interruption;
    domain.runTimeLoop();
  } catch (const KorvException& failure) {
    throw EngineError(failure.report());
  }
  if (korv::isInterrupted()) korv::fail(korv::stoppedRunText(timeReached(domain)));
  // The writers' data went into files without a name: the results are lost.
  const std::vector<std::string> vanished = vanishedWrittenFiles();
  if (!vanished.empty()) {
    std::string report = "The run ended, but files it wrote were deleted or replaced while it ran, and what "
                         "it wrote into them is lost:";
    for (const std::string& path : vanished) report += "\n'" + path + "'";
    korv::fail(report);
  }
}

}  // namespace Korvella
