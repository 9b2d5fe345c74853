/*
 * Describes the simulation front to frontMain. The model definition, the second positional
 * argument, gives the domain kind, and chooseWorker turns the kind into a program name. For
 * KORVHPC the backend and the precision become part of that name, which is why neither option
 * stands in the lists of forwarded options.
 */
#include "fronts/SimulationFront.h"

namespace simulationfront {

namespace {

// Serves both the check in workerProgramName and the choices in the help text. An entry added here
// needs two programs, one with and one without "_single" in its name.
const QStringList backends{"seq", "omp", "cuda", "cudaC", "cudaO"};

QString chooseWorker(domaindetector::DomainKind kind, const QCommandLineParser& parser) {
  // Returns before the backend is looked at, so with KORVMD an unsupported backend raises no
  // exception.
  if (kind == domaindetector::KORVMD) return "KRv4_KORVMD_omp";
  return workerProgramName(parser.value("backend"), parser.isSet("single-precision"));
}

}  // namespace

MissingParametersException::MissingParametersException()
    : domaindetector::Exception(
          "Please provide the path to a configuration file (*.json) as the first parameter, and "
          "the path to a model definition file (*.h5) as the second parameter.") {}

InvalidBackendEception::InvalidBackendEception(const QString& backend)
    : domaindetector::Exception("The computational backend '" + backend.toStdString() +
                                "' is not supported.") {}

QString workerProgramName(const QString& backend, bool singlePrecision) {
  // Checked before the name is built, so only listed words become part of a program name. "cuda"
  // with single precision gives "KRv4_KORVHPC_cuda_single", while "OMP" throws.
  if (!backends.contains(backend, Qt::CaseSensitive)) throw InvalidBackendEception(backend);
  return "KRv4_KORVHPC_" + backend + (singlePrecision ? "_single" : "");
}

fronts::FrontSettings frontSettings() {
  fronts::FrontSettings settings;
  settings.applicationName = "KORVELLA simulation";
  settings.description =
      "This is the 'simulation' executable of the KORVELLA framework (version 4.2.0).";
  settings.positionals = {
      {"configuration", "Path to a configuration file (*.json)."},
      {"runfile", "Path to a file with the model definition (*.h5)."},
  };
  settings.minimumPositionals = 2;
  settings.forwardsSecondPath = true;
  // The backend's default "omp" must be one of backends, since chooseWorker passes it to the same
  // check when the user gives none.
  settings.options = {
      {{"p", "progress"}, "Print simulation progress."},
      {{"o", "output"}, "Path to HDF5 output file.", "path"},
      {{"b", "backend"},
       QString("The computational backend to use [KORVHPC].\nValid choices are: %1.")
           .arg(backends.join(", ")),
       "name", "omp"},
      {{"s", "single-precision"}, "Use single-precision arithmetic [KORVHPC]."},
      {{"l", "log"}, "Level of debug messages [KORVHPC].", "level"},
      {{"n", "nthreads"}, "Number of threads.", "number"},
  };
  settings.forwardedOptions[domaindetector::KORVHPC] =
      QStringList{"progress", "output", "log", "nthreads"};
  settings.forwardedOptions[domaindetector::KORVMD] = QStringList{"progress", "output", "nthreads"};
  settings.throwMissingParameters = [] { throw MissingParametersException(); };
  settings.detectDomain = [](const QStringList& positionals) {
    return domaindetector::detectDomainFromModelFile(positionals.at(1).toStdString());
  };
  settings.workerName = chooseWorker;
  return settings;
}

}  // namespace simulationfront
