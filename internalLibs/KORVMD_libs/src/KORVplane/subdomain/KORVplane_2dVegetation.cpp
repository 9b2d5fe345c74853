// The plants of a plane sub-domain (its VEGETATION block), on a friction that can carry them
// (the rules and their texts: KORVparse/plane/IRvegetation2d.h, whose validation refuses the
// same before the run).
#include "KORVcore/KorvTools.h"
#include "KORVcore/MessageReporter.h"
#include "KORVparse/plane/IRfriction2d.h"
#include "KORVparse/plane/IRhydr2d.h"
#include "KORVparse/plane/IRkorvplane.h"
#include "KORVparse/plane/IRmorph2d.h"
#include "KORVparse/plane/IRvegetation2d.h"
#include "KORVplane/grid/KPElement.h"
#include "KORVplane/grid/KPGrid.h"
#include "KORVplane/sediment/KPVegetation.h"
#include "KORVplane/subdomain/KORVplane_2d.h"
#include "KORVroot/ResistanceCalc.h"
#include "KorvException.h"


namespace KorvPlane {

// Leaves vegetation_ unset when there is no VEGETATION block or no friction. The grid, the time
// step and the friction laws must be set up before this call, since the plants are built on them.
void KORVplane_2d::setupVegetation(KORVparse::IRkorvplane& block) {
  if (block.veg_ptr == nullptr || !friction_) return;
  const KORVparse::IRfriction2d& friction = *block.hydr_ptr->friction_ptr;
  // Compared in upper case, so "strickler" and "Strickler" are accepted alike.
  if (KORVtools::toUpperCase(friction.type_) != "STRICKLER")
    korv::fail(KORVparse::vegetationFrictionLawText(getSubDomainName(), friction.type_));
  const double ksGrain = block.veg_ptr->vegFeedback_prt->ks_grain_;
  const bool bedload = block.morph_ptr != nullptr && block.morph_ptr->bedload_ptr != nullptr;
  // Without bed load the condition is false at once and no cell is checked. With it, the first
  // cell above the grain's value stops the set-up: for a ks_grain_ of 40, a cell at 40 passes and
  // one at 45 fails.
  for (std::size_t c = 0; bedload && c < grid_->getNumElements(); ++c) {
    const Element& cell = grid_->getElementConst(c);
    if (cell.getRoughness() > ksGrain)
      korv::fail(KORVparse::vegetationAboveTheGrainText(getSubDomainName(), cell.materialIndex_, cell.getRoughness(),
                                                        ksGrain));
  }
  Korvella::getMessageReporter().report(4, "VEGETATION: Create new class veg.");
  // Both friction laws are handed over as plain pointers; their ownership stays with the
  // sub-domain.
  vegetation_ = std::make_unique<Vegetation>(*grid_, *timeStep_, block, minWaterDepth_,
                                             Vegetation::FrictionLaws{friction_.get(), noFriction_.get()});
}

}  // namespace KorvPlane
