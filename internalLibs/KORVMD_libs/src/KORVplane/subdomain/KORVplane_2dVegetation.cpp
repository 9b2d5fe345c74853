// The plants of a plane sub-domain (its VEGETATION block). They write Strickler values (FEEDBACK
// ks_grain and ks_veg) into the cells' friction, so the region's friction law must be
// Strickler's; with bed load, the bed under the plants takes (k / ks_grain)^2 of the shear of a
// cell of Strickler value k, which must stay at most 1.01, so no cell may start above ks_grain.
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

#include <sstream>

namespace KorvPlane {

void KORVplane_2d::setupVegetation(KORVparse::IRkorvplane& block) {
  if (block.veg_ptr == nullptr || !friction_) return;
  const std::string where = "VEGETATION of the region '" + getSubDomainName() + "'";
  const KORVparse::IRfriction2d& friction = *block.hydr_ptr->friction_ptr;
  if (KORVtools::toUpperCase(friction.type_) != "STRICKLER")
    korv::fail(where + " sets Strickler values (ks_grain and ks_veg of FEEDBACK) as the cells' friction, but the "
                       "FRICTION block is of type '" + friction.type_ + "'.\nPlease use FRICTION type = strickler.");
  const double ksGrain = block.veg_ptr->vegFeedback_prt->ks_grain_;
  const bool bedload = block.morph_ptr != nullptr && block.morph_ptr->bedload_ptr != nullptr;
  for (std::size_t c = 0; bedload && c < grid_->getNumElements(); ++c) {
    const Element& cell = grid_->getElementConst(c);
    if (!(cell.getRoughness() > ksGrain)) continue;
    std::ostringstream text;
    text << where << ": the cells of material index " << cell.materialIndex_ << " have the Strickler value "
         << cell.getRoughness() << " of the FRICTION block, above ks_grain = " << ksGrain
         << " of FEEDBACK: the bed load under the plants would take more than the grain's shear.\nPlease give no "
            "friction value above ks_grain.";
    korv::fail(text.str());
  }
  Korvella::getMessageReporter().report(4, "VEGETATION: Create new class veg.");
  vegetation_ = std::make_unique<Vegetation>(*grid_, *timeStep_, block, minWaterDepth_,
                                             Vegetation::FrictionLaws{friction_.get(), noFriction_.get()});
}

}  // namespace KorvPlane
