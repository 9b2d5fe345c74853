/*
 * Builds and looks up the cells and nodes of one plane mesh. Nodes and cells are appended first,
 * each taking its position as internal number, and the register steps then compute the cell
 * geometry and index the external numbers that the find methods resolve to positions. Cell
 * objects, their states and their value entries share that one position, so loops here may mix the
 * arrays freely. The rest refreshes bed levels after node elevations change and exports the mesh.
 */
#include "KORVplane/grid/KPGrid.h"

#include "KORVcore/MessageReporter.h"
#include "KORVcore/OutputTextFile.h"
#include "KORVcore/ParallelLoop.h"
#include "KorvException.h"

#include <algorithm>

namespace KorvPlane {

const char* supportContact() { return KORV_SUPPORT_CONTACT; }

Grid::~Grid() = default;

// The deque does not move its nodes when it grows, so the pointers kept in nodes_ and in the
// cells' corners stay valid.
void Grid::addNode(const Korvella::Node& node) {
  Korvella::Node& added = ownedNodes_.emplace_back(node);
  added.index = static_cast<int>(nodes_.size());
  nodes_.push_back(&added);
}

// Must run before the first addCell: each cell keeps a reference into cellStates_, which a
// reallocation would leave dangling.
void Grid::reserveElements(std::size_t n) {
  GridBase::reserveElements(n);
  reserve(cellStates_, n, "\nNr elements: ");
  reserve(cellValues_, n, "\nNr elements: ");
}

Element& Grid::addCell(std::size_t corners) {
  // Checked before anything is appended, so a refused cell leaves the arrays equally long.
  KORV_ASSERT(cellStates_.size() < cellStates_.capacity() && elements_.size() < elements_.capacity(),
              "KORVplane/grid/KPGrid", "More cells than the grid reserved room for.");
  KORV_ASSERT(corners == 3 || corners == 4, "KORVplane/grid/KPGrid", "A cell has 3 or 4 corners.");
  // Braces evaluate left to right: the state is appended first, then the value entry, whose index
  // is the cell's slot.
  const CellEntry entry{cellStates_.emplace_back(), cellValues_, cellValues_.append()};
  Element& cell = corners == 3 ? static_cast<Element&>(triangles_.emplace_back(entry))
                               : static_cast<Element&>(quadrilaterals_.emplace_back(entry));
  cell.setInternIdx(static_cast<int>(elements_.size()));
  elements_.push_back(&cell);
  return cell;
}

Korvella::PlaneMeshPlan Grid::meshPlan() const {
  Korvella::PlaneMeshPlan plan;
  for (std::size_t i = 0; i < getNumNodes(); ++i) {
    const Korvella::Node& node = getNode(i);
    plan.nodes.insert(plan.nodes.end(), {node.x, node.y, node.z});
    plan.numbers.push_back(node.number);
  }
  for (std::size_t c = 0; c < getNumElements(); ++c) {
    const Element& cell = getElementConst(c);
    // Cells are stored flat, as a corner count followed by the corners' internal numbers: a
    // triangle 0, 1, 2 and then a quadrilateral 1, 3, 4, 2 give 3 0 1 2 4 1 3 4 2.
    plan.cells.push_back(static_cast<std::int32_t>(cell.getNumNodes()));
    for (std::size_t k = 0; k < cell.getNumNodes(); ++k) plan.cells.push_back(static_cast<std::int32_t>(cell.getNode(k).index));
  }
  return plan;
}

const Korvella::MeshFit& Grid::restartFit(const std::string& path, const std::function<Korvella::MeshFit()>& judge) const {
  const auto found = restartFits_.find(path);
  if (found != restartFits_.end()) return found->second;
  // judge runs before the insertion, so if it throws nothing is stored and the next call judges
  // again. Map entries do not move, so the returned reference survives later insertions.
  return restartFits_.emplace(path, judge()).first->second;
}

void Grid::registerNodes() {
  for (const Korvella::Node* node : nodes_) highestNodeNumber_ = std::max(highestNodeNumber_, node->number);
  nodeNumbers_.build(nodes_.size(), [&](std::size_t i) { return nodes_[i]->number; });
}

void Grid::registerElements() {
  for (Element* element : elements_) {
    // May reverse a clockwise cell's corners, so it has to come before the edges are built from
    // the corner order.
    element->computeGeometry();
    highestElementNumber_ = std::max(highestElementNumber_, element->getExternIdx());
  }
  elementNumbers_.build(elements_.size(), [&](std::size_t i) { return elements_[i]->getExternIdx(); });
}

std::vector<Korvella::Node>& Grid::makeCentreNodes() {
  std::vector<Korvella::Node>& nodes = cellValues_.centreNodes;
  // Filled only once; afterwards the cells write their centre elevation through to these nodes, by
  // slot, which is why the order must be that of elements_.
  if (!nodes.empty()) return nodes;
  nodes.reserve(elements_.size());
  for (const Element* cell : elements_) nodes.push_back(cell->getCenter());
  return nodes;
}

void Grid::setGeometryLimits(double maxQuadrilateralAngle, double minAspectRatio, double minAreaRatio) {
  maxQuadrilateralAngle_ = maxQuadrilateralAngle;
  minAspectRatio_ = minAspectRatio;
  minAreaRatio_ = minAreaRatio;
}

Korvella::Node* Grid::findNode(int number) const {
  const int index = nodeNumbers_.find(number);
  return index < 0 ? nullptr : nodes_[static_cast<std::size_t>(index)];
}

Element* Grid::findElement(int number) const {
  const int index = elementNumbers_.find(number);
  return index < 0 ? nullptr : elements_[static_cast<std::size_t>(index)];
}

Element& Grid::getElementByExternIdx(int number) const {
  Element* element = findElement(number);
  if (element == nullptr)
    korv::fail("Element " + std::to_string(number) + " does not exist! Check your input file! There are currently " +
               std::to_string(getNumElements()) + " elements.");
  return *element;
}

EdgeString* Grid::getEdgeString(const std::string& name) const {
  const auto found = edgeStrings_.find(name);
  return found == edgeStrings_.end() ? nullptr : found->second.get();
}

// When the name is taken, the string passed in is destroyed on return, so a caller must not keep a
// raw pointer to it.
void Grid::addEdgeString(const std::string& name, std::unique_ptr<EdgeString> string) {
  edgeStrings_.emplace(name, std::move(string));
}

// Summed serially in internal order, so the rounding does not depend on the number of threads.
double Grid::computeTotalArea() const {
  double area = 0.0;
  for (std::size_t c = 0; c < elements_.size(); ++c) area += cellValues_.area[c];
  return area;
}

void Grid::updateEdgeBedLevels() {
  Korvella::forEachIndex(0, static_cast<int>(edges_.size()), edgesPerChunk,
                         [&](int i) { edges_[static_cast<std::size_t>(i)].updateBedLevels(); });
}

void Grid::updateElementBedGeometry(bool morphological) {
  Korvella::forEachIndex(0, static_cast<int>(elements_.size()), cellsPerChunk,
                         [&](int i) { elements_[static_cast<std::size_t>(i)]->updateBedGeometry(morphological); });
}

void Grid::writeEdgeFile(const std::string& name) const {
  const std::string fileName = name + ".edg";
  Korvella::OutputTextFile file;
  if (!file.open(fileName, Korvella::OutputTextFile::Kind::whole)) {
    Korvella::getMessageReporter().report(
        2, "Cannot open the file '" + fileName + "' for writing geometry information!");
    return;
  }
  file << " Total Number of Edges in Domain = " << edges_.size() << "\n";
  file << "\t\t\t Edge Computation \n";
  file << "\t\t\t ----------------  \n";
  file << "\tEdge\tNode1\tNode2\tElem_L\tElem_R\t Type\n";
  file << "\t----\t-----\t-----\t------\t------\t------\n";
  // Needs the edges built and oriented, as the left cell is read unchecked; only the right cell
  // may be absent, at the mesh boundary.
  for (const Edge& edge : edges_) {
    file << '\t' << edge.getIndex() << '\t' << edge.getFirstNode().number << '\t' << edge.getSecondNode().number
         << '\t' << edge.leftCell()->getExternIdx() << '\t';
    if (edge.rightCell() != nullptr) file << edge.rightCell()->getExternIdx();
    else file << "NULL";
    file << '\n';
  }
}

}  // namespace KorvPlane
