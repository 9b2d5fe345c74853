// The node and element cards of a `.2dm` mesh, as every reader of them understands them (the
// plane model's mesh reader, the command file's mesh checks):
//   ND  number x y z                          "ND" in columns 1-2
//   E3* number n1 n2 n3 material              "E3" in columns 1-2: a triangle
//   E4* number n1 n2 n3 n4 material           "E4" in columns 1-2: a quadrilateral
// Words after the card's fields are ignored; a material written with a fraction is cut towards
// zero. Other cards (also 2-, 6- and 8-node elements) are no node or cell cards. Every fault
// fails at the reader's place (TextReading.h).
#pragma once

#include "GeometryDigest.h"
#include "text/TextReading.h"

#include <array>
#include <cstddef>
#include <cstdint>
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
