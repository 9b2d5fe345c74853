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
// Descriptors are plain records; parLoop checks them against the kernel and the loop's set.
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
  Access access = Access::Read;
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

inline Arg argDat(Dat* dat, int index, Map* map, Access access) {
  Arg arg;
  arg.dat = dat;
  arg.map = map;
  arg.index = index;
  arg.access = access;
  return arg;
}

inline DirectArg argDat(Dat* dat, Access access) { return {argDat(dat, -1, nullptr, access)}; }

inline Arg argOptDat(int flag, Dat* dat, int index, Map* map, Access access) {
  Arg arg = argDat(dat, index, map, access);
  arg.inUse = flag != 0;
  return arg;
}

inline DirectArg argOptDat(int flag, Dat* dat, Access access) {
  return {argOptDat(flag, dat, -1, nullptr, access)};
}

template <typename T>
GlobalArg argGbl(T* value, int dim, Access access) {
  using Element = std::remove_cv_t<T>;
  GlobalArg arg;
  arg.kind = Arg::Kind::Global;
  arg.global = const_cast<Element*>(value);
  arg.dim = dim;
  arg.access = access;
  arg.typeName = TypeName<Element>::value;
  arg.writable = !std::is_const_v<T>;
  return arg;
}

}  // namespace parloop
