/*
 * Holds the runtime's settings, declarations and device link in one State object, and starts,
 * reports and clears it. The backend is chosen before init, which starts the device if asked to;
 * declarations then fill the State until exit empties it. Backend, thread count, block size and
 * mixed-loop form survive exit. Around device and host loops, the bringTo functions fetch a
 * current copy before use and the mark functions record which side has changed it.
 */
#include "parloop/Runtime.h"

#include "parloop/detail/State.h"
#include "parloop/detail/Team.h"

#include "KorvException.h"

#include <omp.h>

#include <iomanip>
#include <iostream>
#include <ostream>

namespace parloop {

namespace detail {

State& state() {
  // Built on the first call, so static initialisers of other translation units can use it whatever
  // order they run in.
  static State instance;
  return instance;
}

}  // namespace detail

using detail::state;

namespace {

// Blocks of this many elements keep a block's data in cache and give a mesh of a million
// elements thousands of blocks to spread over the threads.
constexpr int defaultBlockSize = 256;

}  // namespace

const char* accessName(AccessMode access) {
  switch (access) {
    case AccessMode::Read: return "read";
    case AccessMode::Write: return "write";
    case AccessMode::ReadWrite: return "read-write";
    case AccessMode::Inc: return "increment";
    case AccessMode::Min: return "minimum";
    case AccessMode::Max: return "maximum";
  }
  // Reached when the value matches none of the enumerators.
  return "unknown";
}

void init(int diagnosticsLevel) {
  detail::State& s = state();
  if (s.backend == Backend::Device) {
    // The start function is null unless registerDeviceStart was called before.
    if (!s.deviceStart) korv::fail("The device backend is not part of this program: it was built without CUDA.");
    s.mirror = &s.deviceStart();
    // Constants declared before the device started were merely stored; they are uploaded here,
    // later ones by declareConst.
    for (const auto& entry : s.constants) s.mirror->uploadConstant(entry.second);
  }
  s.diagnosticsLevel = diagnosticsLevel;
  std::cout << " -> parallel loops: " << backendName(backend()) << " backend";
  if (backend() == Backend::OpenMP) std::cout << ", " << threadCount() << " threads";
  std::cout << '\n';
}

void exit() {
  // The order matters: the threads stop before the plans go, and the device releases its memory
  // while the data and maps still exist.
  detail::stopTeam();
  detail::State& s = state();
  if (s.mirror) s.mirror->release();
  s.mirror = nullptr;
  s.plans.clear();
  s.plansBuilt = 0;
  // Cleared together with the index, which holds positions in this list.
  s.records.clear();
  s.recordIndex.clear();
  s.constants.clear();
  // Data and maps refer to sets: release them first.
  s.dats.clear();
  s.maps.clear();
  s.sets.clear();
  s.diagnosticsLevel = 0;
}

int diagnosticsLevel() { return state().diagnosticsLevel; }

// Stores the choice without starting anything. The device is started by init, so a switch to it
// afterwards has no mirror to work with.
void setBackend(Backend backend) { state().backend = backend; }

Backend backend() { return state().backend; }

const char* backendName(Backend backend) {
  switch (backend) {
    case Backend::Sequential: return "sequential";
    case Backend::OpenMP: return "OpenMP";
    case Backend::Device: return "device";
  }
  return "unknown";
}

void setThreadCount(int threads) {
  if (threads < 1) korv::fail("The thread count must be at least 1, not " + std::to_string(threads) + ".");
  state().threads = threads;
}

void setMixedHostLoops(MixedHostLoops form) { state().mixedHostLoops = form; }

MixedHostLoops mixedHostLoops() { return state().mixedHostLoops; }

// A stored count that is not positive means none was chosen. OpenMP's maximum is asked for on each
// call, so it follows later changes there.
int threadCount() { return state().threads > 0 ? state().threads : omp_get_max_threads(); }

void setPartSize(int elements) {
  // Zero is allowed, unlike for the thread count: it brings back the default block size.
  if (elements < 0) korv::fail("The partition size must not be negative, not " + std::to_string(elements) + ".");
  state().partSize = elements;
}

int blockSize() { return state().partSize > 0 ? state().partSize : defaultBlockSize; }

Set* declareSet(int size, const std::string& name) {
  // The object sits on the heap behind a unique_ptr, so the returned pointer stays valid as more
  // sets are declared, until exit. Maps and data are held the same way.
  return state().sets.emplace_back(std::make_unique<Set>(size, name)).get();
}

Map* declareMap(Set* from, Set* to, int arity, int* table, const std::string& name) {
  // Checked before the pointers are dereferenced below, because Map takes its sets by reference.
  if (!from || !to) korv::fail("Map '" + name + "' declared without its sets.");
  return state().maps.emplace_back(std::make_unique<Map>(*from, *to, arity, table, name)).get();
}

Dat* declareDat(Set* set, int dim, const std::string& typeName, int elementSize, void* data,
                const std::string& name) {
  if (!set) korv::fail("Data '" + name + "' declared without its set.");
  return state()
      .dats.emplace_back(std::make_unique<Dat>(*set, dim, typeName, elementSize, data, name))
      .get();
}

void declareConst(int count, const std::string& typeName, int elementSize, const void* data,
                  const std::string& name) {
  // Declaring a name again replaces its entry; with a device running, the new table is uploaded at
  // once.
  const Constant& constant = state().constants[name] = Constant{name, typeName, count, elementSize, data};
  if (state().mirror) state().mirror->uploadConstant(constant);
}

const Constant* findConst(const std::string& name) {
  const auto found = state().constants.find(name);
  return found == state().constants.end() ? nullptr : &found->second;
}

void diagnosticOutput(std::ostream& out) {
  if (diagnosticsLevel() <= 1) return;
  const detail::State& s = state();
  out << " -> declared sets (name, size):\n";
  for (const auto& set : s.sets) out << "    " << std::left << std::setw(24) << set->name() << ' ' << set->size() << '\n';
  out << " -> declared maps (name, from, to, arity):\n";
  for (const auto& map : s.maps) {
    out << "    " << std::left << std::setw(24) << map->name() << ' ' << std::setw(16) << map->from().name()
        << ' ' << std::setw(16) << map->to().name() << ' ' << map->arity() << '\n';
  }
  out << " -> declared data (name, set, dimension, type):\n";
  for (const auto& dat : s.dats) {
    out << "    " << std::left << std::setw(24) << dat->name() << ' ' << std::setw(16) << dat->set().name()
        << ' ' << std::setw(4) << dat->dim() << ' ' << dat->typeName() << '\n';
  }
  // std::left persists on the caller's stream, unlike setw, which applies to one field; right
  // alignment is set again for later output.
  out << std::right;
}

void setDeviceMirror(DeviceMirror* mirror) { state().mirror = mirror; }

DeviceMirror* deviceMirror() { return state().mirror; }

void registerDeviceStart(DeviceStart start) { state().deviceStart = start; }

void bringToHost(Dat& dat) {
  // Nothing is copied when the host's values are current, so calling this before every host access
  // is cheap.
  if (dat.coherence() != Coherence::DeviceNewer) return;
  KORV_ASSERT(state().mirror, "parloop/Runtime", "data '" + dat.name() + "' is device-newer but no device is installed");
  state().mirror->download(dat);
  // Set after the transfer: if the download throws, the data still counts as device-newer.
  dat.setCoherence(Coherence::InStep);
}

void markHostWritten(Dat& dat) {
  // Without a device there is one copy and nothing to keep in step.
  if (state().mirror) dat.setCoherence(Coherence::HostNewer);
}

void bringToDevice(Dat& dat) {
  // Both tests are needed: data never sent has no device copy, whatever its state, and an existing
  // copy is stale once the host has written.
  if (dat.deviceData() && dat.coherence() != Coherence::HostNewer) return;
  KORV_ASSERT(state().mirror, "parloop/Runtime", "data '" + dat.name() + "' is needed on the device but no device is installed");
  state().mirror->upload(dat);
  dat.setCoherence(Coherence::InStep);
}

// Makes the host copy stale, so the next bringToHost downloads it.
void markDeviceWritten(Dat& dat) { dat.setCoherence(Coherence::DeviceNewer); }

}  // namespace parloop
