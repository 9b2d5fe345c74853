/*
 * Creates an HDF5 file and stores tables of doubles in it, each as a two-dimensional dataset. The
 * constructor opens the file, and each write checks a table, flattens it and flushes it through
 * that same handle.
 */
#include "H5Writer.h"

#include "KorvException.h"
#include "h5io/Dataset.h"
#include "h5io/Exceptions.h"

namespace dataio {

namespace {

h5io::File createFile(const std::string& fileName) {
  try {
    return h5io::openFile(fileName, h5io::Truncate);
  } catch (const h5io::Exception& failure) {
    korv::fail(std::string("Opening the file for writing failed: ") + failure.what());
  }
}

}  // namespace

H5Writer::H5Writer(const std::string& fileName) : fileName_(fileName), file_(createFile(fileName)) {}

std::string H5Writer::getFileName() const { return fileName_; }

void H5Writer::write(const std::string& path, const std::vector<std::vector<double>>& rows) {
  // The first row sets the width for all. An empty table counts as one column wide, giving
  // dimensions 0 x 1.
  const std::uint64_t columns = rows.empty() ? 1 : rows.front().size();
  std::vector<double> values;
  values.reserve(rows.size() * columns);
  for (const std::vector<double>& row : rows) {
    if (row.size() != columns)
      korv::fail("Writing data to file failed: the rows for the HDF5 dataset '" + path +
                 "' differ in length.");
    // Rows are laid end to end, matching the dimensions passed below: two rows of three give six
    // values for 2 x 3.
    values.insert(values.end(), row.begin(), row.end());
  }
  try {
    h5io::write<double>(file_, path, values.data(), {rows.size(), columns});
    // On the disk now: a full disk shows here, not silently when the file closes.
    h5io::flush(file_);
  } catch (const h5io::Exception& failure) {
    korv::fail(std::string("Writing data to file failed: ") + failure.what());
  }
}

}  // namespace dataio
