/*
 * Reads a mesh file into a grid by running over one stream several times: a counting pass sizes
 * the grid's lists, then nodes, cells and nodestrings are taken in that order. Cells name their
 * nodes by external number, so the nodes are registered before the first cell is read. With the
 * lists filled, the grid checks the mesh and builds its edges and what depends on them. Failures
 * in registering the cells or building the edges are raised again under the mesh file's name.
 */
#include "KORVplane/grid/KPInputSMS.h"

#include "KORVcore/MessageReporter.h"
#include "KORVplane/grid/KPGrid.h"
#include "KorvException.h"
#include "text/MeshCards.h"
#include "text/NodeStringLine.h"
#include "text/TextReading.h"

#include <algorithm>
#include <limits>
#include <sstream>
#include <utility>
#include <vector>

namespace KorvPlane {

namespace {

using korv::text::LineReader;

void inform(int level, const std::string& text) { Korvella::getMessageReporter().report(level, text); }

std::string realText(double value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

}  // namespace

bool InputTopo::openFile(const std::string& fileName, std::ifstream& stream) {
  if (stream.is_open()) return false;
  stream.open(fileName);
  return stream.is_open();
}

void InputSMS::read(std::string fileName, Grid& grid) {
  korv::text::requireRegularFile({"mesh file", fileName});
  std::ifstream file;
  if (!openFile(fileName, file)) korv::fail("Cannot open the grid file '" + fileName + "'.");
  LineReader reader(file, {"mesh file", fileName});
  inform(3, "Reserving the vectors for nodes, elements & edges");

  std::size_t nodeLines = 0;
  std::size_t cellLines = 0;
  std::size_t stringLines = 0;
  while (reader.next()) {
    const std::string& line = reader.line();
    if (korv::text::isNodeCard(line)) ++nodeLines;
    else if (korv::text::cellCorners(line) > 0) ++cellLines;
    else if (korv::text::isNodeStringLine(line)) ++stringLines;
    else korv::text::refuseUnknownCard(reader);
  }
  grid.reserveNodes(nodeLines + 10);
  grid.reserveElements(cellLines + 10);

  inform(4, "InputSMS: Reading the Nodes");
  reader.restart();
  // Every number read with its line, checked for repeats once a kind of card is read: a flat
  // list, no heap block per entry beside the cells.
  std::vector<std::pair<int, std::size_t>> lines;
  lines.reserve(nodeLines);
  // Both start at the opposite extreme, so the first node card sets both; the span is handed to
  // the error for a cell that names an unknown node.
  std::int32_t lowest = std::numeric_limits<std::int32_t>::max();
  std::int32_t highest = std::numeric_limits<std::int32_t>::min();
  // Takes node cards and then cell cards in file order; its text joins the file name as the mesh
  // identity. Nodestrings do not enter it.
  korv::text::MeshDigest digest;
  while (reader.next()) {
    if (!korv::text::isNodeCard(reader.line())) continue;
    const korv::text::NodeCard card = korv::text::readNodeCard(reader);
    digest.add(card);
    Korvella::Node node(card.x, card.y, card.z);
    node.number = card.number;
    lowest = std::min(lowest, card.number);
    highest = std::max(highest, card.number);
    lines.emplace_back(node.number, reader.place().line);
    grid.addNode(node);
  }
  korv::text::refuseRepeatedNumbers(lines, reader.place(), "node");
  // Emptied so that cell numbers are compared only with each other: a node 5 and a cell 5 may
  // stand in one mesh.
  lines = {};
  grid.registerNodes();
  inform(3, "InputSMS: Number of Nodes = " + std::to_string(grid.getNumNodes()));

  inform(4, "InputSMS: Reading the Elements ");
  reader.restart();
  lines.reserve(cellLines);
  while (reader.next()) {
    const std::size_t corners = korv::text::cellCorners(reader.line());
    if (corners == 0) continue;
    const korv::text::CellCard card = korv::text::readCellCard(reader, corners);
    digest.add(card);
    Element& cell = grid.addCell(corners);
    cell.setExternIdx(card.number);
    lines.emplace_back(cell.getExternIdx(), reader.place().line);
    for (std::size_t k = 0; k < corners; ++k) {
      Korvella::Node* node = grid.findNode(card.nodes[k]);
      if (node == nullptr) korv::text::failMissingNode(reader, card.nodes[k], lowest, highest);
      cell.addNode(node);
    }
    cell.materialIndex_ = card.material;
  }
  korv::text::refuseRepeatedNumbers(lines, reader.place(), "element");
  // Has to come before checkMesh, which divides the total area by the number of cells.
  if (grid.getNumElements() == 0) korv::text::refuseMeshWithoutCells({"mesh file", fileName}, grid.getNumNodes());
  try {
    grid.registerElements();
  } catch (const KorvException& failure) {
    korv::text::TextPlace{"mesh file", fileName}.fail(failure.report());
  }
  inform(3, "InputSMS: Number of Elements = " + std::to_string(grid.getNumElements()));
  grid.setMeshIdentity({fileName, digest.text()});

  if (stringLines > 0) {
    inform(4, "InputSMS: Reading the Nodestrings ");
    reader.restart();
    while (reader.next()) {
      // Empty for a line that yields no nodestring, so it is tested before the name is looked at.
      const auto string = korv::text::parseNodeStringLine(reader.line(), reader.place());
      if (!string || string->name.empty()) continue;
      grid.nodestrings_[string->name] = std::vector<int>(string->nodes.begin(), string->nodes.end());
    }
    inform(3, "InputSMS: Number of Nodestrings = " + std::to_string(grid.nodestrings_.size()));
  }
  file.close();

  // Stands outside the try below: its messages already point to the report beside the mesh file.
  grid.checkMesh(fileName);
  inform(4, "InputSMS: Finding the Edges");
  try {
    // The order matters: orientEdges may swap an edge's cells, and buildIncidence records which
    // side each cell is on. The last three steps walk the edges that orderElementEdges attached to
    // the cells.
    grid.buildEdges();
    inform(3, "InputSMS: Number of Edges = " + std::to_string(grid.getNumEdges()));
    inform(3, "InputSMS: Total mesh area = " + realText(grid.computeTotalArea()) + " m2");
    grid.orientEdges();
    grid.orderElementEdges();
    grid.findNeighbours();
    grid.markBoundaryElements();
    grid.buildIncidence();
  } catch (const KorvException& failure) {
    korv::text::TextPlace{"mesh file", fileName}.fail(failure.report());
  }
}

}  // namespace KorvPlane
