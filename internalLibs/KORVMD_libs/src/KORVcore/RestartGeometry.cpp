/*
 * Judges whether a stored state may continue on the geometry a region has read. The digest is the
 * cheap first test: a missing or equal one settles the matter, and only a differing one on a plane
 * leads to loading the stored mesh and comparing it piece by piece. That comparison runs from
 * counts to node places to cell corners to elevations, each stage relying on what the one before
 * established. Its outcome is a kind with a text, plus a node mapping where the numbering differs.
 */
#include "KORVcore/RestartGeometry.h"

#include "GeometryDigest.h"
#include "KORVcore/CgnsRestart.h"
#include "KORVcore/KorvTools.h"
#include "KORVcore/Settings.h"
#include "h5io/Attributes.h"
#include "h5io/Dataset.h"
#include "h5io/Exceptions.h"
#include "h5io/PlaneResultsLayout.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace Korvella {

std::string otherGeometryRefusal(const std::string& region, const std::string& restart,
                                 const std::optional<std::string>& restartDigest,
                                 const std::string& geometry, const std::string& geometryDigest) {
  // A restart without a digest passes like a matching one, so an empty text means "not refused"
  // rather than "proven equal".
  if (!restartDigest || *restartDigest == geometryDigest) return {};
  return "The region '" + region + "' would continue from " + restart +
         ", which was written for another geometry than " + geometry + " (geometry digest " +
         *restartDigest + " against " + geometryDigest +
         "): a run continues only from the state of its own geometry, not from that of another "
         "model, also of the same size. Continue from a restart that a run of this geometry wrote.";
}

std::optional<std::string> readPlaneRestartDigest(const std::string& fileName) {
  const std::string path = resolvePath(fileName, "");
  if (cgns::isCgnsFile(fileName)) return cgns::readGeometryDigest(path);
  try {
    // A failure to open or read ends as no digest, which judgePlaneRestart treats as the same
    // mesh; the refusal of an unreadable file is therefore left to the code that later loads the
    // state.
    return h5io::readTextAttribute(h5io::openFile(path, h5io::ReadOnly), "/", korv::geometryDigestKey);
  } catch (const h5io::Exception&) {
    return std::nullopt;
  }
}

std::optional<PlaneMeshPlan> readPlaneRestartPlan(const std::string& fileName) {
  const std::string path = resolvePath(fileName, "");
  if (cgns::isCgnsFile(fileName)) return cgns::readMeshPlan(path);
  // The numbers list stays empty on the HDF5 path, so messages about such a plan fall back to
  // positions counted from 1.
  PlaneMeshPlan plan;
  std::vector<double> topology;
  try {
    const h5io::File file = h5io::openFile(path, h5io::ReadOnly);
    h5io::Dataset coordinates = h5io::openDataset(file, h5io::plane::CoordinatesPath);
    // The row count is the dataset's own, so any number of nodes passes; what is demanded is the
    // width of 3 on which the indexing by 3 * i rests.
    coordinates.checkDimensions(coordinates.readDimensions()[0], 3);
    coordinates.readInto(plan.nodes);
    h5io::openDataset(file, h5io::plane::TopologyPath).readInto(topology);
  } catch (const h5io::Exception&) {
    return std::nullopt;
  }
  // Per cell its shape code, then its corners.
  for (std::size_t k = 0; k < topology.size();) {
    const int code = static_cast<int>(topology[k]);
    const std::size_t corners =
        code == h5io::plane::TriangleCode ? 3 : code == h5io::plane::QuadrilateralCode ? 4 : 0;
    // An unknown shape code gives no length to step over, and a cell cut off at the end would read
    // past the list, so both give up the whole plan. With 4 values and k = 0, a triangle's last
    // corner is at 3 and fits, while a quadrilateral would need index 4.
    if (corners == 0 || k + corners >= topology.size()) return std::nullopt;
    plan.cells.push_back(static_cast<std::int32_t>(corners));
    for (std::size_t c = 1; c <= corners; ++c) plan.cells.push_back(static_cast<std::int32_t>(topology[k + c]));
    k += corners + 1;
  }
  return plan;
}

namespace {

// Two nodes stand at one place when their x and y agree within this [m]: a mesh written again
// by another program may round its coordinates.
constexpr double samePlace = 1e-3;

// Per cell where its corner count stands in the cells list.
std::vector<std::size_t> cellStarts(const std::vector<std::int32_t>& cells) {
  std::vector<std::size_t> starts;
  // For the cells 3,0,1,2,4,0,2,3,4 the starts are 0 and 4. Raising a negative count to 0 makes k
  // advance by at least 1, without which the loop could stand still or run backwards.
  for (std::size_t k = 0; k < cells.size(); k += 1 + static_cast<std::size_t>(std::max(cells[k], 0)))
    starts.push_back(k);
  return starts;
}

std::string number(const PlaneMeshPlan& plan, std::size_t node) {
  return std::to_string(node < plan.numbers.size() ? plan.numbers[node] : static_cast<std::int32_t>(node + 1));
}

struct PlaceKey {
  long long x, y;
  bool operator==(const PlaceKey& other) const { return x == other.x && y == other.y; }
};
struct PlaceHash {
  std::size_t operator()(const PlaceKey& key) const {
    return std::hash<long long>()(key.x) * 31u + std::hash<long long>()(key.y);
  }
};
PlaceKey placeOf(double x, double y) {
  // Rounding down keeps all squares equally wide across zero: x = -0.0004 falls into square -1 and
  // 0.0004 into 0, where cutting off the decimals would put both into 0.
  return {static_cast<long long>(std::floor(x / samePlace)), static_cast<long long>(std::floor(y / samePlace))};
}

// The restart's node at the place of every node of the region (nodes in another order); the
// first node of the region that finds none (or none alone) otherwise, as its position.
bool matchPlaces(const PlaneMeshPlan& stored, const PlaneMeshPlan& read, std::vector<std::size_t>& storedNode,
                 std::size_t& unmatched, std::size_t& unmatchedCount) {
  std::unordered_map<PlaceKey, std::vector<std::size_t>, PlaceHash> byPlace;
  // The stored node count also bounds the loop over the region's nodes, so the caller must have
  // found both counts equal first.
  const std::size_t nodes = stored.nodes.size() / 3;
  for (std::size_t j = 0; j < nodes; ++j) byPlace[placeOf(stored.nodes[3 * j], stored.nodes[3 * j + 1])].push_back(j);
  storedNode.assign(nodes, 0);
  unmatchedCount = 0;
  for (std::size_t i = 0; i < nodes; ++i) {
    const double x = read.nodes[3 * i], y = read.nodes[3 * i + 1];
    const PlaceKey key = placeOf(x, y);
    std::vector<std::size_t> near;
    // Nodes within the tolerance can lie in neighbouring squares: x = 0.0009 is in square 0 and
    // 0.0011 in square 1, though they are only 0.0002 apart. Searching the 3 by 3 squares around
    // the key finds them, and the distance test then drops those too far off.
    for (long long dx = -1; dx <= 1; ++dx)
      for (long long dy = -1; dy <= 1; ++dy) {
        const auto found = byPlace.find({key.x + dx, key.y + dy});
        if (found == byPlace.end()) continue;
        for (const std::size_t j : found->second)
          if (std::fabs(stored.nodes[3 * j] - x) <= samePlace && std::fabs(stored.nodes[3 * j + 1] - y) <= samePlace)
            near.push_back(j);
      }
    // Two candidates are as useless as none, since the state of either could be meant. The search
    // goes on after a failure so that the refusal can give the full count, while only the first
    // position is kept.
    if (near.size() == 1) {
      storedNode[i] = near.front();
    } else if (unmatchedCount++ == 0) {
      unmatched = i;
    }
  }
  return unmatchedCount == 0;
}

}  // namespace

MeshFit judgeMeshFit(const std::string& region, const std::string& restart, const PlaneMeshPlan& stored,
                     const std::string& mesh, const PlaneMeshPlan& read) {
  const auto refused = [&](const std::string& found) {
    return MeshFit{MeshFit::Kind::other,
                   "The region '" + region + "' would continue from " + restart + ", which was written for another "
                   "mesh than " + mesh + ": " + found + ". A run continues only from the state of its own mesh, its "
                   "cells and nodes in number and place (a bed that differs in elevation only is taken). Continue "
                   "from a restart that a run of this mesh wrote.",
                   {}};
  };
  const std::vector<std::size_t> storedCells = cellStarts(stored.cells), readCells = cellStarts(read.cells);
  const std::size_t storedNodes = stored.nodes.size() / 3, readNodes = read.nodes.size() / 3;
  // Equal counts of cells and nodes come first because the loops below index both meshes with one
  // counter.
  if (storedCells.size() != readCells.size())
    return refused("it holds " + std::to_string(storedCells.size()) + " cells, the mesh " +
                   std::to_string(readCells.size()));
  if (storedNodes != readNodes)
    return refused("it holds " + std::to_string(storedNodes) + " nodes, the mesh " + std::to_string(readNodes));
  // Equal corner counts cell by cell let the corner comparison further down walk both cells with
  // the same k.
  for (std::size_t c = 0; c < readCells.size(); ++c)
    if (stored.cells[storedCells[c]] != read.cells[readCells[c]])
      return refused("its cell " + std::to_string(c + 1) + " has " + std::to_string(stored.cells[storedCells[c]]) +
                     " corners, that of the mesh " + std::to_string(read.cells[readCells[c]]));
  // The nodes in the same order, or at the same places in another.
  std::vector<std::size_t> storedNode(readNodes);
  bool inOrder = true;
  // One node out of place is enough to give up the shared order and search all nodes by place.
  for (std::size_t i = 0; i < readNodes && inOrder; ++i)
    inOrder = std::fabs(stored.nodes[3 * i] - read.nodes[3 * i]) <= samePlace &&
              std::fabs(stored.nodes[3 * i + 1] - read.nodes[3 * i + 1]) <= samePlace;
  if (inOrder) {
    for (std::size_t i = 0; i < readNodes; ++i) storedNode[i] = i;
  } else {
    std::size_t unmatched = 0, count = 0;
    if (!matchPlaces(stored, read, storedNode, unmatched, count))
      return refused(std::to_string(count) + " of the mesh's " + std::to_string(readNodes) +
                     " nodes lie where it has no node (or several), the first the node " + number(read, unmatched) +
                     " at x = " + KORVtools::toString(read.nodes[3 * unmatched]) +
                     ", y = " + KORVtools::toString(read.nodes[3 * unmatched + 1]));
  }
  // Each corner of the mesh is translated to the restart's numbering and must stand at the same
  // position in the same cell. With storedNode = 2,0,1 a mesh cell 3,0,1,2 needs the stored cell
  // 3,2,0,1; the same triangle begun at another corner counts as different.
  for (std::size_t c = 0; c < readCells.size(); ++c) {
    const std::size_t corners = static_cast<std::size_t>(read.cells[readCells[c]]);
    bool same = true;
    for (std::size_t k = 1; k <= corners && same; ++k) {
      const auto corner = static_cast<std::size_t>(read.cells[readCells[c] + k]);
      // The range test must come before the lookup in storedNode; a negative corner turns into a
      // huge unsigned value and fails it too.
      same = corner < readNodes && static_cast<std::size_t>(stored.cells[storedCells[c] + k]) == storedNode[corner];
    }
    if (!same)
      return refused(std::string(inOrder ? "its nodes lie at the places of the mesh's, " :
                                           "its nodes lie at the places of the mesh's, numbered otherwise, ") +
                     "but its cell " + std::to_string(c + 1) + " joins other nodes: its cells are others or lie in "
                     "another order");
  }
  // The bed: the mesh's elevation against the restart's at every node.
  std::size_t differing = 0;
  double lower = 0.0, higher = 0.0;
  for (std::size_t i = 0; i < readNodes; ++i) {
    // Positive where the mesh lies higher. The node mapping is applied here as well, so a
    // renumbered mesh is compared place by place. A mesh at 9.5 m over a stored 10.0 m gives -0.5
    // and raises lower to 0.5.
    const double dz = read.nodes[3 * i + 2] - stored.nodes[3 * storedNode[i] + 2];
    // Elevations have no tolerance, unlike x and y: the smallest difference is counted.
    if (dz == 0.0) continue;
    ++differing;
    lower = std::max(lower, -dz);
    higher = std::max(higher, dz);
  }
  std::string bed;
  if (differing > 0)
    bed = std::to_string(differing) + " of its " + std::to_string(readNodes) + " nodes lie at other elevations, the "
          "mesh's" + (lower > 0.0 ? " lower by up to " + KORVtools::toString(lower) + " m" : std::string()) +
          (lower > 0.0 && higher > 0.0 ? " and" : "") +
          (higher > 0.0 ? " higher by up to " + KORVtools::toString(higher) + " m" : std::string()) +
          "; a hot start takes the cells' water depths onto the mesh's bed, a continued bed takes the restart's";
  // The default result is the kind same with an empty text.
  if (inOrder && differing == 0) return {};
  const std::string start = "The region '" + region + "' continues from " + restart + ", written for " + mesh;
  // The mapping stays empty here because each node keeps its own position.
  if (inOrder) return {MeshFit::Kind::otherBed, start + " with another bed: " + bed + ".", {}};
  // Renumbering takes precedence over a changed bed: the kind tells the caller to use the mapping,
  // and the bed's differences are only added to the text.
  return {MeshFit::Kind::renumbered,
          start + " with its nodes numbered otherwise: the same nodes and cells, its cells in the same order, so "
                  "its state is taken cell by cell and node by node" +
              (bed.empty() ? std::string(".") : "; " + bed + "."),
          std::move(storedNode)};
}

}  // namespace Korvella
