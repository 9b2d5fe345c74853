// A device that runs parallel loops, and the shape of one device loop call.
//
// Two devices run loops: the CUDA device (korv_parloop_cuda, loops compiled by nvcc, launched by
// cuda/DeviceLoop.cuh) and the emulated device (EmulatedDevice.h: separate host buffers as
// device copies, loops compiled by the host compiler, run block by block and thread by thread
// by detail/EmulatedLoop.h). Both take the same launch description (describeLaunch) and the
// same argument staging (detail/DeviceSources.h) and the same launch constants
// (LaunchConstants.h), so the emulated device runs what the CUDA device would: a missed copy,
// mark or upload shows as wrong numbers there too.
//
// Launch shape: a direct loop is one launch of up to launch::directBlocks blocks whose threads
// stride over the set. A loop through maps takes its device plan (blocks of one element) and
// makes one launch per non-empty colour, one thread per element of the colour. Every block of
// every launch owns one partial slot per reduction, so the slots cover the widest launch; the
// host combines every slot after the last launch.
#pragma once

#include "parloop/Device.h"
#include "parloop/Plan.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace parloop {

namespace launch {
// Threads per block of every device loop (a power of two: block reductions halve it).
constexpr int threadsPerBlock = 128;
// Blocks of a direct loop, whatever the set size: each thread strides over the set.
constexpr int directBlocks = 200;
// Shared memory that the reductions of one device loop may use per block.
constexpr std::size_t sharedBytesLimit = 48 * 1024;

inline int blocksFor(int elements) { return (elements + threadsPerBlock - 1) / threadsPerBlock; }
}  // namespace launch

// One kernel launch: elements [begin, end) of the set (direct) or of the plan's element order.
struct LaunchPass {
  int begin;
  int end;
  int blocks;
};

struct DeviceLaunch {
  int size = 0;
  const Plan* plan = nullptr;  // null: a direct launch
  std::vector<LaunchPass> passes;
  int slots = 0;                // partial slots of every reduction: the blocks of the widest pass
  std::size_t sharedBytes = 0;  // shared memory per block, taken by the reductions

  // Shared memory for one reduction argument; returns its offset.
  std::size_t reserveShared(std::size_t bytes);
};

// The launches of a loop over `size` elements, direct (no plan) or colour by colour.
DeviceLaunch describeLaunch(int size, const Plan* plan);

class LoopDevice : public DeviceMirror {
public:
  LoopDevice* loopDevice() override { return this; }

  // True when loops compiled by the host compiler run here too (the emulated device).
  virtual bool runsHostCompiledLoops() const = 0;
  // Device copy of a map's table (element by element, as on the host); uploaded on first use.
  virtual const int* table(const Map& map) = 0;
  // Device copy of a device plan's element order (Plan::blockOrder of one-element blocks).
  virtual const int* order(const Plan& plan) = 0;
  // Device copy of the declared constant `name`; null before its upload.
  virtual const void* constant(std::string_view name) const = 0;
  // Scratch memory of one loop call: every area stays valid until the next beginLoop.
  virtual void beginLoop() = 0;
  virtual void* loopMemory(std::size_t bytes) = 0;
  virtual void copyToDevice(void* device, const void* host, std::size_t bytes) = 0;
  virtual void copyToHost(void* host, const void* device, std::size_t bytes) = 0;
  // After each launch of `loop`: fails, naming the loop, when the device refused it.
  virtual void launched(std::string_view loop, const DeviceLaunch& launch, const LaunchPass& pass) = 0;
  // Waits for the device; fails, naming the loop, when one of its launches failed.
  virtual void synchronise(std::string_view loop) = 0;
};

// The installed mirror when it runs loops, else null.
LoopDevice* loopDevice();

}  // namespace parloop
