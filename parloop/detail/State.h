// The runtime's process-wide state, shared by its own source files only.
#pragma once

#include "parloop/Device.h"
#include "parloop/Plan.h"
#include "parloop/Runtime.h"
#include "parloop/Timing.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace parloop::detail {

struct CachedPlan {
  std::vector<std::intptr_t> signature;
  Plan plan;
};

struct State {
  int diagnosticsLevel = 0;
  Backend backend = Backend::OpenMP;
  int threads = 0;    // 0: OpenMP's maximum
  int partSize = 0;   // 0: default block size
  MixedHostLoops mixedHostLoops = MixedHostLoops::Off;

  std::deque<std::unique_ptr<Set>> sets;
  std::deque<std::unique_ptr<Map>> maps;
  std::deque<std::unique_ptr<Dat>> dats;
  std::map<std::string, Constant, std::less<>> constants;

  std::vector<KernelRecord> records;
  std::map<std::string, std::size_t, std::less<>> recordIndex;

  // Plans keep their addresses until exit (a device backend keys its copies by them).
  std::map<std::string, std::deque<CachedPlan>, std::less<>> plans;
  long long plansBuilt = 0;

  DeviceMirror* mirror = nullptr;
  DeviceStart deviceStart = nullptr;
};

State& state();

// The record of a loop name, created on its first call.
KernelRecord& record(std::string_view name);

}  // namespace parloop::detail
