// api::ISimulation: the four steps through which a simulation program drives its domain.
//
// The program either restores the stored model configuration into a text file, or sets the
// thread count, initialises (loads the model-definition file into the parallel-loop runtime and
// prepares the results file) and runs the time loop. Every step reports its own failures in the
// KorvException it throws.
#pragma once

#include <string>

namespace api {

class ISimulation {
public:
  virtual ~ISimulation() = default;
  virtual void restoreArchive(const std::string& archiveFileName) = 0;
  virtual void setThreadCount(int requested) = 0;
  virtual void initialize(int logLevel, bool progress, bool debug, const std::string& outputFileName) = 0;
  virtual void run() = 0;
};

}  // namespace api
