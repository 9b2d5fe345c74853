// results::Results: the export driver of the high-performance results program.
//
// Construction opens the results file, rebuilds the model from the model definition stored in
// it, reads the results configuration ({"RESULTS": {"EXPORT": [{"format": ...}, ...]}}) and
// defines the outputs the stored simulation configuration asked for ("SIMULATION/OUTPUT").
// exportAll then runs one format per configuration entry ("xdmf": XdmfFormat, "particle_xdmf":
// ParticleXdmfFormat), each to completion before the next; restoreArchive writes the stored
// model definition to a text file. Failures print their " -> " line and throw KorvException.
#pragma once

#include "IModel.h"
#include "IResults.h"
#include "dataio/JSONReader.h"
#include "dataio/ResultReader.h"

#include <memory>

namespace results {

// The name the files of an export start with: the output name up to the first "." of its file
// name ("out/run.1.xdmf" gives "out/run"; dots in folder names stay).
std::string baseNameOf(const std::string& output);

class Results : public api::IResults {
public:
  Results(const std::string& configurationFile, const std::string& resultsFile);

  void restoreArchive(const std::string& path) override;
  void exportAll(int logLevel, const std::string& output) override;

private:
  dataio::ResultReader reader;
  std::unique_ptr<api::IModel> model;
  std::unique_ptr<dataio::JSONReader> configuration;
};

}  // namespace results
