#include "text/MeshCards.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace korv::text {

namespace {

// The words after the card's first `cardLength` characters; at least `needed` of them.
std::vector<std::string> fields(std::string_view line, std::size_t cardLength, std::size_t needed,
                                const char* expected, const TextPlace& at) {
  std::vector<std::string> words = splitWords(line.substr(std::min(cardLength, line.size())));
  if (words.size() < needed) at.fail(std::string("the card is cut short: expected ") + expected);
  return words;
}

// A material index written as a real, cut toward zero.
int toMaterial(const std::string& word, const TextPlace& at) {
  const double value = std::trunc(toReal(word, at));
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
    at.fail("material index '" + word + "' out of range");
  return static_cast<int>(value);
}

}  // namespace

bool isNodeCard(std::string_view line) { return line.substr(0, 2) == "ND"; }

std::size_t cellCorners(std::string_view line) {
  if (line.size() < 2 || line[0] != 'E') return 0;
  return line[1] == '3' ? 3 : line[1] == '4' ? 4 : 0;
}

NodeCard parseNodeCard(std::string_view line, const TextPlace& at) {
  const std::vector<std::string> words = fields(line, 2, 4, "a node number and x, y, z", at);
  NodeCard node;
  node.x = toReal(words[1], at);
  node.y = toReal(words[2], at);
  node.z = toReal(words[3], at);
  node.number = toInt32(words[0], at);
  return node;
}

CellCard parseCellCard(std::string_view line, const TextPlace& at) {
  const std::size_t corners = cellCorners(line);
  const std::vector<std::string> words =
      fields(line, 3, corners + 2,
             corners == 3 ? "an element number, 3 node numbers and a material"
                          : "an element number, 4 node numbers and a material",
             at);
  CellCard cell;
  cell.number = toInt32(words[0], at);
  for (std::size_t k = 1; k <= corners; ++k) cell.nodes.push_back(toInt32(words[k], at));
  cell.material = toMaterial(words[corners + 1], at);
  return cell;
}

}  // namespace korv::text
