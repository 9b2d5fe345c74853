// api::IH5Writer: the auxiliary HDF5 file of an export, which holds the quantities the export
// computes from the results (tables of doubles the results file does not have).
// Implemented by dataio::H5Writer.
#pragma once

#include <string>
#include <vector>

namespace api {

class IH5Writer {
public:
  virtual ~IH5Writer() = default;

  virtual std::string getFileName() const = 0;
  // Writes the rows as a rows x columns dataset of doubles at the path, creating it (with its
  // groups) or overwriting one of the same dimensions. Every row has the same length.
  virtual void write(const std::string& path, const std::vector<std::vector<double>>& rows) = 0;
};

}  // namespace api
