// Device loops on the CUDA device: how parLoop runs a kernel body as a CUDA kernel. ParLoop.h
// includes this header in translation units compiled by nvcc; such loops run here when the
// backend is Device and the CUDA device is installed (the program links korv_parloop_cuda).
//
// The launches are those of describeLaunch (LoopDevice.h) with the arguments staged by
// DeviceSources.h and the launch constants (LaunchConstants.h) as the first kernel argument,
// which each block puts in its shared memory before its elements run: the emulated device runs
// the same description on the host. directLoop strides each thread over the set; colourLoop gives
// each thread one element of its colour.
// A refused launch or a failed kernel ends the loop with an error that names it.
#pragma once

#include "parloop/LaunchConstants.h"
#include "parloop/LoopDevice.h"
#include "parloop/cuda/DeviceBackend.h"
#include "parloop/detail/DeviceSources.h"
#include "parloop/detail/LoopFrame.h"

#include <cstddef>
#include <tuple>
#include <utility>

namespace parloop::detail {

// Every program with device loops offers the CUDA device to parloop::init.
inline const bool deviceStartRegistered = (registerDeviceStart(&cuda::startDevice), true);

template <typename Accessor>
__device__ void closeAccess(const Accessor&, unsigned char*) {}

// Folds the block's thread values (a tree over the power-of-two block) into the block's slot.
template <typename Element>
__device__ void closeAccess(const DeviceGlobal<Element>& global, unsigned char* shared) {
  if (global.access == AccessMode::Read) return;
  Element* values = reinterpret_cast<Element*>(shared + global.offset);
  const int dim = global.dim;
  for (int k = 0; k < dim; ++k) {
    for (unsigned stride = blockDim.x / 2; stride > 0; stride /= 2) {
      __syncthreads();
      if (threadIdx.x < stride)
        values[threadIdx.x * dim + k] = fold(global.access, values[threadIdx.x * dim + k], values[(threadIdx.x + stride) * dim + k]);
    }
    if (threadIdx.x == 0) global.values[blockIdx.x * dim + k] = fold(global.access, global.values[blockIdx.x * dim + k], values[k]);
  }
}

// The block's copy of the launch constants, before any body reads them.
__device__ inline void openLaunchConstants(const LaunchConstants& constants) {
  if (threadIdx.x == 0) deviceLaunchConstants = constants;
  __syncthreads();
}

template <typename Kernel, typename... Accessors>
__global__ void directLoop(LaunchConstants constants, Kernel kernel, int size, Accessors... accessors) {
  extern __shared__ __align__(16) unsigned char shared[];
  openLaunchConstants(constants);
  (openAccess(accessors, shared, blockIdx.x, threadIdx.x), ...);
  for (int n = blockIdx.x * blockDim.x + threadIdx.x; n < size; n += gridDim.x * blockDim.x) kernel(accessors.at(n)...);
  (closeAccess(accessors, shared), ...);
}

// Elements order[begin .. end) of one colour, one per thread.
template <typename Kernel, typename... Accessors>
__global__ void colourLoop(LaunchConstants constants, Kernel kernel, const int* order, int begin, int end,
                           Accessors... accessors) {
  extern __shared__ __align__(16) unsigned char shared[];
  openLaunchConstants(constants);
  (openAccess(accessors, shared, blockIdx.x, threadIdx.x), ...);
  const int i = begin + blockIdx.x * blockDim.x + threadIdx.x;
  if (i < end) kernel(accessors.at(order[i])...);
  (closeAccess(accessors, shared), ...);
}

template <typename Kernel, typename Accessors, std::size_t... I>
void launchPass(const LaunchConstants& constants, const Kernel& kernel, const DeviceLaunch& launch,
                const LaunchPass& pass, const int* order, const Accessors& accessors, std::index_sequence<I...>) {
  if (!launch.plan) {
    directLoop<<<pass.blocks, launch::threadsPerBlock, launch.sharedBytes>>>(constants, kernel, launch.size,
                                                                             std::get<I>(accessors)...);
  } else {
    colourLoop<<<pass.blocks, launch::threadsPerBlock, launch.sharedBytes>>>(constants, kernel, order, pass.begin,
                                                                             pass.end, std::get<I>(accessors)...);
  }
}

template <typename Params, typename ArgTypes, typename Kernel, std::size_t... I>
void executeOnDevice(LoopFrame& frame, const Kernel& kernel, const Arg* args, std::index_sequence<I...> order) {
  DeviceCall<Params, ArgTypes, I...> call(frame, args, order);
  const DeviceLaunch& launch = call.launch;
  const int* elementOrder = launch.plan ? call.device.order(*launch.plan) : nullptr;
  const auto accessors = call.accessors();
  const LaunchConstants constants = launchConstantsOn(call.device);
  for (const LaunchPass& pass : launch.passes) {
    launchPass(constants, kernel, launch, pass, elementOrder, accessors, order);
    call.device.launched(frame.label(), launch, pass);
  }
  call.finish(frame.label());
}

}  // namespace parloop::detail
