#include "KORVplane/grid/KPInputSMS.h"

#include "KORVcore/MessageReporter.h"
#include "KORVplane/grid/KPGrid.h"
#include "KorvException.h"
#include "text/MeshCards.h"
#include "text/NodeStringLine.h"
#include "text/TextReading.h"

#include <algorithm>
#include <cmath>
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
  }
  grid.reserveNodes(nodeLines + 10);
  grid.reserveElements(cellLines + 10);

  inform(4, "InputSMS: Reading the Nodes");
  reader.restart();
  // Every number read with its line, checked for repeats once a kind of card is read: a flat
  // list, no heap block per entry beside the cells. Of several repeated numbers the one
  // repeated first in the file is reported.
  std::vector<std::pair<int, std::size_t>> lines;
  const auto checkOnce = [&](const char* what) {
    std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::size_t repeat = 0;  // the entry of the earliest repeat, 0 for none
    for (std::size_t i = 1; i < lines.size(); ++i) {
      const bool secondOfItsNumber = lines[i].first == lines[i - 1].first && (i < 2 || lines[i - 2].first != lines[i].first);
      if (secondOfItsNumber && (repeat == 0 || lines[i].second < lines[repeat].second)) repeat = i;
    }
    if (repeat != 0)
      korv::text::TextPlace{reader.place().kind, reader.place().file, lines[repeat].second}.fail(
          std::string(what) + " " + std::to_string(lines[repeat].first) + " is defined twice (first on line " +
          std::to_string(lines[repeat - 1].second) + ")");
    lines = {};
  };
  lines.reserve(nodeLines);
  while (reader.next()) {
    if (!korv::text::isNodeCard(reader.line())) continue;
    const korv::text::NodeCard card = korv::text::parseNodeCard(reader.line(), reader.place());
    Korvella::Node node(card.x, card.y, card.z);
    node.number = card.number;
    lines.emplace_back(node.number, reader.place().line);
    grid.addNode(node);
  }
  checkOnce("node");
  grid.registerNodes();
  inform(3, "InputSMS: Number of Nodes = " + std::to_string(grid.getNumNodes()));

  inform(4, "InputSMS: Reading the Elements ");
  reader.restart();
  lines.reserve(cellLines);
  while (reader.next()) {
    if (korv::text::cellCorners(reader.line()) == 0) continue;
    const korv::text::CellCard card = korv::text::parseCellCard(reader.line(), reader.place());
    Element& cell = grid.addCell(card.nodes.size());
    cell.setExternIdx(card.number);
    lines.emplace_back(cell.getExternIdx(), reader.place().line);
    for (const int number : card.nodes) {
      Korvella::Node* node = grid.findNode(number);
      if (node == nullptr)
        reader.fail("Error occured reading the elements from the grid file! The node " + std::to_string(number) +
                    " does not exist");
      cell.addNode(node);
    }
    cell.materialIndex_ = card.material;
  }
  checkOnce("element");
  try {
    grid.registerElements();
  } catch (const KorvException& failure) {
    korv::text::TextPlace{"mesh file", fileName}.fail(failure.report());
  }
  inform(3, "InputSMS: Number of Elements = " + std::to_string(grid.getNumElements()));

  if (stringLines > 0) {
    inform(4, "InputSMS: Reading the Nodestrings ");
    reader.restart();
    while (reader.next()) {
      const auto string = korv::text::parseNodeStringLine(reader.line(), reader.place());
      if (!string || string->name.empty()) continue;
      grid.nodestrings_[string->name] = std::vector<int>(string->nodes.begin(), string->nodes.end());
    }
    inform(3, "InputSMS: Number of Nodestrings = " + std::to_string(grid.nodestrings_.size()));
  }
  file.close();

  grid.checkMesh(fileName);
  inform(4, "InputSMS: Finding the Edges");
  try {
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
