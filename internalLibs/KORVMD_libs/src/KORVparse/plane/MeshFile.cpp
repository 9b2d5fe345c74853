/*
 * Reads a mesh file into nodes, cells and nodestrings in two passes, then answers questions about
 * them from memory. The first pass builds a sorted index of the node numbers, on which the second
 * pass relies to refuse cells with missing nodes, and through which the later lookups of corners,
 * areas, beds and strings go. The list of cell sides and the geometry digest are made when first
 * asked for and then kept, so the nodes and cells must not change after reading.
 */
#include "KORVparse/plane/MeshFile.h"

#include "KORVcore/MeshGeometry.h"
#include "text/NodeStringLine.h"
#include "text/TextReading.h"

#include <algorithm>
#include <fstream>
#include <limits>

namespace KORVparse {

std::optional<MeshFile> MeshFile::read(const std::string& path) {
  // Comes before the stream is opened, so a path that is no regular file throws, while a regular
  // file that cannot be opened gives an empty result.
  korv::text::requireRegularFile({"mesh file", path});
  std::ifstream in(path);
  if (!in) return std::nullopt;
  MeshFile mesh;
  mesh.path_ = path;
  korv::text::LineReader reader(in, korv::text::TextPlace{"mesh file", path, 0});
  // Nodes first, as the model reads them: a cell may come before the nodes it names.
  std::vector<std::pair<std::int32_t, std::size_t>> lines;
  while (reader.next()) {
    if (!korv::text::isNodeCard(reader.line())) continue;
    mesh.nodes_.push_back(korv::text::readNodeCard(reader));
    lines.emplace_back(mesh.nodes_.back().number, reader.place().line);
  }
  korv::text::refuseRepeatedNumbers(lines, reader.place(), "node");
  // Keeps places rather than pointers, so the index stays right when the mesh is copied or moved.
  // The check above has refused repeated numbers, so each number occurs once.
  for (std::size_t i = 0; i < mesh.nodes_.size(); ++i) mesh.byNumber_.emplace_back(mesh.nodes_[i].number, i);
  std::sort(mesh.byNumber_.begin(), mesh.byNumber_.end());
  const auto [lowest, highest] = mesh.nodeNumberRange();

  reader.restart();
  lines.clear();
  while (reader.next()) {
    const std::string& line = reader.line();
    if (const std::size_t corners = korv::text::cellCorners(line)) {
      const korv::text::CellCard cell = korv::text::readCellCard(reader, corners);
      // Thanks to this refusal, every corner of a stored cell can be found later by its number.
      for (std::size_t k = 0; k < corners; ++k)
        if (mesh.node(cell.nodes[k]) == nullptr) korv::text::failMissingNode(reader, cell.nodes[k], lowest, highest);
      mesh.cells_.push_back(cell);
      lines.emplace_back(cell.number, reader.place().line);
    } else if (const auto string = korv::text::parseNodeStringLine(line, reader.place())) {
      // A string without a name cannot be asked for and is dropped. The assignment replaces an
      // earlier string of the same name instead of extending it.
      if (!string->name.empty())
        mesh.nodeStrings_[string->name] = std::vector<int>(string->nodes.begin(), string->nodes.end());
    } else if (!korv::text::isNodeCard(line)) {
      korv::text::refuseUnknownCard(reader);
      const std::vector<std::string> words = reader.words();
      // The count rises only for cells of another kind, since the tests before it cut the
      // expression short. The comparison sees the old count, so card and line are kept from the
      // first such cell.
      if (!words.empty() && korv::text::isCellOfOtherKind(words.front()) && mesh.otherCells_.count++ == 0) {
        mesh.otherCells_.card = words.front();
        mesh.otherCells_.line = reader.place().line;
      }
    }
  }
  korv::text::refuseRepeatedNumbers(lines, reader.place(), "element");  // sorts them by number
  mesh.cellNumbers_.reserve(lines.size());
  // Takes over the order left by the call above; the binary search for cell numbers depends on it.
  for (const auto& numberAndLine : lines) mesh.cellNumbers_.push_back(numberAndLine.first);
  if (mesh.cells_.empty()) korv::text::refuseMeshWithoutCells({"mesh file", path}, mesh.nodes_.size());
  return mesh;
}

const korv::text::NodeCard* MeshFile::node(std::int32_t number) const {
  // Place 0 is the smallest possible second member, so the search cannot land behind the entry of
  // this number.
  const auto found = std::lower_bound(byNumber_.begin(), byNumber_.end(), std::pair{number, std::size_t(0)});
  return found != byNumber_.end() && found->first == number ? &nodes_[found->second] : nullptr;
}

std::pair<std::int32_t, std::int32_t> MeshFile::nodeNumberRange() const {
  return byNumber_.empty() ? std::pair<std::int32_t, std::int32_t>{1, 0}
                           : std::pair{byNumber_.front().first, byNumber_.back().first};
}

std::array<Korvella::Node, 4> MeshFile::corners(const korv::text::CellCard& cell) const {
  // Starts at zero, so the fourth point of a triangle is the origin; callers must look at the
  // cell's corner count before using it.
  std::array<Korvella::Node, 4> points{};
  for (std::size_t k = 0; k < cell.corners; ++k)
    if (const korv::text::NodeCard* corner = node(cell.nodes[k])) points[k] = point(*corner);
  return points;
}

double MeshFile::area(const korv::text::CellCard& cell) const {
  const std::array<Korvella::Node, 4> p = corners(cell);
  const double first = Korvella::triangleArea(p[0], p[1], p[2]);
  return cell.corners == 4 ? first + Korvella::triangleArea(p[0], p[2], p[3]) : first;
}

std::optional<std::vector<const korv::text::NodeCard*>> MeshFile::stringNodes(const std::string& name) const {
  const auto found = nodeStrings_.find(name);
  if (found == nodeStrings_.end()) return std::nullopt;
  // A known string whose nodes are all lacking gives an empty list, not an empty optional. The
  // pointers lead into nodes_ and hold only as long as this mesh does.
  std::vector<const korv::text::NodeCard*> string;
  for (int number : found->second)
    if (const korv::text::NodeCard* at = node(number)) string.push_back(at);
  return string;
}

std::map<int, MeshFile::MaterialBed> MeshFile::materialBeds() const {
  std::map<int, MaterialBed> beds;
  for (const korv::text::CellCard& cell : cells_)
    for (std::size_t k = 0; k < cell.corners; ++k)
      if (const korv::text::NodeCard* corner = node(cell.nodes[k])) {
        // Inserts only at the first corner of a material, which fixes firstCell; later corners
        // just widen the range. Elevations 4, 2, 5 lead from 4..4 to 2..4 to 2..5.
        const auto [at, first] = beds.emplace(cell.material, MaterialBed{corner->z, corner->z, cell.number});
        at->second.lowest = std::min(at->second.lowest, corner->z);
        at->second.highest = std::max(at->second.highest, corner->z);
      }
  return beds;
}

int MeshFile::cellsOnSide(std::int32_t a, std::int32_t b) const {
  if (sides_.empty()) {
    for (const korv::text::CellCard& cell : cells_)
      for (std::size_t k = 0; k < cell.corners; ++k) {
        // The remainder closes the ring from the last corner to the first: a cell 4, 9, 7 gives
        // the sides (4, 9), (7, 9) and (4, 7). With the lower number first, neighbours that run
        // along a side in opposite directions store the same pair.
        const std::int32_t from = cell.nodes[k], to = cell.nodes[(k + 1) % cell.corners];
        sides_.emplace_back(std::min(from, to), std::max(from, to));
      }
    std::sort(sides_.begin(), sides_.end());
  }
  // Equal pairs stand together after the sort, so the length of their range is the number of cells
  // on the side.
  const auto [first, last] = std::equal_range(sides_.begin(), sides_.end(), std::pair(std::min(a, b), std::max(a, b)));
  return static_cast<int>(last - first);
}

Korvella::PlaneMeshPlan MeshFile::plan() const {
  Korvella::PlaneMeshPlan plan;
  for (const korv::text::NodeCard& n : nodes_) {
    plan.nodes.insert(plan.nodes.end(), {n.x, n.y, n.z});
    plan.numbers.push_back(n.number);
  }
  for (const korv::text::CellCard& cell : cells_) {
    // Each cell is written as its corner count followed by that many places in the node list, so a
    // triangle takes four entries and a quadrilateral five. A reader has to step by the count.
    plan.cells.push_back(static_cast<std::int32_t>(cell.corners));
    for (std::size_t k = 0; k < cell.corners; ++k) {
      const korv::text::NodeCard* corner = node(cell.nodes[k]);
      // node() points into nodes_, so the difference to its start is the node's place in file
      // order, counted from 0, not its number.
      plan.cells.push_back(corner != nullptr ? static_cast<std::int32_t>(corner - nodes_.data()) : -1);
    }
  }
  return plan;
}

std::pair<double, double> MeshFile::elevationRange() const {
  if (nodes_.empty()) return {0.0, 0.0};
  double lowest = std::numeric_limits<double>::infinity(), highest = -lowest;
  for (const korv::text::NodeCard& n : nodes_) {
    lowest = std::min(lowest, n.z);
    highest = std::max(highest, n.z);
  }
  return {lowest, highest};
}

const std::string& MeshFile::geometryDigest() const {
  // The returned reference leads into this object and ends with it.
  if (!digest_) {
    korv::text::MeshDigest digest;
    for (const korv::text::NodeCard& node : nodes_) digest.add(node);
    for (const korv::text::CellCard& cell : cells_) digest.add(cell);
    digest_ = digest.text();
  }
  return *digest_;
}

}  // namespace KORVparse
