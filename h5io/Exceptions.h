// The exceptions of the HDF5 access layer.
//
// Every failed h5io action throws exactly one of these types; its message names the action, the
// dataset, group or attribute ("path:attr") concerned and the file, so that a refusal says which
// of a run's files to look at without its caller's help (only the failures of no file, a buffer
// in memory or a type name, name none). The HDF5 library's own error text is never kept.
// Callers catch h5io::Exception, put their own context in front of what() and turn it into the
// framework's KorvException; a context that names the file itself goes on with
// textAfterNaming, which does not name it again.
#pragma once

#include "FileSizeLimit.h"

#include <stdexcept>
#include <string>
#include <utility>

namespace h5io {

namespace detail {
std::string takeRefusal();

// How every message of the layer names an object of a file: "'<object>' of the file '<file>'".
inline std::string objectOfFile(const std::string& object, const std::string& file) {
  return "'" + object + "' of the file '" + file + "'";
}
}  // namespace detail

class Exception : public std::runtime_error {
public:
  // A failure met where the driver refused to open a file (one an external link leads to, say)
  // says why after its own text.
  explicit Exception(const std::string& message) : Exception(message, {}, message, detail::takeRefusal()) {}
  // A failure of an action on `file`: `message` names the file, `withinFile` says the same
  // without naming it.
  Exception(const std::string& message, std::string file, const std::string& withinFile)
      : Exception(message, std::move(file), withinFile, detail::takeRefusal()) {}

  // The file the message names; empty where it names none.
  const std::string& file() const { return file_; }
  // The message without its naming of file().
  const std::string& withinFile() const { return withinFile_; }

private:
  Exception(const std::string& message, std::string file, const std::string& withinFile, const std::string& refusal)
      : std::runtime_error(withRefusal(message, refusal)),
        file_(std::move(file)),
        withinFile_(withRefusal(withinFile, refusal)) {}
  static std::string withRefusal(const std::string& text, const std::string& refusal) {
    return refusal.empty() ? text : text + " " + refusal;
  }

  std::string file_;
  std::string withinFile_;
};

// What a caller whose own text names `file` ("The restart file '<file>' lacks ...: ") says of
// the failure: without naming the file again where the failure is one of that file, whole
// where it is one of another (a linked file).
inline std::string textAfterNaming(const Exception& failure, const std::string& file) {
  return !failure.file().empty() && failure.file() == file ? failure.withinFile() : failure.what();
}

// One class per failed action on a file as a whole: the file's name stands between the fixed
// texts, which `within` says without it.
#define H5IO_FILE_FAILURE(Name, begin, end, within)                                     \
  class Name : public Exception {                                                       \
  public:                                                                               \
    explicit Name(const std::string& file) : Exception(begin + file + end, file, within) {} \
  };

H5IO_FILE_FAILURE(OpenFileFailed, "Opening the HDF5 file at '", "' failed.", "Opening the HDF5 file failed.")
H5IO_FILE_FAILURE(FlushFailed, "Writing the HDF5 file '", "' to the disk failed (" + korv::unwrittenQuestion + ").",
                  "Writing the HDF5 file to the disk failed (" + std::string(korv::unwrittenQuestion) + ").")

#undef H5IO_FILE_FAILURE

// One class per failed action on an object of a file: "<begin> '<object>' of the file '<file>'
// <end>".
#define H5IO_FAILURE(Name, begin, end)                                                           \
  class Name : public Exception {                                                                \
  public:                                                                                        \
    Name(const std::string& file, const std::string& object)                                     \
        : Exception(std::string(begin) + " " + detail::objectOfFile(object, file) + " " + end, file, \
                    std::string(begin) + " '" + object + "' " + end) {}                          \
  };

H5IO_FAILURE(ExistenceCheckFailed, "Checking whether a HDF5 group or dataset exists at", "failed.")
H5IO_FAILURE(InvalidGroupPath, "Accessing the HDF5 group", "failed.")
H5IO_FAILURE(AccessDataSetFailed, "Accessing the HDF5 dataset", "failed.")
H5IO_FAILURE(AccessAttributeFailed, "Accessing the HDF5 attribute", "failed.")
H5IO_FAILURE(CreateDataSetFailed, "Creating the HDF5 dataset", "failed.")
H5IO_FAILURE(CreateAttributeFailed, "Creating the HDF5 attribute", "failed.")
H5IO_FAILURE(CreateLinkFailed, "Creating a HDF5 link to another dataset at", "failed.")
H5IO_FAILURE(CopyObjectFailed, "Copying the HDF5 object", "into another file failed.")
H5IO_FAILURE(RemoveDataSetFailed, "Removing the HDF5 dataset", "failed.")
H5IO_FAILURE(ReadFailed, "Reading from the HDF5 dataset", "failed.")
H5IO_FAILURE(WriteFailed, "Writing the HDF5 dataset", "failed.")
H5IO_FAILURE(RowsBeyondDataSet, "Writing rows beyond the last row of the HDF5 dataset", "was refused.")
H5IO_FAILURE(WriteAttributeFailed, "Writing the HDF5 attribute", "failed.")
H5IO_FAILURE(ReadDatasetDimensionsFailed, "Reading the dimensions of the HDF5 dataset", "failed.")
H5IO_FAILURE(ReadDatasetTypeFailed, "Reading the type of the HDF5 dataset", "failed.")
H5IO_FAILURE(ReadSizeFailed, "Reading the size of the HDF5 dataset", "failed.")
H5IO_FAILURE(InvalidDataSetDimension, "The dimension of the HDF5 dataset", "is invalid.")
H5IO_FAILURE(InvalidDataSetSize, "The size of the HDF5 dataset", "is invalid.")
H5IO_FAILURE(InvalidDataSetType, "The type of the HDF5 dataset", "is invalid.")

#undef H5IO_FAILURE

// A DataType code or type name that DataType.h does not know; of a stored type, with the dataset
// that holds it.
class UnknownDataType : public Exception {
public:
  explicit UnknownDataType(const std::string& code) : Exception("The DataType value '" + code + "' is not recognized.") {}
};

class UnsupportedType : public Exception {
public:
  explicit UnsupportedType(const std::string& type) : Exception("The HDF5 type '" + type + "' is not supported.") {}
  UnsupportedType(const std::string& file, const std::string& dataset, const std::string& type)
      : Exception("The HDF5 type '" + type + "' of the dataset " + detail::objectOfFile(dataset, file) +
                      " is not supported.",
                  file, "The HDF5 type '" + type + "' of the dataset '" + dataset + "' is not supported.") {}
};

// A dataset whose stored bytes or stored type are not what a writer of the layer wrote: the file
// is damaged. damage() says how ("fails its checksum").
class DamagedData : public Exception {
public:
  DamagedData(const std::string& file, const std::string& path, const std::string& damage)
      : Exception("The HDF5 dataset " + detail::objectOfFile(path, file) + " " + damage + ": the file is damaged.",
                  file, "The HDF5 dataset '" + path + "' " + damage + ": the file is damaged."),
        damage_(damage) {}
  const std::string& damage() const { return damage_; }

private:
  std::string damage_;
};

// Its values differ from those written: its Fletcher-32 checksum or its digest (Dataset.h) fails.
class ChecksumMismatch : public DamagedData {
public:
  ChecksumMismatch(const std::string& file, const std::string& path) : DamagedData(file, path, "fails its checksum") {}
};

// Its element type is a number type that no writer of the layer writes (another byte order, a
// size or layout of its own), or not the type its digest was taken of: read, its bytes would be
// converted into other numbers. damage() is "holds <the stored type>, <why it is wrong>".
class DamagedDataSetType : public DamagedData {
public:
  DamagedDataSetType(const std::string& file, const std::string& path, const std::string& type, const std::string& why)
      : DamagedData(file, path, "holds " + type + ", " + why) {}
};

// An object of a file does not read whole (checkStructure): the file is damaged. object() is
// its path ("/" the root group).
// damage() says how ("does not read whole").
class DamagedStructure : public Exception {
public:
  DamagedStructure(const std::string& file, const std::string& object, const std::string& damage = "does not read whole")
      : Exception("The HDF5 object " + detail::objectOfFile(object, file) + " " + damage + ": the file is damaged.",
                  file, "The HDF5 object '" + object + "' " + damage + ": the file is damaged."),
        object_(object), damage_(damage) {}
  const std::string& object() const { return object_; }
  const std::string& damage() const { return damage_; }

private:
  std::string object_;
  std::string damage_;
};

// The file cannot be opened as it stands: a journal beside it that does not fit it or cannot be
// completed now, or another program holding it (CommitDriver.h). The message names the file and
// what to do.
class FileRefused : public Exception {
public:
  explicit FileRefused(const std::string& reason) : Exception(reason) {}
};

// Data handed to the layer does not have exactly two dimensions.
class InvalidDataDimension : public Exception {
public:
  InvalidDataDimension() : Exception("The dimension of the HDF5 data is invalid.") {}
};

// An element index lies outside an ArrayBuffer.
class OutOfBoundsAccess : public Exception {
public:
  OutOfBoundsAccess() : Exception("The provided index is not within the bounds of the HDF5 data.") {}
};

}  // namespace h5io
