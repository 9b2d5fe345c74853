#include "KORVparse/plane/MeshFile.h"

#include "text/MeshCards.h"
#include "text/NodeStringLine.h"
#include "text/PlausibleValues.h"
#include "text/TextReading.h"

#include <algorithm>
#include <fstream>
#include <unordered_map>

namespace KORVparse {

namespace {

// The plan area of the polygon of the corners (the shoelace formula), 0 when a corner is not
// in the mesh.
double planArea(const std::vector<std::int32_t>& corners, const std::vector<korv::text::PlanNode>& nodes,
                const std::unordered_map<std::int32_t, std::size_t>& byNumber) {
  double twice = 0.0;
  for (std::size_t k = 0; k < corners.size(); ++k) {
    const auto a = byNumber.find(corners[k]);
    const auto b = byNumber.find(corners[(k + 1) % corners.size()]);
    if (a == byNumber.end() || b == byNumber.end()) return 0.0;
    twice += nodes[a->second].x * nodes[b->second].y - nodes[b->second].x * nodes[a->second].y;
  }
  return 0.5 * twice;
}

}  // namespace

std::optional<MeshFile> readMeshFile(const std::string& path) {
  korv::text::requireRegularFile({"mesh file", path});
  std::ifstream in(path);
  if (!in) return std::nullopt;
  korv::text::LineReader reader(in, korv::text::TextPlace{"mesh file", path, 0});
  MeshFile mesh;
  mesh.path = path;
  std::vector<korv::text::PlanNode> nodes;
  std::unordered_map<std::int32_t, std::size_t> byNumber;  // the first node of a number counts
  std::vector<std::vector<std::int32_t>> cells;             // corners; the nodes may follow them
  while (reader.next()) {
    const std::string& line = reader.line();
    if (korv::text::isNodeCard(line)) {
      const korv::text::NodeCard node = korv::text::parseNodeCard(line, reader.place());
      mesh.lowestNode = mesh.hasNodes ? std::min(mesh.lowestNode, node.z) : node.z;
      mesh.highestNode = mesh.hasNodes ? std::max(mesh.highestNode, node.z) : node.z;
      mesh.hasNodes = true;
      byNumber.emplace(node.number, nodes.size());
      nodes.push_back({node.number, node.x, node.y});
    } else if (korv::text::cellCorners(line) > 0) {
      cells.push_back(korv::text::parseCellCard(line, reader.place()).nodes);
    } else if (const auto string = korv::text::parseNodeStringLine(line, reader.place());
               string && !string->name.empty()) {
      mesh.nodeStrings[string->name] = std::vector<int>(string->nodes.begin(), string->nodes.end());
    }
  }
  std::vector<double> areas;
  areas.reserve(cells.size());
  for (const std::vector<std::int32_t>& corners : cells) areas.push_back(planArea(corners, nodes, byNumber));
  mesh.extentFault = korv::text::meshBeyondItsCells(nodes, areas);
  return mesh;
}

}  // namespace KORVparse
