/*
 * Finds out from the configuration file which setup worker runs, and fills the settings that
 * frontMain works from. The file is opened, its stream parsed into a document, and the document
 * asked for two pointers in turn; the first that resolves gives the kind. A failure to open, to
 * parse or to find a kind has its own exception, rooted in the family that this front's main
 * catches.
 */
#include "fronts/SetupFront.h"

#include "fronts/JsonPointer.h"
#include "validation/ReadDocument.h"

#include <fstream>

namespace setupfront {

namespace {

domaindetector::DomainKind detectDomainFromPath(const QString& path) {
  std::ifstream commandFile(path.toStdString());
  if (commandFile.fail()) throw ReadFailedException(path.toStdString());
  return detectDomainFromCommandFile(commandFile, path.toStdString());
}

}  // namespace

// Takes a stream, so the tests can feed it text; path serves only the messages.
domaindetector::DomainKind detectDomainFromCommandFile(std::istream& commandFile,
                                                      const std::string& path) {
  jsv::Json document;
  try {
    document = jsv::readDocument(commandFile, "configuration file '" + path + "'");
  } catch (const jsv::CannotValidateException& failure) {
    throw InvalidJsonException(failure.what());
  }
  try {
    // The order decides when both blocks are present: KORVHPC wins if it holds KORVPLANE_2D. A
    // KORVHPC block without that member does not count, so a KORVMD block beside it is chosen. A
    // JSON exception during the lookup ends like a lookup that finds nothing, in
    // UnknownDomainException.
    if (domaindetector::pointerExists(document, "/SETUP/KORVHPC/KORVPLANE_2D"))
      return domaindetector::KORVHPC;
    if (domaindetector::pointerExists(document, "/SETUP/KORVMD")) return domaindetector::KORVMD;
  } catch (const nlohmann::json::exception&) {
  }
  throw UnknownDomainException();
}

fronts::FrontSettings frontSettings() {
  fronts::FrontSettings settings;
  settings.applicationName = "KORVELLA setup";
  settings.description =
      "This is the 'setup' executable of the KORVELLA framework (version 4.2.0).";
  settings.positionals = {
      {"configuration", "Path to a valid configuration file (*.json)."},
  };
  settings.minimumPositionals = 1;
  settings.forwardsSecondPath = false;
  settings.options = {
      {{"o", "output"}, "Path to HDF5 output file.", "path"},
      {{"l", "log"}, "Level of debug messages [KORVHPC].", "level"},
      {{"n", "nthreads"}, "Number of threads [KORVHPC].", "number"},
  };
  settings.forwardedOptions[domaindetector::KORVHPC] = QStringList{"output", "log", "nthreads"};
  settings.forwardedOptions[domaindetector::KORVMD] = QStringList{"output"};
  settings.throwMissingParameters = [] { throw MissingParametersException(); };
  settings.detectDomain = [](const QStringList& positionals) {
    return detectDomainFromPath(positionals.at(0));
  };
  settings.workerName = [](domaindetector::DomainKind kind, const QCommandLineParser&) {
    return QString(kind == domaindetector::KORVMD ? "KRv4_KORVMD_setup" : "KRv4_KORVHPC_setup");
  };
  return settings;
}

}  // namespace setupfront
