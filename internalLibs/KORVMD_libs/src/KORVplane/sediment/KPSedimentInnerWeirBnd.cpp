/*
 * Lets the deposit above a movable crest pass from the upstream control volumes to the downstream
 * ones, edge by edge. prepareStep must run before the fluxes of a step, since it sets the crest
 * that computeFlux reads and decides whether a pair is closed. When open, the upstream flux writes
 * both edges and the downstream one does nothing.
 */
#include "KORVplane/sediment/KPSedimentInnerWeirBnd.h"

#include "KORVcore/BoundarySerie.h"
#include "KORVplane/bedload/KPElementV.h"
#include "KORVplane/sediment/KPSedParameters.h"
#include "KORVroot/BedloadContrVol.h"
#include "KorvException.h"

#include <algorithm>

namespace KorvPlane {

SedimentInnerWeirBnd::SedimentInnerWeirBnd(EdgeVString& first, EdgeVString& second, const SedParameters& parameters,
                                           const Korvella::BoundarySerie* crest)
    : SedimentBoundary(first, parameters), serie_(crest) {
  addEdgeVString(second);
  KORV_ASSERT(first.size() == second.size(), "KORVplane/KPSedimentInnerWeirBnd", "the strings pair their edges");
  // Order matters: the second string must be in the container by now, as createFluxes binds each
  // weir flux to its partner edge.
  createFluxes();
  initEdges();
}

SedimentInnerWeirBnd::~SedimentInnerWeirBnd() = default;

void SedimentInnerWeirBnd::createFluxes() {
  EdgeVString& first = *edgeVStringContainer_[0];
  EdgeVString& second = *edgeVStringContainer_[1];
  for (std::size_t i = 0; i < first.size(); ++i) {
    upstreamWalls_.push_back(std::make_unique<SedimentWallFlux>(sedParameters_));
    weirs_.push_back(std::make_unique<SedimentInnerWeirFlux>(sedParameters_, *this, *second[i]));
    first[i]->flag_ = false;
  }
  for (EdgeV* edge : second) {
    downstreamWalls_.push_back(std::make_unique<SedimentWallFlux>(sedParameters_));
    dummies_.push_back(std::make_unique<DummySedimentFlux>(sedParameters_));
    edge->flag_ = false;
  }
}

void SedimentInnerWeirBnd::initEdges() {
  // Sums per upstream control volume; computeFlux divides by this, so the edges of one volume
  // together pass its deposit exactly once.
  for (const EdgeV* edge : *edgeVStringContainer_[0]) boundaryLengthAt_[edge->elemLft_] += edge->getLength();
}

void SedimentInnerWeirBnd::prepareStep() {
  weirLevel_ = serie_ != nullptr ? serie_->getNewValue() : 0.0;
  EdgeVString& first = *edgeVStringContainer_[0];
  EdgeVString& second = *edgeVStringContainer_[1];
  for (std::size_t i = 0; i < first.size(); ++i) {
    EdgeV& up = *first[i];
    EdgeV& down = *second[i];
    // Closing is judged by the edge's end points, but the volume by the control volume's centre,
    // so an open pair can still carry nothing.
    const bool wall = weirLevel_ > (up.firstNode_->z + up.secondNode_->z) / 2.0;
    up.setFlux(wall ? upstreamWalls_[i].get() : static_cast<SedimentFlux*>(weirs_[i].get()));
    down.setFlux(wall ? downstreamWalls_[i].get() : dummies_[i].get());
  }
}

void SedimentInnerWeirFlux::computeFlux(EdgeV& edge, double dt, double) {
  const ElementV& element = *edge.elemLft_;
  const double volume = (element.getCenter().z - boundary_.getWeirLevel()) * element.area_ *
                        sedParameters_.getOneMinusPorosity();
  // Dividing by dt makes the rate empty the whole deposit in one step: 3 m3 over 10 s gives 0.3
  // m3/s.
  const double total = volume > 0.0 ? edge.getLength() / boundary_.getLengthAt(element) * volume / dt : 0.0;
  const Korvella::GrainMixture& active = element.getControlVolume().getMixture();
  edge.tmpVar_.bedloadQ_ = total;
  partner_.tmpVar_.bedloadQ_ = -total;
  for (std::size_t i = 0; i < edge.tmpVar_.classQ_.size(); ++i) {
    edge.tmpVar_.classQ_[i] = total == 0.0 ? 0.0 : active[i] * total;
    partner_.tmpVar_.classQ_[i] = -edge.tmpVar_.classQ_[i];
  }
}

}  // namespace KorvPlane
