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
// (timing and plans) and the body's name (diagnostics line).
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

inline parloop::DirectArg own(const KORVdomain& domain, model::DataID id, Access access) {
  return parloop::argDat(domain.dat(id), access);
}

inline parloop::DirectArg ownIf(int flag, const KORVdomain& domain, model::DataID id, Access access) {
  return parloop::argOptDat(flag, flag != 0 ? domain.dat(id) : nullptr, access);
}

inline parloop::Arg through(const KORVdomain& domain, model::DataID id, model::MapID map, int entry,
                            Access access) {
  return parloop::argDat(domain.dat(id), entry, domain.map(map), access);
}

inline parloop::Arg throughIf(int flag, const KORVdomain& domain, model::DataID id, model::MapID map,
                              int entry, Access access) {
  if (flag == 0) return parloop::argOptDat(0, nullptr, entry, nullptr, access);
  return parloop::argOptDat(flag, domain.dat(id), entry, domain.map(map), access);
}

inline parloop::Arg allThrough(const KORVdomain& domain, model::DataID id, model::MapID map, Access access) {
  parloop::Map* handle = domain.map(map);
  return parloop::argDat(domain.dat(id), -handle->arity(), handle, access);
}

// 1 when the integer parameter holds `value`, else 0: the flag of an optional argument.
inline int flagWhen(model::ParameterID id, int value) { return kernels::intParameter(id) == value ? 1 : 0; }

}  // namespace simulation::launch
