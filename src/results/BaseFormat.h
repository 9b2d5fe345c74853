// results::BaseFormat: what both export formats share: the results file (through the result
// reader, not owned), the model rebuilt from it (not owned), the base name of the files to
// write, and the rules that turn an output's columns into dataset references.
//
// Documents name HDF5 files relative to their own folder (nameInDocument), so that a folder
// holding a document and its data can be moved. Each reference also states the stored element
// type (storedType), read from the results file, which first checks the dataset whole: a
// document never points at a damaged dataset.
#pragma once

#include "IModel.h"
#include "KorvException.h"
#include "dataio/IResultReader.h"
#include "h5io/DataType.h"
#include "h5io/File.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace results {

class BaseFormat {
public:
  BaseFormat(const api::IResultReader* reader, const api::IModel* model, std::string baseName);
  virtual ~BaseFormat() = default;

protected:
  // Where one column of an output is stored at one output time.
  struct ColumnSource {
    std::string path;          // dataset in the results file
    h5io::DataType type;       // its stored element type
    std::uint64_t width;       // columns of the dataset (values per element of the data)
    std::uint64_t column;      // the selected column
  };

  // The output's column `position`: the data's path, for dynamic data followed by the output
  // index as resultDatasetPath has it; index 0 for a column repeated later in the output's
  // column list (it stands for the first stored output). Checks report with `unit`.
  ColumnSource columnSource(const api::IOutput* out, const std::vector<model::DataColumn>& columns,
                            std::size_t position, std::int32_t index, const char* unit) const;

  // The model's outputs with the given particle flag, in ascending identifier order.
  std::vector<const api::IOutput*> outputs(bool particles) const;
  // The paths of all data behind the outputs, sorted, each once.
  std::vector<std::string> dataPaths(const std::vector<const api::IOutput*>& outs) const;

  // A file as a document in the base name's folder names it.
  std::string nameInDocument(const std::string& file) const;
  // The stored element type of a dataset of the results file, once the reader has checked the
  // dataset whole (checkContent). Reported like a failed read.
  h5io::DataType storedType(const std::string& path) const;

  // A size-1 output as a scalar, a size-2 output as a vector attribute, from its stored
  // columns (no functions). `Writer` is an XDMF writer with addAttribute and addVectorAttribute.
  template <typename Writer>
  void addStoredAttribute(Writer& writer, const api::IOutput* out, std::uint64_t rows,
                          std::int32_t index, const char* unit) const;

  const api::IResultReader* reader;
  const api::IModel* model;
  std::string baseName;
  // The results file as the documents name it.
  std::string resultsName;

private:
  h5io::File resultsFile;
};

template <typename Writer>
void BaseFormat::addStoredAttribute(Writer& writer, const api::IOutput* out, std::uint64_t rows,
                                    std::int32_t index, const char* unit) const {
  const std::vector<model::DataColumn> dataCols = out->getColumns();
  if (out->getSize() == 1) {
    KORV_ASSERT(!dataCols.empty(), unit, "the output sizes are inconsistent");
    const ColumnSource source = columnSource(out, dataCols, 0, index, unit);
    writer.addAttribute(out->getName(), rows, resultsName, source.path, source.type, source.width,
                        source.column);
  } else if (out->getSize() == 2) {
    KORV_ASSERT(dataCols.size() == 2, unit, "the output sizes are inconsistent");
    KORV_ASSERT(dataCols.at(0).dataId == dataCols.at(1).dataId, unit,
                   "only a single type of data is supported");
    const ColumnSource first = columnSource(out, dataCols, 0, index, unit);
    const ColumnSource second = columnSource(out, dataCols, 1, index, unit);
    KORV_ASSERT(first.path == second.path, unit, "only data at a single location is supported");
    writer.addVectorAttribute(out->getName(), rows, resultsName, first.path, first.type,
                              first.width, {first.column, second.column});
  } else {
    KORV_ASSERT(false, unit, "only data of dimension 1 or 2 is supported");
  }
}

}  // namespace results
