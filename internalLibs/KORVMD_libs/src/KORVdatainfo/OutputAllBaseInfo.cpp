/*
 * Keeps one constant table per place of output, in which each row pairs a quantity's name with its
 * dependency code. The public functions copy one column of a table into a new vector, names
 * through namesOf and codes through kindsOf. Both walk the same rows in the same order, so entry k
 * of a name list and entry k of its code list describe the same quantity. The whole-domain lists
 * are put together from the element and node lists in that order.
 */
#include "KORVdatainfo/OutputAllBaseInfo.h"

#include "KorvException.h"

#include <algorithm>

namespace Korvella::OutputAllBaseInfo {

namespace {

struct Quantity {
  const char* name;
  int kind;
};

// Element quantities; the rows after the first `elementCount` are the balance terms.
constexpr std::size_t elementCount = 27;
// The row order is part of the interface, because a row's position is the index callers get. A new
// quantity that does not depend on the balance flag has to stand before source_bed and raise
// elementCount by one; without that the short list would stop at biomass and lose carrying_cap.
constexpr Quantity elementQuantities[] = {
    {"depth", 0},
    {"velocity", 0},
    {"wse", 0},
    {"z_element", 0},
    {"concentration", 2},
    {"susp_load", 2},
    {"susp_net_deposition_rate", 2},
    {"friction", 0},
    {"tau", 0},
    {"abs_velocity", 0},
    {"susp_grain_conc", 2},
    {"theta_critical", 1},
    {"specific_discharge", 0},
    {"susp_total_pickup", 2},
    {"susp_total_deposition", 2},
    {"susp_grain_pickup", 2},
    {"susp_grain_deposition", 2},
    {"saturation", 0},
    {"pore_pressure", 0},
    {"external_source_discharge", 0},
    {"radius_curvature", 1},
    {"radius_curvature_abs", 1},
    {"momentum", 0},
    {"abs_momentum", 0},
    {"water_table", 0},
    {"biomass", 0},
    {"carrying_cap", 0},
    {"source_bed", 0},
    {"source_friction", 0},
    {"source_wall_friction", 0},
    {"source_internal_friction", 0},
    {"balance_discharge_fluxes", 0},
    {"balance_momentum_fluxes", 0},
};

constexpr Quantity nodeQuantities[] = {
    {"grain_size", 3}, {"grain_bedload", 1}, {"z_node", 0},
    {"deltaz", 3},     {"bedload_vec", 1},   {"sediment_sum", 3},
};

constexpr Quantity stringdefQuantities[] = {
    {"Q", 0}, {"Qsed", 1}, {"conc", 2}, {"u", 0}, {"wse", 0}, {"zbed", 0}, {"energy_head", 0},
};

constexpr Quantity edgeQuantities[] = {
    {"u2h", 0},    {"v2h", 0},    {"gh2", 0},          {"depth", 0},
    {"u_norm", 0}, {"v_tang", 0}, {"susp_upper_C", 2}, {"susp_fluxAAx", 2},
};

constexpr Quantity boundaryQuantities[] = {{"Q", 0}, {"Qsed", 1}};

constexpr Quantity balanceQuantities[] = {{"sediment", 3}, {"timestep", 0}, {"water_volume", 0}};

// The first `count` rows of a table (all of them by default).
struct Rows {
  // Not explicit, so a table can be passed directly to namesOf or kindsOf, with N deduced from the
  // array. The count is not checked against N. Only pointers are held, which is enough because the
  // tables live as long as the program.
  template <std::size_t N> Rows(const Quantity (&table)[N], std::size_t count = N)
      : begin(table), end(table + count) {}
  const Quantity* begin;
  const Quantity* end;
};

std::vector<std::string> namesOf(Rows rows) {
  std::vector<std::string> names;
  for (const Quantity* q = rows.begin; q != rows.end; ++q) names.emplace_back(q->name);
  return names;
}

std::vector<int> kindsOf(Rows rows) {
  std::vector<int> kinds;
  for (const Quantity* q = rows.begin; q != rows.end; ++q) kinds.push_back(q->kind);
  return kinds;
}

// Both element lists choose their rows here, so names and codes cannot differ in length for the
// same flag: 27 rows without the balance terms, 33 with them.
Rows elementRows(bool withBalanceTerms) {
  return withBalanceTerms ? Rows(elementQuantities) : Rows(elementQuantities, elementCount);
}

}  // namespace

std::vector<std::string> elementValueNames(bool withBalanceTerms) {
  return namesOf(elementRows(withBalanceTerms));
}
std::vector<int> elementValueKinds(bool withBalanceTerms) {
  return kindsOf(elementRows(withBalanceTerms));
}
std::vector<std::string> nodeValueNames() { return namesOf(nodeQuantities); }
std::vector<int> nodeValueKinds() { return kindsOf(nodeQuantities); }
std::vector<std::string> stringdefValueNames() { return namesOf(stringdefQuantities); }
std::vector<int> stringdefValueKinds() { return kindsOf(stringdefQuantities); }
std::vector<std::string> edgeValueNames() { return namesOf(edgeQuantities); }
std::vector<int> edgeValueKinds() { return kindsOf(edgeQuantities); }
std::vector<std::string> boundaryValueNames() { return namesOf(boundaryQuantities); }
std::vector<int> boundaryValueKinds() { return kindsOf(boundaryQuantities); }
std::vector<std::string> balanceValueNames() { return namesOf(balanceQuantities); }
std::vector<int> balanceValueKinds() { return kindsOf(balanceQuantities); }

// The first node quantity sits at index 27 without the balance terms and at 33 with them, so an
// index is only valid for the flag it was found with.
std::vector<std::string> allValueNames(bool withBalanceTerms) {
  std::vector<std::string> names = elementValueNames(withBalanceTerms);
  for (const std::string& name : nodeValueNames()) {
    // A name must be unique in the joined list, or a search by name would stop at the element
    // quantity and never reach the node one. The other places are not compared: depth, for
    // instance, is both an element and an edge quantity.
    KORV_ASSERT(std::find(names.begin(), names.end(), name) == names.end(),
                "KORVdatainfo/OutputAllBaseInfo",
                "bad, value " + name + " is already defined within element. rename it");
    names.push_back(name);
  }
  return names;
}

// Must append in the same order as allValueNames to stay parallel to it.
std::vector<int> allValueKinds(bool withBalanceTerms) {
  std::vector<int> kinds = elementValueKinds(withBalanceTerms);
  for (int kind : nodeValueKinds()) kinds.push_back(kind);
  return kinds;
}

}  // namespace Korvella::OutputAllBaseInfo
