// A re-run: a run whose start time lies above 0 continues an earlier run from the state stored
// in its results file at that time.
#include "KORVcommon.h"

#include "FileFailures.h"
#include "Precision.h"

#include "DefinitionText.h"
#include "dataio/ResultReader.h"

#include <iostream>

namespace simulation {

void KORVcommon::prepareRerun(const std::string& outputOption, double startTime) {
  outputFileName_ = model::truncateAfterH5Extension(outputOption);
  if (logLevel_ >= 2) {
    std::cout << " -> opening the existing solution file <" << outputFileName_ << "> to setup the RE-RUN simulation"
              << std::endl;
  }
  std::vector<std::string> names;
  for (model::DataID id : optionalDataIds) names.push_back(model_->getData(id)->getPath());

  std::int32_t index = -1;
  withFileContext(initializingFailed, [&] {
    index = dataio::ResultReader(outputFileName_).findOutputIndex(names, startTime, 100);
    if (index < 0) {
      std::cout << " -> Restart time " << startTime << " [s] is not available. Please choose among available times:"
                << std::endl;
      dataio::ResultReader(outputFileName_).printAvailableTimes(names);
      korv::fail("impossible to setup proper Re-Run Initial Conditions");
    }
  });
  outputIndex = index;

  // Only read here: the first output of the re-run replaces the stored output of the start time,
  // so the results file stays as it was until the re-run has really begun. Its datasets carry
  // their checksums (files of earlier versions none): a damaged one is refused, and so is a
  // value that is not a finite number.
  const std::string context = "Reading the re-run state from the results file '" + outputFileName_ + "' failed: ";
  withFileContext(context.c_str(), [&] {
    const h5io::File results = h5io::openFile(outputFileName_, h5io::ReadOnly);
    for (model::DataID id : optionalDataIds) {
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
  });
  std::cout << " -> Re-run properly set at " << startTime << " [s]" << std::endl;
}

void KORVcommon::warnAboutTrackedOutputs() const {
  withFileContext(initializingFailed, [&] {
    const h5io::File results = h5io::openFile(outputFileName_, h5io::ReadOnly);
    for (model::DataID id : trackedDataIds) {
      const std::string path = dataio::resultDatasetPath(model_->getData(id)->getPath(), 0);
      if (h5io::exists(results, path)) {
        std::cout << " -> warning: the re-run replaces the tracked output <" << path << "> of the earlier run; "
                  << "it will hold only what happens from t = " << getStartTime() << " s on" << std::endl;
      }
    }
  });
}

}  // namespace simulation
