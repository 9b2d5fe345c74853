// Two-dimensional datasets of 32-bit integers, 32-bit floats or 64-bit floats: writing a table
// (creating the dataset and its groups, or reusing one of the same extent and type), or a table
// too large to copy whole in slabs of rows, stamping it with a double attribute, and opening it
// to read the whole table or one column into a typed buffer.
//
//   h5io::write(file, "/RESULTS/CellsAll/HydState/0000003", values, {cells, 3}).setAttribute("t", time);
//
//   h5io::DatasetHandle set = h5io::createOrOpenDataset<double>(file, "/NodesAll/Coordnts", {nodes, 3});
//   set.writeRows(first, slab.data(), slab.size() / 3);   // rows [first, first + n), one slab after another
//
//   h5io::Dataset set = h5io::openDataset(file, "CellsAll/HydState");
//   set.checkDimensions(cells, 3).setDataType(h5io::dataTypeFromTypeName("double"));
//   h5io::ArrayVariant table = set.read();
//
// A dataset written Checksummed is stored in chunks with HDF5's Fletcher-32 checksum, and carries
// the attribute "digest": the content digest (ContentDigest.h) of its element type's code, its
// two dimensions and its values' bytes as written, in 16 hexadecimal digits. A read of the whole
// table checks both, so that damaged data (also a chunk zeroed with its checksum, which
// Fletcher-32 takes for sound) fails with ChecksumMismatch instead of handing back wrong values.
// Each one-value 64-bit float attribute the layer writes on it (setAttribute, writeAttribute:
// the time "t" of an output) carries a cover, the attribute "digest of <name>", the digest of the
// values' digest, the name and the value; readAttribute checks it, so that a time changed on its
// own (two outputs exchanged, their times put back) fails with DamagedData instead of labelling
// the values with another time. One written Plain is contiguous, as every file of the programs
// was before, and carries neither. Both read alike; a dataset without a digest or an attribute
// without a cover (older files) is read as before.
//
// Every read also checks the stored element type: the layer writes this machine's native types
// only, so a number type of another byte order, size or layout is a damaged type message of the
// file (the earliest file format keeps no checksum of its object headers) and fails with
// DamagedDataSetType rather than being converted into other numbers.
//
// Every failure throws the h5io exception that names the action and the dataset path.
#pragma once

#include "h5io/ArrayBuffer.h"
#include "h5io/DataType.h"
#include "h5io/File.h"
#include "h5io/Handle.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace h5io {

// How a new dataset is stored: contiguous, or in chunks of about 512 KiB with the Fletcher-32
// checksum and the digest (an empty table stays contiguous and undigested: it holds nothing to
// damage).
enum class Storage { Plain, Checksummed };

class DatasetHandle;
// (see below)
template <typename T>
DatasetHandle createOrOpenDataset(const File& file, const std::string& path, const Dimensions& dimensions,
                                  Storage storage = Storage::Plain);

// A dataset as a write hands it back: the open dataset, its file (kept open) and its path.
class DatasetHandle {
public:
  DatasetHandle(Handle dataset, File file, std::string path)
      : dataset_(std::move(dataset)), file_(std::move(file)), path_(std::move(path)) {}

  const std::string& getPath() const { return path_; }
  hid_t id() const { return dataset_.id(); }

  // Creates the scalar 64-bit float attribute, or opens an existing one-value attribute of that
  // name, and writes the value; does not flush. CreateAttributeFailed (path:name).
  DatasetHandle setAttribute(const std::string& name, double value) const;

  // Writes rows [first, first + rows) of the two-dimensional dataset from data (rows x the
  // dataset's columns elements of T, row after row); the other rows are left as they are. The
  // slabs of a table written this way give the same dataset as writing it whole.
  // RowsBeyondDataSet when the rows reach past the dataset's last row. WriteFailed for the write
  // itself; the dataset is then removed, since it no longer holds a whole table (and the library
  // can close a file without it: see write). A Checksummed dataset whose slabs are written in
  // order from row 0 gets its digest with its last row; written otherwise, it keeps none.
  template <typename T>
  const DatasetHandle& writeRows(std::uint64_t first, const T* data, std::uint64_t rows) const;

protected:
  template <typename T>
  friend DatasetHandle createOrOpenDataset(const File&, const std::string&, const Dimensions&, Storage);

  // Of a Checksummed dataset: the digest of the rows writeRows wrote in order so far, shared by
  // the handle's copies.
  struct RowDigest;

  // The file that holds the dataset, as failures name it (the other file where an external link
  // led to it).
  std::string holdingFile() const;

  Handle dataset_;
  File file_;
  std::string path_;
  std::shared_ptr<RowDigest> rowDigest_;
};

// An opened two-dimensional dataset for reading.
class Dataset : public DatasetHandle {
public:
  Dataset(Handle dataset, File file, std::string path)
      : DatasetHandle(std::move(dataset), std::move(file), std::move(path)) {}

  // Stored rows and columns; columns is 1 while a column is selected.
  // ReadFailed; InvalidDataSetDimension when the dataset is not two-dimensional.
  Dimensions readDimensions() const;
  // InvalidDataSetSize when the dimensions differ from the expected ones.
  Dataset& checkDimensions(std::uint64_t rows, std::uint64_t columns);
  Dataset& checkRows(std::uint64_t rows);

  // The stored element type. ReadDatasetTypeFailed; DamagedDataSetType; UnsupportedType for any
  // other type.
  DataType readDataType() const;
  // The element type reads deliver from now on; InvalidDataSetType when another was set before.
  Dataset& setDataType(DataType type);
  // Later reads deliver this column only (one value per row).
  Dataset& selectColumn(std::uint64_t column);

  // Reads the table (or the column) into the caller's buffer of exactly `capacity` elements,
  // converting to the buffer's element type. InvalidDataSetSize when the dataset holds another
  // number of elements; DamagedDataSetType for a stored number type no writer writes;
  // ChecksumMismatch when its Fletcher-32 checksum or (reading the whole table) its digest
  // finds the data damaged; ReadFailed for any other library failure.
  void readInto(std::int32_t* buffer, std::uint64_t capacity) const;
  void readInto(float* buffer, std::uint64_t capacity) const;
  void readInto(double* buffer, std::uint64_t capacity) const;
  // A flat list (for a selected column: one value per row), or one list per row.
  void readInto(std::vector<double>& values) const;
  void readInto(std::vector<std::vector<std::int32_t>>& rows) const;
  void readInto(std::vector<std::vector<double>>& rows) const;

  // The table in a buffer of the set element type, or of the stored one when none was set.
  ArrayVariant read() const;
  // setDataType with T's type, then read. InvalidDataSetType when the types conflict.
  template <typename T> ArrayBuffer<T> readArray();
  // The one value of a 1 x 1 dataset as T. InvalidDataSetSize; InvalidDataSetType; ReadFailed.
  template <typename T> T readScalar();
  // read, then the visitor's call operator for the buffer held.
  template <typename Visitor> void visit(Visitor&& visitor) const {
    std::visit(std::forward<Visitor>(visitor), read());
  }

private:
  template <typename T> void readElements(T* buffer, std::uint64_t capacity) const;
  template <typename T> void readRows(std::vector<std::vector<T>>& rows) const;

  std::optional<DataType> dataType_;
  std::optional<std::uint64_t> column_;
};

// Opens the dataset and requires two dimensions. AccessDataSetFailed when it cannot be opened;
// ReadDatasetDimensionsFailed; InvalidDataSetDimension.
Dataset openDataset(const File& file, const std::string& path);

// The dimensions of the dataset, of any rank. AccessDataSetFailed; ReadSizeFailed.
Dimensions readSize(const File& file, const std::string& path);

// The element type of the dataset, of any rank. AccessDataSetFailed; ReadDatasetTypeFailed;
// DamagedDataSetType; the conversion's exception for a type outside DataType.
DataType readDataType(const File& file, const std::string& path);

// T is std::int32_t, float or double.
// Opens the dataset at path, or creates a fixed-size two-dimensional dataset of T with these
// dimensions and any missing groups (uncompressed, stored as storage says). An existing dataset
// is reused only with exactly these dimensions (InvalidDataSetSize) and T's element type
// (InvalidDataSetType); CreateDataSetFailed otherwise. InvalidDataDimension unless two dimensions.
template <typename T>
DatasetHandle createOrOpenDataset(const File& file, const std::string& path,
                                  const Dimensions& dimensions, Storage storage);

// createOrOpenDataset, then writes rows x columns elements from data, row after row, and stores
// the digest (Checksummed) or drops one an earlier write stored (Plain).
// WriteFailed for the write itself; a dataset it created is then removed again.
template <typename T>
DatasetHandle write(const File& file, const std::string& path, const T* data,
                    const Dimensions& dimensions, Storage storage = Storage::Plain);

// A dataset at path that holds no values of its own but reads those of the dataset at source in
// the same file as they stand (an HDF5 virtual dataset, whatever name the file has): writing one
// costs a few hundred bytes, where a copy costs the source's size. It has the source's extent,
// type and digest (its reads are checked as the source's), and attributes of its own (a time "t"
// of its own, with its cover). An earlier dataset of the path goes first (it is not written
// through, which would write into its source). AccessDataSetFailed (source); CreateDataSetFailed.
DatasetHandle writeView(const File& file, const std::string& path, const std::string& source);

// Removes the name of the dataset at path, when there is one (a view, before the path takes a
// table of its own). RemoveDataSetFailed (path).
void removeDataset(const File& file, const std::string& path);

}  // namespace h5io
