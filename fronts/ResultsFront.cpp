#include "fronts/ResultsFront.h"

namespace resultsfront {

MissingParametersException::MissingParametersException()
    : domaindetector::Exception(
          "Please provide the path to a configuration file (*.json) as the first parameter, and "
          "the path to a results file (*.h5) as the second parameter.") {}

fronts::FrontSettings frontSettings() {
  fronts::FrontSettings settings;
  settings.applicationName = "KORVELLA results";
  settings.description =
      "This is the 'results' executable of the KORVELLA framework (version 4.2.0).";
  settings.positionals = {
      {"configuration", "Path to a configuration file (*.json)."},
      {"results", "Path to a file with the simulation results (*.h5)."},
  };
  settings.minimumPositionals = 2;
  settings.forwardsSecondPath = true;
  settings.options = {
      {{"o", "output"}, "Path to output file.", "path"},
      {{"l", "log"}, "Level of debug messages [KORVHPC].", "level"},
      {{"n", "nthreads"}, "Number of threads [KORVHPC].", "number"},
  };
  settings.forwardedOptions[domaindetector::KORVHPC] = QStringList{"output", "log", "nthreads"};
  settings.forwardedOptions[domaindetector::KORVMD] = QStringList{"output", "nthreads"};
  settings.throwMissingParameters = [] { throw MissingParametersException(); };
  settings.detectDomain = [](const QStringList& positionals) {
    return domaindetector::detectDomainFromResultsFile(positionals.at(1).toStdString());
  };
  settings.workerName = [](domaindetector::DomainKind kind, const QCommandLineParser&) {
    return QString(kind == domaindetector::KORVMD ? "KRv4_KORVMD_results"
                                                  : "KRv4_KORVHPC_results");
  };
  return settings;
}

}  // namespace resultsfront
