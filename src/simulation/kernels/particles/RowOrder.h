// The two host operations on the particle rows (`LagrangianSorting`, `LagrangianShifting`), on
// the main thread between loops. Both move whole rows of `LagAge`, `LagPosi`, `LagVelo` and
// `LagIds` together; `LagAttr` and `LagTest` stay with their slot.
//
//   sort   active particles first, youngest first, ties in row order; then the parked particles
//          and the empty slots in row order. The last rows hold what a shift drops first.
//   shift  makes `fresh` rows at the front for an injection: the first `kept` = min(active,
//          rows - fresh) rows move back by `fresh`, the fresh rows take the fill value (that of
//          an empty slot), rows beyond fresh + kept stay as they are.
#pragma once

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "kernels/particles/ParticleRows.h"

namespace kernels {

// One particle dataset: its values, `width` per row.
template <typename T>
struct ParticleColumns {
  T* values;
  int width;
};

// The rows in their sorted order: order[i] is the row that goes to row i.
template <typename Real>
std::vector<int> particleSortOrder(const Real* ages, const int* ids, int rows) {
  std::vector<int> order(static_cast<std::size_t>(rows));
  std::iota(order.begin(), order.end(), 0);
  // A row that is not an active particle with a finite age sorts behind, by its row alone, so the
  // comparison stays a strict weak order whatever the ages hold.
  auto ranked = [&](int row) { return isActiveParticle(ids + 3 * row) && std::isfinite(ages[row]); };
  std::sort(order.begin(), order.end(), [&](int a, int b) {
    const bool rankedA = ranked(a), rankedB = ranked(b);
    if (rankedA != rankedB) return rankedA;
    if (rankedA && ages[a] != ages[b]) return ages[a] < ages[b];
    return a < b;
  });
  return order;
}

template <typename T>
void reorderRows(ParticleColumns<T> columns, const std::vector<int>& order, std::vector<T>& scratch) {
  const std::size_t width = static_cast<std::size_t>(columns.width);
  scratch.resize(order.size() * width);
  for (std::size_t i = 0; i < order.size(); ++i)
    std::copy_n(columns.values + static_cast<std::size_t>(order[i]) * width, width, scratch.begin() + i * width);
  std::copy(scratch.begin(), scratch.end(), columns.values);
}

template <typename T>
void shiftRows(ParticleColumns<T> columns, int rows, int active, int fresh, T fill) {
  if (fresh <= 0) return;
  const std::size_t width = static_cast<std::size_t>(columns.width);
  const int kept = std::max(0, std::min(active, rows - fresh));
  T* values = columns.values;
  std::copy_backward(values, values + static_cast<std::size_t>(kept) * width,
                     values + static_cast<std::size_t>(fresh + kept) * width);
  std::fill(values, values + static_cast<std::size_t>(std::min(fresh, rows)) * width, fill);
}

}  // namespace kernels
