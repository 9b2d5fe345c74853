// Boundary node strings: the node strings that the command file declares under
// GEOMETRY/STRINGDEF, with their edges, lengths, the orientation of every edge towards the
// upstream side and the cell on that side. A declared name that the mesh file does not hold is
// refused, so row i of every node-string content always belongs to STRINGDEF entry i.
#include "CellFields.h"
#include "ParameterStore.h"

#include "ContentCatalogue.h"
#include "KorvException.h"
#include "dataio/ICommandFileReader.h"
#include "model/ModelContracts.h"

#include <cstdlib>
#include <iostream>

namespace setup {

namespace {

const std::string stringDefinitions = "SETUP/KORVHPC/KORVPLANE_2D/GEOMETRY/STRINGDEF";
// Upper limit of edges per node string: the edge list is refused above it, and the sign loop stops
// at it.
constexpr std::uint32_t maximumEdges = 200;

// The mesh's edge list of a node string (empty when the mesh has none of that name).
const std::vector<std::int32_t>& meshList(const std::map<std::string, std::vector<std::int32_t>>& lists,
                                          const std::string& name) {
  // Static, so the returned reference stays valid after the call when the name is not found.
  static const std::vector<std::int32_t> none;
  const auto found = lists.find(name);
  return found == lists.end() ? none : found->second;
}

// Collects the names in STRINGDEF order and allocates only once all of them are known to the mesh.
// The first unknown name clears valid and returns, leaving the content without an allocation from
// this function. The other node-string functions take their row order from this list.
void nodeStringNames(ProcessContent content, ProcessReader reader, bool& valid, const bool& write) {
  if (!write) return;
  const MeshKP& mesh = meshOf(content);
  std::vector<std::string> names;
  const std::int32_t count = reader->getArraySize(stringDefinitions);
  for (std::int32_t i = 0; i < count; ++i) {
    const std::string name = reader->getString(stringDefinitions, i, "name", std::string());
    if (mesh.nodeStringEdges.count(name) == 0) {
      std::cerr << " -> node string <" << name << "> of " << reader->indexedPath(stringDefinitions, i, "name")
                << " is not in the mesh file" << std::endl;
      valid = false;
      return;
    }
    std::cout << " -> found NodeString: " << name << std::endl;
    names.push_back(name);
  }
  content->allocate(static_cast<std::uint32_t>(names.size()));
  for (std::uint32_t i = 0; i < names.size(); ++i) content->setString(i, names[i]);
}

// Counts the accepted names rather than reading the command file again, so the set size equals the
// number of rows in the names content.
void nodeStringSet(ProcessContent content, ProcessReader reader, bool&, const bool& write) {
  if (!write) return;
  const auto count = static_cast<std::int32_t>(content->getParent(model::NodeStringNames)->getLength());
  std::cout << " -> Number of NodeStrings: " << count << std::endl;
  setIntegerParameter(content, reader, "", count, write);
}

// Stores the full length of each mesh edge list. The length and cell functions use it as their
// loop bound over the stored edges, so it must agree with what the edge function writes.
void nodeStringSizes(ProcessContent content, ProcessReader, bool&, const bool& write) {
  if (!write) return;
  const MeshKP& mesh = meshOf(content);
  const std::vector<std::string> names = content->getParent(model::NodeStringNames)->getStrings();
  content->allocate(static_cast<std::uint32_t>(names.size()));
  for (std::uint32_t i = 0; i < names.size(); ++i) {
    content->setInteger(i, static_cast<std::int32_t>(meshList(mesh.nodeStringEdges, names[i]).size()));
  }
}

void nodeStringEdges(ProcessContent content, ProcessReader, bool&, const bool& write) {
  if (!write) return;
  const MeshKP& mesh = meshOf(content);
  content->getParent(model::NodeStringSizes);
  const std::vector<std::string> names = content->getParent(model::NodeStringNames)->getStrings();
  content->allocate(static_cast<std::uint32_t>(names.size()));
  for (std::uint32_t i = 0; i < names.size(); ++i) {
    const std::vector<std::int32_t>& edges = meshList(mesh.nodeStringEdges, names[i]);
    // Checked before any edge of this string is written: 200 edges fill slots 0 to 199, while 201
    // edges stop the setup.
    if (edges.size() > maximumEdges) {
      korv::fail("node string <" + names[i] + "> has " + std::to_string(edges.size()) + " edges, at most " +
                 std::to_string(maximumEdges) + " are allowed");
    }
    // The sign is dropped because the stored number is used as an index into edge lengths and edge
    // cells, so -17 is stored as 17. A negative value would turn into a huge index in the unsigned
    // casts there. Orientation comes from the separate direction list instead.
    for (std::uint32_t j = 0; j < edges.size(); ++j) content->setInteger(i, j, std::abs(edges[j]));
  }
}

// +1 where the edge's first half-edge runs with the string and the upstream side is "left",
// or against it and the upstream side is "right"; -1 otherwise.
void nodeStringSigns(ProcessContent content, ProcessReader reader, bool& valid, const bool& write) {
  if (!write) return;
  const MeshKP& mesh = meshOf(content);
  content->getParent(model::NodeStringSizes);
  const std::vector<std::string> names = content->getParent(model::NodeStringNames)->getStrings();
  content->allocate(static_cast<std::uint32_t>(names.size()));
  for (std::uint32_t i = 0; i < names.size(); ++i) {
    bool found = false;
    // Row i of the names is also entry i of STRINGDEF, so the same index reads the matching
    // upstream tag.
    const std::string upstream =
        reader->getString(stringDefinitions, static_cast<std::int32_t>(i), "upstream_direction", found);
    if (!found) valid = false;
    // Stays 0 for an unusable tag. The loop then still goes on, so one pass reports the bad tags
    // of all strings, while valid is already false.
    std::int32_t direction = 0;
    if (upstream == "left") {
      direction = 1;
    } else if (upstream == "right") {
      direction = -1;
    } else {
      std::cerr << " -> upstream tag in boundary <" << names[i] << "> not valid." << std::endl;
      valid = false;
    }
    const std::vector<std::int32_t>& orientations = meshList(mesh.nodeStringDirections, names[i]);
    for (std::uint32_t j = 0; j < orientations.size() && j < maximumEdges; ++j) {
      // The product combines both choices: orientation -1 gives -1 for "left" and +1 for "right".
      // The cell lookup below picks its side from this sign.
      content->setInteger(i, j, direction * orientations[j]);
    }
  }
}

// Sums the lengths of the stored edges of each string, so it needs both the sizes and the edge
// list first. A string without edges gets 0.
void nodeStringLengths(ProcessContent content, ProcessReader, bool&, const bool& write) {
  if (!write) return;
  api::IContent* sizes = content->getParent(model::NodeStringSizes);
  api::IContent* edges = content->getParent(model::NodeStringEdges);
  api::IContent* lengths = content->getParent(model::EdgeLengths);
  content->allocate(sizes->getLength());
  for (std::uint32_t i = 0; i < sizes->getLength(); ++i) {
    double total = 0.0;
    for (std::int32_t j = 0; j < sizes->getInteger(i); ++j) {
      total += lengths->getReal(static_cast<std::uint32_t>(edges->getInteger(i, static_cast<std::uint32_t>(j))));
    }
    content->setReal(i, total);
  }
}

// The cell on the upstream side of every edge.
void nodeStringCells(ProcessContent content, ProcessReader, bool&, const bool& write) {
  if (!write) return;
  api::IContent* sizes = content->getParent(model::NodeStringSizes);
  api::IContent* edges = content->getParent(model::NodeStringEdges);
  api::IContent* signs = content->getParent(model::NodeStringSigns);
  api::IContent* cells = content->getParent(model::EdgeCells);
  content->allocate(sizes->getLength());
  for (std::uint32_t i = 0; i < sizes->getLength(); ++i) {
    for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(sizes->getInteger(i)); ++j) {
      const auto e = static_cast<std::uint32_t>(edges->getInteger(i, j));
      // A negative sign selects the edge's second cell, any other value the first. For an edge
      // with cells 12 and 13, sign +1 stores 12 and sign -1 stores 13. Slot j here therefore
      // belongs to slot j of the edges and signs.
      content->setInteger(i, j, cells->getInteger(e, signs->getInteger(i, j) < 0 ? 1u : 0u));
    }
  }
}

// The functions depend on each other through parent contents: names feed the set size, sizes,
// edges and signs; sizes and edges feed the lengths; and the cells need sizes, edges and signs. A
// change to the row or slot order in one of them must be carried through the others.
ContentCatalogue nodeStringFunctions() {
  ContentCatalogue part;
  part.processFunctions = {
      {158, nodeStringSet},
      {model::NodeStringNames, nodeStringNames},
      {model::NodeStringSizes, nodeStringSizes},
      {model::NodeStringLengths, nodeStringLengths},
      {model::NodeStringEdges, nodeStringEdges},
      {model::NodeStringSigns, nodeStringSigns},
      {model::NodeStringCells, nodeStringCells},
  };
  return part;
}

// A namespace-scope object whose constructor receives the function above, so nothing else here
// calls it.
const ContentRegistration registration("node strings", nodeStringFunctions);

}  // namespace

}  // namespace setup
