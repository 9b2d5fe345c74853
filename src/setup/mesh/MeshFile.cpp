// The `.2dm` reader of MeshKP (grammar and checks: MeshBuild.h).
#include "mesh/MeshKP.h"

#include "KorvException.h"
#include "ModelDefinitionFile.h"
#include "text/MeshCards.h"
#include "text/TextReading.h"

#include <omp.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>

namespace setup {

namespace {

// Turns the text of a mesh file into three tables, for nodes, elements and node strings, the first
// two keyed by the numbers in the file. readMeshFile checks the path, opens the stream and hands
// it to a MeshFileParser, which is used once. Its parse stores the cards line by line and then
// checks the complete tables, fills in missing elevations and prints warnings. Faults leave as
// exceptions that carry the file name and a line, while warnings go to standard output and the
// tables stand. getNodeStrings belongs to a later stage and hands out the edges found for each
// node string.
std::string shortReal(double value) {
  std::ostringstream text;
  text << value;
  return text.str();
}

// Reads one file line by line and turns every fault into a message naming file and line.
class MeshFileParser {
public:
  // The parser keeps references to the file name and the three tables, so all four must outlive
  // it. It adds to the tables and doesn't clear them, so they should be empty at the start: an
  // element number already present is refused as defined twice.
  MeshFileParser(const std::string& fileName, MeshKP::NodeTable& nodes,
                 MeshKP::ElementTable& elements, MeshKP::NodeStringTable& nodeStrings)
      : fileName(fileName), nodes(nodes), elements(elements), nodeStrings(nodeStrings) {}

  void parse(std::istream& in) {
    korv::text::LineReader reader(in, {"mesh file", fileName});
    bool meshStarted = false;
    while (reader.next()) {
      // Set before any handling of the line, because refuse and the parse helpers take their line
      // number from this member.
      line = static_cast<std::uint32_t>(reader.place().line);
      const std::vector<std::string> tokens = reader.words(korv::text::blanksAndQuotes);
      if (tokens.empty() || tokens[0][0] == '#') continue;
      const std::string& keyword = tokens[0];
      // Everything before the MESH2D line is skipped unread, malformed cards included. A file
      // without that line therefore leaves the tables empty and raises no error here.
      if (!meshStarted) {
        meshStarted = keyword == "MESH2D";
        continue;
      }
      // The count holds for the elements that follow it. An E3T card further up has already been
      // read with the previous count.
      if (keyword == "NUM_MATERIALS_PER_ELEM") readMaterialCount(tokens);
      else if (keyword == "E3T") readTriangle(tokens);
      else if (keyword == "E4Q") refuse("quadrilateral elements are not suported!");
      else if (korv::text::isOtherElementCard(keyword))
        refuse("elements of the card " + keyword + " are not supported");
      else if (keyword == "ND") readNode(tokens);
      else if (keyword == "NS") readNodeString(tokens);
      else if (!korv::text::isCardWithoutGeometry(keyword)) korv::text::failUnknownCard(placeOf(line), keyword);
    }
    // The references come first because the steps after it look nodes up with at(), which would
    // end in a bare std::out_of_range for a missing node instead of a message with a line.
    checkReferences();
    takeElevationsFromNodes();
    warnAboutElevationsThatDisagree();
    warnAboutElementOrder();
  }

private:
  // A zero for `at` means the line being read. The checks that run after the last line pass the
  // line of the element or node string instead, since `line` then stands at the end of the file.
  [[noreturn]] void refuse(const std::string& what, std::uint32_t at = 0) const {
    placeOf(at ? at : line).fail(what);
  }

  korv::text::TextPlace placeOf(std::uint32_t at) const { return {"mesh file", fileName, at}; }

  std::int64_t parseInteger(const std::string& token) const { return korv::text::toInt32(token, placeOf(line)); }

  // Refuses zero and negative numbers, so the cast to unsigned loses nothing and 0 stays free to
  // mean "none" in the members below.
  std::uint32_t parseNumber(const std::string& token, const char* what) const {
    const std::int64_t value = parseInteger(token);
    if (value <= 0) refuse(std::string(what) + " number '" + token + "' must be positive");
    return static_cast<std::uint32_t>(value);
  }

  double parseReal(const std::string& token) const {
    const double value = korv::text::toReal(token, placeOf(line));
    if (!model::isStorableReal(value))
      refuse("number '" + token + "' out of range: expected " + model::storableRealText);
    return value;
  }

  void readMaterialCount(const std::vector<std::string>& tokens) {
    if (tokens.size() < 2) refuse("NUM_MATERIALS_PER_ELEM without a value");
    const std::int64_t count = parseInteger(tokens[1]);
    if (count < 0) refuse("negative NUM_MATERIALS_PER_ELEM '" + tokens[1] + "'");
    numElMat = static_cast<std::uint32_t>(count);
  }

  void readTriangle(const std::vector<std::string>& tokens) {
    // The card, the element number and three nodes make five words, and the values per element
    // follow. With the default of two values, "E3T 1 1 2 3 1 0" has the required seven words; with
    // one value, six are required.
    if (tokens.size() != 5 + numElMat)
      refuse("parsing non-valid element #" + (tokens.size() > 1 ? tokens[1] : std::string()));
    const std::uint32_t number = parseNumber(tokens[1], "element");
    MeshKP::Element element{};
    for (int k = 0; k < 3; ++k) element.nodes[k] = static_cast<std::int32_t>(parseNumber(tokens[2 + k], "node"));
    // The first value is the material and the second the elevation. Further values are counted but
    // not parsed: with three values, "E3T 7 1 2 3 4 12.5 9" gives material 4 and elevation 12.5.
    // With no values the material is 0.
    element.materialIndex = numElMat >= 1 ? static_cast<std::int32_t>(parseInteger(tokens[5])) : 0;
    element.elevation = numElMat >= 2 ? parseReal(tokens[6]) : 0.0;
    element.line = line;
    // emplace leaves an existing entry untouched, so on a duplicate `at` still points to the first
    // definition and its line.
    const auto [at, inserted] = elements.emplace(number, element);
    if (!inserted)
      refuse("element #" + tokens[1] + " is defined twice (first on line " +
             std::to_string(at->second.line) + ")");
    // The 0.0 stored above is only a placeholder for these elements. The mean of the nodes can't
    // be taken yet, as their ND cards may come later in the file.
    if (numElMat < 2) elementsWithoutElevation.push_back(number);
    // Only the first break in the order is kept: for the elements 1, 5, 3, 2 it is #3 after #5.
    // The first element can't trigger it, because lastElement starts at 0 and numbers are
    // positive.
    if (number < lastElement && firstOutOfOrder == 0) {
      firstOutOfOrder = number;
      itsPredecessor = lastElement;
    }
    lastElement = number;
  }

  void readNode(const std::vector<std::string>& tokens) {
    if (tokens.size() != 5) refuse("parsing non-valid node #" + (tokens.size() > 1 ? tokens[1] : std::string()));
    const std::uint32_t number = parseNumber(tokens[1], "node");
    const OpenMesh::Vec3d point(parseReal(tokens[2]), parseReal(tokens[3]), parseReal(tokens[4]));
    // The node table has room for the point only, so the defining lines are kept beside it, both
    // to detect duplicates and to name the first definition.
    const auto [at, inserted] = nodeLines.emplace(number, line);
    if (!inserted)
      refuse("node #" + tokens[1] + " is defined twice (first on line " + std::to_string(at->second) + ")");
    nodes[number] = point;
  }

  void readNodeString(const std::vector<std::string>& tokens) {
    if (tokens.size() < 4) refuse("parsing non-valid nodestring");
    std::vector<std::int32_t> list;
    // The last word is the name, so the loop stops one short of it. "NS 1 2 -3 bank" gives the
    // nodes 1, 2, 3 under "bank"; the sign is dropped wherever it stands.
    for (std::size_t k = 1; k + 1 < tokens.size(); ++k) {
      const std::int64_t number = parseInteger(tokens[k]);
      if (number == 0) refuse("node number '" + tokens[k] + "' must not be 0");
      list.push_back(static_cast<std::int32_t>(std::llabs(number)));
    }
    // List and line are stored under the same name, so that checkReferences can find the line of a
    // string it refuses.
    nodeStrings[tokens.back()] = list;
    nodeStringLines[tokens.back()] = line;
  }

  void checkReferences() const {
    // Runs on the complete tables, which is why an element may stand above its nodes in the file.
    // The lowest element number with a missing node is the one reported.
    for (const auto& [number, element] : elements)
      for (std::int32_t node : element.nodes)
        if (!nodes.count(static_cast<std::uint32_t>(node)))
          refuse("element #" + std::to_string(number) + " refers to the missing node #" + std::to_string(node),
                 element.line);
    for (const auto& [name, list] : nodeStrings)
      for (std::int32_t node : list)
        if (!nodes.count(static_cast<std::uint32_t>(node)))
          refuse("node string <" + name + "> refers to the missing node #" + std::to_string(node),
                 nodeStringLines.at(name));
  }

  // An element without an elevation column lies at the mean height of its three nodes.
  void takeElevationsFromNodes() {
    // Nodes at the heights 3, 4 and 8 give the element the elevation 5.
    for (std::uint32_t number : elementsWithoutElevation) {
      MeshKP::Element& element = elements.at(number);
      double sum = 0.0;
      for (std::int32_t node : element.nodes) sum += nodes.at(static_cast<std::uint32_t>(node))[2];
      element.elevation = sum / 3.0;
    }
  }

  // Where an element has an elevation column and its nodes' mean lies elsewhere, an edit of the
  // nodes does nothing: the model takes the element's elevation. Said once, with the count and
  // the first elements.
  void warnAboutElevationsThatDisagree() const {
    constexpr double tolerance = 1e-3;  // [m]
    // These elements were just given the mean itself, so comparing them would say nothing about
    // the file.
    const std::set<std::uint32_t> withoutColumn(elementsWithoutElevation.begin(), elementsWithoutElevation.end());
    std::size_t count = 0;
    std::string first;
    for (const auto& [number, element] : elements) {
      if (withoutColumn.count(number)) continue;
      double sum = 0.0;
      for (std::int32_t node : element.nodes) sum += nodes.at(static_cast<std::uint32_t>(node))[2];
      if (std::fabs(element.elevation - sum / 3.0) <= tolerance) continue;
      // Every disagreeing element is counted, but only the three with the lowest numbers are
      // spelled out.
      if (++count <= 3)
        first += (first.empty() ? "" : ", ") + std::string("#") + std::to_string(number) + " (line " +
                 std::to_string(element.line) + ": " + shortReal(element.elevation) + " against " +
                 shortReal(sum / 3.0) + ")";
    }
    if (count == 0) return;
    std::cout << " -> WARNING: mesh file <" << fileName << ">: " << count << " of " << elements.size()
              << " elements have an elevation that differs from the mean of their nodes' elevations by more than "
              << tolerance << " m, first " << first
              << ". The model takes the elements' elevations; for the nodes' elevations, write the elements "
                 "without their elevation column (NUM_MATERIALS_PER_ELEM 1)."
              << std::endl;
  }

  // Results are stored in ascending element number, while a program that shows them on this file
  // (QGIS) takes the file's order: elements out of order would get another cell's values.
  void warnAboutElementOrder() const {
    if (firstOutOfOrder == 0) return;
    std::cout << " -> WARNING: mesh file <" << fileName << ">: element #" << firstOutOfOrder << " on line "
              << elements.at(firstOutOfOrder).line << " follows element #" << itsPredecessor
              << ". The results are stored in ascending element number, so a program that shows them on this "
                 "file in its own order (QGIS) puts them on the wrong cells. Please number the elements in the "
                 "order of the file."
              << std::endl;
  }

  const std::string& fileName;
  MeshKP::NodeTable& nodes;
  MeshKP::ElementTable& elements;
  MeshKP::NodeStringTable& nodeStrings;
  std::map<std::uint32_t, std::uint32_t> nodeLines;
  std::map<std::string, std::uint32_t> nodeStringLines;
  std::vector<std::uint32_t> elementsWithoutElevation;
  // Applies when the file has no NUM_MATERIALS_PER_ELEM card: each element then needs a material
  // and an elevation.
  std::uint32_t numElMat = 2;
  std::uint32_t lastElement = 0;
  std::uint32_t firstOutOfOrder = 0;  // 0: none
  std::uint32_t itsPredecessor = 0;
  std::uint32_t line = 0;
};

}  // namespace

void MeshKP::readMeshFile(const std::string& fileName, NodeTable& nodes, ElementTable& elements,
                          NodeStringTable& nodeStrings) {
  // Refuses a folder, device or pipe with its own message. A path that doesn't exist passes this
  // call and is reported by the next check, together with the absolute path.
  korv::text::requireRegularFile({"mesh file", fileName});
  if (!std::filesystem::is_regular_file(fileName)) {
    korv::fail("The mesh file <" + fileName + "> does not exist: it was looked for at <" +
               std::filesystem::absolute(fileName).lexically_normal().string() +
               ">. A relative name is taken from the folder the setup runs in.");
  }
  std::ifstream infile(fileName);
  if (!infile.good()) korv::fail("The mesh file <" + fileName + "> cannot be read.");
  std::cout << " -> reading the mesh file <" << fileName << "> ..." << std::endl;
  const auto start = std::chrono::steady_clock::now();

  MeshFileParser(fileName, nodes, elements, nodeStrings).parse(infile);

  const auto milliseconds =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  // Outside a parallel region omp_get_num_threads() returns 1, so there the divisor is 1000 and
  // 250 ms print as 0.25s.
  std::cout << " -> time for mesh file parsing: "
            << static_cast<double>(milliseconds) / (1000.0 * omp_get_num_threads()) << "s" << std::endl;
}

// Copies the pairs out of the map, so changes to the result don't reach the mesh.
std::vector<std::pair<std::string, std::vector<std::int32_t>>> MeshKP::getNodeStrings() const {
  return {nodeStringEdges.begin(), nodeStringEdges.end()};
}

}  // namespace setup
