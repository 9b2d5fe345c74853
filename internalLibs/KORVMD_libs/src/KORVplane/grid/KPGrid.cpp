#include "KORVplane/grid/KPGrid.h"

#include "KORVcore/MessageReporter.h"
#include "KorvException.h"

#include <algorithm>
#include <fstream>

namespace KorvPlane {

const char* supportContact() { return KORV_SUPPORT_CONTACT; }

Grid::~Grid() = default;

void Grid::addNode(std::unique_ptr<Korvella::Node> node) {
  node->index = static_cast<int>(nodes_.size());
  nodes_.push_back(node.get());
  ownedNodes_.push_back(std::move(node));
}

void Grid::reserveElements(std::size_t n) {
  GridBase::reserveElements(n);
  reserve(cellStates_, n, "\nNr elements: ");
}

ConsVar& Grid::newCellState() {
  KORV_ASSERT(cellStates_.size() < cellStates_.capacity(), "KORVplane/grid/KPGrid",
              "More cells than the grid reserved room for.");
  return cellStates_.emplace_back();
}

void Grid::addElement(std::unique_ptr<Element> element) {
  element->setInternIdx(static_cast<int>(elements_.size()));
  elements_.push_back(std::move(element));
}

void Grid::registerNodes() {
  for (const Korvella::Node* node : nodes_) {
    nodeNumberMap_.emplace(node->number, node->index);
    highestNodeNumber_ = std::max(highestNodeNumber_, node->number);
  }
}

void Grid::registerElements() {
  for (const auto& element : elements_) {
    element->computeGeometry();
    highestElementNumber_ = std::max(highestElementNumber_, element->getExternIdx());
    elementNumberMap_.emplace(element->getExternIdx(), element->getInternIdx());
  }
}

void Grid::setGeometryLimits(double maxQuadrilateralAngle, double minAspectRatio, double minAreaRatio) {
  maxQuadrilateralAngle_ = maxQuadrilateralAngle;
  minAspectRatio_ = minAspectRatio;
  minAreaRatio_ = minAreaRatio;
}

Korvella::Node* Grid::findNode(int number) const {
  const auto found = nodeNumberMap_.find(number);
  return found == nodeNumberMap_.end() ? nullptr : nodes_[found->second];
}

Element* Grid::findElement(int number) const {
  const auto found = elementNumberMap_.find(number);
  return found == elementNumberMap_.end() ? nullptr : elements_[found->second].get();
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

void Grid::addEdgeString(const std::string& name, std::unique_ptr<EdgeString> string) {
  edgeStrings_.emplace(name, std::move(string));
}

double Grid::computeTotalArea() const {
  double area = 0.0;
  for (const auto& element : elements_) area += element->getArea();
  return area;
}

void Grid::updateEdgeBedLevels() {
  const long count = static_cast<long>(edges_.size());
#pragma omp for schedule(static) nowait
  for (long i = 0; i < count; ++i) edges_[i]->updateBedLevels();
}

void Grid::updateElementBedGeometry(bool morphological) {
  const long count = static_cast<long>(elements_.size());
#pragma omp for schedule(static) nowait
  for (long i = 0; i < count; ++i) elements_[i]->updateBedGeometry(morphological);
}

void Grid::writeEdgeFile(const std::string& name) const {
  const std::string fileName = name + ".edg";
  std::ofstream file(fileName);
  if (!file) {
    Korvella::getMessageReporter().report(
        2, "Cannot open the file '" + fileName + "' for writing geometry information!");
    return;
  }
  file << " Total Number of Edges in Domain = " << edges_.size() << "\n";
  file << "\t\t\t Edge Computation \n";
  file << "\t\t\t ----------------  \n";
  file << "\tEdge\tNode1\tNode2\tElem_L\tElem_R\t Type\n";
  file << "\t----\t-----\t-----\t------\t------\t------\n";
  for (const auto& edge : edges_) {
    file << '\t' << edge->getIndex() << '\t' << edge->getFirstNode().number << '\t' << edge->getSecondNode().number
         << '\t' << edge->elemLft_->getExternIdx() << '\t';
    if (edge->elemRgt_ != nullptr) file << edge->elemRgt_->getExternIdx();
    else file << "NULL";
    file << '\n';
  }
}

}  // namespace KorvPlane
