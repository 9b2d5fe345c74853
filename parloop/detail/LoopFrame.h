// The part of every parallel loop that does not depend on the kernel's types: checking the
// arguments, the diagnostics line, host or device coherence, the execution plan, and the
// kernel record. parLoop builds one frame per call around the typed element loop.
#pragma once

#include "parloop/Arg.h"
#include "parloop/Plan.h"
#include "parloop/Runtime.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace parloop {

class LoopDevice;

// The name of a loop: `label` keys its plans and kernel record, `routine` is the name in
// the diagnostics line. A single text serves as both. `hostInMixedRuns` sends the loop to the
// host in mixed runs of the Device backend (setMixedHostLoops).
struct LoopName {
  LoopName(const char* name) : label(name), routine(name) {}
  LoopName(const std::string& name) : label(name), routine(name) {}
  LoopName(std::string_view label, std::string_view routine, bool hostInMixedRuns = false)
      : label(label), routine(routine), hostInMixedRuns(hostInMixedRuns) {}

  std::string_view label;
  std::string_view routine;
  bool hostInMixedRuns = false;
};

namespace detail {

// What the kernel expects of argument i: a vector of pointers or a single pointer, and
// the element type's name.
struct ParamShape {
  bool isVector;
  const char* typeName;
};

class LoopFrame {
public:
  // Checks every argument against the set and the kernel, brings the data in use to the side
  // that runs the loop, prints the diagnostics line and starts the clock. Throws on a bad
  // argument. Under the Device backend a loop runs on the device when it was compiled by nvcc
  // (`deviceCompiled`) or the device runs host-compiled loops (the emulated device), unless a
  // mixed run sends it to the host.
  LoopFrame(const LoopName& name, const Set* set, const Arg* args, std::size_t count,
            const ParamShape* shapes, bool deviceCompiled);

  std::string_view label() const { return name_.label; }
  int size() const { return set_.size(); }
  Backend backend() const { return backend_; }
  bool onDevice() const { return onDevice_; }
  // The device of a loop that runs on it.
  LoopDevice& device() const { return *device_; }
  // A host loop of a mixed run that visits its plan's blocks colour by colour on one thread.
  bool inBlockAndColourOrder() const { return blockAndColourOrder_; }
  int threads() const { return threads_; }
  bool indirect() const { return indirect_; }
  // The execution plan of an indirect loop (built on the first call, cached afterwards).
  // Device loops colour single elements (blocks of one element).
  const Plan& plan();

  // Adds the call to the loop's record and marks the data it wrote on its side.
  void finish();

private:
  void check(std::size_t i, const ParamShape& shape) const;
  [[noreturn]] void reject(std::size_t i, const std::string& problem) const;

  const LoopName& name_;
  const Set& set_;
  const Arg* args_;
  std::size_t count_;
  Backend backend_;
  LoopDevice* device_;
  bool onDevice_;
  bool blockAndColourOrder_ = false;
  int threads_;
  bool indirect_ = false;
  const Plan* plan_ = nullptr;
  double start_;
};

}  // namespace detail
}  // namespace parloop
