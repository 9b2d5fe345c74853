// The factory of the structures inside a plane mesh: one per INNER_BOUNDARY block, by its type.
// A gate's and a weir's level series is a controller's (reached by the block's string_name1)
// or the block's file, stepped with the time; an h-Q structure keeps its table of levels.
#include "KORVcore/MessageReporter.h"
#include "KORVparse/plane/IRinnerboundary2d.h"
#include "KORVplane/boundaries/KPInnerStructures.h"
#include "KORVplane/hydraulics/KPRiemann.h"
#include "KORVplane/subdomain/KORVplane_2d.h"
#include "KorvException.h"

namespace KorvPlane {

std::unique_ptr<Boundary> KORVplane_2d::makeInnerStructure(const KORVparse::IRinnerboundary2d& block) {
  const std::string& type = block.type_;
  if (type != "gate" && type != "weir" && type != "hqrelation") {
    Korvella::getMessageReporter().report(1, "The inner boundary type '" + type + "' is unknown.");
    return nullptr;
  }
  try {
    const auto levels = [&] {
      Korvella::BoundarySerie* controlled = controlledSerie(block.string_name1_);
      return controlled != nullptr ? controlled
                                   : addSteppedSerie(block.series_, block.described(), block.file_);
    };
    if (type == "gate")
      return std::make_unique<InnerGateBnd>(minWaterDepth_, riemannSolver_.get(), *grid_, block, levels());
    if (type == "weir")
      return std::make_unique<InnerWeirBnd>(minWaterDepth_, riemannSolver_.get(), *grid_, block, levels());
    return std::make_unique<InnerHQRelationBnd>(minWaterDepth_, riemannSolver_.get(), *grid_, block);
  } catch (const KorvException& failure) {
    korv::fail("KORVplane: the INNER_BOUNDARY of type '" + type + "' on the strings '" + block.string_name1_ +
               "' and '" + block.string_name2_ + "' of the region '" + getSubDomainName() + "' cannot be set up:\n" +
               failure.report());
  }
}

}  // namespace KorvPlane
