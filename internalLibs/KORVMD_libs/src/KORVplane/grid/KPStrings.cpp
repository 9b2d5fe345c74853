/*
 * Turns lists of mesh numbers into ordered lists of pointers to the grid's edges, cells and nodes,
 * and fails with the string's name when a number finds no object. The edge string does the most:
 * node numbers become nodes, each consecutive pair of nodes becomes an edge, and each edge then
 * gets its upstream cell. These steps build on one another and run in that order in the
 * constructor. The lists hold plain pointers, so the grid must outlive the strings.
 */
#include "KORVplane/grid/KPStrings.h"

#include "KORVcore/MessageReporter.h"
#include "KORVplane/grid/KPGrid.h"
#include "KorvException.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

namespace KorvPlane {

using Korvella::Node;

namespace {

}  // namespace

EdgeString::EdgeString(std::string name, const Grid& grid, const std::vector<int>& nodeNumbers,
                       const std::string& upstreamDirection)
    : name_(std::move(name)) {
  KORV_ASSERT(name_ != "", "KORVplane/grid/KPStrings", "");
  // The upstream search reads both the edges and nodes_, so the chain has to be built first.
  buildFromNodeNumbers(grid, nodeNumbers);
  setUpstreamElements(upstreamDirection);
}

// Resolves all numbers first, then looks up an edge for each pair of neighbours in the list: nodes
// 4, 7, 9 give the edges 4-7 and 7-9, so n nodes make n - 1 edges.
void EdgeString::buildFromNodeNumbers(const Grid& grid, const std::vector<int>& nodeNumbers) {
  std::vector<Node*>& nodes = nodes_;
  for (int number : nodeNumbers) {
    Node* node = grid.findNode(number);
    if (node == nullptr)
      korv::fail("The string_def '" + name_ + "' is not correct!\nThe node number '" + std::to_string(number) +
                 "' could not be found in the mesh.\nPlease correct the string_def in the command file.");
    nodes.push_back(node);
  }
  // A single node or none leaves a string without edges. That passes here, but with a direction of
  // "left" or "right" the constructor still fails, in collectNodes.
  if (nodes.size() < 2) return;
  // The first edge in grid order that joins each pair, found in one pass over the edges.
  using Pair = std::pair<const Node*, const Node*>;
  // Puts the two nodes in a fixed order, so that an edge is found whichever way the string walks
  // along it.
  const auto key = [](const Node* a, const Node* b) { return a < b ? Pair(a, b) : Pair(b, a); };
  std::map<Pair, Edge*> joining;
  // A pair that the string walks twice keeps one entry here and yields the same edge twice below,
  // which checkUniqueEdges then refuses.
  for (std::size_t k = 0; k + 1 < nodes.size(); ++k) joining.emplace(key(nodes[k], nodes[k + 1]), nullptr);
  for (std::size_t e = 0; e < grid.getNumEdges(); ++e) {
    Edge& edge = grid.getEdge(e);
    const auto found = joining.find(key(&edge.getFirstNode(), &edge.getSecondNode()));
    if (found != joining.end() && found->second == nullptr) found->second = &edge;
  }
  for (std::size_t k = 0; k + 1 < nodes.size(); ++k) {
    // Each pair was entered above, so at() finds its key; a null value means that no edge of the
    // grid joins the two nodes.
    Edge* edge = joining.at(key(nodes[k], nodes[k + 1]));
    if (edge == nullptr)
      korv::fail("The edge string '" + name_ + "' is not correct!\nNo edge found for these node number '" +
                 std::to_string(nodeNumbers[k]) + "', '" + std::to_string(nodeNumbers[k + 1]) +
                 "'.\nPlease correct the edge string in the command file.");
    push_back(edge);
  }
  checkUniqueEdges();
}

void EdgeString::checkUniqueEdges() const {
  // The set drops repeated pointers, so it is smaller than the string exactly when an edge occurs
  // twice.
  const std::set<const Edge*> distinct(begin(), end());
  if (distinct.size() != size())
    korv::fail("The edge string '" + name_ +
               "' is not correct!\nDuplicate edges are found.\nPlease correct the edge string in the command file.");
}

double EdgeString::getLength() const {
  double length = 0.0;
  for (const Edge* edge : *this) length += edge->getLength();
  return length;
}

// Holds for a string without edges too, as all_of is true on an empty range.
bool EdgeString::isBoundaryString() const {
  return std::all_of(begin(), end(), [](const Edge* edge) { return edge->isBoundaryEdge(); });
}

std::vector<Node*> EdgeString::collectNodes() const {
  if (empty()) korv::fail("Error: Edgestring with less than one edge detected!");
  return nodes_;
}

// Compares, for each edge, the side on which its left cell lies in walking direction with the
// wanted side, since an edge's own left and right need not agree with the way the string is
// walked.
void EdgeString::setUpstreamElements(const std::string& direction) {
  Korvella::MessageReporter& reporter = Korvella::getMessageReporter();
  reporter.report(4, "set Upstream Elements start");
  upstreamElements_.clear();
  if (direction != "right" && direction != "left") {
    reporter.report(3, "set Upstream Elements: no direction defined.");
    return;
  }
  reporter.report(4, "set Upstream Elements: direction defined!");
  // Holds one node more than there are edges, so chain[i + 1] exists for the last edge.
  const std::vector<Node*> chain = collectNodes();
  for (std::size_t i = 0; i < size(); ++i) {
    const Edge& edge = *at(i);
    const Node& p = *chain[i];
    const Node& q = *chain[i + 1];
    const Node& c = edge.leftCell()->getCenter();
    // The sign of the cross product of p-q and p-c tells the side. With p = (0, 0), q = (1, 0) and
    // c = (0.5, 0.3) it is 0.3, so the cell lies on the left; walked from q to p it is -0.3.
    const bool leftCellOnTheLeft = (c.y - p.y) * (q.x - p.x) - (c.x - p.x) * (q.y - p.y) > 0.0;
    const bool takeLeftCell = (direction == "left") == leftCellOnTheLeft;
    // A missing right cell is pushed as a null pointer, which keeps entry i with edge i; users
    // must test for it.
    upstreamElements_.push_back(takeLeftCell ? edge.leftCell() : edge.rightCell());
  }
  reporter.report(4, "set Upstream Elements end of loop over nodes");
  KORV_ASSERT(upstreamElements_.size() == size(), "KORVplane/grid/KPStrings",
              "Number of Edgestring Edges " + std::to_string(size()) +
                  " does not fit the number of upstream elements." +
                  std::to_string(upstreamElements_.size()));
}

ElementString::ElementString(std::string name, const Grid& grid, const std::vector<int>& elementNumbers)
    : name_(std::move(name)) {
  KORV_ASSERT(name_ != "", "KORVplane/grid/KPStrings", "");
  for (int number : elementNumbers) {
    Element* element = grid.findElement(number);
    if (element == nullptr)
      korv::fail("Error in the defintion of the element string '" + name_ + "'.\n The element #" +
                 std::to_string(number) + " can not be found in the mesh!\nPlease check the command file.");
    push_back(element);
  }
  // Checked once all cells are in, by the same set comparison as for edges.
  if (!hasUniqueElements())
    korv::fail("Error in the definition of the element string '" + name_ +
               ".\nDuplicate elemnts are found.\nPlease correct the element string in the command file.");
}

bool ElementString::hasUniqueElements() const { return std::set<const Element*>(begin(), end()).size() == size(); }

// Keeps the nodes in the order given, a repeated number giving its node twice, and stores the
// grid's address for getGrid.
NodeString::NodeString(std::string name, const Grid& grid, const std::vector<int>& nodeNumbers)
    : name_(std::move(name)), grid_(&grid) {
  for (int number : nodeNumbers) {
    Node* node = grid.findNode(number);
    if (node == nullptr)
      korv::fail("The string_def '" + name_ + "' is not correct!\nThe node number #" + std::to_string(number) +
                 " could not be found in the mesh.\nPlease correct the string_def in the command file.");
    push_back(node);
  }
}

}  // namespace KorvPlane
