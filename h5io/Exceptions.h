// The exceptions of the HDF5 access layer.
//
// Every failed h5io action throws exactly one of these types; its message names the action and
// the file, dataset, group or attribute ("path:attr") concerned. The HDF5 library's own error
// text is never kept. Callers catch h5io::Exception, put their own context in front of what()
// and turn it into the framework's KorvException.
#pragma once

#include <stdexcept>
#include <string>

namespace h5io {

class Exception : public std::runtime_error {
public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
};

// One class per failed action. The argument is inserted unchanged between the fixed texts.
#define H5IO_FAILURE(Name, begin, end)                                                   \
  class Name : public Exception {                                                        \
  public:                                                                                \
    explicit Name(const std::string& name) : Exception(std::string(begin) + name + end) {} \
  };

H5IO_FAILURE(OpenFileFailed, "Opening the HDF5 file at '", "' failed.")
H5IO_FAILURE(ExistenceCheckFailed, "Checking whether a HDF5 group or dataset exists at '", "' failed.")
H5IO_FAILURE(InvalidGroupPath, "Accessing the HDF5 group '", "' failed.")
H5IO_FAILURE(AccessDataSetFailed, "Accessing the HDF5 dataset '", "' failed.")
H5IO_FAILURE(AccessAttributeFailed, "Accessing the HDF5 attribute '", "' failed.")
H5IO_FAILURE(CreateDataSetFailed, "Creating the HDF5 dataset '", "' failed.")
H5IO_FAILURE(CreateAttributeFailed, "Creating the HDF5 attribute '", "' failed.")
H5IO_FAILURE(CreateLinkFailed, "Creating a HDF5 link to another dataset at '", "' failed.")
H5IO_FAILURE(CopyObjectFailed, "Copying the HDF5 object '", "' into another file failed.")
H5IO_FAILURE(ReadFailed, "Reading from the HDF5 dataset '", "' failed.")
H5IO_FAILURE(ChecksumMismatch, "The HDF5 dataset '", "' fails its checksum: the file is damaged.")
H5IO_FAILURE(WriteFailed, "Writing the HDF5 dataset '", "' failed.")
H5IO_FAILURE(RowsBeyondDataSet, "Writing rows beyond the last row of the HDF5 dataset '", "' was refused.")
H5IO_FAILURE(WriteAttributeFailed, "Writing the HDF5 attribute '", "' failed.")
H5IO_FAILURE(FlushFailed, "Writing the HDF5 file '", "' to the disk failed (is the disk full?).")
H5IO_FAILURE(ReadDatasetDimensionsFailed, "Reading the dimensions of the HDF5 dataset '", "' failed.")
H5IO_FAILURE(ReadDatasetTypeFailed, "Reading the type of the HDF5 dataset '", "' failed.")
H5IO_FAILURE(ReadSizeFailed, "Reading the size of the HDF5 dataset '", "' failed.")
H5IO_FAILURE(InvalidDataSetDimension, "The dimension of the HDF5 dataset '", "' is invalid.")
H5IO_FAILURE(InvalidDataSetSize, "The size of the HDF5 dataset '", "' is invalid.")
H5IO_FAILURE(InvalidDataSetType, "The type of the HDF5 dataset '", "' is invalid.")
H5IO_FAILURE(UnknownDataType, "The DataType value '", "' is not recognized.")
H5IO_FAILURE(UnsupportedType, "The HDF5 type '", "' is not supported.")

#undef H5IO_FAILURE

// An object of a file does not read whole (checkStructure): the file is damaged. object() is
// its path ("/" the root group).
class DamagedStructure : public Exception {
public:
  DamagedStructure(const std::string& file, const std::string& object)
      : Exception("The HDF5 object '" + object + "' of the file '" + file + "' does not read whole: the file is damaged."),
        object_(object) {}
  const std::string& object() const { return object_; }

private:
  std::string object_;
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
