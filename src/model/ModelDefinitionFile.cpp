/*
 * Moves set sizes, tables, parameters, kernel plans and text between memory and datasets in an
 * h5io file. Numeric reads go through readExactly and numeric writes through writeExactly, so both
 * directions apply a strict shape rule, while text goes straight to the h5io string writers.
 * Expected shapes come from the entity objects, which must therefore report their final dimensions
 * before their data is read or written. Kernel plans are the exception: their row count is taken
 * from the stored ids.
 */
#include "ModelDefinitionFile.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "h5io/Dataset.h"
#include "h5io/Exceptions.h"
#include "h5io/Strings.h"

namespace model {

namespace {

// Opens the dataset and requires exactly this shape and element type.
h5io::Dataset openExactly(const h5io::File& file, const std::string& path, std::uint64_t rows,
                          std::uint64_t columns, h5io::DataType type) {
  h5io::Dataset dataset = h5io::openDataset(file, path);
  dataset.checkDimensions(rows, columns);
  // A stored type that differs from the requested one is an error, so integer data is not silently
  // converted when doubles are asked for.
  if (dataset.readDataType() != type) throw h5io::InvalidDataSetType(file.getName(), path);
  dataset.setDataType(type);
  return dataset;
}

template <typename T>
std::vector<T> readExactly(const h5io::File& file, const std::string& path, std::uint64_t rows,
                           std::uint64_t columns) {
  h5io::Dataset dataset = openExactly(file, path, rows, columns, h5io::dataTypeOf<T>());
  std::vector<T> values(rows * columns);
  dataset.readInto(values.data(), values.size());
  return values;
}

template <typename T>
void writeExactly(const h5io::File& file, const std::string& path, const std::vector<T>& values,
                  std::uint64_t rows, std::uint64_t columns) {
  // Checked before the write call, because h5io::write receives only a pointer and a shape and
  // cannot see the vector's real length.
  if (values.size() != rows * columns) throw h5io::InvalidDataSetSize(file.getName(), path);
  h5io::write(file, path, values.data(), {rows, columns});
}

// Clamps negatives to 0 before the unsigned cast; otherwise -1 would wrap to a huge row or column
// count.
std::uint64_t count(int value) { return static_cast<std::uint64_t>(std::max(value, 0)); }

}  // namespace

// Rejects NaN and infinities, and limits the magnitude to the float range although the argument is
// a double: 1e39 is finite but fails, while 1e38 passes.
bool isStorableReal(double value) {
  return std::isfinite(value) && std::fabs(value) <= static_cast<double>(std::numeric_limits<float>::max());
}

void writeSetSize(const h5io::File& file, const api::ISet& set) {
  writeExactly(file, set.getPath(), std::vector<std::int32_t>{set.getSize()}, 1, 1);
}

void readSetSize(const h5io::File& file, api::ISet& set) {
  set.setSize(readExactly<std::int32_t>(file, set.getPath(), 1, 1).front());
}

// The flat vector must hold exactly dims[0] * dims[1] values, so a 4 by 3 entity needs 12; any
// other length throws.
template <typename T>
void writeTable(const h5io::File& file, const api::IBaseSet& entity, const std::vector<T>& values) {
  const std::vector<int> dims = entity.getDimensions();
  writeExactly(file, entity.getPath(), values, count(dims[0]), count(dims[1]));
}

template <typename T>
std::vector<T> readTable(const h5io::File& file, const api::IBaseSet& entity) {
  const std::vector<int> dims = entity.getDimensions();
  return readExactly<T>(file, entity.getPath(), count(dims[0]), count(dims[1]));
}

// The template bodies live in this source file, so other translation units can link only against
// the element types instantiated here. A new type needs its own line for both directions.
template void writeTable<std::int32_t>(const h5io::File&, const api::IBaseSet&, const std::vector<std::int32_t>&);
template void writeTable<double>(const h5io::File&, const api::IBaseSet&, const std::vector<double>&);
template std::vector<std::int32_t> readTable<std::int32_t>(const h5io::File&, const api::IBaseSet&);
template std::vector<double> readTable<double>(const h5io::File&, const api::IBaseSet&);

void writeTexts(const h5io::File& file, const api::IData& data, const std::vector<std::string>& texts) {
  if (texts.size() != count(data.getDimensions()[0])) throw h5io::InvalidDataSetSize(file.getName(), data.getPath());
  h5io::writeStrings(file, data.getPath(), texts);
}

// Stored as a single row with one column per value; a parameter of size 0 accepts only an empty
// vector.
template <typename T>
void writeParameter(const h5io::File& file, const api::IParameter& parameter, const std::vector<T>& values) {
  writeExactly(file, parameter.getPath(), values, 1, count(parameter.getSize()));
}

template void writeParameter<std::int32_t>(const h5io::File&, const api::IParameter&, const std::vector<std::int32_t>&);
template void writeParameter<double>(const h5io::File&, const api::IParameter&, const std::vector<double>&);

// Taking rows by value lets the sort leave the caller's order alone. Both datasets are filled in
// one pass over the sorted rows, so row i of each describes the same kernel. Duplicate ids are
// kept, in unspecified relative order.
void writeKernelPlans(const h5io::File& file, std::vector<KernelPlanRow> rows) {
  std::sort(rows.begin(), rows.end(), [](const KernelPlanRow& a, const KernelPlanRow& b) { return a.id < b.id; });
  std::vector<std::int32_t> ids;
  std::vector<double> execution;
  for (const KernelPlanRow& row : rows) {
    ids.push_back(static_cast<std::int32_t>(row.id));
    execution.insert(execution.end(), {row.start, row.interval, row.end});
  }
  writeExactly(file, KernelIdsPath, ids, rows.size(), 1);
  writeExactly(file, KernelExecutionPath, execution, rows.size(), 3);
}

std::vector<KernelPlanRow> readKernelPlans(const h5io::File& file) {
  const std::uint64_t n = h5io::openDataset(file, KernelIdsPath).readDimensions()[0];
  const std::vector<std::int32_t> ids = readExactly<std::int32_t>(file, KernelIdsPath, n, 1);
  // Reusing n makes the read demand one execution row per id.
  const std::vector<double> execution = readExactly<double>(file, KernelExecutionPath, n, 3);
  std::vector<KernelPlanRow> rows;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    // Three consecutive values belong to each id, in the order they were written: i = 2 takes
    // elements 6, 7 and 8.
    rows.push_back({static_cast<KernelID>(ids[i]), execution[3 * i], execution[3 * i + 1], execution[3 * i + 2]});
  }
  return rows;
}

void writeModelDefinition(const h5io::File& file, const std::string& commandText) {
  h5io::writeString(file, ModelDefinitionPath, commandText);
}

}  // namespace model
