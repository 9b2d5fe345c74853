// The node and element cards of a `.2dm` mesh, as every reader of them understands them (the
// plane model's mesh reader, the command file's mesh checks):
//   ND  number x y z                          "ND" in columns 1-2
//   E3* number n1 n2 n3 material              "E3" in columns 1-2: a triangle
//   E4* number n1 n2 n3 n4 material           "E4" in columns 1-2: a quadrilateral
// Words after the card's fields are ignored; a material written with a fraction is cut towards
// zero. Other cards (also 2-, 6- and 8-node elements) are no node or cell cards. Every fault
// fails at the reader's place (TextReading.h).
//
// Beside them: the other cards of the format, which the readers pass by; the refusal of a card
// the format does not know (a spoilt element card would leave a hole in the mesh); and the
// check that no two cells overlap along a side, which every reader of a mesh makes.
#pragma once

#include "GeometryDigest.h"
#include "text/TextReading.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace korv::text {

struct NodeCard {
  std::int32_t number = 0;
  double x = 0.0, y = 0.0, z = 0.0;
};

struct CellCard {
  std::int32_t number = 0;
  std::size_t corners = 0;                 // 3 or 4
  std::array<std::int32_t, 4> nodes{};     // node numbers in card order; a triangle's fourth 0
  std::int32_t material = 0;
};

bool isNodeCard(std::string_view line);
// The corner count of an element card: 3 ("E3"), 4 ("E4"), else 0.
std::size_t cellCorners(std::string_view line);

// The format's cards that hold no node, element or nodestring: its header (MESH2D,
// NUM_MATERIALS_PER_ELEM), names, materials, parameters and boundary conditions of other
// programs (MESHNAME, BEGPARAMDEF, GP, MAT, ...).
bool isCardWithoutGeometry(std::string_view word);
// The format's element cards of other kinds than 3-node triangles and 4-node quadrilaterals:
// 2- and 3-node lines, 6-node triangles, 8- and 9-node quadrilaterals.
bool isOtherElementCard(std::string_view word);
// Whether the other element card is one of a cell with an area (a 6-node triangle, an 8- or
// 9-node quadrilateral), which a reader that passes it by leaves out of the mesh.
bool isCellOfOtherKind(std::string_view word);

// "unknown card '<word>'" at the place.
[[noreturn]] void failUnknownCard(const TextPlace& at, const std::string& word);
// For a line of the reader that is no node, element (E3, E4) or nodestring card: refuses a card
// that the format does not know, and a node or element card standing after blanks, which the
// readers would pass by. Blank lines, comments ('#') and the format's other cards pass.
void refuseUnknownCard(const LineReader& reader);

// The card of the reader's current line, which must be a node card resp. an element card of
// that many corners.
NodeCard readNodeCard(const LineReader& reader);
CellCard readCellCard(const LineReader& reader, std::size_t corners);

// The fault of a cell card that names the node `number`, which the file lacks; the file's node
// numbers run from `lowest` to `highest`, and a number below them (a cell counting its nodes
// from 0) is said to be so.
[[noreturn]] void failMissingNode(const LineReader& reader, std::int32_t number, std::int32_t lowest,
                                  std::int32_t highest);

// Refuses a mesh without element cards, of `nodes` node cards: no plane can be built on it (an
// empty file, one cut before its elements, or another file under the mesh's name). `where` says
// where in the file a reader that takes the cards from a part of it looks for them
// (" after a MESH2D line ...").
void refuseMeshWithoutCells(const TextPlace& file, std::size_t nodes, const std::string& where = "");

// Refuses a number given twice among the numbers read with their lines (sorted on the way),
// naming the repeat that comes first in the file and the line of its first: "<what> 7 is
// defined twice (first on line 3)" at the repeat's line of `file`.
void refuseRepeatedNumbers(std::vector<std::pair<std::int32_t, std::size_t>>& numbersWithLines,
                           const TextPlace& file, const char* what);

// Overlapping cells. A side of a mesh joins two nodes; a sound mesh has one cell beside a side
// on its rim and two inside it, one on either side of the line through the side's nodes. Three
// cells beside one side, or two on one side of it, overlap: the mesh holds the area they share
// twice (a cell moved onto other nodes, one given twice).
//
// Which side of the line from a to b the point p lies on: 1 left, -1 right, 0 on the line.
int sideOfLine(double ax, double ay, double bx, double by, double px, double py);

// A cell beside a side: its number and the side of the line from the side's lower-numbered
// node to its higher that it lies on (sideOfLine of a point inside the cell, such as its
// centre; 0 for a cell without area, which the readers refuse on their own and this check
// passes by).
struct CellBeside {
  std::int32_t cell = 0;
  int side = 0;
};

// The fault of the cells beside the side from node `low` to node `high` (node numbers as the
// file gives them), `count` of them from `cells`: "the elements 7 and 8 overlap: ..."; none
// where they do not.
std::optional<std::string> overlapAtSide(std::int32_t low, std::int32_t high, const CellBeside* cells,
                                         std::size_t count);

// Every side of every cell, for the whole-mesh check.
struct CellSide {
  std::int32_t low = 0, high = 0;  // node numbers, low < high
  CellBeside beside;
};

// Appends the sides of the cell `cell` of `corners` corners, given in corner order by their node
// numbers and plan positions; the cell lies on the side of each where the mean of its corners
// lies.
void addCellSides(std::vector<CellSide>& sides, std::int32_t cell, std::size_t corners, const std::int32_t* nodes,
                  const double* x, const double* y);

// The fault of the first side (in node numbers) beside which cells overlap; none for a mesh
// without. Sorts the sides on the way.
std::optional<std::string> overlappingCells(std::vector<CellSide>& sides);

// The geometry digest (GeometryDigest.h) of a mesh as its file holds it: every node card (its
// number and x, y, z) and every element card (its number and corner node numbers), each kind
// in file order, then their counts. The materials are left out: a restart of the same mesh
// with other friction zones still fits it.
class MeshDigest {
public:
  void add(const NodeCard& node);
  void add(const CellCard& cell);
  std::string text() const;

private:
  GeometryDigest nodes_, cells_;
  std::uint64_t nodeCount_ = 0, cellCount_ = 0;
};

}  // namespace korv::text
