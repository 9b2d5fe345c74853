// Numbering: the internal numbers (positions) of a mesh file's external node or cell numbers.
// Numbers that run on by one from the first, as mesh files mostly number them, are found by a
// subtraction and keep no list; any others are kept as (external, internal) pairs sorted by the
// external number, the first of equal ones first (8 bytes a node or cell, at a million cells as
// much as one of the cells' arrays).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace KorvPlane {

class Numbering {
public:
  // externalOf(i): the external number of internal number i, for every i < count.
  template <class ExternalOf> void build(std::size_t count, const ExternalOf& externalOf) {
    count_ = count;
    first_ = count > 0 ? externalOf(0) : 0;
    sorted_ = {};
    bool runsOn = true;
    for (std::size_t i = 1; i < count && runsOn; ++i)
      runsOn = static_cast<std::int64_t>(externalOf(i)) == first_ + static_cast<std::int64_t>(i);
    if (runsOn) return;
    sorted_.reserve(count);
    for (std::size_t i = 0; i < count; ++i) sorted_.emplace_back(externalOf(i), static_cast<int>(i));
    std::stable_sort(sorted_.begin(), sorted_.end(),
                     [](const std::pair<int, int>& a, const std::pair<int, int>& b) { return a.first < b.first; });
  }

  // The internal number of an external one; -1 when none has it.
  int find(int number) const {
    if (sorted_.empty()) {
      const std::int64_t internal = number - first_;
      return internal >= 0 && internal < static_cast<std::int64_t>(count_) ? static_cast<int>(internal) : -1;
    }
    const auto found = std::lower_bound(sorted_.begin(), sorted_.end(), number,
                                        [](const std::pair<int, int>& entry, int value) { return entry.first < value; });
    return found != sorted_.end() && found->first == number ? found->second : -1;
  }

private:
  std::size_t count_ = 0;
  std::int64_t first_ = 0;
  std::vector<std::pair<int, int>> sorted_;  // empty while the numbers run on by one
};

}  // namespace KorvPlane
