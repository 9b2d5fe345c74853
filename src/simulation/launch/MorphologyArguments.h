// Loop arguments of per-class data, for the morphology launch functions and the update, and
// whether the bed moves at the current time (`morphologyStarted`).
//
// A per-class datum lives in four fraction groups (GrFrAcL1 .. GrFrAcL4, ...); a loop passes
// the groups that the model's class count uses (the flags of ActiveFractions, `usedGroups`) and
// marks the others absent. The helpers make the four arguments of a datum at once, as a tuple,
// and `parLoopOf` flattens single arguments and such tuples into one parallel loop:
//
//   parLoopOf(loopName(...), domain.set(SetID::CellsAll), body<...>,
//             own(domain, DataID::ThetaCrt, Access::Read),
//             ownGroups(domain, groups, activeLayerFractions, Access::Read));
#pragma once

#include "LaunchArguments.h"

#include "Precision.h"

#include <algorithm>
#include <array>
#include <tuple>
#include <utility>
#include <vector>

namespace simulation::launch {

// Whether the model computes morphology and its start time (MorphStart) has come.
inline bool morphologyStarted(const KORVdomain& domain) {
  const std::vector<model::AggregateID> aggregates = domain.getModel().getAggregateIds();
  if (std::find(aggregates.begin(), aggregates.end(), model::AggregateID::morphology_aggr) == aggregates.end()) {
    return false;
  }
  return domain.currentTime >= static_cast<double>(kernels::realParameter<Real>(ParameterID::MorphStart));
}

// The four data of one per-class quantity, group 1 first.
using GroupData = std::array<model::DataID, 4>;

inline constexpr GroupData activeLayerFractions = {DataID::GrFrAcL1, DataID::GrFrAcL2, DataID::GrFrAcL3,
                                                   DataID::GrFrAcL4};
inline constexpr GroupData sublayer0Fractions = {DataID::GrFrSL01, DataID::GrFrSL02, DataID::GrFrSL03,
                                                 DataID::GrFrSL04};
inline constexpr GroupData sublayer1Fractions = {DataID::GrFrSL11, DataID::GrFrSL12, DataID::GrFrSL13,
                                                 DataID::GrFrSL14};
inline constexpr GroupData shieldsParameters = {DataID::ThetaSd1, DataID::ThetaSd2, DataID::ThetaSd3,
                                                DataID::ThetaSd4};
inline constexpr GroupData transportCapacities = {DataID::BedTCap1, DataID::BedTCap2, DataID::BedTCap3,
                                                  DataID::BedTCap4};
inline constexpr GroupData capacityDerivatives = {DataID::BedTDer1, DataID::BedTDer2, DataID::BedTDer3,
                                                  DataID::BedTDer4};
inline constexpr GroupData bedloadFluxes = {DataID::FluxesM1, DataID::FluxesM2, DataID::FluxesM3,
                                            DataID::FluxesM4};
inline constexpr GroupData gravitationalFluxes = {DataID::FluxesG1, DataID::FluxesG2, DataID::FluxesG3,
                                                  DataID::FluxesG4};

// 1 for the groups a loop passes, 0 for the others.
using GroupFlags = std::array<int, 4>;

// The ActiveFractions flags of the model.
inline GroupFlags usedGroups() {
  GroupFlags flags{};
  for (int g = 0; g < 4; ++g) flags[g] = kernels::intParameter(ParameterID::ActiveFractions, g) != 0 ? 1 : 0;
  return flags;
}

// The groups' own values, group 1 to 4.
template <parloop::AccessMode M>
auto ownGroups(const KORVdomain& domain, const GroupFlags& flags, const GroupData& ids, parloop::AccessTag<M> access) {
  return std::make_tuple(ownIf(flags[0], domain, ids[0], access), ownIf(flags[1], domain, ids[1], access),
                         ownIf(flags[2], domain, ids[2], access), ownIf(flags[3], domain, ids[3], access));
}

// Through entry `entry` of a map, group 1 to 4.
template <parloop::AccessMode M>
auto throughGroups(const KORVdomain& domain, const GroupFlags& flags, const GroupData& ids, model::MapID map,
                   int entry, parloop::AccessTag<M> access) {
  return std::make_tuple(throughIf(flags[0], domain, ids[0], map, entry, access),
                         throughIf(flags[1], domain, ids[1], map, entry, access),
                         throughIf(flags[2], domain, ids[2], map, entry, access),
                         throughIf(flags[3], domain, ids[3], map, entry, access));
}

// The fractions of a cell's whole layer stack, each group 1 to 4: the active layer, sublayer 0,
// sublayer 1; the cell's own, or through entry `entry` of a map.
template <parloop::AccessMode M>
auto ownLayerFractions(const KORVdomain& domain, const GroupFlags& flags, parloop::AccessTag<M> access) {
  return std::tuple_cat(ownGroups(domain, flags, activeLayerFractions, access),
                        ownGroups(domain, flags, sublayer0Fractions, access),
                        ownGroups(domain, flags, sublayer1Fractions, access));
}

template <parloop::AccessMode M>
auto layerFractionsThrough(const KORVdomain& domain, const GroupFlags& flags, model::MapID map, int entry,
                           parloop::AccessTag<M> access) {
  return std::tuple_cat(throughGroups(domain, flags, activeLayerFractions, map, entry, access),
                        throughGroups(domain, flags, sublayer0Fractions, map, entry, access),
                        throughGroups(domain, flags, sublayer1Fractions, map, entry, access));
}

// Through entries 0 and 1 of a map: an edge's left and right cell.
template <parloop::AccessMode M>
auto leftAndRight(const KORVdomain& domain, model::DataID id, model::MapID map, parloop::AccessTag<M> access) {
  return std::make_tuple(through(domain, id, map, 0, access), through(domain, id, map, 1, access));
}

// Through entries 0 and 1 of a map (an edge's left and right cell), per group: group 1 left,
// group 1 right, group 2 left, ...
template <parloop::AccessMode M>
auto pairedGroups(const KORVdomain& domain, const GroupFlags& flags, const GroupData& ids, model::MapID map,
                  parloop::AccessTag<M> access) {
  const auto pair = [&](int g) {
    return std::make_tuple(throughIf(flags[g], domain, ids[g], map, 0, access),
                           throughIf(flags[g], domain, ids[g], map, 1, access));
  };
  return std::tuple_cat(pair(0), pair(1), pair(2), pair(3));
}

// Every entry of a map (vector arguments), group 1 to 4.
template <parloop::AccessMode M>
auto allThroughGroups(const KORVdomain& domain, const GroupFlags& flags, const GroupData& ids, model::MapID map,
                      parloop::AccessTag<M> access) {
  return std::make_tuple(allThroughIf(flags[0], domain, ids[0], map, access),
                         allThroughIf(flags[1], domain, ids[1], map, access),
                         allThroughIf(flags[2], domain, ids[2], map, access),
                         allThroughIf(flags[3], domain, ids[3], map, access));
}

namespace detail {

template <typename Argument>
auto asTuple(const Argument& argument) {
  return std::make_tuple(argument);
}
template <typename... Arguments>
auto asTuple(const std::tuple<Arguments...>& arguments) {
  return arguments;
}

}  // namespace detail

// parloop::parLoop over the flattened arguments.
template <typename Kernel, typename... Parts>
void parLoopOf(const parloop::LoopName& name, parloop::Set* set, const Kernel& kernel, const Parts&... parts) {
  std::apply([&](const auto&... arguments) { parloop::parLoop(name, set, kernel, arguments...); },
             std::tuple_cat(detail::asTuple(parts)...));
}

}  // namespace simulation::launch
