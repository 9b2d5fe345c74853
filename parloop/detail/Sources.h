// The typed side of a parallel loop: how a kernel's parameter types turn loop arguments
// into the pointers its body receives, element by element.
//
// A Source is built once per argument and call; the thread that runs an item of the loop (a
// block or a chunk) binds it to an accessor that yields the element's pointer (or, for a vector
// argument, the thread's array of pointers). Minimum and maximum reductions give every thread
// its own slot of 64 values, sums every item its own slot, and combine them after the loop; the
// sums in item order, so that they do not depend on the number of threads.
#pragma once

#include "parloop/Arg.h"
#include "parloop/HostDevice.h"

#include "KorvException.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <tuple>
#include <type_traits>
#include <vector>

namespace parloop {

// A kernel given as a compile-time function, so that the loop inlines its body:
// parLoop("Name", set, body<kernelFunction<Real>>, args...). Device loops need the function
// marked PARLOOP_HOST_DEVICE.
template <auto Function>
struct Body {
  template <typename... Pointers>
  PARLOOP_HOST_DEVICE void operator()(Pointers... pointers) const {
    Function(pointers...);
  }
};

template <auto Function>
inline constexpr Body<Function> body{};

namespace detail {

// Values per thread slot of a reduction: 64 values keep two threads off one cache line.
constexpr int reductionSlot = 64;

// How a parallel run splits its loop: the threads and the items (blocks or chunks) they take.
// Both are 0 for a run on the calling thread alone, whose reductions act on the global directly.
struct Partition {
  int threads = 0;
  int items = 0;
};

template <typename F>
struct FunctionTraits;
template <typename R, typename... P>
struct FunctionTraits<R (*)(P...)> {
  using Params = std::tuple<P...>;
};
template <typename R, typename... P>
struct FunctionTraits<R (*)(P...) noexcept> : FunctionTraits<R (*)(P...)> {};

// Parameter types of a kernel: a Body or a lambda / function object with one call operator.
template <typename K>
struct KernelTraits : KernelTraits<decltype(&K::operator())> {};
template <auto Function>
struct KernelTraits<Body<Function>> : FunctionTraits<decltype(Function)> {};
template <typename C, typename R, typename... P>
struct KernelTraits<R (C::*)(P...) const> {
  using Params = std::tuple<P...>;
};
template <typename C, typename R, typename... P>
struct KernelTraits<R (C::*)(P...)> : KernelTraits<R (C::*)(P...) const> {};
template <typename C, typename R, typename... P>
struct KernelTraits<R (C::*)(P...) const noexcept> : KernelTraits<R (C::*)(P...) const> {};

// Shape of one kernel parameter: `Value*` for one element, `Slot*` (Slot = Value*) for a
// vector argument.
template <typename P>
struct Param {
  static_assert(std::is_pointer_v<P>, "kernel parameters are pointers to values or arrays of pointers");
  using Pointee = std::remove_pointer_t<P>;
  static constexpr bool isVector = std::is_pointer_v<std::remove_cv_t<Pointee>>;
  using Slot = std::remove_cv_t<Pointee>;
  using Value = std::conditional_t<isVector, std::remove_pointer_t<Slot>, Pointee>;
  using Element = std::remove_cv_t<Value>;
};

// Pointer of element n: own values (no column), a mapped element's values, or a global
// (dim 0). An argument not in use yields null. The device loops use these accessors too,
// with device addresses.
template <typename Value>
struct PointerAccess {
  Value* base;
  const int* column;  // the map table offset by the argument's entry
  std::ptrdiff_t arity;
  std::ptrdiff_t dim;

  PARLOOP_HOST_DEVICE Value* at(std::ptrdiff_t n) const { return base + (column ? column[n * arity] : n) * dim; }
};

// Direct loops: no argument goes through a map.
template <typename Value>
struct DirectAccess {
  Value* base;
  std::ptrdiff_t dim;

  PARLOOP_HOST_DEVICE Value* at(std::ptrdiff_t n) const { return base + n * dim; }
};

template <typename Slot>
struct VectorAccess {
  using Value = std::remove_pointer_t<Slot>;
  Value* base;
  const int* table;
  std::ptrdiff_t arity;  // 0 when the argument is not in use
  std::ptrdiff_t dim;
  Slot* slots;  // the binding thread's own array of arity pointers

  Slot* at(std::ptrdiff_t n) const {
    const int* row = table + n * arity;
    switch (arity) {  // the usual arities unrolled: edges of a triangle or a quadrilateral
      case 3:
        slots[0] = base + row[0] * dim, slots[1] = base + row[1] * dim, slots[2] = base + row[2] * dim;
        break;
      case 4:
        slots[0] = base + row[0] * dim, slots[1] = base + row[1] * dim, slots[2] = base + row[2] * dim;
        slots[3] = base + row[3] * dim;
        break;
      default:
        for (std::ptrdiff_t k = 0; k < arity; ++k) slots[k] = base + row[k] * dim;
    }
    return slots;
  }
};

// A host value: the same pointer for every element.
template <typename Value>
struct FixedAccess {
  Value* pointer;

  PARLOOP_HOST_DEVICE Value* at(std::ptrdiff_t) const { return pointer; }
};

// Data that may go through a map (decided per call).
template <typename P>
class DataSource {
public:
  using Value = typename Param<P>::Value;

  DataSource(const Arg& arg, const Partition&) {
    KORV_ASSERT(arg.kind == Arg::Kind::Data, "parloop/Sources", "a global argument must be made by argGbl");
    if (!arg.inUse) return;  // null base, dimension 0: the body receives null
    const int* column = arg.map ? arg.map->table() + arg.index : nullptr;
    shared_ = {static_cast<Value*>(arg.dat->rawData()), column, arg.map ? arg.map->arity() : 0, arg.dat->dim()};
  }

  PointerAccess<Value> bind(int, int) const { return shared_; }
  DirectAccess<Value> bindDirect(int, int) const { return {shared_.base, shared_.dim}; }
  void combine() {}

private:
  PointerAccess<Value> shared_{nullptr, nullptr, 0, 0};
};

// Data of the loop's own elements (made by the direct argDat / argOptDat).
template <typename P>
class DirectSource {
public:
  using Value = typename Param<P>::Value;

  DirectSource(const Arg& arg, const Partition&) {
    if (arg.inUse) shared_ = {static_cast<Value*>(arg.dat->rawData()), arg.dat->dim()};
  }

  DirectAccess<Value> bind(int, int) const { return shared_; }
  DirectAccess<Value> bindDirect(int, int) const { return shared_; }
  void combine() {}

private:
  DirectAccess<Value> shared_{nullptr, 0};
};

// A host value, read or reduced.
template <typename P>
class GlobalSource {
public:
  using Value = typename Param<P>::Value;
  using Element = typename Param<P>::Element;

  GlobalSource(const Arg& arg, const Partition& partition)
      : access_(arg.access), global_(static_cast<Element*>(arg.global)), dim_(arg.dim) {
    if (!isReduction(access_) || partition.threads == 0) return;
    if (access_ == AccessMode::Inc) {
      // A cache line per item; each item zeroes its own slot when it is bound.
      stride_ = (dim_ * static_cast<int>(sizeof(Element)) + 63) / 64 * 64 / static_cast<int>(sizeof(Element));
      slots_ = partition.items;
      partials_.reset(new Element[static_cast<std::size_t>(slots_) * stride_]);
      return;
    }
    stride_ = reductionSlot;
    slots_ = partition.threads;
    partials_.reset(new Element[static_cast<std::size_t>(slots_) * stride_]);
    for (int t = 0; t < slots_; ++t)
      for (int k = 0; k < dim_; ++k) partials_[t * stride_ + k] = global_[k];
  }

  FixedAccess<Value> bind(int thread, int item) const {
    if (!partials_) return {global_};
    if (access_ != AccessMode::Inc) return {partials_.get() + thread * stride_};
    Element* slot = partials_.get() + item * stride_;
    for (int k = 0; k < dim_; ++k) slot[k] = Element(0);
    return {slot};
  }
  FixedAccess<Value> bindDirect(int thread, int item) const { return bind(thread, item); }

  // Folds the slots into the global: minimum, maximum, or the sum added to it.
  void combine() {
    if (!partials_) return;
    for (int k = 0; k < dim_; ++k) {
      Element sum = 0;
      for (int t = 0; t < slots_; ++t) {
        const Element value = partials_[t * stride_ + k];
        if (access_ == AccessMode::Min) global_[k] = std::min(global_[k], value);
        else if (access_ == AccessMode::Max) global_[k] = std::max(global_[k], value);
        else sum += value;
      }
      if (access_ == AccessMode::Inc) global_[k] += sum;
    }
  }

private:
  AccessMode access_;
  Element* global_;
  int dim_;
  int stride_ = 0;
  int slots_ = 0;
  std::unique_ptr<Element[]> partials_;  // per thread (minimum, maximum) or per item (sum)
};

// All entries of a map: the body receives an array of pointers.
template <typename P>
class VectorSource {
public:
  using Slot = typename Param<P>::Slot;
  using Value = typename Param<P>::Value;

  VectorSource(const Arg& arg, const Partition& partition) {
    if (!arg.inUse) return;  // null base and no slots: the body receives null
    const std::ptrdiff_t arity = arg.map->arity();
    shared_ = {static_cast<Value*>(arg.dat->rawData()), arg.map->table(), arity, arg.dat->dim(), nullptr};
    // Threads write their pointer arrays for every element: keep them a cache line apart.
    stride_ = (arity + 7) / 8 * 8 + 8;
    slots_.resize(stride_ * std::max(partition.threads, 1));
  }

  VectorAccess<Slot> bind(int thread, int) const {
    VectorAccess<Slot> access = shared_;
    if (!slots_.empty()) access.slots = const_cast<Slot*>(slots_.data()) + thread * stride_;
    return access;
  }
  VectorAccess<Slot> bindDirect(int thread, int item) const { return bind(thread, item); }

  void combine() {}

private:
  VectorAccess<Slot> shared_{nullptr, nullptr, 0, 0, nullptr};
  std::ptrdiff_t stride_ = 0;
  std::vector<Slot> slots_;
};

// The source of kernel parameter P given an argument of descriptor type A.
template <typename P, typename A>
using SourceFor = std::conditional_t<
    Param<P>::isVector, VectorSource<P>,
    std::conditional_t<std::is_base_of_v<GlobalArg, A>, GlobalSource<P>,
                       std::conditional_t<std::is_base_of_v<DirectArg, A>, DirectSource<P>, DataSource<P>>>>;

}  // namespace detail
}  // namespace parloop
