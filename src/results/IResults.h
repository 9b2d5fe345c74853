// api::IResults: the work of a results program on one results file: restore the model
// definition archived in it, or run the exports its results configuration lists.
#pragma once

#include <string>

namespace api {

class IResults {
public:
  virtual ~IResults() = default;
  // Writes the model-definition text stored in the results file to the file at the path.
  virtual void restoreArchive(const std::string& path) = 0;
  // Runs every export of the configuration, in order, writing files named after `output`.
  virtual void exportAll(int logLevel, const std::string& output) = 0;
};

}  // namespace api
