// parLoop: runs a kernel body once per element of a set.
//
//   parLoop("HydInternalFluxes", edges, body<edgeFlux<Real>>,
//           argDat(state, 0, edgeToCell, Access::Read),
//           argDat(state, 1, edgeToCell, Access::Read),
//           argDat(fluxes, Access::Write));
//
// The kernel is a Body (a function known at compile time, see Sources.h) or a lambda with
// concrete parameter types; the loop inlines it, and its parameter types say what each
// argument hands over: `const Real*` / `Real*` / `const int*` for one element's values, an
// array of such pointers (`const Real* const*`) for a vector argument. One argument per
// parameter, in order. Bodies must not throw.
//
// Sequential backend: elements 0 .. n-1 in order on the calling thread; reductions act on
// the global directly. OpenMP backend: the loop's items go to the threads of the team
// (detail/Team.h) one at a time as they come free: a loop without map arguments as chunks of
// `directChunk` consecutive elements, a loop with map arguments as the blocks of its cached
// execution plan, colour by colour (Plan.h). Reductions collect per-thread (minimum, maximum)
// or per-item (sum) values and combine them when the loop ends, so results do not depend on
// which thread took which item. Device backend: a loop compiled by nvcc runs its body (marked
// PARLOOP_HOST_DEVICE) as a CUDA kernel (cuda/DeviceLoop.cuh); on the emulated device
// (EmulatedDevice.h) every loop runs with the same launches on the host (detail/EmulatedLoop.h);
// a loop compiled by the host compiler for the CUDA device runs as in the sequential backend.
// Mixed runs send the loops named for it to the host, where they run on the calling thread in
// element order or in their plan's block-and-colour order.
#pragma once

#include "parloop/Arg.h"
#include "parloop/Runtime.h"
#include "parloop/detail/EmulatedLoop.h"
#include "parloop/detail/LoopFrame.h"
#include "parloop/detail/Sources.h"
#include "parloop/detail/Team.h"

#ifdef __CUDACC__
#include "parloop/cuda/DeviceLoop.cuh"
#endif

#include <algorithm>
#include <array>
#include <cstddef>
#include <tuple>
#include <type_traits>
#include <utility>

namespace parloop {

namespace detail {

// The accessors are copied into a local that nothing else can reach, so the compiler keeps
// their fields in registers while the body writes through the pointers they yield.
template <typename Kernel, typename Accessors, std::size_t... I>
inline void runElements(const Kernel& kernel, const Accessors& accessors, std::ptrdiff_t begin, std::ptrdiff_t end,
                        std::index_sequence<I...>) {
  const Accessors local = accessors;
  for (std::ptrdiff_t n = begin; n < end; ++n) kernel(std::get<I>(local).at(n)...);
}

// Elements per item of a loop without map arguments: enough work to outweigh taking the item,
// small enough that a descheduled thread holds up little of the loop. Fixed, so that sums over
// the loop do not depend on the number of threads.
inline constexpr std::ptrdiff_t directChunk = 1024;

template <typename Params, typename ArgTypes, typename Kernel, std::size_t... I>
void execute(LoopFrame& frame, const Kernel& kernel, const Arg* args, std::index_sequence<I...> order) {
  const std::ptrdiff_t size = frame.size();
  const int threads = frame.threads();
  const bool sequential = frame.backend() != Backend::OpenMP;
  const bool indirect = frame.indirect();
  const Plan* plan = sequential || !indirect ? nullptr : &frame.plan();
  const int chunks = static_cast<int>((size + directChunk - 1) / directChunk);
  const Partition partition = sequential ? Partition{} : Partition{threads, plan ? plan->blockCount : chunks};
  std::tuple<SourceFor<std::tuple_element_t<I, Params>, std::tuple_element_t<I, ArgTypes>>...> sources{
      SourceFor<std::tuple_element_t<I, Params>, std::tuple_element_t<I, ArgTypes>>(args[I], partition)...};

  if (sequential) {
    auto accessors = std::make_tuple(std::get<I>(sources).bind(0, 0)...);
    if (!frame.inBlockAndColourOrder()) {
      runElements(kernel, accessors, 0, size, order);
    } else {
      const Plan& blocks = frame.plan();
      for (const int block : blocks.blockOrder) runElements(kernel, accessors, blocks.blockBegin(block), blocks.blockEnd(block), order);
    }
  } else if (!indirect) {
    const int ends[1] = {chunks};
    runTeam(threads, ends, 1, [&](int thread, int chunk) {
      auto accessors = std::make_tuple(std::get<I>(sources).bindDirect(thread, chunk)...);
      runElements(kernel, accessors, chunk * directChunk, std::min(size, (chunk + 1) * directChunk), order);
    });
  } else {
    runTeam(threads, plan->colourOffsets.data() + 1, plan->colourCount, [&](int thread, int item) {
      const int block = plan->blockOrder[item];
      auto accessors = std::make_tuple(std::get<I>(sources).bind(thread, item)...);
      runElements(kernel, accessors, plan->blockBegin(block), plan->blockEnd(block), order);
    });
  }
  (std::get<I>(sources).combine(), ...);
}

#ifdef __CUDACC__
inline constexpr bool deviceCompiled = true;
#else
inline constexpr bool deviceCompiled = false;
#endif

template <typename Params, typename ArgTypes, typename Kernel, std::size_t... I>
void run(LoopFrame& frame, const Kernel& kernel, const Arg* args, std::index_sequence<I...> order) {
  if (frame.onDevice()) {
#ifdef __CUDACC__
    if (!frame.device().runsHostCompiledLoops()) return executeOnDevice<Params, ArgTypes>(frame, kernel, args, order);
#endif
    return executeEmulated<Params, ArgTypes>(frame, kernel, args, order);
  }
  execute<Params, ArgTypes>(frame, kernel, args, order);
}

// The compile-time check of one loop argument against its kernel parameter. When it fails, the
// compiler's "in instantiation of" line names the kernel, the argument's number in the loop
// (from 1), its access mode and the parameter type, and its "required from here" line the
// launch.
template <typename Kernel, std::size_t ArgumentNumber, AccessMode Mode, typename Parameter>
struct ArgumentAccess {
  static constexpr bool readOnly = std::is_const_v<typename Param<Parameter>::Value>;
  static_assert(Mode != AccessMode::Read || readOnly,
                "Access::Read binds only to a pointer to const. This kernel parameter is writable, so the body "
                "could change values that the loop neither colours nor marks as changed: declare it const, or "
                "give the argument the mode the body uses. ArgumentAccess<kernel, argument number from 1, "
                "mode, parameter type> above names the loop's kernel and the argument.");
  static_assert(Mode == AccessMode::Read || !readOnly,
                "Access::Write, ReadWrite, Inc, Min and Max bind only to a pointer to non-const. This kernel "
                "parameter is const, so the body cannot change what the argument says it changes. "
                "ArgumentAccess<kernel, argument number from 1, mode, parameter type> above names the loop's "
                "kernel and the argument.");
  static constexpr bool fits = true;
};

template <typename Kernel, typename Params, typename ArgTypes, std::size_t... I>
constexpr bool accessesFit(std::index_sequence<I...>) {
  return (ArgumentAccess<Kernel, I + 1, std::tuple_element_t<I, ArgTypes>::mode,
                         std::tuple_element_t<I, Params>>::fits && ...);
}

template <typename Params, std::size_t... I>
constexpr std::array<ParamShape, sizeof...(I)> shapesOf(std::index_sequence<I...>) {
  return {ParamShape{Param<std::tuple_element_t<I, Params>>::isVector,
                     TypeName<typename Param<std::tuple_element_t<I, Params>>::Element>::value}...};
}

}  // namespace detail

template <typename Kernel, typename... Args>
void parLoop(const LoopName& name, Set* set, const Kernel& kernel, const Args&... args) {
  static_assert(!std::is_pointer_v<Kernel> && !std::is_function_v<Kernel>,
                "pass the kernel as parloop::body<function> (or a lambda) so that the loop inlines it");
  static_assert((std::is_base_of_v<Arg, Args> && ...), "loop arguments are made by argDat, argOptDat and argGbl");
  using Params = typename detail::KernelTraits<Kernel>::Params;
  constexpr std::size_t count = sizeof...(Args);
  static_assert(count > 0, "a loop needs at least one argument");
  static_assert(count == std::tuple_size_v<Params>, "one loop argument per kernel parameter");
  constexpr auto order = std::make_index_sequence<count>{};
  static_assert(detail::accessesFit<Kernel, Params, std::tuple<Args...>>(order));
  static constexpr auto shapes = detail::shapesOf<Params>(order);

  const Arg list[count] = {args...};
  detail::LoopFrame frame(name, set, list, count, shapes.data(), detail::deviceCompiled);
  if (frame.size() > 0) detail::run<Params, std::tuple<Args...>>(frame, kernel, list, order);
  frame.finish();
}

}  // namespace parloop
