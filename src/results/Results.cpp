/*
 * Connects a results file with the export formats: the model and its outputs come from the results
 * file, the list of formats from the configuration file. The constructor has to finish
 * composeModel before it can define outputs on the model. exportAll then creates one format per
 * entry and lends it the reader and the model, which stay owned by Results.
 */
#include "Results.h"

#include "Factory.h"
#include "KorvException.h"
#include "ParticleXdmfFormat.h"
#include "XdmfFormat.h"
#include "h5io/Exceptions.h"
#include "h5io/File.h"
#include "h5io/ModelDefinition.h"
#include "h5io/Strings.h"
#include "model/ModelContracts.h"

#include <iostream>

namespace results {

namespace {

// The model of the run, from the command file archived in the results file. The file name
// is not inspected, so results files in any folder and with any extension work.
std::unique_ptr<api::IModel> composeModel(const std::string& resultsFile) {
  std::cout << " -> composing the model from archive" << std::endl;
  std::unique_ptr<api::IModel> model;
  {
    // The file handle lives only inside this block, so it is gone before assemble runs.
    const h5io::File file = h5io::openFile(resultsFile, h5io::ReadOnly);
    model = model::Factory::createModelFromCommandFile(h5io::readModelDefinition(file));
  }
  model->assemble();
  return model;
}

std::string readSimulationDefinition(const std::string& resultsFile) {
  // Only h5io failures are reworded here; other exceptions pass through unchanged.
  try {
    return h5io::readString(h5io::openFile(resultsFile, h5io::ReadOnly), model::SimulationConfigurationPath);
  } catch (const h5io::Exception& failure) {
    korv::fail(std::string("Reading the simulation definition from file failed: ") +
               failure.what());
  }
}

std::unique_ptr<api::IFormat> createFormat(const std::string& format,
                                           const api::IResultReader* reader,
                                           const api::IModel* model, const std::string& baseName) {
  if (format == "xdmf") return std::make_unique<XdmfFormat>(reader, model, baseName);
  if (format == "particle_xdmf") return std::make_unique<ParticleXdmfFormat>(reader, model, baseName);
  korv::fail("output format <" + format + "> not valid");
}

}  // namespace

std::string baseNameOf(const std::string& output) {
  // The search for the dot starts behind the last slash. For "out.d/run" it starts at position 6
  // and finds none, so substr returns the whole text; "out/.xdmf" gives "out/".
  const std::size_t nameStart = output.find_last_of('/');
  const std::size_t dot = output.find('.', nameStart == std::string::npos ? 0 : nameStart + 1);
  return output.substr(0, dot);
}

// Members are initialised in the order of their declaration, so the results file is opened and the
// model composed before the configuration file is read. A failure in the earlier steps therefore
// hides one in the later.
Results::Results(const std::string& configurationFile, const std::string& resultsFile)
    : reader(resultsFile),
      model(composeModel(resultsFile)),
      configuration(std::make_unique<dataio::JSONReader>(configurationFile)) {
  const dataio::JSONReader simulation(readSimulationDefinition(resultsFile));
  model->defineOutputs(simulation.getStringVector("SIMULATION/OUTPUT", std::vector<std::string>{}));
}

void Results::restoreArchive(const std::string& path) {
  std::cout << " -> restoring the model and simulation configuration to file <" << path << ">"
            << std::endl;
  h5io::restoreModelDefinition(h5io::openFile(reader.getFileName(), h5io::ReadOnly), path);
}

void Results::exportAll(int logLevel, const std::string& output) {
  bool found = false;
  const std::int32_t size = configuration->getArraySize(std::string("RESULTS") + "/EXPORT", found);
  const std::string baseName = baseNameOf(output);
  // This ends the export before any format is created, and so before any output file is begun.
  if (size <= 0) korv::fail("no outputs defined");
  for (std::int32_t i = 0; i < size; ++i) {
    const std::string format =
        configuration->getString(std::string("RESULTS") + "/EXPORT", i, "format", std::string());
    // The format is a temporary, destroyed at the end of this statement together with its writers.
    // All entries share one base name; the files of different formats are kept apart by their
    // endings alone. An invalid name in the second entry is noticed only after the first entry has
    // been exported.
    createFormat(format, &reader, model.get(), baseName)->exportResults(logLevel);
  }
}

}  // namespace results
