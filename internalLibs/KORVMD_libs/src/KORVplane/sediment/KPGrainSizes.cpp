/*
 * Carries the bed's grain size over to the hydraulic cells: each control volume refreshes its
 * stored d90 in a parallel loop, and a cell's friction value then follows from the plain mean over
 * its corners. The refresh has to run first, since the mean reads only what the control volumes
 * have stored.
 */
#include "KORVplane/sediment/KPGrainSizes.h"

#include "KORVplane/bedload/KPElementV.h"
#include "KORVplane/bedload/KPGridV.h"
#include "KORVcore/ParallelLoop.h"
#include "KORVcore/RegionFailure.h"
#include "KORVplane/grid/KPElement.h"
#include "KORVroot/BedloadContrVol.h"
#include "KORVroot/ResistanceCalc.h"
#include "KorvException.h"

namespace KorvPlane {

void prepareControlVolumeD90(GridV& gridV, Korvella::RegionFailure& failure) {
  failure.guard([&] {
    Korvella::forEachIndex(0, static_cast<int>(gridV.getNumElements()), cellsPerChunk, [&](int i) {
      gridV.getElement(static_cast<std::size_t>(i)).getControlVolume().updateD90();
    });
  });
}

double cornerD90(const Element& cell) {
  const std::size_t corners = cell.getNumNodes();
  double sum = 0.0;
  for (std::size_t c = 0; c < corners; ++c) {
    const ElementV* element = cell.getNode(c).getSedimentElement();
    KORV_ASSERT(element != nullptr, "KORVplane/KPGrainSizes", "node->getSedimentElement() != nullptr");
    sum += element->getControlVolume().getD90();
  }
  // Unweighted: corners of 0.01, 0.02 and 0.03 m give 0.02 m. A cell without corners gives 0
  // instead of dividing by zero.
  return corners > 0 ? sum / static_cast<double>(corners) : 0.0;
}

void takeGrainRoughness(Element& cell) { cell.setRoughness(cell.getFrictionLaw()->getGrainRoughness(cornerD90(cell))); }

}  // namespace KorvPlane
