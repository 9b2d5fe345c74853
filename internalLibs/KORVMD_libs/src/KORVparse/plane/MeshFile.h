// MeshFile: what the checks of a command file need of a plane's `.2dm` mesh, so that they run
// where the command file is validated (converter, multi-domain setup, desktop editor, the run's
// own validation) and not only when the plane builds its grid: the nodes, cells and nodestrings,
// read with the plane model's own card parsers (text/MeshCards.h, text/NodeStringLine.h) and
// refused for the same faults (a card cut short, a word that is no number, a number given twice,
// a cell naming a node the file lacks, a card the format does not know). The plane model reads
// the file again when it builds its grid.
#pragma once

#include "KORVcore/KorvVector.h"
#include "KORVcore/RestartGeometry.h"
#include "text/MeshCards.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace KORVparse {

class MeshFile {
public:
  // The nodestrings: name -> node numbers (positive, in line order); of several lines of one
  // name the last.
  using NodeStrings = std::map<std::string, std::vector<int>>;

  // Reads the file; a path that is no regular file, a line beyond the line reader's bound,
  // every fault of a card (KorvException naming the file, the line and the word) and a mesh
  // without elements (naming the file) throw. None when the file cannot be opened.
  static std::optional<MeshFile> read(const std::string& path);

  const std::string& path() const { return path_; }
  const std::vector<korv::text::NodeCard>& nodes() const { return nodes_; }
  const std::vector<korv::text::CellCard>& cells() const { return cells_; }
  const NodeStrings& nodeStrings() const { return nodeStrings_; }
  // The element cards of cells of other kinds (6-node triangles, 8- and 9-node quadrilaterals),
  // which the plane passes by: their count, the first one's card and line.
  struct OtherCells {
    std::size_t count = 0;
    std::string card;
    std::size_t line = 0;
  };
  const OtherCells& otherCells() const { return otherCells_; }

  // The node of that number (the first, as the model takes it); none.
  const korv::text::NodeCard* node(std::int32_t number) const;
  // The lowest and highest node number; (1, 0) without nodes.
  std::pair<std::int32_t, std::int32_t> nodeNumberRange() const;
  // The cells' numbers, ascending (a number given twice is refused when the file is read).
  const std::vector<std::int32_t>& cellNumbers() const { return cellNumbers_; }
  // A node as a point (x, y, z), for the geometry of KORVcore/MeshGeometry.h.
  static Korvella::Node point(const korv::text::NodeCard& node) { return {node.x, node.y, node.z}; }
  // The cell's corners as points, in card order.
  std::array<Korvella::Node, 4> corners(const korv::text::CellCard& cell) const;
  // The cell's area in the plan (a quadrilateral's over both triangles of its first diagonal).
  double area(const korv::text::CellCard& cell) const;
  // The nodes of a nodestring as the file holds them, those the file lacks left out; none for a
  // string the file does not hold.
  std::optional<std::vector<const korv::text::NodeCard*>> stringNodes(const std::string& name) const;
  // The lowest and highest node elevation of the mesh; (0, 0) without nodes.
  std::pair<double, double> elevationRange() const;
  // The digest of its geometry as the plane model computes it when it reads the file
  // (text/MeshCards.h's MeshDigest), which its restarts store; made on the first question, as
  // every INITIAL block that continues asks it.
  const std::string& geometryDigest() const;
  // The mesh as the plane model holds it (nodes and cells in file order), for the fit of a
  // restart that stores another digest (KORVcore/RestartGeometry.h).
  Korvella::PlaneMeshPlan plan() const;
  // The lowest and highest corner elevation of the cells of each material index, and the first
  // cell (its number) of each, in one pass over the cells.
  struct MaterialBed {
    double lowest = 0.0, highest = 0.0;
    std::int32_t firstCell = 0;
  };
  std::map<int, MaterialBed> materialBeds() const;
  // The number of cells whose side joins the nodes a and b (either order): 0 where no side does,
  // 1 on the rim of the mesh, 2 inside it.
  int cellsOnSide(std::int32_t a, std::int32_t b) const;

private:
  std::string path_;
  std::vector<korv::text::NodeCard> nodes_;  // in file order
  std::vector<korv::text::CellCard> cells_;  // in file order
  NodeStrings nodeStrings_;
  OtherCells otherCells_;
  std::vector<std::pair<std::int32_t, std::size_t>> byNumber_;  // (number, place in nodes_), sorted
  std::vector<std::int32_t> cellNumbers_;                       // sorted
  // The cells' sides as (lower, higher node number), sorted, each as often as cells have it; made
  // on the first question.
  mutable std::vector<std::pair<std::int32_t, std::int32_t>> sides_;
  mutable std::optional<std::string> digest_;
};

}  // namespace KORVparse
