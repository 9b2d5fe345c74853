/*
 * Builds the chain of elements and edges from the ordered cross section names, then prepares and
 * refreshes the hydraulic tables of its sections. Building sizes both vectors first, gives each
 * edge its flux, links the elements to edges and cross sections, and computes the lengths last.
 * Afterwards prepareTables attaches the slices, and updateCrossSectionStates brings the cached
 * values in line with the wetted areas.
 */
#include "KORVchain/grid/KCGrid.h"

#include "KORVchain/grid/KCCrossSection.h"
#include "KORVchain/grid/KCInputTopo.h"
#include "KORVcore/KorvTools.h"
#include "KORVcore/MessageReporter.h"
#include "KORVparse/chain/GeometryFile.h"
#include "KORVparse/chain/IRcalc1d.h"
#include "KORVparse/chain/IRgeom1d.h"
#include "KORVparse/chain/IRhydr1d.h"
#include "KORVparse/chain/IRparam1d.h"
#include "KorvException.h"

#include <algorithm>

namespace KorvChain {

namespace {
// A key without an entry gives nullptr, so the edge is then set up without a flux instead of the
// build failing here.
Flux* fluxOrNone(const std::map<std::string, Flux*>& fluxes, const std::string& key) {
  const auto found = fluxes.find(key);
  return found == fluxes.end() ? nullptr : found->second;
}

}  // namespace

void Grid::build(InputTopo& topography, const std::map<std::string, Flux*>& boundaryFluxes,
                 const KORVparse::IRcalc1d& input) {
  const std::vector<std::string>& order = input.geom_ptr->cross_section_order_;
  const KORVparse::IRparam1d& parameter = *input.hydr_ptr->param_ptr;
  const std::size_t n = order.size();
  Korvella::getMessageReporter().report(
      3, "Grid: building grid using " + std::to_string(n) + " cross sections");
  // A second build would add further edges to elements that already have two, so the grid must
  // still be empty.
  KORV_ASSERT(elements_.empty(), "KORVchain/grid/KCGrid", "");
  // Both vectors get their final size before any address is taken; growing them later would leave
  // the pointers between elements and edges dangling.
  edges_.resize(n + 1);
  elements_.resize(n);

  for (std::size_t i = 0; i <= n; ++i) {
    Edge& edge = edges_[i];
    edge.setIndex(static_cast<int>(i));
    if (i == 0) {
      edge.setFlux(fluxOrNone(boundaryFluxes, "NO"));
    } else if (i == n) {
      edge.setFlux(fluxOrNone(boundaryFluxes, "NU"));
    } else {
      // Every inner edge gets a solver object of its own. innerFluxes_ owns it and the edge holds
      // a plain pointer, so the solvers must live as long as the edges are used.
      innerFluxes_.push_back(
          createInnerEdgeFlux(parameter.riemann_solver_, parameter.simulation_scheme_));
      edge.setFlux(innerFluxes_.back().get());
    }
  }

  for (std::size_t d = 0; d < n; ++d) {
    const std::string& name = order[d];
    if (!topography.hasCrossSection(name))
      Korvella::getMessageReporter().report(
          1, KORVparse::unknownCrossSectionText(name, topography.getCrossSectionNames(),
                                                topography.getGeometryFileName()));
    CrossSection* crossSection = topography.getCrossSection(name);
    KORV_ASSERT(crossSection != nullptr, "KORVchain/grid/KCGrid", "crossSection != nullptr");
    Element& element = elements_[d];
    element.setInternIdx(static_cast<int>(d));
    // Upstream edge first, as addEdge expects. With 3 sections there are 4 edges: element 1 takes
    // edges 1 and 2, and edge 1 lies between elements 0 and 1.
    element.addEdge(&edges_[d]);
    element.addEdge(&edges_[d + 1]);
    element.crossSection_ = crossSection;
    // The link back lets code that holds only the cross section reach its element; neither side
    // owns the other.
    crossSection->element_ = &element;
    // The slopes and the fluxes between neighbours divide by their distance.
    if (d > 0 && elements_[d - 1].crossSection_->lCoord_ == crossSection->lCoord_)
      Korvella::getMessageReporter().report(
          1, KORVparse::sameDistanceText(order[d - 1], name, crossSection->lCoord_ / 1000.0,
                                         topography.getGeometryFileName()));
  }
  // Needs a loop of its own, since each length reads the positions of both neighbours and the
  // downstream one is not linked yet in the loop above.
  for (Element& element : elements_) element.computeLength();
  Korvella::getMessageReporter().report(3, "Grid: ...done.");
}

Element& Grid::getElement(std::size_t index) {
  KORV_ASSERT(elements_.size() > index, "KORVchain/grid/KCGrid", "elements_.size() > ii");
  return elements_[index];
}

Edge& Grid::getEdge(std::size_t index) {
  KORV_ASSERT(edges_.size() > index, "KORVchain/grid/KCGrid", "edges_.size() > ii");
  return edges_[index];
}

// Searches from upstream and compares the names stored in the cross sections. Use hasCrossSection
// first where a missing name is not an error.
Element& Grid::getElementByName(const std::string& name) {
  for (Element& element : elements_)
    if (element.getCrossSection()->getSectionName() == name) return element;
  korv::fail("There is no cross section '" + name + "' defined within the grid.");
}

bool Grid::hasCrossSection(const std::string& name) const {
  return std::any_of(elements_.begin(), elements_.end(), [&name](const Element& element) {
    return element.getCrossSection()->getSectionName() == name;
  });
}

// The type must be written in lower case, or the assertion fails.
void Grid::prepareTables(const std::string& type) {
  KORV_ASSERT(type == "table" || type == "iteration", "KORVchain/grid/KCGrid",
              "zCalculationType == \"table\" || zCalculationType == \"iteration\"");
  for (Element& element : elements_) {
    CrossSection& section = *element.getCrossSection();
    // Done for both types; for "table" it has to precede building, which works on the attached
    // slices.
    section.attachSlicesToTables();
    if (type != "table") continue;
    section.prepareTables();
    if (section.printTables_) section.getTables().printTables(section.getSectionName());
  }
}

// Reads the current area, not the new one. The areas must have been set before, because ConsVar
// starts with -1.
void Grid::updateCrossSectionStates() {
  for (Element& element : elements_) element.getCrossSection()->refreshState(element.consVar_.area_);
}

}  // namespace KorvChain
