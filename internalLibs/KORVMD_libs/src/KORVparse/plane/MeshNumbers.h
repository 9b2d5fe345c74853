// The cell and node numbers a block of a plane names (a history's element_ids or node_ids, a
// source's element_ids) against the cards of the plane's mesh: those the mesh lacks, which the
// run refuses when it sets the block up, and how the mesh numbers its cells or nodes, for the
// block's error.
#pragma once

#include <string>
#include <vector>

namespace KORVparse {

class MeshFile;

struct LackedNumbers {
  std::vector<int> numbers;  // those of the block the mesh lacks, in the block's order
  std::string numbering;     // "its 960 cells are numbered from 1 to 960"
};

LackedNumbers cellsTheMeshLacks(const MeshFile& mesh, const std::vector<int>& numbers);
LackedNumbers nodesTheMeshLacks(const MeshFile& mesh, const std::vector<int>& numbers);

}  // namespace KORVparse
