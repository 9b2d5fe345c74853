#include "KORVplane/grid/KPInputSMS.h"

#include "KORVcore/MessageReporter.h"
#include "KORVplane/grid/KPGrid.h"
#include "KorvException.h"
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

bool isNodeCard(const std::string& line) { return line.compare(0, 2, "ND") == 0; }

// "E3" or "E4" in columns 1-2; column 3 is not examined. Returns the corner count, else 0.
std::size_t cellCorners(const std::string& line) {
  if (line.size() < 2 || line[0] != 'E') return 0;
  return line[1] == '3' ? 3 : line[1] == '4' ? 4 : 0;
}

// The words after the card's first `cardLength` characters; at least `needed` of them.
std::vector<std::string> fields(const LineReader& reader, std::size_t cardLength, std::size_t needed,
                                const char* expected) {
  std::vector<std::string> words = korv::text::splitWords(std::string_view(reader.line()).substr(cardLength));
  if (words.size() < needed) reader.fail(std::string("the card is cut short: expected ") + expected);
  return words;
}

// A material index written as a real, cut towards zero.
int toMaterial(const std::string& word, const korv::text::TextPlace& at) {
  const double value = std::trunc(korv::text::toReal(word, at));
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
    at.fail("material index '" + word + "' out of range");
  return static_cast<int>(value);
}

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
    if (isNodeCard(line)) ++nodeLines;
    else if (cellCorners(line) > 0) ++cellLines;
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
    if (!isNodeCard(reader.line())) continue;
    const auto words = fields(reader, 2, 4, "a node number and x, y, z");
    Korvella::Node node(korv::text::toReal(words[1], reader.place()), korv::text::toReal(words[2], reader.place()),
                        korv::text::toReal(words[3], reader.place()));
    node.number = korv::text::toInt32(words[0], reader.place());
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
    const std::size_t corners = cellCorners(reader.line());
    if (corners == 0) continue;
    const auto words =
        fields(reader, std::min<std::size_t>(3, reader.line().size()), corners + 2,
               corners == 3 ? "an element number, 3 node numbers and a material" : "an element number, 4 node numbers and a material");
    Element& cell = grid.addCell(corners);
    cell.setExternIdx(korv::text::toInt32(words[0], reader.place()));
    lines.emplace_back(cell.getExternIdx(), reader.place().line);
    for (std::size_t k = 1; k <= corners; ++k) {
      const int number = korv::text::toInt32(words[k], reader.place());
      Korvella::Node* node = grid.findNode(number);
      if (node == nullptr)
        reader.fail("Error occured reading the elements from the grid file! The node " + std::to_string(number) +
                    " does not exist");
      cell.addNode(node);
    }
    cell.materialIndex_ = toMaterial(words[corners + 1], reader.place());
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
