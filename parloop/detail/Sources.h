// The typed side of a parallel loop: how a kernel's parameter types turn loop arguments
// into the pointers its body receives, element by element.
//
// A Source is built once per argument and call; each thread binds it to an accessor that
// yields the element's pointer (or, for a vector argument, the thread's array of pointers).
// Reductions give every thread its own slot of 64 values and combine them after the loop.
#pragma once

#include "parloop/Arg.h"

#include <algorithm>
#include <cstddef>
#include <tuple>
#include <type_traits>
#include <vector>

namespace parloop {

// A kernel given as a compile-time function, so that the loop inlines its body:
// parLoop("Name", set, body<kernelFunction<Real>>, args...).
template <auto Function>
struct Body {
  template <typename... Pointers>
  void operator()(Pointers... pointers) const {
    Function(pointers...);
  }
};

template <auto Function>
inline constexpr Body<Function> body{};

namespace detail {

// Values per thread slot of a reduction: 64 values keep two threads off one cache line.
constexpr int reductionSlot = 64;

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
// (dim 0). An argument not in use yields null.
template <typename Value>
struct PointerAccess {
  Value* base;
  const int* column;  // the map table offset by the argument's entry
  std::ptrdiff_t arity;
  std::ptrdiff_t dim;

  Value* at(std::ptrdiff_t n) const { return base + (column ? column[n * arity] : n) * dim; }
};

// Direct loops: no argument goes through a map.
template <typename Value>
struct DirectAccess {
  Value* base;
  std::ptrdiff_t dim;

  Value* at(std::ptrdiff_t n) const { return base + n * dim; }
};

template <typename Slot>
struct VectorAccess {
  using Value = std::remove_pointer_t<Slot>;
  Value* base;
  const int* table;
  int arity;  // 0 when the argument is not in use
  std::ptrdiff_t dim;
  std::vector<Slot> slots;

  Slot* at(std::ptrdiff_t n) {
    if (arity == 0) return nullptr;
    const int* row = table + n * arity;
    for (int k = 0; k < arity; ++k) slots[k] = base + static_cast<std::ptrdiff_t>(row[k]) * dim;
    return slots.data();
  }
};

template <typename P, bool isVector = Param<P>::isVector>
class Source;

template <typename P>
class Source<P, false> {
public:
  using Value = typename Param<P>::Value;
  using Element = typename Param<P>::Element;

  // threadSlots: number of per-thread reduction slots (0: reduce into the global itself).
  Source(const Arg& arg, int threadSlots) : access_(arg.access) {
    if (arg.kind == Arg::Kind::Global) {
      global_ = static_cast<Element*>(arg.global);
      dim_ = arg.dim;
      shared_ = {global_, nullptr, 0, 0};
      if (isReduction(access_) && threadSlots > 0) {
        partials_.resize(static_cast<std::size_t>(threadSlots) * reductionSlot);
        for (int t = 0; t < threadSlots; ++t)
          for (int k = 0; k < dim_; ++k)
            partials_[t * reductionSlot + k] = access_ == Access::Inc ? Element(0) : global_[k];
      }
    } else if (arg.inUse) {
      const Dat& dat = *arg.dat;
      const int* column = arg.map ? arg.map->table() + arg.index : nullptr;
      shared_ = {static_cast<Value*>(dat.rawData()), column, arg.map ? arg.map->arity() : 0, dat.dim()};
    } else {
      shared_ = {nullptr, nullptr, 0, 0};
    }
  }

  PointerAccess<Value> bind(int thread) const {
    PointerAccess<Value> access = shared_;
    if (!partials_.empty()) access.base = const_cast<Element*>(partials_.data()) + thread * reductionSlot;
    return access;
  }

  DirectAccess<Value> bindDirect(int thread) const {
    const PointerAccess<Value> access = bind(thread);
    return {access.base, access.dim};
  }

  // Folds the thread slots into the global: minimum, maximum, or the sum added to it.
  void combine() {
    if (partials_.empty()) return;
    const int slots = static_cast<int>(partials_.size() / reductionSlot);
    for (int k = 0; k < dim_; ++k) {
      Element sum = 0;
      for (int t = 0; t < slots; ++t) {
        const Element value = partials_[t * reductionSlot + k];
        if (access_ == Access::Min) global_[k] = std::min(global_[k], value);
        else if (access_ == Access::Max) global_[k] = std::max(global_[k], value);
        else sum += value;
      }
      if (access_ == Access::Inc) global_[k] += sum;
    }
  }

private:
  Access access_;
  PointerAccess<Value> shared_{};
  Element* global_ = nullptr;
  int dim_ = 0;
  std::vector<Element> partials_;
};

template <typename P>
class Source<P, true> {
public:
  using Slot = typename Param<P>::Slot;
  using Value = typename Param<P>::Value;

  Source(const Arg& arg, int) {
    if (!arg.inUse) return;
    shared_.base = static_cast<Value*>(arg.dat->rawData());
    shared_.table = arg.map->table();
    shared_.arity = arg.map->arity();
    shared_.dim = arg.dat->dim();
  }

  VectorAccess<Slot> bind(int) const {
    VectorAccess<Slot> access = shared_;
    access.slots.resize(shared_.arity);
    return access;
  }
  VectorAccess<Slot> bindDirect(int thread) const { return bind(thread); }

  void combine() {}

private:
  VectorAccess<Slot> shared_{nullptr, nullptr, 0, 0, {}};
};

}  // namespace detail
}  // namespace parloop
