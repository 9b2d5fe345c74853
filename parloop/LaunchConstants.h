// Launch constants: the declared constant tables (Runtime.h, declareConst) that a kernel body reads
// in place, reached through the addresses that every loop carries with its launch.
//
// A library whose bodies read tables defines one slot per table once, at static initialisation:
//
//   parloop::defineLaunchConstant(0, "G_INT", sizeof(int), hostTable);
//   ... in a body:  static_cast<const int*>(parloop::launchConstant(0))[i]
//
// The program declares the table with declareConst under the slot's name; the runtime uploads it
// once to a started device. A body running on the host reads the host table of its slot (also
// outside any loop, as in tests that call bodies directly). A device loop hands every launch the
// device addresses of the slots' tables by value: on the CUDA device the launched kernel puts them
// in its block's shared memory before the elements run; on the emulated device the host bodies
// read the device's own copies while the loop runs. So a table a program forgets to declare, or an
// upload the runtime misses, shows on the emulated device exactly as on a GPU. A slot whose table
// the device lacks (or holds with another element size) reaches the body as null.
#pragma once

#include "parloop/HostDevice.h"

namespace parloop {

class LoopDevice;

inline constexpr int launchConstantSlots = 4;

struct LaunchConstants {
  const void* table[launchConstantSlots];
};

// Defines slot `slot` as the declared constant `name` of `elementSize` bytes per value, whose host
// table is `host`.
bool defineLaunchConstant(int slot, const char* name, int elementSize, const void* host);

// The device addresses of every defined slot's table on `device`.
LaunchConstants launchConstantsOn(LoopDevice& device);

namespace detail {

// What bodies on the host read: the host tables, or the emulated device's copies during its loops.
inline LaunchConstants hostLaunchConstants{};

#ifdef __CUDACC__
// What the bodies of the launched kernel read on the CUDA device (cuda/DeviceLoop.cuh fills it).
static __shared__ LaunchConstants deviceLaunchConstants;
#endif

// The host bodies read `constants` for the lifetime of the object, then the host tables again.
class HostLaunchConstantsScope {
public:
  explicit HostLaunchConstantsScope(const LaunchConstants& constants);
  ~HostLaunchConstantsScope();
  HostLaunchConstantsScope(const HostLaunchConstantsScope&) = delete;
  HostLaunchConstantsScope& operator=(const HostLaunchConstantsScope&) = delete;

private:
  LaunchConstants previous_;
};

}  // namespace detail

// The table of `slot` where the calling body runs.
PARLOOP_HOST_DEVICE inline const void* launchConstant(int slot) {
#ifdef __CUDA_ARCH__
  return detail::deviceLaunchConstants.table[slot];
#else
  return detail::hostLaunchConstants.table[slot];
#endif
}

}  // namespace parloop
