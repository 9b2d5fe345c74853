// dataio::H5Writer: writes the auxiliary HDF5 file of an export (interface: IH5Writer.h).
//
// The constructor creates the file, emptying an existing one; the file stays open until the
// writer is destroyed. Failures print " -> Opening the file for writing failed: " or
// " -> Writing data to file failed: " with the access layer's text, then throw KorvException;
// what earlier writes stored stays in the file.
#pragma once

#include "IH5Writer.h"
#include "h5io/File.h"

namespace dataio {

class H5Writer : public api::IH5Writer {
public:
  explicit H5Writer(const std::string& fileName);

  std::string getFileName() const override;
  void write(const std::string& path, const std::vector<std::vector<double>>& rows) override;

private:
  std::string fileName_;
  h5io::File file_;
};

}  // namespace dataio
