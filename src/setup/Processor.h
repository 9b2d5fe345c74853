// setup::Processor: calls the process function of each content, tracks whether the command
// file is still valid, writes each linked content to the model-definition file right after
// computing it, and collects the kernels' execution plans into "kernels/ID" and
// "kernels/execution".
//
// Mode 0 validates: every content is processed, whatever an earlier one reported. Mode 1
// writes: once a process function has cleared the valid flag, no further content is processed
// or written. Every model kernel starts with the plan 0, 0, largest double (always due); a plan
// content that runs in mode 1 replaces it.
#pragma once

#include "ContentCatalogue.h"
#include "IContent.h"

#include "catalogue/Identifiers.h"

#include <array>
#include <map>
#include <vector>

namespace h5io {
class File;
}

namespace api {

class IProcessor {
public:
  virtual ~IProcessor() = default;
  virtual void setMode(const std::int32_t& mode) = 0;
  virtual std::int32_t getMode() const = 0;
  virtual void resetValidity() = 0;
  virtual bool isValid() const = 0;
  // file: the open model-definition file, or null before it exists.
  virtual void process(IContent* const& content, const h5io::File* file) = 0;
  virtual void writeKernelExecution(const h5io::File& file) const = 0;
};

}  // namespace api

namespace setup {

class Processor : public api::IProcessor {
public:
  Processor(api::ICommandFileReader* reader, const std::vector<model::KernelID>& kernelIds,
            const std::map<std::int32_t, ProcessFunction>& processMap);

  void setMode(const std::int32_t& newMode) override { mode = newMode; }
  std::int32_t getMode() const override { return mode; }
  void resetValidity() override { valid = true; }
  bool isValid() const override { return valid; }
  void process(api::IContent* const& content, const h5io::File* file) override;
  void writeKernelExecution(const h5io::File& file) const override;

  const std::map<std::int32_t, std::array<double, 3>>& getExecutionPlans() const { return executionPlans; }

private:
  api::ICommandFileReader* reader;  // owned by the setup
  std::int32_t mode = 0;
  std::map<std::int32_t, std::array<double, 3>> executionPlans;  // kernel id -> start, interval, end
  bool valid = true;
  std::map<std::int32_t, ProcessFunction> processMap;
};

}  // namespace setup
