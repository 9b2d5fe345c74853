// Device loops: how parLoop runs a kernel body as a CUDA kernel. ParLoop.h includes this
// header in translation units compiled by nvcc; such loops run here when the backend is
// Device (the program links korv_parloop_cuda).
//
// A direct loop launches cuda::directBlocks blocks whose threads stride over the set. A loop
// through maps takes its device plan (Plan.h, blocks of one element) and launches one kernel
// per colour, one thread per element of the colour, one colour after the other: the elements
// of one colour never share an element of data that the loop writes through a map, so
// increments need no atomics. Each argument turns into an accessor with device addresses:
// own and mapped values as on the host, vector arguments with their pointer slots per
// element in the loop's scratch memory, read globals staged in scratch memory, reductions
// with one value per thread in shared memory, folded per block into one partial slot per
// block; the host combines the partials into the global after the last launch.
#pragma once

#include "parloop/cuda/DeviceBackend.h"
#include "parloop/detail/LoopFrame.h"
#include "parloop/detail/Sources.h"

#include "KorvException.h"

#include <algorithm>
#include <cstddef>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace parloop::detail {

// Every program with device loops offers the device backend to parloop::init.
inline const bool deviceStartRegistered = (registerDeviceStart(&cuda::startDevice), true);

// The shape of one device loop call.
struct DeviceLaunch {
  int size;                     // elements of the set
  int blocks;                   // blocks of the widest launch: each has a partial slot
  std::size_t sharedBytes = 0;  // shared memory per block, taken by the reductions

  std::size_t reserveShared(std::size_t bytes) {
    const std::size_t offset = sharedBytes;
    sharedBytes += (bytes + 15) / 16 * 16;
    return offset;
  }
};

inline int blocksFor(int elements) { return (elements + cuda::threadsPerBlock - 1) / cuda::threadsPerBlock; }

// All entries of a map; element n's pointer slots lie at slots + n x arity (null: not in use).
template <typename Slot>
struct DeviceVectorAccess {
  using Value = std::remove_pointer_t<Slot>;
  Value* base;
  const int* table;
  int arity;
  int dim;
  Slot* slots;

  __device__ Slot* at(std::ptrdiff_t n) const {
    if (!slots) return nullptr;
    Slot* row = slots + n * arity;
    for (int k = 0; k < arity; ++k) row[k] = base + static_cast<std::ptrdiff_t>(table[n * arity + k]) * dim;
    return row;
  }
};

// A global: the staged values (read), or a reduction with this thread's values in shared
// memory and one slot of dim values per block in `values`.
template <typename Element>
struct DeviceGlobal {
  Element* values;
  AccessMode access;
  int dim;
  std::size_t offset;  // reductions: the argument's area in shared memory
  Element* own;        // this thread's values, set when the thread starts

  __device__ Element* at(std::ptrdiff_t) const { return own; }
};

template <typename Element>
__device__ Element fold(AccessMode access, Element a, Element b) {
  if (access == AccessMode::Min) return b < a ? b : a;
  if (access == AccessMode::Max) return b > a ? b : a;
  return a + b;
}

template <typename Accessor>
__device__ void openAccess(Accessor&, unsigned char*) {}

template <typename Element>
__device__ void openAccess(DeviceGlobal<Element>& global, unsigned char* shared) {
  if (global.access == AccessMode::Read) {
    global.own = global.values;
    return;
  }
  global.own = reinterpret_cast<Element*>(shared + global.offset) + threadIdx.x * global.dim;
  for (int k = 0; k < global.dim; ++k)
    global.own[k] = global.access == AccessMode::Inc ? Element(0) : global.values[blockIdx.x * global.dim + k];
}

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

template <typename Kernel, typename... Accessors>
__global__ void directLoop(Kernel kernel, int size, Accessors... accessors) {
  extern __shared__ __align__(16) unsigned char shared[];
  (openAccess(accessors, shared), ...);
  for (int n = blockIdx.x * blockDim.x + threadIdx.x; n < size; n += gridDim.x * blockDim.x) kernel(accessors.at(n)...);
  (closeAccess(accessors, shared), ...);
}

// Elements order[begin .. end) of one colour, one per thread.
template <typename Kernel, typename... Accessors>
__global__ void colourLoop(Kernel kernel, const int* order, int begin, int end, Accessors... accessors) {
  extern __shared__ __align__(16) unsigned char shared[];
  (openAccess(accessors, shared), ...);
  const int i = begin + blockIdx.x * blockDim.x + threadIdx.x;
  if (i < end) kernel(accessors.at(order[i])...);
  (closeAccess(accessors, shared), ...);
}

// Data of the loop's own elements.
template <typename P>
class DeviceDirectSource {
public:
  using Value = typename Param<P>::Value;

  DeviceDirectSource(const Arg& arg, DeviceLaunch&) {
    if (arg.inUse) accessor_ = {static_cast<Value*>(arg.dat->deviceData()), arg.dat->dim()};
  }
  DirectAccess<Value> accessor() const { return accessor_; }
  void combine() {}

private:
  DirectAccess<Value> accessor_{nullptr, 0};
};

// Data that may go through a map.
template <typename P>
class DeviceDataSource {
public:
  using Value = typename Param<P>::Value;

  DeviceDataSource(const Arg& arg, DeviceLaunch&) {
    if (!arg.inUse) return;
    const int* column = arg.map ? cuda::deviceTable(*arg.map) + arg.index : nullptr;
    accessor_ = {static_cast<Value*>(arg.dat->deviceData()), column, arg.map ? arg.map->arity() : 0, arg.dat->dim()};
  }
  PointerAccess<Value> accessor() const { return accessor_; }
  void combine() {}

private:
  PointerAccess<Value> accessor_{nullptr, nullptr, 0, 0};
};

template <typename P>
class DeviceVectorSource {
public:
  using Slot = typename Param<P>::Slot;
  using Value = typename Param<P>::Value;

  DeviceVectorSource(const Arg& arg, DeviceLaunch& launch) {
    if (!arg.inUse) return;
    const int arity = arg.map->arity();
    Slot* slots = static_cast<Slot*>(cuda::loopMemory(sizeof(Slot) * launch.size * arity));
    accessor_ = {static_cast<Value*>(arg.dat->deviceData()), cuda::deviceTable(*arg.map), arity, arg.dat->dim(), slots};
  }
  DeviceVectorAccess<Slot> accessor() const { return accessor_; }
  void combine() {}

private:
  DeviceVectorAccess<Slot> accessor_{nullptr, nullptr, 0, 0, nullptr};
};

// A host value, staged for reading or reduced through per-block partial slots.
template <typename P>
class DeviceGlobalSource {
public:
  using Element = typename Param<P>::Element;

  DeviceGlobalSource(const Arg& arg, DeviceLaunch& launch)
      : global_(static_cast<Element*>(arg.global)), reduction_(isReduction(arg.access)) {
    const int slots = reduction_ ? launch.blocks : 1;
    host_.resize(static_cast<std::size_t>(slots) * arg.dim);
    for (int b = 0; b < slots; ++b)
      for (int k = 0; k < arg.dim; ++k) host_[b * arg.dim + k] = arg.access == AccessMode::Inc ? Element(0) : global_[k];
    Element* device = static_cast<Element*>(cuda::loopMemory(host_.size() * sizeof(Element)));
    cuda::copyToDevice(device, host_.data(), host_.size() * sizeof(Element));
    const std::size_t offset = reduction_ ? launch.reserveShared(sizeof(Element) * cuda::threadsPerBlock * arg.dim) : 0;
    accessor_ = {device, arg.access, arg.dim, offset, nullptr};
  }
  DeviceGlobal<Element> accessor() const { return accessor_; }

  // Minimum, maximum, or the sum added to the global, over the blocks' partials.
  void combine() {
    if (!reduction_) return;
    cuda::copyToHost(host_.data(), accessor_.values, host_.size() * sizeof(Element));
    const int dim = accessor_.dim;
    for (std::size_t slot = 0; slot < host_.size(); slot += dim) {
      for (int k = 0; k < dim; ++k) {
        const Element value = host_[slot + k];
        if (accessor_.access == AccessMode::Min) global_[k] = std::min(global_[k], value);
        else if (accessor_.access == AccessMode::Max) global_[k] = std::max(global_[k], value);
        else global_[k] += value;
      }
    }
  }

private:
  Element* global_;
  bool reduction_;
  std::vector<Element> host_;
  DeviceGlobal<Element> accessor_{};
};

template <typename P, typename A>
using DeviceSourceFor = std::conditional_t<
    Param<P>::isVector, DeviceVectorSource<P>,
    std::conditional_t<std::is_base_of_v<GlobalArg, A>, DeviceGlobalSource<P>,
                       std::conditional_t<std::is_base_of_v<DirectArg, A>, DeviceDirectSource<P>, DeviceDataSource<P>>>>;

template <typename Params, typename ArgTypes, typename Kernel, std::size_t... I>
void executeOnDevice(LoopFrame& frame, const Kernel& kernel, const Arg* args, std::index_sequence<I...>) {
  cuda::beginLoop();
  const int size = frame.size();
  const Plan* plan = frame.indirect() ? &frame.plan() : nullptr;
  DeviceLaunch launch{size, std::min(cuda::directBlocks, blocksFor(size))};
  if (plan) {
    launch.blocks = 0;
    for (int c = 0; c < plan->colourCount; ++c)
      launch.blocks = std::max(launch.blocks, blocksFor(plan->colourOffsets[c + 1] - plan->colourOffsets[c]));
  }
  std::tuple<DeviceSourceFor<std::tuple_element_t<I, Params>, std::tuple_element_t<I, ArgTypes>>...> sources{
      DeviceSourceFor<std::tuple_element_t<I, Params>, std::tuple_element_t<I, ArgTypes>>(args[I], launch)...};
  if (launch.sharedBytes > cuda::sharedBytesLimit) {
    korv::fail("Loop '" + std::string(frame.label()) + "': its reductions need " + std::to_string(launch.sharedBytes) +
               " bytes of shared memory per block on the device, more than " + std::to_string(cuda::sharedBytesLimit) + ".");
  }

  if (!plan) {
    directLoop<<<launch.blocks, cuda::threadsPerBlock, launch.sharedBytes>>>(kernel, size, std::get<I>(sources).accessor()...);
    cuda::checkLaunch(frame.label());
  } else {
    const int* order = cuda::deviceOrder(*plan);
    for (int c = 0; c < plan->colourCount; ++c) {
      const int begin = plan->colourOffsets[c], end = plan->colourOffsets[c + 1];
      if (end == begin) continue;
      colourLoop<<<blocksFor(end - begin), cuda::threadsPerBlock, launch.sharedBytes>>>(
          kernel, order, begin, end, std::get<I>(sources).accessor()...);
      cuda::checkLaunch(frame.label());
    }
  }
  cuda::synchronise(frame.label());
  (std::get<I>(sources).combine(), ...);
}

}  // namespace parloop::detail
