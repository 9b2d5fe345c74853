// Device loops on the emulated device (EmulatedDevice.h): the launches that the CUDA device
// would make (LoopDevice.h), run on the calling thread block by block and, within a block,
// thread by thread, with the same staged arguments (DeviceSources.h) on the device copies and
// the launch constants (LaunchConstants.h) of the device's own copies of the tables.
// A block's threads run one after another, which is one of the orders the device may choose;
// each block folds its threads' reduction values in the device's tree order.
#pragma once

#include "parloop/LaunchConstants.h"
#include "parloop/LoopDevice.h"
#include "parloop/detail/DeviceSources.h"
#include "parloop/detail/LoopFrame.h"

#include <cstddef>
#include <tuple>
#include <utility>
#include <vector>

namespace parloop::detail {

template <typename Accessor>
void closeEmulated(const Accessor&, unsigned char*, int) {}

// The device's fold: a tree over the power-of-two block, then into the block's slot.
template <typename Element>
void closeEmulated(const DeviceGlobal<Element>& global, unsigned char* shared, int block) {
  if (global.access == AccessMode::Read) return;
  Element* values = reinterpret_cast<Element*>(shared + global.offset);
  const int dim = global.dim;
  for (int k = 0; k < dim; ++k) {
    for (int stride = launch::threadsPerBlock / 2; stride > 0; stride /= 2)
      for (int t = 0; t < stride; ++t)
        values[t * dim + k] = fold(global.access, values[t * dim + k], values[(t + stride) * dim + k]);
    global.values[block * dim + k] = fold(global.access, global.values[block * dim + k], values[k]);
  }
}

// One thread of one block: its elements of the pass, as the device kernels assign them.
template <typename Kernel, typename Accessors, std::size_t... I>
void runEmulatedThread(const Kernel& kernel, Accessors accessors, const DeviceLaunch& launch, const LaunchPass& pass,
                       const int* order, unsigned char* shared, int block, int thread, std::index_sequence<I...>) {
  (openAccess(std::get<I>(accessors), shared, block, thread), ...);
  const int first = block * launch::threadsPerBlock + thread;
  if (!launch.plan) {
    for (int n = first; n < launch.size; n += pass.blocks * launch::threadsPerBlock) kernel(std::get<I>(accessors).at(n)...);
  } else if (pass.begin + first < pass.end) {
    const int element = order[pass.begin + first];
    kernel(std::get<I>(accessors).at(element)...);
  }
}

template <typename Params, typename ArgTypes, typename Kernel, std::size_t... I>
void executeEmulated(LoopFrame& frame, const Kernel& kernel, const Arg* args, std::index_sequence<I...> order) {
  DeviceCall<Params, ArgTypes, I...> call(frame, args, order);
  const DeviceLaunch& launch = call.launch;
  const auto accessors = call.accessors();
  const int* elementOrder = launch.plan ? call.device.order(*launch.plan) : nullptr;
  std::vector<unsigned char> shared(launch.sharedBytes + 16);
  const HostLaunchConstantsScope constants(launchConstantsOn(call.device));
  for (const LaunchPass& pass : launch.passes) {
    for (int block = 0; block < pass.blocks; ++block) {
      for (int thread = 0; thread < launch::threadsPerBlock; ++thread)
        runEmulatedThread(kernel, accessors, launch, pass, elementOrder, shared.data(), block, thread, order);
      (closeEmulated(std::get<I>(accessors), shared.data(), block), ...);
    }
    call.device.launched(frame.label(), launch, pass);
  }
  call.finish(frame.label());
}

}  // namespace parloop::detail
