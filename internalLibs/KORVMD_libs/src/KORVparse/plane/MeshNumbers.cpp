#include "KORVparse/plane/MeshNumbers.h"

#include "KORVparse/plane/MeshFile.h"

#include <set>

namespace KORVparse {

namespace {

LackedNumbers lacked(const std::set<int>& cards, const std::vector<int>& numbers, const std::string& what) {
  LackedNumbers result;
  for (const int number : numbers)
    if (cards.count(number) == 0) result.numbers.push_back(number);
  if (!cards.empty())
    result.numbering = "its " + std::to_string(cards.size()) + " " + what + " are numbered from " +
                       std::to_string(*cards.begin()) + " to " + std::to_string(*cards.rbegin());
  return result;
}

}  // namespace

LackedNumbers cellsTheMeshLacks(const MeshFile& mesh, const std::vector<int>& numbers) {
  std::set<int> cards;
  for (const korv::text::CellCard& cell : mesh.cells()) cards.insert(cell.number);
  return lacked(cards, numbers, "cells");
}

LackedNumbers nodesTheMeshLacks(const MeshFile& mesh, const std::vector<int>& numbers) {
  std::set<int> cards;
  for (const korv::text::NodeCard& node : mesh.nodes()) cards.insert(node.number);
  return lacked(cards, numbers, "nodes");
}

}  // namespace KORVparse
