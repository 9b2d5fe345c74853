// The results file of a new run: creation with the static part of the model, the outputs at
// the output times, and the stored model configuration written back out (archive restore).
#include "KORVcommon.h"

#include "FileFailures.h"
#include "StoredValues.h"

#include "DefinitionText.h"
#include "GeometryDigest.h"
#include "OutputClaims.h"
#include "WritableFolder.h"
#include "dataio/ResultReader.h"
#include "h5io/Attributes.h"
#include "h5io/ModelDefinition.h"
#include "h5io/Strings.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <type_traits>

namespace simulation {

namespace {

// The first text is a complete context for withFileContext(); the second is only the action, as
// onResultsFile() expects it.
constexpr const char* copyingFailed = "Copying data from the setup output to the results file failed: ";
constexpr const char* copyingTo = "Copying data from the setup output to";

// Copies one dataset of the runfile into the results file, keeping its element type and shape,
// with its checksum and digest: the results program and a re-run read the copies in place of the
// runfile, and a damaged one is refused as a damaged output is.
void copyTable(const h5io::File& from, const std::string& path, const h5io::File& to) {
  h5io::openDataset(from, path).visit([&](auto&& table) {
    const auto& dims = table.dims();
    h5io::write(to, path, table.data(), {dims[0], dims[1]}, h5io::Storage::Checksummed);
  });
}

}  // namespace

void KORVcommon::flushResultsFile(const h5io::File& results) const {
  withFileContext("Writing the results file failed: ", [&] { h5io::flush(results); });
}

// Keeps what the file already holds, unlike newResultsFile(), which empties an existing file of
// that name.
h5io::File KORVcommon::openResultsFile() const {
  KORV_ASSERT(!outputFileName_.empty(), "simulation/ResultsFile", "The output file name must be set.");
  return withFileContext("Opening the results file failed: ",
                         [&] { return h5io::openFile(outputFileName_, h5io::OpenOrCreate); });
}

h5io::File KORVcommon::newResultsFile() {
  KORV_ASSERT(!outputFileName_.empty(), "simulation/ResultsFile", "The output file name must be set.");
  return withFileContext("Creating the results file failed: ",
                         [&] { return h5io::openFile(outputFileName_, h5io::Truncate); });
}

// Settles the output name for new runs and re-runs alike. The name is cut after its extension
// first, because the folder check, the claim and every later opening use the stored
// outputFileName_.
void KORVcommon::takeOutputFile(const std::string& outputOption) {
  outputFileName_ = model::truncateAfterH5Extension(outputOption);
  korv::requireWritableFolder(std::filesystem::path(outputFileName_).parent_path().string());
  korv::claimOutputFile(outputFileName_);
}

// Sets up the file of a new run: claim the name, check the mesh, create the file, copy the static
// data and parameters, store the mesh digest. The order matters, since newResultsFile() truncates:
// a value refused by the check stops the run while an earlier file of that name still has its
// contents.
void KORVcommon::createResultsFile(const std::string& outputOption) {
  takeOutputFile(outputOption);
  if (logLevel_ >= 2) {
    std::cout << " -> creating a new file container to store the simulation results: " << outputFileName_
              << std::endl;
  }
  const std::vector<model::DataID> copies = copiedDataIds();

  // The mesh goes to the results as it stands: its reals must be numbers there as well, checked
  // before the file is made.
  for (model::DataID id : copies) {
    const api::IData& data = *model_->getData(id);
    // Arrays without elements are passed over here just as copySetData() passes over them later;
    // the integer and string tables have no reals to check.
    if (data.getDimensions()[0] == 0 || data.getDataType() != "double") continue;
    withFileContext(copyingFailed, [&] {
      h5io::openDataset(*runfile, data.getPath()).visit([&](auto&& table) {
        using Element = std::remove_pointer_t<decltype(table.data())>;
        if constexpr (std::is_floating_point_v<Element>) {
          checkStoredValues(data.getId(), data.getPath(), table.data(), static_cast<std::size_t>(table.dims()[0]),
                            static_cast<int>(table.dims()[1]));
        }
      });
    });
  }
  h5io::File results = newResultsFile();
  for (model::DataID id : copies) copySetData(*model_->getData(id), results);
  for (model::ParameterID id : model_->getPars()) {
    api::IParameter& parameter = *model_->getParameter(id);
    if (!parameter.isSetupData()) continue;
    if (parameter.getSize() != 0) {
      copyToResults(parameter.getPath(), parameter.getDataType(), results);
    } else if (logLevel_ >= 3) {
      std::cout << " -> parameter <" << parameter.getPath() << "> not found in runfile..." << std::endl;
    }
  }
  // checkRerunMesh() compares this digest with the runfile's to refuse a re-run on another mesh.
  withFileContext(copyingFailed, [&] { h5io::writeTextAttribute(results, "/", korv::geometryDigestKey, meshDigest()); });
  flushResultsFile(results);
}

// Collects the setup data and the columns of the outputs that do not change with time.
// createResultsFile() copies this list and checkModelCopies() verifies the same list on a re-run,
// so both follow any change made here.
std::vector<model::DataID> KORVcommon::copiedDataIds() const {
  std::vector<model::DataID> copies;
  for (model::DataID id : model_->getDataIds()) {
    if (model_->getData(id)->isSetupData()) copies.push_back(id);
  }
  for (model::OutputID id : model_->getOutputIds()) {
    for (model::DataID dataId : model_->getOutput(id)->getColumnDataIds()) {
      if (!model_->getData(dataId)->isDynamic()) copies.push_back(dataId);
    }
  }
  // Several outputs may share a column. unique() drops only neighbouring duplicates, so the sort
  // has to come first.
  std::sort(copies.begin(), copies.end());
  copies.erase(std::unique(copies.begin(), copies.end()), copies.end());
  return copies;
}

std::string KORVcommon::meshDigest() const {
  return withFileContext(initializingFailed, [&] { return dataio::storedMeshDigest(*runfile, meshPaths()); });
}

// Decides what counts as the mesh: the digest covers these arrays, and checkModelCopies() compares
// just these byte by byte. Another list would give the same mesh another digest than the one
// stored in existing results files, and their re-runs would be refused.
std::vector<std::string> KORVcommon::meshPaths() const {
  return {model_->getData(model::DataID::Topology)->getPath(),
          model_->getData(model::DataID::Coordnts_NodesAll)->getPath()};
}

// Copies an array together with the size of its set, which is stored as a 1 x 1 table at the set's
// path. Arrays sharing a set write that table again, each with its own element count, so these
// counts must agree.
void KORVcommon::copySetData(api::IData& data, h5io::File& results) {
  const int count = data.getDimensions()[0];
  if (count == 0) {
    if (logLevel_ >= 3) std::cout << " -> data <" << data.getPath() << "> not found in runfile..." << std::endl;
    return;
  }
  onResultsFile(copyingTo, [&] {
    const std::int32_t size = count;
    h5io::write(results, data.getSet()->getPath(), &size, {1, 1}, h5io::Storage::Checksummed);
  });
  copyToResults(data.getPath(), data.getDataType(), results);
}

void KORVcommon::copyToResults(const std::string& path, const std::string& type, h5io::File& results) {
  if (logLevel_ >= 2) {
    std::cout << " -> reading data <" << path << "> from runfile and writing to result file." << std::endl;
  }
  onResultsFile(copyingTo, [&] {
    if (type == "string") {
      h5io::writeStrings(results, path, h5io::readStrings(*runfile, path));
    } else {
      copyTable(*runfile, path, results);
    }
  });
}

// The minimum water depth is copied without asking whether the runfile has it; the other three
// belong to optional parts of a model and are passed over when absent.
void KORVcommon::copyResultParameters(h5io::File& results) {
  struct Copy {
    const char* path;
    bool always;
    const char* action;  // of the failure's context
  };
  static const Copy copies[] = {
      {"Parameters/MinWaterDepth", true, "Copying the minimum depth parameter to"},
      {"Parameters/NGrains", false, "Copying the number of grains parameter to"},
      {"Parameters/MeanGrainSize", false, "Copying the mean grain size parameter to"},
      {"Parameters/LagParameters", false, "Copying the lag parameter vector to"},
  };
  for (const Copy& copy : copies) {
    onResultsFile(copy.action, [&] {
      if (copy.always || h5io::exists(*runfile, copy.path)) copyTable(*runfile, copy.path, results);
    });
  }
}

// Writes one complete output. Both checks come before any writing, so a broken state never reaches
// the file and the earlier outputs stay as they are. The tracked outputs follow the results
// because they may be views of datasets just written. The index advances only after the flush, so
// everything above uses the same one.
void KORVcommon::writeOutputs(double t, h5io::File& results) {
  checkFiniteState(t);
  checkWaterLevels(t);
  if (logLevel_ >= 0) std::cout << " -> writing output at t = " << t << "s." << std::endl;
  for (model::DataID id : resultDataIds) writeOutput(t, id, outputIndex, results);
  writeTrackedOutputs(results, outputIndex);
  trackedAt_ = t;
  writeLoopState(t, results);
  flushResultsFile(results);
  outputIndex += 1;
}

// Keeps index 0 of each tracked array at its latest values. An array that is also a regular result
// is not stored twice: with a record, index 0 becomes a view of that record's dataset; without
// one, it gets a dataset of its own. Tracked arrays that are no regular results, or have no
// values, go straight through writeOutput().
void KORVcommon::writeTrackedOutputs(h5io::File& results, std::optional<std::int32_t> record) {
  for (model::DataID id : trackedDataIds) {
    // The binary search relies on resultDataIds being sorted; in an unsorted list a recorded array
    // could be missed and written in full over its view.
    const bool recorded = std::binary_search(resultDataIds.begin(), resultDataIds.end(), id);
    if (!recorded || dat(id) == nullptr) {
      writeOutput(0.0, id, 0, results);
      continue;
    }
    const std::string path = model_->getData(id)->getPath();
    const std::string tracked = dataio::resultDatasetPath(path, 0);
    onResultsFile("Writing the output to", [&] {
      // For record 4, index 0 turns into a view of the dataset at index 4. For record 0 both are
      // the same dataset, so only its time attribute is set.
      if (record == 0)
        h5io::writeAttribute(results, tracked, "t", 0.0);  // the first output is the tracked one
      else if (record)
        h5io::writeView(results, tracked, dataio::resultDatasetPath(path, *record)).setAttribute("t", 0.0);
      else
        h5io::removeDataset(results, tracked);  // a view of an output before, written through otherwise
    });
    // Has to follow the removal above, so that the values go into a new dataset and not into a
    // stored output.
    if (!record) writeOutput(0.0, id, 0, results);
  }
}

void KORVcommon::restoreArchive(const std::string& archiveFileName) {
  std::cout << " -> restoring the model configuration to file <" << archiveFileName << ">" << std::endl;
  h5io::restoreModelDefinition(*runfile, archiveFileName);
}

}  // namespace simulation
