// The node and cell cards of a `.2dm` mesh as the plane model's mesh reader and the command
// file's checks of the mesh read them.
//
//   ND <number> <x> <y> <z>                      "ND" in columns 1-2
//   E3<any> <number> <n1> <n2> <n3> <material>   "E" in column 1, "3" or "4" in column 2 (column 3
//   E4<any> <number> <n1> <n2> <n3> <n4> <material>  is not examined: "E3T", "E4Q")
//
// Words after the fields are ignored; a material written with a fraction is cut toward zero.
// A card cut short, a number that is none and a material beyond 32 bits fail at the place
// (TextReading.h).
#pragma once

#include "text/TextReading.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace korv::text {

struct NodeCard {
  std::int32_t number = 0;
  double x = 0.0, y = 0.0, z = 0.0;
};

struct CellCard {
  std::int32_t number = 0;
  std::vector<std::int32_t> nodes;  // external node numbers, in card order
  int material = 0;
};

bool isNodeCard(std::string_view line);
// The number of corners of a cell card (3 or 4); 0 for any other line.
std::size_t cellCorners(std::string_view line);

NodeCard parseNodeCard(std::string_view line, const TextPlace& at);
// The line must be a cell card (cellCorners not 0).
CellCard parseCellCard(std::string_view line, const TextPlace& at);

}  // namespace korv::text
