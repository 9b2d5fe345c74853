/*
 * Reads single lines of a mesh file as node and element cards, and checks the mesh they make up. A
 * reader is expected to test the raw line with isNodeCard and cellCorners, then call readNodeCard
 * or readCellCard; refuseUnknownCard is for the lines that match neither. The whole-mesh checks
 * work on lists the caller gathers while reading: addCellSides fills one cell by cell, and
 * overlappingCells then sorts it and passes each group of equal sides to overlapAtSide. MeshDigest
 * alone keeps state between calls.
 */
#include "text/MeshCards.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>

namespace korv::text {

namespace {

// The words after the card's first `cardLength` characters; at least `needed` of them.
std::vector<std::string> fields(const LineReader& reader, std::size_t cardLength, std::size_t needed,
                                const char* expected) {
  // substr throws std::out_of_range when cardLength exceeds the line, so a caller must not pass
  // more than the line holds.
  std::vector<std::string> words = splitWords(std::string_view(reader.line()).substr(cardLength));
  // The card readers index their words without further tests and rely on this minimum.
  if (words.size() < needed) reader.fail(std::string("the card is cut short: expected ") + expected);
  return words;
}

// A material index written as a real, cut towards zero.
std::int32_t toMaterial(const std::string& word, const TextPlace& at) {
  const double value = std::trunc(toReal(word, at));
  // Tested before the cast, because casting a double outside the 32-bit range is undefined. The
  // fraction is already gone, so 2147483647.9 still passes as 2147483647.
  if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
    at.fail("material index '" + word + "' out of range");
  return static_cast<std::int32_t>(value);
}

// The cards of the format that hold no geometry, and its element cards of other kinds.
constexpr std::array<std::string_view, 23> cardsWithoutGeometry = {
    "MESH2D", "NUM_MATERIALS_PER_ELEM", "MESHNAME", "NUM_MATERIALS", "BEGPARAMDEF", "ENDPARAMDEF",
    "BEG2DMBC", "END2DMBC", "GM", "SI", "DY", "TU", "TD", "NUME", "BCPGC", "BEDISP", "BEFONT", "BD", "BCD",
    "BCV", "GP", "MAT", "MD"};
constexpr std::array<std::string_view, 5> otherElementCards = {"E2L", "E3L", "E6T", "E8Q", "E9Q"};

template <typename Cards>
bool holds(const Cards& cards, std::string_view word) {
  return std::find(cards.begin(), cards.end(), word) != cards.end();
}

}  // namespace

bool isCardWithoutGeometry(std::string_view word) { return holds(cardsWithoutGeometry, word); }
bool isOtherElementCard(std::string_view word) { return holds(otherElementCards, word); }
bool isCellOfOtherKind(std::string_view word) { return word == "E6T" || word == "E8Q" || word == "E9Q"; }

void failUnknownCard(const TextPlace& at, const std::string& word) { at.fail("unknown card '" + word + "'"); }

void refuseUnknownCard(const LineReader& reader) {
  const std::vector<std::string> words = reader.words();
  // The emptiness test must stand first: front() on an empty vector is undefined.
  if (words.empty() || words.front().front() == '#') return;
  const std::string& card = words.front();
  // The whole-word lists go before cellCorners, which looks at two characters and would take an
  // indented E3L for a triangle.
  if (isCardWithoutGeometry(card) || isOtherElementCard(card)) return;
  // Blames the blanks on the understanding that the caller has already taken the cards that begin
  // in the first column.
  if (isNodeCard(card) || cellCorners(card) > 0)
    reader.fail("the card '" + card + "' stands after blanks: node and element cards begin in the first column of "
                "their line, and a reader passes this one by");
  failUnknownCard(reader.place(), card);
}

// compare clips to the line's length, so an empty or one-character line is simply unequal.
// Whatever follows the two letters is left unexamined.
bool isNodeCard(std::string_view line) { return line.compare(0, 2, "ND") == 0; }

// Column 3 is not examined.
std::size_t cellCorners(std::string_view line) {
  if (line.size() < 2 || line[0] != 'E') return 0;
  return line[1] == '3' ? 3 : line[1] == '4' ? 4 : 0;
}

NodeCard readNodeCard(const LineReader& reader) {
  // Cuts just the two letters, so a number written against them, as in "ND12 0 0 5", is still read
  // as node 12.
  const auto words = fields(reader, 2, 4, "a node number and x, y, z");
  NodeCard card;
  card.number = toInt32(words[0], reader.place());
  card.x = toReal(words[1], reader.place());
  card.y = toReal(words[2], reader.place());
  card.z = toReal(words[3], reader.place());
  return card;
}

CellCard readCellCard(const LineReader& reader, std::size_t corners) {
  // Three columns are cut, but a bare "E3" has two, and substr(3) would throw instead of reporting
  // a card cut short; hence the min. The words needed are the number, the corners and the
  // material: 5 for a triangle, 6 for a quadrilateral.
  const auto words = fields(reader, std::min<std::size_t>(3, reader.line().size()), corners + 2,
                            corners == 3 ? "an element number, 3 node numbers and a material"
                                         : "an element number, 4 node numbers and a material");
  CellCard card;
  card.number = toInt32(words[0], reader.place());
  card.corners = corners;
  // nodes has room for four, so corners must not exceed 4; for a triangle the fourth entry keeps
  // its initial 0.
  for (std::size_t k = 0; k < corners; ++k) card.nodes[k] = toInt32(words[k + 1], reader.place());
  card.material = toMaterial(words[corners + 1], reader.place());
  return card;
}

void failMissingNode(const LineReader& reader, std::int32_t number, std::int32_t lowest, std::int32_t highest) {
  std::string text =
      "Error occured reading the elements from the grid file! The node " + std::to_string(number) + " does not exist";
  // A caller without nodes can pass lowest above highest to leave the range out. With nodes 1 to
  // 500, a cell naming 0 gets the range and the question about counting from 0, one naming 501 the
  // range alone, and a number missing inside the range neither.
  if (lowest <= highest && (number < lowest || number > highest))
    text += ": the nodes of the file are numbered from " + std::to_string(lowest) + " to " + std::to_string(highest) +
            (number == lowest - 1 ? "; are the elements' node numbers counted from " + std::to_string(number) + "?"
                                  : "");
  reader.fail(text);
}

// Fails whatever the node count is, so the caller must have established that there are no
// elements.
void refuseMeshWithoutCells(const TextPlace& file, std::size_t nodes, const std::string& where) {
  file.fail(nodes == 0 ? "The mesh is empty: it holds no nodes and no elements (no ND, E3T or E4Q card" + where +
                             "), so no plane can be built on it"
                       : "The mesh holds " + std::to_string(nodes) + " nodes but no elements (no E3T or E4Q card" +
                             where + "), so no plane can be built on it");
}

void refuseRepeatedNumbers(std::vector<std::pair<std::int32_t, std::size_t>>& numbersWithLines,
                           const TextPlace& file, const char* what) {
  auto& lines = numbersWithLines;
  // Stable, so entries of one number keep the order in which they were read; the steps below need
  // that to tell the first definition from its repeats.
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

int sideOfLine(double ax, double ay, double bx, double by, double px, double py) {
  // Cross product of b - a and p - a: for a (0,0), b (1,0) and p (0,1) it is 1, so left. There is
  // no tolerance, so a point very near the line still gets a side.
  const double cross = (bx - ax) * (py - ay) - (by - ay) * (px - ax);
  return cross > 0.0 ? 1 : cross < 0.0 ? -1 : 0;
}

std::optional<std::string> overlapAtSide(std::int32_t low, std::int32_t high, const CellBeside* cells,
                                         std::size_t count) {
  int left = 0, right = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (cells[i].side > 0) ++left;
    if (cells[i].side < 0) ++right;
  }
  // Covers three cells as well: with two sides to lie on, two of any three cells with an area must
  // share one.
  if (left <= 1 && right <= 1) return std::nullopt;
  std::vector<std::int32_t> numbers;  // of the cells with an area
  for (std::size_t i = 0; i < count; ++i)
    if (cells[i].side != 0) numbers.push_back(cells[i].cell);
  std::sort(numbers.begin(), numbers.end());
  std::string named = "the elements ";
  for (std::size_t i = 0; i < numbers.size(); ++i)
    named += (i == 0 ? "" : i + 1 == numbers.size() ? " and " : ", ") + std::to_string(numbers[i]);
  const std::string side = "side from node " + std::to_string(low) + " to node " + std::to_string(high);
  // With exactly two cells named, the test above has shown that both lie on the same side.
  return named + " overlap: " +
         (numbers.size() > 2 ? "they share the " + side + ", which joins at most two elements"
                             : "both lie on the same side of their common " + side) +
         ", so the mesh holds the area they share twice. Please check their node numbers (an element moved onto "
         "other nodes, or one given twice?).";
}

void addCellSides(std::vector<CellSide>& sides, std::int32_t cell, std::size_t corners, const std::int32_t* nodes,
                  const double* x, const double* y) {
  // The mean of the corners stands for the cell's inside, which holds for triangles and convex
  // quadrilaterals.
  double cx = 0.0, cy = 0.0;
  for (std::size_t k = 0; k < corners; ++k) cx += x[k], cy += y[k];
  cx /= static_cast<double>(corners);
  cy /= static_cast<double>(corners);
  for (std::size_t k = 0; k < corners; ++k) {
    std::size_t a = k, b = (k + 1) % corners;
    // Neighbours may run along a common side in opposite directions. Ordering the ends gives both
    // the same key and the same direction to measure from: two counter-clockwise cells holding 5,
    // 8 and 8, 5 both store 5 to 8, one with side 1, the other with -1.
    if (nodes[b] < nodes[a]) std::swap(a, b);
    sides.push_back({nodes[a], nodes[b], {cell, sideOfLine(x[a], y[a], x[b], y[b], cx, cy)}});
  }
}

std::optional<std::string> overlappingCells(std::vector<CellSide>& sides) {
  // Brings the cells beside one side next to each other, which the grouping below depends on.
  std::sort(sides.begin(), sides.end(), [](const CellSide& s, const CellSide& t) {
    return s.low != t.low ? s.low < t.low : s.high != t.high ? s.high < t.high : s.beside.cell < t.beside.cell;
  });
  std::vector<CellBeside> run;
  for (std::size_t begin = 0, end = 0; begin < sides.size(); begin = end) {
    run.clear();
    // The first entry matches itself, so end moves at least one past begin and the outer loop
    // advances.
    for (end = begin; end < sides.size() && sides[end].low == sides[begin].low && sides[end].high == sides[begin].high;
         ++end)
      run.push_back(sides[end].beside);
    if (run.size() < 2) continue;
    if (auto fault = overlapAtSide(sides[begin].low, sides[begin].high, run.data(), run.size())) return fault;
  }
  return std::nullopt;
}

void MeshDigest::add(const NodeCard& node) {
  nodes_.add(node.number).add(node.x).add(node.y).add(node.z);
  ++nodeCount_;
}

void MeshDigest::add(const CellCard& cell) {
  // The corner count keeps cells apart in the stream of numbers: triangle 1 (2, 3, 4) before
  // quadrilateral 5 (6, 7, 8, 9) would otherwise feed the same 1 to 9 as quadrilateral 1 (2, 3, 4,
  // 5) before triangle 6 (7, 8, 9).
  cells_.add(cell.number).add(static_cast<std::uint64_t>(cell.corners));
  for (std::size_t k = 0; k < cell.corners; ++k) cells_.add(cell.nodes[k]);
  ++cellCount_;
}

std::string MeshDigest::text() const {
  // Combines into a fresh digest and leaves the members untouched, so cards can still be added
  // afterwards.
  return GeometryDigest().add(nodeCount_).add(nodes_.value()).add(cellCount_).add(cells_.value()).text();
}

}  // namespace korv::text
