// Loop arguments built from the domain's handles, for the launch functions under launch/.
//
// A launch function names what its loop touches by catalogue identifier; these helpers look
// the handles up in the domain and make the parloop descriptors:
//
//   own(domain, DataID::BottomEl, Access::Read)                      the element's own values
//   through(domain, DataID::HydState_CellsAll, MapID::EdgesSWE_CellsAll, 0, Access::Read)
//                                                                    entry 0 of a map
//   allThrough(domain, DataID::GeomLeng, MapID::CellsAll_EdgesAll, Access::Read)
//                                                                    every entry (vector argument)
//
// The optional forms take the flag first and look nothing up when it is 0, so an absent
// array or map is never asked for. `loopName` labels the loop with the kernel's catalogue name
// (timing and plans) and the body's name (diagnostics line); `seriesLoopName` also sends it to
// the host in mixed runs.
#pragma once

#include "KORVdomain.h"

#include "catalogue/Identifiers.h"
#include "kernels/Parameters.h"
#include "parloop/parloop.h"

namespace simulation::launch {

// The vocabulary of every launch function.
using model::DataID;
using model::KernelID;
using model::MapID;
using model::ParameterID;
using model::SetID;
using parloop::Access;
using parloop::argGbl;
using parloop::body;

inline parloop::LoopName loopName(const KORVdomain& domain, model::KernelID id, const char* routine) {
  return {domain.kernelName(id), routine};
}

// The data-series loops: on the host in mixed runs of the device programs.
inline parloop::LoopName seriesLoopName(const KORVdomain& domain, model::KernelID id, const char* routine) {
  return {domain.kernelName(id), routine, true};
}

// Each keeps the access mode in the descriptor's type, so that parLoop checks it against the
// body's parameter when the launch compiles.
template <parloop::AccessMode M>
parloop::ModeArg<parloop::DirectArg, M> own(const KORVdomain& domain, model::DataID id, parloop::AccessTag<M> access) {
  return parloop::argDat(domain.dat(id), access);
}

template <parloop::AccessMode M>
parloop::ModeArg<parloop::DirectArg, M> ownIf(int flag, const KORVdomain& domain, model::DataID id,
                                             parloop::AccessTag<M> access) {
  return parloop::argOptDat(flag, flag != 0 ? domain.dat(id) : nullptr, access);
}

template <parloop::AccessMode M>
parloop::ModeArg<parloop::Arg, M> through(const KORVdomain& domain, model::DataID id, model::MapID map, int entry,
                                         parloop::AccessTag<M> access) {
  return parloop::argDat(domain.dat(id), entry, domain.map(map), access);
}

template <parloop::AccessMode M>
parloop::ModeArg<parloop::Arg, M> throughIf(int flag, const KORVdomain& domain, model::DataID id, model::MapID map,
                                           int entry, parloop::AccessTag<M> access) {
  if (flag == 0) return parloop::argOptDat(0, nullptr, entry, nullptr, access);
  return parloop::argOptDat(flag, domain.dat(id), entry, domain.map(map), access);
}

template <parloop::AccessMode M>
parloop::ModeArg<parloop::Arg, M> allThrough(const KORVdomain& domain, model::DataID id, model::MapID map,
                                            parloop::AccessTag<M> access) {
  parloop::Map* handle = domain.map(map);
  return parloop::argDat(domain.dat(id), -handle->arity(), handle, access);
}

template <parloop::AccessMode M>
parloop::ModeArg<parloop::Arg, M> allThroughIf(int flag, const KORVdomain& domain, model::DataID id, model::MapID map,
                                              parloop::AccessTag<M> access) {
  if (flag == 0) return parloop::argOptDat(0, nullptr, -1, nullptr, access);
  parloop::Map* handle = domain.map(map);
  return parloop::argOptDat(flag, domain.dat(id), -handle->arity(), handle, access);
}

// 1 when the integer parameter holds `value`, else 0: the flag of an optional argument.
inline int flagWhen(model::ParameterID id, int value) { return kernels::intParameter(id) == value ? 1 : 0; }

}  // namespace simulation::launch
