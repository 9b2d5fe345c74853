/*
 * Writes two-dimensional tables through the HDF5 C library and reads them back, turning failed
 * library calls into exceptions that name the dataset. Writers pass through createOrOpenDataset,
 * which creates the dataset or checks an existing one; then write stores the whole table and its
 * digest at once, while writeRows builds the digest slab by slab in a RowDigest shared by the
 * handle's copies. Readers pass through Dataset::readElements, which checks size, stored type and
 * digest for the typed buffers that the other read methods prepare. The digest is computed from
 * the element type's code, both dimensions and the bytes in the stored type, so writing and
 * reading must feed it alike.
 */
#include "h5io/Dataset.h"

#include "h5io/Exceptions.h"
#include "h5io/Internal.h"
#include "h5io/QuietErrors.h"

#include <algorithm>
#include <array>
#include <utility>

namespace h5io {

namespace {

// The dimensions of a dataspace, or nothing when the library cannot give them.
std::optional<Dimensions> spaceDimensions(hid_t space) {
  // A negative identifier is not passed on to the library but counted as a failure here. Rank 0, a
  // scalar dataspace, is a success and gives an empty list, which callers can tell from no list.
  const int rank = space >= 0 ? H5Sget_simple_extent_ndims(space) : -1;
  if (rank < 0) return std::nullopt;
  std::vector<hsize_t> raw(static_cast<std::size_t>(rank));
  if (rank > 0 && H5Sget_simple_extent_dims(space, raw.data(), nullptr) < 0) return std::nullopt;
  return Dimensions(raw.begin(), raw.end());
}

std::optional<Dimensions> datasetDimensions(hid_t dataset) {
  // When the dataspace cannot be had, its identifier is negative and spaceDimensions gives
  // nothing, so callers have one failure to test for.
  const Handle space(H5Dget_space(dataset));
  return spaceDimensions(space.id());
}

// DamagedDataSetType for a stored number type that no writer of the layer writes.
void requireWrittenType(hid_t dataset, hid_t type, const File& file, const std::string& path) {
  // An empty text means that the type is acceptable; any other text describes the type found and
  // goes into the exception.
  const std::string unsound = detail::unsoundNumberType(type);
  if (!unsound.empty())
    throw DamagedDataSetType(detail::holdingFile(dataset, file), path, unsound,
                             "a type that no Korvella program writes");
}

// The stored element type, checked so. ReadFailed when the library cannot give it.
Handle checkedStoredType(hid_t dataset, const File& file, const std::string& path) {
  Handle type(H5Dget_type(dataset));
  if (!type.valid()) throw ReadFailed(detail::holdingFile(dataset, file), path);
  requireWrittenType(dataset, type.id(), file, path);
  return type;
}

// The stored element type's name as class name and size in bits ("Float64"); empty on failure.
// DamagedDataSetType for a number type no writer writes.
std::string storedTypeName(hid_t dataset, const File& file, const std::string& path) {
  // The size is appended in bits, so a 4-byte integer becomes "Integer32" and an 8-byte float
  // "Float64". Byte order does not show in the name, so the name alone cannot replace
  // requireWrittenType.
  static const std::array<std::pair<H5T_class_t, const char*>, 11> classNames{{
      {H5T_INTEGER, "Integer"}, {H5T_FLOAT, "Float"}, {H5T_STRING, "String"},
      {H5T_TIME, "Time"}, {H5T_BITFIELD, "BitField"}, {H5T_OPAQUE, "Opaque"},
      {H5T_COMPOUND, "Compound"}, {H5T_REFERENCE, "Reference"}, {H5T_ENUM, "Enum"},
      {H5T_VLEN, "Varlen"}, {H5T_ARRAY, "Array"},
  }};
  const Handle type(H5Dget_type(dataset));
  if (!type.valid()) return {};
  requireWrittenType(dataset, type.id(), file, path);
  const H5T_class_t typeClass = H5Tget_class(type.id());
  const std::size_t bytes = H5Tget_size(type.id());
  // H5T_NO_CLASS and size 0 are the library's failure returns. They give the empty name, which
  // callers report as a failed read of the type, not as an unsupported type.
  if (typeClass == H5T_NO_CLASS || bytes == 0) return {};
  for (const auto& [knownClass, name] : classNames)
    if (knownClass == typeClass) return name + std::to_string(bytes * 8);
  // A class outside the table still gets a name that is not empty, so it ends as an unsupported
  // type and not as a library failure.
  return "Unknown" + std::to_string(bytes * 8);
}

// The creation properties of a new dataset: chunks of about 512 KiB of whole rows with the
// Fletcher-32 checksum for a checksummed one that holds data, the defaults otherwise.
Handle creationProperties(const Dimensions& dimensions, std::size_t elementBytes, Storage storage) {
  // HDF5 accepts no chunk with a zero dimension, so an empty table takes the default, contiguous
  // layout even when Checksummed. Both dimensions are indexed unchecked: the caller has to make
  // sure that there are two.
  if (storage == Storage::Plain || dimensions[0] == 0 || dimensions[1] == 0) return Handle(H5Pcopy(H5P_DATASET_CREATE_DEFAULT));
  const hsize_t rowBytes = dimensions[1] * elementBytes;
  const hsize_t chunkBytes = 512 * 1024;
  // Three columns of doubles make 24 bytes a row, so a chunk takes 524288 / 24 = 21845 rows, or
  // all rows of a shorter table, since a chunk may not exceed a fixed extent. A row of 100000
  // doubles is larger than 512 KiB, the division gives 0, and the outer max makes it one row per
  // chunk.
  const hsize_t rows = std::max<hsize_t>(1, std::min<hsize_t>(dimensions[0], chunkBytes / std::max<hsize_t>(1, rowBytes)));
  const hsize_t chunk[2] = {rows, dimensions[1]};
  Handle properties(H5Pcreate(H5P_DATASET_CREATE));
  // The empty handle tells createOrOpenDataset to give up before it creates anything.
  if (!properties.valid() || H5Pset_chunk(properties.id(), 2, chunk) < 0 || H5Pset_fletcher32(properties.id()) < 0)
    return Handle();
  return properties;
}

// Whether the last failed call of the library failed in a filter of the dataset's pipeline:
// the only filter the layer writes is the Fletcher-32 checksum, which fails on damaged data.
herr_t findPipelineError(unsigned, const H5E_error2_t* error, void* found) {
  // Returning 0 lets the walk go on, so an error of the filter pipeline is found at whatever depth
  // of the stack it lies.
  if (error->maj_num == H5E_PLINE) *static_cast<bool*>(found) = true;
  return 0;
}

// Looks at the library's current error stack, which the next library call may clear. It therefore
// has to run directly after the failed read, before the exception's arguments are put together.
bool failedInFilter() {
  bool found = false;
  H5Ewalk2(H5E_DEFAULT, H5E_WALK_DOWNWARD, findPipelineError, &found);
  return found;
}

// The DataType of a stored type's name (storedTypeName); UnsupportedType naming the dataset for
// any other.
DataType storedDataType(hid_t dataset, const std::string& name, const File& file, const std::string& path) {
  // The conversion knows only the name, so its exception is replaced by one that also tells the
  // file and the path.
  try {
    return dataTypeFromName(name);
  } catch (const UnsupportedType&) {
    throw UnsupportedType(detail::holdingFile(dataset, file), path, name);
  }
}

// Stores the digest of a whole table written at once, or drops a stale one.
void storeDigest(hid_t dataset, const File& file, const std::string& path, bool digested, std::int32_t code, const Dimensions& dimensions,
                 const void* values, std::size_t bytes) {
  // A reused dataset may still carry the digest of its earlier values. Left beside new ones, it
  // would make the next whole read fail with ChecksumMismatch, so a Plain or empty write has to
  // drop it.
  const bool stored = digested && bytes > 0
                          ? detail::putDigest(dataset, detail::valuesDigest(code, dimensions).addBytes(values, bytes))
                          : detail::dropDigest(dataset);
  if (!stored) throw WriteFailed(file.getName(), path);
}

}  // namespace

std::string DatasetHandle::holdingFile() const { return detail::holdingFile(id(), file_); }

// Progress of a table written in slabs. While active, digest covers exactly the rows [0, nextRow);
// a handle without a RowDigest leaves the dataset without a digest.
struct DatasetHandle::RowDigest {
  // False until a slab starts at row 0, and again after a slab out of order.
  bool active = false;
  korv::ContentDigest digest;
  // The row at which the next slab has to start for the digest to go on.
  std::uint64_t nextRow = 0;
};

// Hands back a copy, which stays valid when the call is chained to the temporary that write
// returns. The copy shares rowDigest_, so slabs may go on through either handle.
DatasetHandle DatasetHandle::setAttribute(const std::string& name, double value) const {
  QuietErrors quiet;
  if (!detail::putDoubleAttribute(id(), name, value))
    throw CreateAttributeFailed(holdingFile(), detail::attributePath(path_, name));
  return *this;
}

// The digest takes T's code and the bytes of data as they are, while readElements recomputes it
// from the stored type. T therefore has to be the type the dataset was created with.
template <typename T>
const DatasetHandle& DatasetHandle::writeRows(std::uint64_t first, const T* data, std::uint64_t rows) const {
  QuietErrors quiet;
  const Handle fileSpace(H5Dget_space(id()));
  const std::optional<Dimensions> stored = spaceDimensions(fileSpace.id());
  if (!stored || stored->size() != 2) throw WriteFailed(holdingFile(), path_);
  // Comparing with the rows left avoids the overflow that first + rows could have, and the first
  // test keeps the subtraction from wrapping. With 10 rows stored, first 8 and rows 3, 3 > 2
  // throws.
  if (first > (*stored)[0] || rows > (*stored)[0] - first) throw RowsBeyondDataSet(holdingFile(), path_);
  // An empty slab returns before the digest is touched, so it does not break the order of the
  // slabs around it.
  if (rows == 0 || (*stored)[1] == 0) return *this;
  // The digest follows slabs written in order from row 0; any other write leaves none.
  const bool inOrder = rowDigest_ && (first == 0 || (rowDigest_->active && rowDigest_->nextRow == first));
  // An old digest goes before the values change, so that it does not stand beside values it was
  // not made from. A later slab in order skips this, since the slab at row 0 has dropped it
  // already.
  if ((first == 0 || !inOrder) && !detail::dropDigest(id())) throw WriteFailed(holdingFile(), path_);
  if (rowDigest_ && first == 0)
    *rowDigest_ = RowDigest{true, detail::valuesDigest(static_cast<std::int32_t>(dataTypeOf<T>()), *stored), 0};
  else if (rowDigest_ && !inOrder)
    rowDigest_->active = false;
  // The memory space is a dense block of rows x columns, and the selection places it at row
  // `first` of the file. Without strides and block sizes, HDF5 takes 1 for both.
  const hsize_t start[2] = {first, 0};
  const hsize_t extent[2] = {rows, (*stored)[1]};
  const Handle memorySpace(H5Screate_simple(2, extent, nullptr));
  if (!memorySpace.valid() ||
      H5Sselect_hyperslab(fileSpace.id(), H5S_SELECT_SET, start, nullptr, extent, nullptr) < 0 ||
      H5Dwrite(id(), detail::nativeType<T>(), memorySpace.id(), fileSpace.id(), H5P_DEFAULT, data) < 0) {
    // This removes the link only. The dataset stays open through this handle, so holdingFile can
    // still ask it for its file.
    H5Ldelete(file_.id(), path_.c_str(), H5P_DEFAULT);
    throw WriteFailed(holdingFile(), path_);
  }
  // The digest advances only after a successful write. Ten rows in slabs of 4, 4 and 2 move
  // nextRow to 4, 8 and 10, and the last step stores the digest. Writing row 4 again after 8 would
  // clear active, and no digest is stored until a slab starts over at row 0.
  if (rowDigest_ && rowDigest_->active) {
    rowDigest_->digest.addBytes(data, rows * (*stored)[1] * sizeof(T));
    rowDigest_->nextRow = first + rows;
    if (rowDigest_->nextRow == (*stored)[0] && !detail::putDigest(id(), rowDigest_->digest))
      throw WriteFailed(holdingFile(), path_);
  }
  return *this;
}

// Works out the shape that reads deliver, not always the stored one. An out-of-range column is not
// noticed here but in readElements.
Dimensions Dataset::readDimensions() const {
  QuietErrors quiet;
  std::optional<Dimensions> dims = datasetDimensions(id());
  if (!dims) throw ReadFailed(holdingFile(), path_);
  if (dims->size() != 2) throw InvalidDataSetDimension(holdingFile(), path_);
  // A table without columns keeps its 0, so a selected column does not make it look as if it had
  // values.
  if (column_ && (*dims)[1] > 1) (*dims)[1] = 1;
  return *dims;
}

// Compares with the shape that reads deliver: once a column is selected, the expected number of
// columns is 1.
Dataset& Dataset::checkDimensions(std::uint64_t rows, std::uint64_t columns) {
  if (readDimensions() != Dimensions{rows, columns}) throw InvalidDataSetSize(holdingFile(), path_);
  return *this;
}

Dataset& Dataset::checkRows(std::uint64_t rows) {
  if (readDimensions()[0] != rows) throw InvalidDataSetSize(holdingFile(), path_);
  return *this;
}

DataType Dataset::readDataType() const {
  QuietErrors quiet;
  const std::string name = storedTypeName(id(), file_, path_);
  if (name.empty()) throw ReadDatasetTypeFailed(holdingFile(), path_);
  return storedDataType(id(), name, file_, path_);
}

// The first call fixes the type for this object. Setting the same type again is allowed, and the
// file is not asked.
Dataset& Dataset::setDataType(DataType type) {
  if (dataType_ && *dataType_ != type) throw InvalidDataSetType(holdingFile(), path_);
  dataType_ = type;
  return *this;
}

// The number is not checked here. readElements compares it with the stored columns and throws
// ReadFailed, but a table without rows returns before that test.
Dataset& Dataset::selectColumn(std::uint64_t column) {
  column_ = column;
  return *this;
}

// The one path by which values leave the file. The digest is compared after the buffer has been
// filled, so when this throws, the buffer may hold damaged or partial values and must not be used.
template <typename T>
void Dataset::readElements(T* buffer, std::uint64_t capacity) const {
  QuietErrors quiet;
  const Dimensions dims = readDimensions();
  const std::uint64_t count = dims[0] * dims[1];
  // Equality is required, not just enough room: a larger buffer would keep elements that the read
  // did not set.
  if (count != capacity) throw InvalidDataSetSize(holdingFile(), path_);
  if (count == 0) return;

  Handle fileSpace(H5Dget_space(id()));
  Handle memorySpace;
  if (column_) {
    // The stored columns are read again because dims reports only one for a selected column.
    // Column 2 of a 5 x 3 table selects start {0, 2} and extent {5, 1}.
    const std::optional<Dimensions> stored = spaceDimensions(fileSpace.id());
    if (!stored || *column_ >= (*stored)[1]) throw ReadFailed(holdingFile(), path_);
    const hsize_t start[2] = {0, *column_};
    const hsize_t extent[2] = {dims[0], 1};
    if (H5Sselect_hyperslab(fileSpace.id(), H5S_SELECT_SET, start, nullptr, extent, nullptr) < 0)
      throw ReadFailed(holdingFile(), path_);
    memorySpace = Handle(H5Screate_simple(2, extent, nullptr));
    if (!memorySpace.valid()) throw ReadFailed(holdingFile(), path_);
  }
  const hid_t memory = column_ ? memorySpace.id() : H5S_ALL;
  const hid_t file = column_ ? fileSpace.id() : H5S_ALL;
  // Has to come before H5Dread, which would convert a damaged number type into other numbers
  // without failing.
  const Handle stored = checkedStoredType(id(), file_, path_);
  // A dataset with a digest was written as one of the layer's three types.
  const std::optional<std::string> digest = column_ ? std::nullopt : detail::storedDigest(id(), file_, path_);
  // Negative for a type outside the three that the layer writes. Without a digest such a type is
  // still read, with the library's conversion; with one, it contradicts the digest and is reported
  // as damage.
  const std::int32_t code = detail::digestCode(stored.id());
  if (digest && code < 0)
    throw DamagedDataSetType(holdingFile(), path_, detail::typeText(stored.id()), "not the type it was written with");
  if (H5Dread(id(), detail::nativeType<T>(), memory, file, H5P_DEFAULT, buffer) < 0) {
    // Fletcher-32 is checked inside H5Dread, so a damaged chunk shows up as a failed read. Only
    // the error stack tells it from other failures.
    if (failedInFilter()) throw ChecksumMismatch(holdingFile(), path_);
    throw ReadFailed(holdingFile(), path_);
  }
  // Also the way out for a selected column, for which no digest was looked up: it covers the whole
  // table and cannot be checked from a part.
  if (!digest) return;
  // The digest is of the bytes as written: a read converted into another type reads them again.
  korv::ContentDigest computed = detail::valuesDigest(code, dims);
  if (code == static_cast<std::int32_t>(dataTypeOf<T>())) {
    computed.addBytes(buffer, count * sizeof(T));
  } else {
    // Example: 1000 x 3 stored floats read as doubles fill 24000 bytes of the buffer, but the
    // digest was made from the 12000 bytes stored. They are read once more, unconverted, into a
    // buffer of their own.
    std::vector<unsigned char> bytes(count * H5Tget_size(stored.id()));
    if (H5Dread(id(), stored.id(), H5S_ALL, H5S_ALL, H5P_DEFAULT, bytes.data()) < 0)
      throw ReadFailed(holdingFile(), path_);
    computed.addBytes(bytes.data(), bytes.size());
  }
  if (computed.text() != *digest) throw ChecksumMismatch(holdingFile(), path_);
}

void Dataset::readInto(std::int32_t* buffer, std::uint64_t capacity) const {
  readElements(buffer, capacity);
}
void Dataset::readInto(float* buffer, std::uint64_t capacity) const {
  readElements(buffer, capacity);
}
void Dataset::readInto(double* buffer, std::uint64_t capacity) const {
  readElements(buffer, capacity);
}

// Sized from readDimensions, so the capacity test in readElements holds. The earlier contents are
// gone even when the read fails.
void Dataset::readInto(std::vector<double>& values) const {
  const Dimensions dims = readDimensions();
  values.assign(dims[0] * dims[1], 0.0);
  readElements(values.data(), values.size());
}

// Reads into one flat list and then cuts it: with 2 columns, row 1 takes the elements [2, 4). The
// caller's rows change only after the read has succeeded, and both copies exist for a while.
template <typename T>
void Dataset::readRows(std::vector<std::vector<T>>& rows) const {
  const Dimensions dims = readDimensions();
  std::vector<T> flat(dims[0] * dims[1]);
  readElements(flat.data(), flat.size());
  rows.assign(dims[0], {});
  for (std::uint64_t row = 0; row < dims[0]; ++row)
    rows[row].assign(flat.begin() + row * dims[1], flat.begin() + (row + 1) * dims[1]);
}

void Dataset::readInto(std::vector<std::vector<std::int32_t>>& rows) const { readRows(rows); }
void Dataset::readInto(std::vector<std::vector<double>>& rows) const { readRows(rows); }

// A type set by setDataType wins over the stored one and makes the library convert. The stored
// type is looked up only when none was set.
ArrayVariant Dataset::read() const {
  const DataType type = dataTypeFromCode(static_cast<std::int32_t>(dataType_ ? *dataType_ : readDataType()));
  const Dimensions dims = readDimensions();
  // Generic, so that each buffer type picks its own readElements. The buffer is moved into the
  // variant, not copied.
  auto filled = [&](auto buffer) {
    readElements(buffer.data(), buffer.count());
    return ArrayVariant(std::move(buffer));
  };
  switch (type) {
    case DataType::Integer32: return filled(ArrayBuffer<std::int32_t>(dims));
    case DataType::Float32: return filled(ArrayBuffer<float>(dims));
    case DataType::Float64: break;
  }
  return filled(ArrayBuffer<double>(dims));
}

// The type stays set on the object, so a later readArray or readScalar with another T throws
// InvalidDataSetType.
template <typename T>
ArrayBuffer<T> Dataset::readArray() {
  setDataType(dataTypeOf<T>());
  ArrayVariant table = read();
  if (auto* buffer = std::get_if<ArrayBuffer<T>>(&table)) return std::move(*buffer);
  throw InvalidDataSetType(holdingFile(), path_);
}

// Goes by the shape that reads deliver, so with a column selected a one-row table of several
// columns passes too: column 2 of a 1 x 3 table gives its third value.
template <typename T>
T Dataset::readScalar() {
  checkDimensions(1, 1);
  setDataType(dataTypeOf<T>());
  T value{};
  readElements(&value, 1);
  return value;
}

Dataset openDataset(const File& file, const std::string& path) {
  QuietErrors quiet;
  Handle dataset(H5Dopen2(file.id(), path.c_str(), H5P_DEFAULT));
  if (!dataset.valid()) throw AccessDataSetFailed(file.getName(), path);
  const std::optional<Dimensions> dims = datasetDimensions(dataset.id());
  if (!dims) throw ReadDatasetDimensionsFailed(file.getName(), path);
  // The rank is settled here, before a Dataset exists; readElements later indexes the stored
  // columns without testing the rank again.
  if (dims->size() != 2) throw InvalidDataSetDimension(file.getName(), path);
  return Dataset(std::move(dataset), file, path);
}

// Asks for no particular rank: a scalar dataset gives an empty list.
Dimensions readSize(const File& file, const std::string& path) {
  QuietErrors quiet;
  const Handle dataset(H5Dopen2(file.id(), path.c_str(), H5P_DEFAULT));
  if (!dataset.valid()) throw AccessDataSetFailed(file.getName(), path);
  std::optional<Dimensions> dims = datasetDimensions(dataset.id());
  if (!dims) throw ReadSizeFailed(file.getName(), path);
  return *dims;
}

DataType readDataType(const File& file, const std::string& path) {
  QuietErrors quiet;
  const Handle dataset(H5Dopen2(file.id(), path.c_str(), H5P_DEFAULT));
  if (!dataset.valid()) throw AccessDataSetFailed(file.getName(), path);
  const std::string name = storedTypeName(dataset.id(), file, path);
  if (name.empty()) throw ReadDatasetTypeFailed(file.getName(), path);
  return storedDataType(dataset.id(), name, file, path);
}

// The storage argument shapes only a dataset created here. A reused one keeps its layout, so a
// contiguous dataset opened as Checksummed gets a digest but no Fletcher-32 checksum.
template <typename T>
DatasetHandle createOrOpenDataset(const File& file, const std::string& path,
                                  const Dimensions& dimensions, Storage storage) {
  if (dimensions.size() != 2) throw InvalidDataDimension();
  QuietErrors quiet;
  if (exists(file, path)) {
    // Reused only as created: a table of another extent or type would be written wrongly.
    Handle dataset(H5Dopen2(file.id(), path.c_str(), H5P_DEFAULT));
    if (!dataset.valid()) throw CreateDataSetFailed(file.getName(), path);
    const std::optional<Dimensions> stored = datasetDimensions(dataset.id());
    if (!stored) throw CreateDataSetFailed(file.getName(), path);
    if (*stored != dimensions) throw InvalidDataSetSize(file.getName(), path);
    // A type that DataType does not know differs from T as well, so both cases reach the caller as
    // InvalidDataSetType.
    try {
      if (dataTypeFromName(storedTypeName(dataset.id(), file, path)) != dataTypeOf<T>())
        throw InvalidDataSetType(file.getName(), path);
    } catch (const UnsupportedType&) {
      throw InvalidDataSetType(file.getName(), path);
    }
    DatasetHandle handle(std::move(dataset), file, path);
    // Starts inactive: the digest begins with a slab at row 0.
    if (storage == Storage::Checksummed) handle.rowDigest_ = std::make_shared<DatasetHandle::RowDigest>();
    return handle;
  }
  const hsize_t extent[2] = {dimensions[0], dimensions[1]};
  const Handle space(H5Screate_simple(2, extent, nullptr));
  // Lets H5Dcreate2 make the missing groups on the path.
  const Handle links = detail::groupCreatingLinks();
  const Handle properties = creationProperties(dimensions, sizeof(T), storage);
  if (!properties.valid()) throw CreateDataSetFailed(file.getName(), path);
  Handle dataset(H5Dcreate2(file.id(), path.c_str(), detail::nativeType<T>(), space.id(),
                            links.id(), properties.id(), H5P_DEFAULT));
  if (!dataset.valid()) throw CreateDataSetFailed(file.getName(), path);
  DatasetHandle handle(std::move(dataset), file, path);
  if (storage == Storage::Checksummed) handle.rowDigest_ = std::make_shared<DatasetHandle::RowDigest>();
  return handle;
}

template <typename T>
DatasetHandle write(const File& file, const std::string& path, const T* data,
                    const Dimensions& dimensions, Storage storage) {
  // Has to be asked before createOrOpenDataset, after which the path exists in either case. It
  // decides whether a failed write may remove the dataset.
  const bool created = !exists(file, path);
  DatasetHandle handle = createOrOpenDataset<T>(file, path, dimensions, storage);
  QuietErrors quiet;
  // An empty table skips the library call, so data is not read and need not point at anything.
  if (dimensions[0] * dimensions[1] > 0 &&
      H5Dwrite(handle.id(), detail::nativeType<T>(), H5S_ALL, H5S_ALL, H5P_DEFAULT, data) < 0) {
    // A dataset whose values did not reach the disk (disk full) is removed again: the file
    // keeps whole datasets only, and the library can still close it (it cannot close a file
    // that holds a dataset beyond the end of the written file).
    if (created) H5Ldelete(file.id(), path.c_str(), H5P_DEFAULT);
    throw WriteFailed(file.getName(), path);
  }
  // Stored directly, not through rowDigest_, which stays inactive. A later writeRows into the
  // middle of the table therefore drops this digest.
  storeDigest(handle.id(), file, path, storage == Storage::Checksummed, static_cast<std::int32_t>(dataTypeOf<T>()),
              dimensions, data, dimensions[0] * dimensions[1] * sizeof(T));
  return handle;
}

DatasetHandle writeView(const File& file, const std::string& path, const std::string& source) {
  QuietErrors quiet;
  const Handle from(H5Dopen2(file.id(), source.c_str(), H5P_DEFAULT));
  if (!from.valid()) throw AccessDataSetFailed(file.getName(), source);
  const Handle space(H5Dget_space(from.id()));
  const Handle type(H5Dget_type(from.id()));
  // Read before anything at path changes: a digest that cannot be read throws here and leaves an
  // earlier dataset in place.
  const std::optional<std::string> digest = detail::storedDigest(from.id(), file, source);
  const Handle properties(H5Pcreate(H5P_DATASET_CREATE));
  // The order of the tests matters: the earlier dataset is deleted last, once the source's space
  // and type and the mapping are ready. The "." names the file that holds the view itself, so the
  // mapping survives a renamed file.
  if (!space.valid() || !type.valid() || !properties.valid() ||
      H5Pset_virtual(properties.id(), space.id(), ".", source.c_str(), space.id()) < 0 ||
      (exists(file, path) && H5Ldelete(file.id(), path.c_str(), H5P_DEFAULT) < 0))
    throw CreateDataSetFailed(file.getName(), path);
  const Handle links = detail::groupCreatingLinks();
  Handle view(H5Dcreate2(file.id(), path.c_str(), type.id(), space.id(), links.id(), properties.id(), H5P_DEFAULT));
  // The source's digest fits the view unchanged, because type, dimensions and values are the same.
  // If it cannot be stored, the new view is unlinked again, so that none stays behind without its
  // digest.
  if (!view.valid() || (digest && !detail::putDigestText(view.id(), *digest))) {
    if (view.valid()) H5Ldelete(file.id(), path.c_str(), H5P_DEFAULT);
    throw CreateDataSetFailed(file.getName(), path);
  }
  return DatasetHandle(std::move(view), file, path);
}

void removeDataset(const File& file, const std::string& path) {
  QuietErrors quiet;
  // A path that does not exist counts as removed, so calling this twice is no failure.
  if (exists(file, path) && H5Ldelete(file.id(), path.c_str(), H5P_DEFAULT) < 0)
    throw RemoveDataSetFailed(file.getName(), path);
}

// The template bodies are defined here and not in the header, so other sources can link only
// against the instances made below.
#define H5IO_ELEMENT_TYPE(T)                                                                  \
  template const DatasetHandle& DatasetHandle::writeRows<T>(std::uint64_t, const T*, std::uint64_t) const; \
  template ArrayBuffer<T> Dataset::readArray<T>();                                            \
  template T Dataset::readScalar<T>();                                                        \
  template DatasetHandle createOrOpenDataset<T>(const File&, const std::string&, const Dimensions&, Storage); \
  template DatasetHandle write<T>(const File&, const std::string&, const T*, const Dimensions&, Storage);
// These types match the cases in Dataset::read. Another element type needs a line here, a case
// there and its own DataType.
H5IO_ELEMENT_TYPE(std::int32_t)
H5IO_ELEMENT_TYPE(float)
H5IO_ELEMENT_TYPE(double)
#undef H5IO_ELEMENT_TYPE

}  // namespace h5io
