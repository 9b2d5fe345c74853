// Loop argument descriptors: what one argument of a parallel loop touches and how.
//
// - argDat(dat, access): the loop element's own values (direct).
// - argDat(dat, index, map, access): the values of the element that entry `index` of `map`
//   names (indirect). Index -a with a map of arity a is a vector argument: the body receives
//   an array of a pointers, one per map entry. Index -1 with no map is the direct form.
// - argOptDat(flag, ...): the same, in use only when the flag is non-zero; the body then
//   receives a null pointer and must not touch it.
// - argGbl(pointer, dim, access): a host value; read-only (Read) or a reduction over all
//   elements (Min, Max, Inc). Reductions combine into *pointer when the loop returns.
//
// The access mode is one of the Access constants; it travels in the descriptor's type, so that
// parLoop checks it against the kernel parameter when the loop compiles. Descriptors are
// plain records; parLoop checks them against the kernel and the loop's set when it runs.
#pragma once

#include "parloop/Access.h"
#include "parloop/Declarations.h"

#include <type_traits>

namespace parloop {

struct Arg {
  enum class Kind { Data, Global };

  Kind kind = Kind::Data;
  Dat* dat = nullptr;  // data arguments
  Map* map = nullptr;  // indirect and vector arguments
  int index = -1;      // map entry; -arity for a vector argument; -1 direct
  AccessMode access = AccessMode::Read;
  bool inUse = true;

  void* global = nullptr;  // global arguments: the host value(s)
  int dim = 0;             // global arguments: number of values
  const char* typeName = nullptr;
  bool writable = true;  // global arguments: false for a pointer to const

  bool isIndirect() const { return kind == Kind::Data && map != nullptr; }
  bool isVector() const { return isIndirect() && index < 0; }
  // Number of map entries the argument reaches per element (1 when not a vector).
  int entryCount() const { return isVector() ? -index : 1; }
};

// The descriptor types tell parLoop at compile time which arguments can never go through
// a map (own-element data) and which are host values, so their pointers cost nothing.
struct DirectArg : Arg {};
struct GlobalArg : Arg {};

// A descriptor with its access mode in its type: what the factories below return.
template <typename Descriptor, AccessMode M>
struct ModeArg : Descriptor {
  static constexpr AccessMode mode = M;
};

namespace detail {
inline Arg dataArg(Dat* dat, int index, Map* map, AccessMode access, bool inUse) {
  Arg arg;
  arg.dat = dat;
  arg.map = map;
  arg.index = index;
  arg.access = access;
  arg.inUse = inUse;
  return arg;
}
}  // namespace detail

template <AccessMode M>
ModeArg<Arg, M> argDat(Dat* dat, int index, Map* map, AccessTag<M>) {
  return {detail::dataArg(dat, index, map, M, true)};
}

template <AccessMode M>
ModeArg<DirectArg, M> argDat(Dat* dat, AccessTag<M>) {
  return {{detail::dataArg(dat, -1, nullptr, M, true)}};
}

template <AccessMode M>
ModeArg<Arg, M> argOptDat(int flag, Dat* dat, int index, Map* map, AccessTag<M>) {
  return {detail::dataArg(dat, index, map, M, flag != 0)};
}

template <AccessMode M>
ModeArg<DirectArg, M> argOptDat(int flag, Dat* dat, AccessTag<M>) {
  return {{detail::dataArg(dat, -1, nullptr, M, flag != 0)}};
}

template <typename T, AccessMode M>
ModeArg<GlobalArg, M> argGbl(T* value, int dim, AccessTag<M>) {
  using Element = std::remove_cv_t<T>;
  ModeArg<GlobalArg, M> arg;
  arg.kind = Arg::Kind::Global;
  arg.global = const_cast<Element*>(value);
  arg.dim = dim;
  arg.access = M;
  arg.typeName = TypeName<Element>::value;
  arg.writable = !std::is_const_v<T>;
  return arg;
}

}  // namespace parloop
