/*
 * Checks a plane mesh's nodestrings and nodes against its cells and returns a finished message for
 * what it finds, or nullopt. Three of the four checks look nodestrings up by name and walk them as
 * pairs of neighbouring nodes, each pair standing for a side; the fourth searches the cells' nodes
 * for distinct ones at nearly the same place. The checks share no state and read the mesh through
 * a const reference, so none depends on another having run. Only nodeStringOffTheSides tests
 * whether a pair is a side of a cell at all; the other two string checks let such a pair pass.
 */
#include "KORVparse/plane/MeshStrings.h"

#include "KORVcore/KorvTools.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace KORVparse {

namespace {

std::string sideOf(std::int32_t a, std::int32_t b) {
  return "from node " + std::to_string(a) + " to node " + std::to_string(b);
}

// A side of the cells by its two nodes, the lower first, as two strings in either direction
// name it.
std::pair<int, int> sideKey(int a, int b) { return {std::min(a, b), std::max(a, b)}; }

}  // namespace

std::optional<std::string> nodeStringOffTheSides(const MeshFile& mesh, const std::string& name) {
  const auto found = mesh.nodeStrings().find(name);
  if (found == mesh.nodeStrings().end()) return std::nullopt;
  const std::vector<int>& nodes = found->second;
  const std::string string = "The nodestring '" + name + "' of the mesh file '" + mesh.path() + "' ";
  // All nodes are looked up before any side is, so that an unknown number is reported as a missing
  // node and not as a side that no cell has.
  for (int number : nodes)
    if (mesh.node(number) == nullptr)
      return string + "names the node " + std::to_string(number) + ", which the mesh does not have.";
  std::vector<std::pair<int, int>> sides;
  // Writing the bound as k + 1 < size() keeps the unsigned size from wrapping below zero on an
  // empty string. A string of fewer than two nodes has no sides and passes.
  for (std::size_t k = 0; k + 1 < nodes.size(); ++k) {
    const int a = nodes[k], b = nodes[k + 1];
    // The message counts the nodes from one: a fault at k = 0 is reported for its nodes 1 and 2.
    if (mesh.cellsOnSide(a, b) == 0)
      return string + "runs " + sideOf(a, b) + " (its nodes " + std::to_string(k + 1) + " and " +
             std::to_string(k + 2) + "), which no side of a cell joins: the plane makes its strings of the cells' "
             "sides, from each node of the line to the next. Are two nodes swapped, or one left out?";
    sides.push_back(sideKey(a, b));
  }
  // Sorting brings equal sides together wherever they stood in the string. The nodes 4, 7, 4 give
  // the key (4, 7) twice, because sideKey drops the direction, and adjacent_find then meets the
  // pair.
  std::sort(sides.begin(), sides.end());
  const auto twice = std::adjacent_find(sides.begin(), sides.end());
  if (twice != sides.end())
    return string + "runs over the side " + sideOf(twice->first, twice->second) +
           " twice; a string passes each side of a cell once.";
  return std::nullopt;
}

std::optional<std::string> nodeStringInsideTheMesh(const MeshFile& mesh, const std::string& name,
                                                   const std::string& user, const std::string& remedy) {
  const auto found = mesh.nodeStrings().find(name);
  if (found == mesh.nodeStrings().end()) return std::nullopt;
  const std::vector<int>& nodes = found->second;
  // More than one cell on a side means that it lies inside the mesh. The first such side along the
  // string ends the search, and a count of zero is no fault here.
  for (std::size_t k = 0; k + 1 < nodes.size(); ++k)
    if (mesh.cellsOnSide(nodes[k], nodes[k + 1]) > 1)
      return "The " + user + " lies on the nodestring '" + name + "' of the mesh file '" + mesh.path() +
             "', which runs inside the mesh " + sideOf(nodes[k], nodes[k + 1]) +
             ", a side between two cells: " + remedy;
  return std::nullopt;
}

std::optional<std::string> nodeStringsShareASide(const MeshFile& mesh, const std::string& first,
                                                 const std::string& second, const std::string& user) {
  const auto one = mesh.nodeStrings().find(first);
  const auto other = mesh.nodeStrings().find(second);
  if (one == mesh.nodeStrings().end() || other == mesh.nodeStrings().end()) return std::nullopt;
  const std::string remedy =
      ". The two strings of a structure lie on the two sides of a cut of the mesh, what leaves the mesh over the "
      "first entering it again over the second: give each side of the cut its own nodes and its own string.";
  // One name for both strings is answered before the sides are compared, which gives it a message
  // of its own and also catches a string too short to have a side.
  if (first == second)
    return "The " + user + " names the nodestring '" + first + "' of the mesh file '" + mesh.path() +
           "' for both its strings" + remedy;
  // The sides of `second` are sorted for the binary search, while those of `first` are walked in
  // their own order, so the side reported is the first one along `first`. The keys ignore
  // direction, so strings that run opposite ways still match.
  std::vector<std::pair<int, int>> sides;
  for (std::size_t k = 0; k + 1 < other->second.size(); ++k)
    sides.push_back(sideKey(other->second[k], other->second[k + 1]));
  std::sort(sides.begin(), sides.end());
  const std::vector<int>& nodes = one->second;
  for (std::size_t k = 0; k + 1 < nodes.size(); ++k)
    if (std::binary_search(sides.begin(), sides.end(), sideKey(nodes[k], nodes[k + 1])))
      return "The " + user + ": its nodestrings '" + first + "' and '" + second + "' of the mesh file '" +
             mesh.path() + "' both run " + sideOf(nodes[k], nodes[k + 1]) + remedy;
  return std::nullopt;
}

std::optional<std::string> nodesAtOnePlace(const MeshFile& mesh, const std::set<std::int32_t>& cuts) {
  if (mesh.cells().empty()) return std::nullopt;
  std::vector<std::int32_t> used;
  std::vector<double> sizes;
  for (const korv::text::CellCard& cell : mesh.cells()) {
    // Only the first `corners` entries of a cell's node array are taken. Neighbouring cells bring
    // the same node several times, and the sort and unique below leave it once.
    used.insert(used.end(), cell.nodes.begin(), cell.nodes.begin() + static_cast<std::ptrdiff_t>(cell.corners));
    // The area enters by its magnitude, so a negative one does not put a NaN from the square root
    // among the sizes.
    sizes.push_back(std::sqrt(std::fabs(mesh.area(cell))));
  }
  std::sort(used.begin(), used.end());
  used.erase(std::unique(used.begin(), used.end()), used.end());
  // nth_element puts only the middle value in its place, which is enough for the median; for an
  // even number of cells it is the upper of the two middle values. Cells of 25 m2 give the size 5
  // and so a `near` of 0.005.
  std::nth_element(sizes.begin(), sizes.begin() + static_cast<std::ptrdiff_t>(sizes.size() / 2), sizes.end());
  const double near = 1e-3 * sizes[sizes.size() / 2];
  // The nodes in buckets of `near`, sorted by bucket: a node's twins lie in its bucket or the
  // eight around it.
  using Bucket = std::pair<long long, long long>;
  std::vector<std::pair<Bucket, const korv::text::NodeCard*>> buckets;
  // Nodes of `cuts` stay out of the buckets altogether, so they are neither counted nor found as
  // the twin of another node.
  for (std::int32_t number : used)
    if (cuts.count(number) == 0)
      if (const korv::text::NodeCard* node = mesh.node(number))
        buckets.push_back({{static_cast<long long>(std::floor(node->x / near)),
                            static_cast<long long>(std::floor(node->y / near))},
                           node});
  const auto byBucket = [](const auto& a, const auto& b) { return a.first < b.first; };
  std::sort(buckets.begin(), buckets.end(), byBucket);
  std::size_t twins = 0;
  const korv::text::NodeCard* first[2] = {nullptr, nullptr};
  // Searching the neighbouring buckets matters at their borders: with `near` = 0.005, x = 10.0049
  // falls into bucket 2000 and x = 10.0051 into 2001, though they are only 0.0002 apart.
  for (const auto& [bucket, node] : buckets) {
    const korv::text::NodeCard* twin = nullptr;
    for (long long dx = -1; dx <= 1 && twin == nullptr; ++dx)
      for (long long dy = -1; dy <= 1 && twin == nullptr; ++dy) {
        // The null node in the key is harmless because byBucket compares the buckets alone.
        const std::pair<Bucket, const korv::text::NodeCard*> key{{bucket.first + dx, bucket.second + dy}, nullptr};
        const auto [from, to] = std::equal_range(buckets.begin(), buckets.end(), key, byBucket);
        // Sharing or adjoining a bucket is not yet enough, as such nodes can be almost two widths
        // apart; the distance is tested on each axis by itself. The node must also skip itself,
        // since its own bucket is searched.
        for (auto other = from; other != to && twin == nullptr; ++other)
          if (other->second != node && std::fabs(other->second->x - node->x) <= near &&
              std::fabs(other->second->y - node->y) <= near)
            twin = other->second;
      }
    if (twin == nullptr) continue;
    // Nodes are counted, not pairs: two nodes at one place add 2.
    ++twins;
    // The pair kept for the message is the one with the lowest node number, lower number first,
    // whatever the order of the buckets.
    if (first[0] == nullptr || std::min(node->number, twin->number) < first[0]->number) {
      first[0] = node->number < twin->number ? node : twin;
      first[1] = first[0] == node ? twin : node;
    }
  }
  if (twins == 0) return std::nullopt;
  return "The mesh file '" + mesh.path() + "': " + std::to_string(twins) + " of its " + std::to_string(used.size()) +
         " nodes lie at the place of another node (the first: " + std::to_string(first[0]->number) + " and " +
         std::to_string(first[1]->number) + " at (" + KORVtools::toString(first[0]->x) + ", " +
         KORVtools::toString(first[0]->y) +
         ")). The cells on either side of such nodes share no side, so the water meets a wall there: a seam of "
         "meshes merged without merging their nodes? Merge the nodes (an INNER_BOUNDARY across a cut keeps its "
         "strings' nodes apart by design).";
}

}  // namespace KORVparse
