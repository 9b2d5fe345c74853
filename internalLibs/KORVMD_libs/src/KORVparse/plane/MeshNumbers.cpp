#include "KORVparse/plane/MeshNumbers.h"

#include "KORVparse/plane/MeshFile.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace KORVparse {

namespace {

// Those of the numbers the mesh does not hold (holds(number) false), and how it numbers its
// `count` cells or nodes, from range.first to range.second.
template <typename Holds>
LackedNumbers lacked(const std::vector<int>& numbers, const Holds& holds, std::size_t count,
                     std::pair<std::int32_t, std::int32_t> range, const std::string& what) {
  LackedNumbers result;
  for (const int number : numbers)
    if (!holds(number)) result.numbers.push_back(number);
  if (count > 0)
    result.numbering = "its " + std::to_string(count) + " " + what + " are numbered from " +
                       std::to_string(range.first) + " to " + std::to_string(range.second);
  return result;
}

}  // namespace

// By the numbers the mesh file sorted when it was read, each given once.
LackedNumbers cellsTheMeshLacks(const MeshFile& mesh, const std::vector<int>& numbers) {
  const std::vector<std::int32_t>& cells = mesh.cellNumbers();
  const auto holds = [&](int number) { return std::binary_search(cells.begin(), cells.end(), number); };
  return lacked(numbers, holds, cells.size(), cells.empty() ? std::pair{1, 0} : std::pair{cells.front(), cells.back()},
                "cells");
}

LackedNumbers nodesTheMeshLacks(const MeshFile& mesh, const std::vector<int>& numbers) {
  const auto holds = [&](int number) { return mesh.node(number) != nullptr; };
  return lacked(numbers, holds, mesh.nodes().size(), mesh.nodeNumberRange(), "nodes");
}

}  // namespace KORVparse
