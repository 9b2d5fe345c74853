// How the arguments of a device loop reach the device, for every device (LoopDevice.h): each
// argument becomes a source, built on the host once per call, whose accessor the launched
// threads use with device addresses:
// - own and mapped values: the data's device copy and the map's device table;
// - vector arguments: a device table of pointer slots, arity per element, in scratch memory;
// - read globals: staged into scratch memory on every call, so a changed value reaches the
//   next launch;
// - reductions: one partial slot per block of the widest launch in scratch memory, started
//   from 0 (increment) or the global's value (minimum, maximum); each thread reduces into its
//   own shared-memory values, each block folds them into its slot, and the host combines every
//   slot into the global after the last launch.
// An argument not in use reaches the body as null and is never copied.
#pragma once

#include "parloop/LoopDevice.h"
#include "parloop/detail/LoopFrame.h"
#include "parloop/detail/Sources.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

namespace parloop::detail {

// All entries of a map; element n's pointer slots lie at slots + n x arity (null: not in use).
template <typename Slot>
struct DeviceVectorAccess {
  using Value = std::remove_pointer_t<Slot>;
  Value* base;
  const int* table;
  int arity;
  int dim;
  Slot* slots;

  PARLOOP_HOST_DEVICE Slot* at(std::ptrdiff_t n) const {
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

  PARLOOP_HOST_DEVICE Element* at(std::ptrdiff_t) const { return own; }
};

template <typename Element>
PARLOOP_HOST_DEVICE Element fold(AccessMode access, Element a, Element b) {
  if (access == AccessMode::Min) return b < a ? b : a;
  if (access == AccessMode::Max) return b > a ? b : a;
  return a + b;
}

// A thread starts: reductions point it at its own values, started from 0 or the block's slot.
template <typename Accessor>
PARLOOP_HOST_DEVICE void openAccess(Accessor&, unsigned char*, int, int) {}

template <typename Element>
PARLOOP_HOST_DEVICE void openAccess(DeviceGlobal<Element>& global, unsigned char* shared, int block, int thread) {
  if (global.access == AccessMode::Read) {
    global.own = global.values;
    return;
  }
  global.own = reinterpret_cast<Element*>(shared + global.offset) + thread * global.dim;
  for (int k = 0; k < global.dim; ++k)
    global.own[k] = global.access == AccessMode::Inc ? Element(0) : global.values[block * global.dim + k];
}

// Data of the loop's own elements.
template <typename P>
class DeviceDirectSource {
public:
  using Value = typename Param<P>::Value;

  DeviceDirectSource(const Arg& arg, LoopDevice&, DeviceLaunch&) {
    if (arg.inUse) accessor_ = {static_cast<Value*>(arg.dat->deviceData()), arg.dat->dim()};
  }
  DirectAccess<Value> accessor() const { return accessor_; }
  void combine(LoopDevice&) {}

private:
  DirectAccess<Value> accessor_{nullptr, 0};
};

// Data that may go through a map.
template <typename P>
class DeviceDataSource {
public:
  using Value = typename Param<P>::Value;

  DeviceDataSource(const Arg& arg, LoopDevice& device, DeviceLaunch&) {
    if (!arg.inUse) return;
    const int* column = arg.map ? device.table(*arg.map) + arg.index : nullptr;
    accessor_ = {static_cast<Value*>(arg.dat->deviceData()), column, arg.map ? arg.map->arity() : 0, arg.dat->dim()};
  }
  PointerAccess<Value> accessor() const { return accessor_; }
  void combine(LoopDevice&) {}

private:
  PointerAccess<Value> accessor_{nullptr, nullptr, 0, 0};
};

template <typename P>
class DeviceVectorSource {
public:
  using Slot = typename Param<P>::Slot;
  using Value = typename Param<P>::Value;

  DeviceVectorSource(const Arg& arg, LoopDevice& device, DeviceLaunch& launch) {
    if (!arg.inUse) return;
    const int arity = arg.map->arity();
    Slot* slots = static_cast<Slot*>(device.loopMemory(sizeof(Slot) * launch.size * arity));
    accessor_ = {static_cast<Value*>(arg.dat->deviceData()), device.table(*arg.map), arity, arg.dat->dim(), slots};
  }
  DeviceVectorAccess<Slot> accessor() const { return accessor_; }
  void combine(LoopDevice&) {}

private:
  DeviceVectorAccess<Slot> accessor_{nullptr, nullptr, 0, 0, nullptr};
};

// A host value, staged for reading or reduced through per-block partial slots.
template <typename P>
class DeviceGlobalSource {
public:
  using Element = typename Param<P>::Element;

  DeviceGlobalSource(const Arg& arg, LoopDevice& device, DeviceLaunch& launch)
      : global_(static_cast<Element*>(arg.global)), reduction_(isReduction(arg.access)) {
    const int slots = reduction_ ? launch.slots : 1;
    host_.resize(static_cast<std::size_t>(slots) * arg.dim);
    for (int b = 0; b < slots; ++b)
      for (int k = 0; k < arg.dim; ++k) host_[b * arg.dim + k] = arg.access == AccessMode::Inc ? Element(0) : global_[k];
    Element* copy = static_cast<Element*>(device.loopMemory(host_.size() * sizeof(Element)));
    device.copyToDevice(copy, host_.data(), host_.size() * sizeof(Element));
    const std::size_t offset = reduction_ ? launch.reserveShared(sizeof(Element) * launch::threadsPerBlock * arg.dim) : 0;
    accessor_ = {copy, arg.access, arg.dim, offset, nullptr};
  }
  DeviceGlobal<Element> accessor() const { return accessor_; }

  // Minimum, maximum, or the sum added to the global, over every block's partial slot.
  void combine(LoopDevice& device) {
    if (!reduction_) return;
    device.copyToHost(host_.data(), accessor_.values, host_.size() * sizeof(Element));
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

// One call of a device loop, as every device makes it: its launches (from its plan when it goes
// through maps) and its staged arguments, whose reductions need shared memory within the
// device's limit; finish waits for the device and combines the reductions.
template <typename Params, typename ArgTypes, std::size_t... I>
class DeviceCall {
public:
  DeviceCall(LoopFrame& frame, const Arg* args, std::index_sequence<I...>)
      : device(frame.device()), launch(start(frame)),
        sources_{DeviceSourceFor<std::tuple_element_t<I, Params>, std::tuple_element_t<I, ArgTypes>>(args[I], device,
                                                                                                     launch)...} {
    if (launch.sharedBytes > launch::sharedBytesLimit) {
      korv::fail("Loop '" + std::string(frame.label()) + "': its reductions need " + std::to_string(launch.sharedBytes) +
                 " bytes of shared memory per block on the device, more than " +
                 std::to_string(launch::sharedBytesLimit) + ".");
    }
  }

  auto accessors() const { return std::make_tuple(std::get<I>(sources_).accessor()...); }

  void finish(std::string_view loop) {
    device.synchronise(loop);
    (std::get<I>(sources_).combine(device), ...);
  }

  LoopDevice& device;
  DeviceLaunch launch;

private:
  DeviceLaunch start(LoopFrame& frame) {
    device.beginLoop();
    return describeLaunch(frame.size(), frame.indirect() ? &frame.plan() : nullptr);
  }

  std::tuple<DeviceSourceFor<std::tuple_element_t<I, Params>, std::tuple_element_t<I, ArgTypes>>...> sources_;
};

}  // namespace parloop::detail
