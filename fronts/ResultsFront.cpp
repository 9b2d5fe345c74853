#include "fronts/ResultsFront.h"

#include "h5io/Exceptions.h"
#include "h5io/File.h"

#include <iostream>

namespace resultsfront {

namespace {

// Opens the HDF5 file, which completes a flush that a run killed in that moment left in its
// journal, so that every HDF5 reader reads it whole; a journal that cannot be completed is said.
void completeFile(const QString& path) {
  const std::string file = path.toStdString();
  try {
    h5io::openFile(file, h5io::ReadOnly);
  } catch (const h5io::FileRefused& refused) {
    throw domaindetector::FileRefusedException(refused.what());
  } catch (const h5io::Exception&) {
    throw domaindetector::ReadFailedException(file);
  }
  std::cout << " -> The HDF5 file '" << file << "' is whole: every HDF5 reader reads it as Korvella's programs do."
            << std::endl;
}

}  // namespace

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
  settings.ownOption = fronts::FrontSettings::OwnOption{
      QCommandLineOption(QStringList{"complete"},
                         "Complete an HDF5 file that a run killed while it flushed the file left with its last "
                         "flush in '<file>.journal' beside it, so that every HDF5 reader (h5py, h5dump, ParaView) "
                         "reads it whole; then end.",
                         "file"),
      completeFile};
  settings.workerName = [](domaindetector::DomainKind kind, const QCommandLineParser&) {
    return QString(kind == domaindetector::KORVMD ? "KRv4_KORVMD_results"
                                                  : "KRv4_KORVHPC_results");
  };
  return settings;
}

}  // namespace resultsfront
