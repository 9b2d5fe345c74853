/*
 * Resolves textual edge definitions to edges of the grid and reads their values for the history
 * that the base class writes. The constructor turns the value names into indices and each
 * definition into an edge pointer, so an item is a position in that list. The momentum, depth and
 * velocity values come from a monitoring record, which prepareValue must attach before getValue
 * reads it. The two suspended-load values come from other objects on the edge and need no such
 * record.
 */
#include "KORVplane/output/KPOutputSingleEdges.h"

#include "KORVdatainfo/OutputAllBaseInfo.h"
#include "KORVplane/grid/KPGrid.h"
#include "KORVplane/suspension/KPAdvectionDiffusionFlux.h"
#include "KorvException.h"

#include <cctype>

namespace KorvPlane {

namespace {

// Passed to the assertions as the place of a failure.
const char* const unit = "KORVplane/output/KPOutputSingleEdges";

// The catalogue's entries by value index: the record's, then the suspended load's.
enum Value : std::size_t { u2h, v2h, gh2, depth, uNorm, vTang, suspensionConcentration, suspensionFlux };

// The leading decimal digits of the text after leading blanks; 0 without any.
unsigned long leadingNumber(const std::string& text) {
  // Reading stops at the first character that is no digit: " 12x" gives 12, while "-3" and "x12"
  // give 0.
  std::size_t at = 0;
  while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
  unsigned long number = 0;
  for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at)
    number = 10 * number + static_cast<unsigned long>(text[at] - '0');
  return number;
}

}  // namespace

Edge& OutputSingleEdges::findEdge(const Grid& grid, const std::string& definition) {
  const std::size_t colon = definition.find(':');
  if (colon == std::string::npos) korv::fail("'" + definition + "' is not a double-point separated node number");
  // Only the first colon splits the text, so "12:34:5" gives 12 and 34.
  const unsigned long a = leadingNumber(definition.substr(0, colon));
  const unsigned long b = leadingNumber(definition.substr(colon + 1));
  // Text without digits reads as 0, so ":" ends here too, as 0 joined to 0.
  if (a == b)
    korv::fail("Edge definition '" + definition + "' is invalid as a point connected to itself is not an edge ...");
  for (const unsigned long node : {a, b})
    if (node > static_cast<unsigned long>(std::max(0, grid.getHighestNodeNumber())))
      korv::fail("'" + std::to_string(node) + "' in edge definition definition '" + definition +
                 "' is not a valid node number");
  // The scan has no early exit: if several edges matched, the last would be taken.
  Edge* found = nullptr;
  for (std::size_t e = 0; e < grid.getNumEdges(); ++e) {
    Edge& edge = grid.getEdge(e);
    const unsigned long first = static_cast<unsigned long>(edge.getFirstNode().number);
    const unsigned long second = static_cast<unsigned long>(edge.getSecondNode().number);
    // As a and b differ, an edge between two distinct nodes passes only if it joins exactly this
    // pair, in either order: "12:34" also finds the edge stored as 34, 12.
    if ((first == a || first == b) && (second == a || second == b)) found = &edge;
  }
  if (found == nullptr)
    korv::fail("Could not find edge '" + definition + "' which means that these points are not connected");
  return *found;
}

OutputSingleEdges::OutputSingleEdges(Grid* grid, GridV* bedloadGrid, double startTime, double interval,
                                     std::string prefix, bool combined, int flushInterval,
                                     const std::vector<std::string>& definitions, const std::vector<std::string>& values)
    : OutputSingleHistory(grid, bedloadGrid, nullptr, startTime, interval, std::move(prefix), combined, flushInterval) {
  // Called in this constructor's body because virtual calls reach this class's overrides only once
  // the base part is built.
  setValues(values);
  for (const std::string& definition : definitions) edges_.push_back(&findEdge(*grid_, definition));
}

// The value index is ignored: each call goes over all edges, even for a suspended-load value that
// needs no record.
void OutputSingleEdges::prepareValue(std::size_t) {
  for (Edge* edge : edges_) edge->attachMonitoring();
}

double OutputSingleEdges::getValue(std::size_t item, std::size_t value, std::size_t) const {
  KORV_ASSERT(edges_.size() > item, unit, "edges_.size() > point_idx");
  const Edge& edge = *edges_[item];
  // Both suspended-load values return before the record is demanded below; an absent object or an
  // empty class list gives 0 rather than an error.
  if (value == suspensionConcentration) {
    const SuspensionGuinot* upper = edge.getSuspensionRecord();
    return upper != nullptr && !upper->Coben.empty() ? upper->Coben.front() : 0.0;
  }
  if (value == suspensionFlux) {
    const AdvectionDiffusionFlux* flux = edge.getAdvecDiffFlux();
    return flux != nullptr && !flux->advectiveFluxes_.empty() ? flux->advectiveFluxes_.front() : 0.0;
  }
  const MonitoringEdge* record = edge.getMonitoring();
  KORV_ASSERT(record != nullptr, unit, "The edge history reads an edge without its record.");
  switch (value) {
    case u2h: return record->u2h;
    case v2h: return record->v2h;
    case gh2: return record->gh2;
    case depth: return record->depth;
    case uNorm: return record->uNorm;
    case vTang: return record->vTang;
    default: break;
  }
  // Reached only by an index outside the enum, as the suspended-load indices have returned above.
  korv::failedCondition("value <= vTang", "unhandled output type " + std::to_string(value), unit, __LINE__);
}

bool OutputSingleEdges::isStepRate(std::size_t value) const { return value == u2h || value == v2h || value == gh2; }

std::string OutputSingleEdges::getValueLabel(std::size_t value, std::size_t) const {
  // The label is looked up with the same index that getValue switches on, so the catalogue's order
  // and the Value enum must change together.
  const std::vector<std::string> names = getValueNames();
  KORV_ASSERT(names.size() > value, unit, "tmp.size() > value_idx");
  return names[value];
}

std::vector<std::string> OutputSingleEdges::getValueNames() const {
  return Korvella::OutputAllBaseInfo::edgeValueNames();
}

std::string OutputSingleEdges::getItemLabel(std::size_t item) const {
  KORV_ASSERT(edges_.size() > item, unit, "edges_.size() > ii");
  const Edge& edge = *edges_[item];
  // If the edge stores node 34 first, the definition "12:34" is labelled "edge_nd34_nd12".
  return getTypeLabel() + "_nd" + std::to_string(edge.getFirstNode().number) + "_nd" +
         std::to_string(edge.getSecondNode().number);
}

}  // namespace KorvPlane
