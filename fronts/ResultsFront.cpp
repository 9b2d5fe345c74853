/*
 * Fills the settings that frontMain runs the results front with. The domain kind comes from the
 * second positional argument, the results file, and then selects both the options passed on and
 * the worker's file name. The option "complete" takes another path: its file goes to completeFile
 * and no worker is started. There h5io's exceptions are rethrown as domaindetector ones, because
 * this front's main instantiates frontMain with domaindetector::Exception.
 */
#include "fronts/ResultsFront.h"

#include "KORVcore/ShapefileTables.h"
#include "TecioCalls.h"
#include "Temporaries.h"
#include "h5io/Exceptions.h"
#include "h5io/File.h"

#include <cerrno>
#include <cstring>
#include <iostream>

namespace resultsfront {

namespace {

// The size test has to come first: for a text shorter than end the unsigned difference would wrap,
// and compare would throw std::out_of_range. For "a.plt" and ".plt" the comparison starts at 5 - 4
// = 1. Case counts, so completeFile takes "A.PLT" for an HDF5 file.
bool endsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Makes a file whole that a run killed while it wrote left with its journal: an HDF5 file by
// opening it (which completes a flush left in the journal), a binary Tecplot file and a
// shapefile's table from theirs, so that every reader reads it whole; a journal that cannot be
// completed is said.
void completeFile(const QString& path) {
  const std::string file = path.toStdString();
  if (endsWith(file, ".plt") || endsWith(file, ".dbf")) {
    // The two calls signal success differently: the Tecplot one returns 0, the table one a true
    // value.
    const bool whole = endsWith(file, ".plt") ? tecio::completeFile(file.c_str()) == 0
                                              : Korvella::tables::completeTable(file);
    if (!whole)
      throw domaindetector::Exception("The file '" + file + "' cannot be made whole with its journal '" +
                                      korv::journalPath(file) + "': " + std::strerror(errno) +
                                      " (a journal that is not the file's, or a file that cannot be written there).");
    std::cout << " -> The file '" << file << "' is whole: every reader reads it with all it was written with."
              << std::endl;
    return;
  }
  // A refused file keeps the text that h5io gave it; for other h5io failures the message is built
  // from the path alone.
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
  // detectDomain takes positionals.at(1), which is out of range for a shorter list.
  settings.minimumPositionals = 2;
  settings.forwardsSecondPath = true;
  settings.options = {
      {{"o", "output"}, "Path to output file.", "path"},
      {{"l", "log"}, "Level of debug messages [KORVHPC].", "level"},
      {{"n", "nthreads"}, "Number of threads [KORVHPC].", "number"},
  };
  // The kind is the array index, and the names must match long names in options above. A log level
  // given for KORVMD is accepted on the command line but not passed on.
  settings.forwardedOptions[domaindetector::KORVHPC] = QStringList{"output", "log", "nthreads"};
  settings.forwardedOptions[domaindetector::KORVMD] = QStringList{"output", "nthreads"};
  settings.throwMissingParameters = [] { throw MissingParametersException(); };
  settings.detectDomain = [](const QStringList& positionals) {
    return domaindetector::detectDomainFromResultsFile(positionals.at(1).toStdString());
  };
  settings.ownOption = fronts::FrontSettings::OwnOption{
      QCommandLineOption(QStringList{"complete"},
                         "Complete a file that a run killed while it wrote the file left with its last part in "
                         "'<file>.journal' beside it (an HDF5 file's flush, a binary Tecplot file's zone, a "
                         "shapefile table's columns: <file>.dbf), so that every reader (h5py, h5dump, ParaView, "
                         "Tecplot, a GIS) reads it whole; then end.",
                         "file"),
      completeFile};
  settings.workerName = [](domaindetector::DomainKind kind, const QCommandLineParser&) {
    // The test is for KORVMD alone, so a further kind would start the KORVHPC worker until it gets
    // its own case here.
    return QString(kind == domaindetector::KORVMD ? "KRv4_KORVMD_results"
                                                  : "KRv4_KORVHPC_results");
  };
  return settings;
}

}  // namespace resultsfront
