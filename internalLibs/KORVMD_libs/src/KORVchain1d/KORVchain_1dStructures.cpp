// The inner structures of a river chain from its INNER_BOUNDARY blocks.
#include "KORVchain1d/KORVchain_1d.h"

#include "KORVcore/MessageReporter.h"
#include "KORVparse/chain/IRcalc1d.h"
#include "KORVparse/chain/IRhydr1d.h"
#include "KORVparse/chain/IRinnerbndr1d.h"
#include "KORVrun/Domain.h"

namespace KorvChain {

namespace {
// The edge between the two cross sections, in either order; when they are not neighbours
// (after the error) the downstream edge of the second.
Edge& structureEdgeOf(const KORVparse::IRinnerboundary1d& block, Grid& grid) {
  const Element& first = grid.getElementByName(block.cross_section_name_1_);
  const Element& second = grid.getElementByName(block.cross_section_name_2_);
  if (first.getEdge(1) == second.getEdge(0)) return *first.getEdge(1);
  if (second.getEdge(1) == first.getEdge(0)) return *second.getEdge(1);
  Korvella::getMessageReporter().report(1, "The edge of inner " + block.type_ + " '" +
                                               block.cross_section_name_1_ +
                                               "' cannot be defined.");
  return *second.getEdge(1);
}
}  // namespace

void KORVchain_1d::createInnerStructures(const KORVparse::IRcalc1d& input) {
  for (const KORVparse::IRinnerboundary1d* block : input.hydr_ptr->innerbndr_ptrV) {
    if (block->type_ != "weir" && block->type_ != "gate") continue;
    Edge& edge = structureEdgeOf(*block, *grid_);
    BoundarySetup series{series_, getEndTime()};
    if (getDomain() != nullptr)
      series.controlledSerie =
          getDomain()->getManipulationSerie(getSubDomainName(), block->cross_section_name_1_);
    InnerStructureSetup setup{series, boundarySources_, *grid_, *calculus_};
    if (block->type_ == "weir")
      innerStructures_.push_back(std::make_unique<InnerWeirBnd>(*block, edge, setup));
    else
      innerStructures_.push_back(std::make_unique<InnerGateBnd>(*block, edge, setup));
  }
}

}  // namespace KorvChain
