#include "text/MeshCards.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace korv::text {

namespace {

// The words after the card's first `cardLength` characters; at least `needed` of them.
std::vector<std::string> fields(const LineReader& reader, std::size_t cardLength, std::size_t needed,
                                const char* expected) {
  std::vector<std::string> words = splitWords(std::string_view(reader.line()).substr(cardLength));
  if (words.size() < needed) reader.fail(std::string("the card is cut short: expected ") + expected);
  return words;
}

// A material index written as a real, cut towards zero.
std::int32_t toMaterial(const std::string& word, const TextPlace& at) {
  const double value = std::trunc(toReal(word, at));
  if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
    at.fail("material index '" + word + "' out of range");
  return static_cast<std::int32_t>(value);
}

}  // namespace

bool isNodeCard(std::string_view line) { return line.compare(0, 2, "ND") == 0; }

// Column 3 is not examined.
std::size_t cellCorners(std::string_view line) {
  if (line.size() < 2 || line[0] != 'E') return 0;
  return line[1] == '3' ? 3 : line[1] == '4' ? 4 : 0;
}

NodeCard readNodeCard(const LineReader& reader) {
  const auto words = fields(reader, 2, 4, "a node number and x, y, z");
  NodeCard card;
  card.number = toInt32(words[0], reader.place());
  card.x = toReal(words[1], reader.place());
  card.y = toReal(words[2], reader.place());
  card.z = toReal(words[3], reader.place());
  return card;
}

CellCard readCellCard(const LineReader& reader, std::size_t corners) {
  const auto words = fields(reader, std::min<std::size_t>(3, reader.line().size()), corners + 2,
                            corners == 3 ? "an element number, 3 node numbers and a material"
                                         : "an element number, 4 node numbers and a material");
  CellCard card;
  card.number = toInt32(words[0], reader.place());
  card.corners = corners;
  for (std::size_t k = 0; k < corners; ++k) card.nodes[k] = toInt32(words[k + 1], reader.place());
  card.material = toMaterial(words[corners + 1], reader.place());
  return card;
}

void failMissingNode(const LineReader& reader, std::int32_t number, std::int32_t lowest, std::int32_t highest) {
  std::string text =
      "Error occured reading the elements from the grid file! The node " + std::to_string(number) + " does not exist";
  if (lowest <= highest && (number < lowest || number > highest))
    text += ": the nodes of the file are numbered from " + std::to_string(lowest) + " to " + std::to_string(highest) +
            (number == lowest - 1 ? "; are the elements' node numbers counted from " + std::to_string(number) + "?"
                                  : "");
  reader.fail(text);
}

void refuseMeshWithoutCells(const TextPlace& file, std::size_t nodes, const std::string& where) {
  file.fail(nodes == 0 ? "The mesh is empty: it holds no nodes and no elements (no ND, E3T or E4Q card" + where +
                             "), so no plane can be built on it"
                       : "The mesh holds " + std::to_string(nodes) + " nodes but no elements (no E3T or E4Q card" +
                             where + "), so no plane can be built on it");
}

void refuseRepeatedNumbers(std::vector<std::pair<std::int32_t, std::size_t>>& numbersWithLines,
                           const TextPlace& file, const char* what) {
  auto& lines = numbersWithLines;
  std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::size_t repeat = 0;  // the entry of the earliest repeat, 0 for none
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const bool secondOfItsNumber =
        lines[i].first == lines[i - 1].first && (i < 2 || lines[i - 2].first != lines[i].first);
    if (secondOfItsNumber && (repeat == 0 || lines[i].second < lines[repeat].second)) repeat = i;
  }
  if (repeat != 0)
    TextPlace{file.kind, file.file, lines[repeat].second}.fail(std::string(what) + " " +
                                                               std::to_string(lines[repeat].first) +
                                                               " is defined twice (first on line " +
                                                               std::to_string(lines[repeat - 1].second) + ")");
}

void MeshDigest::add(const NodeCard& node) {
  nodes_.add(node.number).add(node.x).add(node.y).add(node.z);
  ++nodeCount_;
}

void MeshDigest::add(const CellCard& cell) {
  cells_.add(cell.number).add(static_cast<std::uint64_t>(cell.corners));
  for (std::size_t k = 0; k < cell.corners; ++k) cells_.add(cell.nodes[k]);
  ++cellCount_;
}

std::string MeshDigest::text() const {
  return GeometryDigest().add(nodeCount_).add(nodes_.value()).add(cellCount_).add(cells_.value()).text();
}

}  // namespace korv::text
