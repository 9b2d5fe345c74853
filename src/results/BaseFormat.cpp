/*
 * Turns the columns of model outputs into references to datasets of one results file, which is
 * opened read-only for the lifetime of the object. columnSource does the central step: the model
 * supplies the data behind a column, the output index completes the path of dynamic data, and
 * storedType supplies the element type. outputs and dataPaths give sorted lists without
 * duplicates. HDF5 exceptions from opening the file or reading a type are reported as the
 * program's own failures.
 */
#include "BaseFormat.h"

#include "DocumentPaths.h"
#include "KorvException.h"
#include "dataio/ResultReader.h"
#include "h5io/Dataset.h"
#include "h5io/Exceptions.h"

#include <algorithm>

namespace results {

namespace {

h5io::File openResults(const std::string& fileName) {
  try {
    return h5io::openFile(fileName, h5io::ReadOnly);
  } catch (const h5io::Exception& failure) {
    korv::fail(std::string("Opening the results file failed: ") + failure.what());
  }
}

}  // namespace

// Members are initialised in declaration order. nameInDocument reads the baseName member, so
// baseName must stay declared before resultsName. The reader is dereferenced here and must not be
// null.
BaseFormat::BaseFormat(const api::IResultReader* reader, const api::IModel* model,
                       std::string baseName)
    : reader(reader),
      model(model),
      baseName(std::move(baseName)),
      resultsName(nameInDocument(reader->getFileName())),
      resultsFile(openResults(reader->getFileName())) {}

BaseFormat::ColumnSource BaseFormat::columnSource(const api::IOutput* out,
                                                  const std::vector<model::DataColumn>& columns,
                                                  std::size_t position, std::int32_t index,
                                                  const char* unit) const {
  KORV_ASSERT(out, unit, "a valid output pointer is required");
  KORV_ASSERT(position < columns.size(), unit, "a valid iterator is required");
  const model::DataColumn& selected = columns[position];
  const api::IData* data = model->getData(selected.dataId);
  std::string path = data->getPath();
  if (data->isDynamic()) {
    const std::vector<int> repeated = out->getDuplicateColumns();
    // A position found among the duplicates is read at index 0 whatever index was requested:
    // position 2 with index 7 refers to output 0 if 2 is listed.
    const bool isRepeated =
        std::find(repeated.begin(), repeated.end(), static_cast<int>(position)) != repeated.end();
    path = dataio::resultDatasetPath(path, isRepeated ? 0 : index);
  }
  return {path, storedType(path), static_cast<std::uint64_t>(data->getSize()),
          static_cast<std::uint64_t>(selected.component)};
}

std::vector<const api::IOutput*> BaseFormat::outputs(bool particles) const {
  std::vector<model::OutputID> ids = model->getOutputIds();
  std::sort(ids.begin(), ids.end());
  // unique drops only adjacent equals, so the sort must come first: 3, 1, 3 becomes 1, 3.
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  std::vector<const api::IOutput*> selected;
  for (model::OutputID id : ids) {
    const api::IOutput* out = model->getOutput(id);
    if (out->isLagrangianOutput() == particles) selected.push_back(out);
  }
  return selected;
}

std::vector<std::string> BaseFormat::dataPaths(const std::vector<const api::IOutput*>& outs) const {
  std::vector<std::string> paths;
  for (const api::IOutput* out : outs)
    for (model::DataID id : out->getColumnDataIds()) paths.push_back(model->getData(id)->getPath());
  std::sort(paths.begin(), paths.end());
  paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
  return paths;
}

std::string BaseFormat::nameInDocument(const std::string& file) const {
  return dataio::pathFromDocument(file, baseName);
}

h5io::DataType BaseFormat::storedType(const std::string& path) const {
  // Stands outside the try block, so a failed check leaves in the reader's own form; only failures
  // to open the dataset or read its type are reworded below.
  reader->checkContent(path);
  try {
    return h5io::openDataset(resultsFile, path).readDataType();
  } catch (const h5io::Exception& failure) {
    dataio::failReading(reader->getFileName(), h5io::textAfterNaming(failure, reader->getFileName()));
  }
}

}  // namespace results
