// Two parallel lists of a block, material indices and the values that belong to them item by
// item (upwind factors, critical Shields parameters, bed-form factors): which one lacks entries.
#pragma once

#include <cstddef>

namespace KORVparse {

enum class ListPair { Fine, ValuesWithoutIndices, IndicesWithoutValues, CountsDiffer };

inline ListPair compareListPair(std::size_t indices, std::size_t values) {
  if (indices == 0 && values == 0) return ListPair::Fine;
  if (indices == 0) return ListPair::ValuesWithoutIndices;
  if (values == 0) return ListPair::IndicesWithoutValues;
  return indices == values ? ListPair::Fine : ListPair::CountsDiffer;
}

}  // namespace KORVparse
