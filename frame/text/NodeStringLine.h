// The nodestring lines of a `.2dm` mesh, as every reader of them understands them (the plane
// model's mesh reader, the STRINGDEF check of the command file).
//
// A nodestring line is a line whose first word is exactly "NS" (blanks before it allowed).
// Words are split at blanks, tabs, double quotes and line ends. The words after the card are
// node numbers, made positive: a mesh editor writes the last node of a string negative. The last
// word is the string's name unless it is such a negative number, so "NS 1 2 3 -4 inflow" gives
// the string "inflow" with the nodes 1, 2, 3, 4, while "NS 1 2 3 -4" gives the nodes without a
// name and "NS inflow" the name without nodes. Each line stands for one whole string.
#pragma once

#include "text/TextReading.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korv::text {

struct NodeStringLine {
  std::vector<std::int32_t> nodes;  // external node numbers, positive, in line order
  std::string name;                 // empty when the line names none
};

// Whether the line is a nodestring line.
bool isNodeStringLine(std::string_view line);

// The nodestring of the line; none for a line that is no nodestring line. A node word that is
// no 32-bit integer fails at the place (TextReading.h).
std::optional<NodeStringLine> parseNodeStringLine(std::string_view line, const TextPlace& at);

}  // namespace korv::text
