// A re-run: a run whose start time lies above 0 continues an earlier run from the state stored
// in its results file at that time.
#include "KORVcommon.h"

#include "FileFailures.h"
#include "Precision.h"

#include "DefinitionText.h"
#include "GeometryDigest.h"
#include "dataio/ResultReader.h"
#include "h5io/Attributes.h"
#include "model/ModelContracts.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <type_traits>
#include <utility>
#include <variant>

namespace simulation {

namespace {

// Arrays that results files keep only since a re-run needed them to follow the earlier run, and
// what starts anew when a file written before lacks them: the re-run then takes them from the
// runfile (or, being computed by the run, computes them anew at its start) and says so. Every
// other re-run array must be in the file.
struct LaterKept {
  model::DataID id;
  const char* anew;  // what does not go on as in the earlier run
};
constexpr LaterKept laterKept[] = {
    {model::DataID::LagAttr, "the particles' random states"},
    {model::DataID::LagBType, "the random states of the particles' inflow edges"},
    {model::DataID::TmpDeriv, "the water temperature's gradient variables"},
    {model::DataID::TempDiff, "the water temperature's diffusion tensors (its first step does not diffuse)"},
    {model::DataID::ChezyCoe, "the friction's Chezy factors of the first step"},
    {model::DataID::ChezySus, "the suspended load's Chezy factors of the first step"},
    {model::DataID::FlowCurv, "the flow curvatures up to their next update"},
    {model::DataID::BotRefEl, "the vegetation's reference bed elevations"},
    {model::DataID::UprootEl, "the vegetation's uprooting elevations"},
    {model::DataID::BurialEl, "the vegetation's burial elevations"},
    {model::DataID::RootDpEl, "the vegetation's lowest root elevations"},
    {model::DataID::BioADens, "the vegetation's above-ground biomass densities"},
    {model::DataID::BioBDens, "the vegetation's below-ground biomass densities"},
    {model::DataID::StrGrain, "the vegetation's grain friction values"},
    {model::DataID::FloodVar, "the flood-tracking records (arrival times and extremes since the start)"},
};

const LaterKept* keptOnlyByLaterFiles(model::DataID id) {
  for (const LaterKept& kept : laterKept)
    if (kept.id == id) return &kept;
  return nullptr;
}

}  // namespace

void KORVcommon::prepareRerun(const std::string& outputOption, double startTime) {
  // Before the file is read: a re-run marks the output it starts from.
  takeOutputFile(outputOption);
  if (logLevel_ >= 2) {
    std::cout << " -> opening the existing solution file <" << outputFileName_ << "> to setup the RE-RUN simulation"
              << std::endl;
  }
  if (!std::filesystem::exists(outputFileName_)) {
    std::ostringstream text;
    text << "SIMULATION/TIME/start is " << startTime << " s: a run that starts after 0 s continues a stored run "
         << "from its output at that time in the results file <" << outputFileName_ << ">, which does not exist "
         << "(looked for at <" << std::filesystem::absolute(outputFileName_).string() << ">). For a new run set "
         << "SIMULATION/TIME/start to 0; to continue a run, give its results file (option -o) or run in its folder.";
    korv::fail(text.str());
  }
  std::vector<std::string> names;
  std::vector<std::pair<std::string, const LaterKept*>> notKept;
  std::int32_t index = -1;
  // One opening of the results file serves the checks, the times and the state read below.
  const dataio::ResultReader reader(outputFileName_);
  withFileContext(initializingFailed, [&] {
    checkRerunMesh(reader.file());
    std::vector<model::DataID> later;
    for (model::DataID id : optionalDataIds) {
      if (keptOnlyByLaterFiles(id)) {
        later.push_back(id);
        continue;
      }
      restoredDataIds.push_back(id);
      names.push_back(model_->getData(id)->getPath());
    }
    index = reader.findOutputIndex(names, startTime, 100);
    if (index < 0) {
      std::cout << " -> Restart time " << startTime << " [s] is not available in the results file <" << outputFileName_
                << ">. Please choose among available times:" << std::endl;
      reader.printAvailableTimes(names);
      std::ostringstream text;
      text << "impossible to setup proper Re-Run Initial Conditions: the results file <" << outputFileName_
           << "> holds no output at the restart time " << startTime << " s, ";
      const char* separator = "only at ";
      for (const auto& [time, at] : reader.getOutputTimes(names, true))
        if (time >= 0.0) text << std::exchange(separator, ", ") << time;
      text << (std::string(separator) == ", " ? " s." : "and no output at all.");
      korv::fail(text.str());
    }
    // At the output it starts from: a file continued by a later version keeps them only from
    // the outputs that version wrote.
    for (model::DataID id : later) {
      const std::string path = model_->getData(id)->getPath();
      if (reader.contains(dataio::resultDatasetPath(path, index))) {
        restoredDataIds.push_back(id);
      } else {
        notKept.emplace_back(path, keptOnlyByLaterFiles(id));
      }
    }
  });
  outputIndex = index;

  // Only read here: the first output of the re-run replaces the stored output of the start time,
  // so the results file stays as it was until the re-run has really begun. Its datasets carry
  // their checksums and digests (files of earlier versions none): a damaged one (also one zeroed
  // whole, or of a damaged type) is refused naming the file and the dataset, and so is a value
  // that is not a finite number or a loop state that makes no sense for this run.
  const std::string context = "Reading the re-run state from the results file '" + outputFileName_ + "' failed: ";
  withFileContext(context, outputFileName_, [&] {
    const h5io::File& results = reader.file();
    checkModelCopies(results);
    for (model::DataID id : restoredDataIds) {
      api::IData& data = *model_->getData(id);
      const std::string path = dataio::resultDatasetPath(data.getPath(), index);
      h5io::Dataset dataset = h5io::openDataset(results, path);
      dataset.checkDimensions(static_cast<std::uint64_t>(data.getDimensions()[0]),
                              static_cast<std::uint64_t>(data.getSize()));
      const std::string type = data.getDataType() == "double" ? workingPrecision().realTypeName : data.getDataType();
      dataset.setDataType(h5io::dataTypeFromTypeName(type));
      datHandles[id] =
          declareStoredData(dataset, data, path, "re-run state of the results file '" + outputFileName_ + "', dataset");
    }
    readLoopState(results, index);
  });
  for (const auto& [path, later] : notKept) {
    const bool computed = model_->getData(later->id)->isDerived();
    std::cout << " -> warning: the results file <" << outputFileName_ << "> keeps no '" << path
              << "' (it was written before it kept it): " << later->anew << " start anew "
              << (computed ? "at the re-run's start" : "from <" + runfileName_ + ">")
              << ", so what depends on them does not go on as in the earlier run" << std::endl;
  }
  std::cout << " -> Re-run properly set at " << startTime << " [s]" << std::endl;
}

void KORVcommon::checkRerunMesh(const h5io::File& results) const {
  const std::optional<std::string> stored = h5io::readTextAttribute(results, "/", korv::geometryDigestKey);
  const std::string own = meshDigest();
  if (!stored || *stored == own) return;
  korv::fail("The results file <" + outputFileName_ + "> was written by a run of another mesh than the runfile <" +
             runfileName_ + "> holds (geometry digest " + *stored + " against " + own +
             "): a re-run continues only from the results of its own model, not from those of another of the "
             "same size. Re-run with the runfile that wrote the results file, or start the run at 0 s.");
}

namespace {

// Whether two tables hold the same element type, dimensions and bytes.
bool sameTable(const h5io::ArrayVariant& one, const h5io::ArrayVariant& other) {
  return std::visit(
      [](const auto& a, const auto& b) {
        using A = std::decay_t<decltype(a)>;
        using B = std::decay_t<decltype(b)>;
        if constexpr (!std::is_same_v<A, B>) {
          return false;
        } else {
          using Element = std::decay_t<decltype(*a.data())>;
          return a.dims() == b.dims() &&
                 (a.count() == 0 || std::memcmp(a.data(), b.data(), a.count() * sizeof(Element)) == 0);
        }
      },
      one, other);
}

}  // namespace

void KORVcommon::checkModelCopies(const h5io::File& results) const {
  // A file with the digest of its run's mesh at its root (checkRerunMesh: the runfile's) holds
  // copies of the runfile's mesh; one written before the digest may hold another.
  const bool runfileMesh = h5io::readTextAttribute(results, "/", korv::geometryDigestKey).has_value();
  const std::vector<std::string> mesh = runfileMesh ? meshPaths() : std::vector<std::string>{};
  std::vector<std::string> copies;
  for (model::DataID id : copiedDataIds()) {
    const api::IData& data = *model_->getData(id);
    if (data.getDataType() == "string") continue;  // names, kept without a digest
    copies.push_back(data.getSet()->getPath());
    copies.push_back(data.getPath());
  }
  for (const std::string& path : copies) {
    if (!h5io::exists(results, path)) continue;
    const h5io::ArrayVariant copy = h5io::openDataset(results, path).read();
    if (std::find(mesh.begin(), mesh.end(), path) == mesh.end() || !h5io::exists(*runfile, path)) continue;
    if (!sameTable(copy, h5io::openDataset(*runfile, path).read())) {
      korv::fail("The results file <" + outputFileName_ + "> holds in '" + path + "' other values than the runfile <" +
                 runfileName_ + ">, whose mesh its run computed on and the re-run computes on: the file is damaged, "
                 "and the documents made of it would draw another mesh. Re-run into an undamaged copy of the "
                 "results file, or start the run at 0 s.");
    }
  }
}

void KORVcommon::warnAboutTrackedOutputs() const {
  withFileContext(initializingFailed, [&] {
    const h5io::File results = h5io::openFile(outputFileName_, h5io::ReadOnly);
    for (model::DataID id : trackedDataIds) {
      if (restoredFromResults(id)) continue;  // goes on from the output the re-run starts at
      const std::string path = dataio::resultDatasetPath(model_->getData(id)->getPath(), 0);
      if (h5io::exists(results, path)) {
        std::cout << " -> warning: the re-run replaces the tracked output <" << path << "> of the earlier run; "
                  << "it will hold only what happens from t = " << getStartTime() << " s on" << std::endl;
      }
    }
  });
}

}  // namespace simulation
