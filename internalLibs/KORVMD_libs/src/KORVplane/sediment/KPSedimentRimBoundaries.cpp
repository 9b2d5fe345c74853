/*
 * Sets the bed load at the outer rim, either as a prescribed discharge shared over the wet edges
 * or as a rate that works against the bed's change from its initial level. The discharge boundary
 * needs prepareStep before the fluxes of each step, because it attaches or detaches the edge
 * fluxes and fixes the shares they look up by index. The in/out boundaries attach theirs once at
 * construction; both take a signed rate from volumeRate, the down variant keeping the positive
 * part and the up variant the negative.
 */
#include "KORVplane/sediment/KPSedimentRimBoundaries.h"

#include "KORVcore/BoundarySerie.h"
#include "KORVcore/GrainMixture.h"
#include "KORVplane/bedload/KPElementV.h"
#include "KORVplane/grid/KPEdge.h"
#include "KORVplane/grid/KPElement.h"
#include "KORVplane/hydraulics/KPFlux.h"
#include "KORVplane/sediment/KPSedParameters.h"
#include "KORVroot/BedloadContrVol.h"
#include "KorvException.h"

#include <algorithm>
#include <functional>

namespace KorvPlane {

namespace {

// Total and class fluxes of an edge: the total and its share of each class.
void setFluxes(EdgeV& edge, double total, const std::function<double(std::size_t)>& fraction) {
  edge.tmpVar_.bedloadQ_ = total;
  // A zero total never calls fraction, so a boundary without a mixture works as long as nothing
  // enters. A total of -0.4 and a fraction of 0.25 give -0.1.
  for (std::size_t i = 0; i < edge.tmpVar_.classQ_.size(); ++i) edge.tmpVar_.classQ_[i] = total == 0.0 ? 0.0 : fraction(i) * total;
}

}  // namespace

SedimentDischargeBnd::SedimentDischargeBnd(EdgeVString& string, const SedParameters& parameters,
                                           const Korvella::BoundarySerie* serie, const Korvella::GrainMixture* mixture,
                                           double minWaterDepth)
    : SedimentBoundary(string, parameters), serie_(serie), mixture_(mixture), minWaterDepth_(minWaterDepth) {
  createFluxes();
}

SedimentDischargeBnd::~SedimentDischargeBnd() = default;

void SedimentDischargeBnd::createFluxes() {
  KORV_ASSERT(edgeVStringContainer_.size() == 1, "KORVplane/KPSedimentDischargeBnd", "edgeVStringContainer_.size() == 1");
  for (EdgeV* edge : *edgeVStringContainer_.front()) {
    // The size is read before the new flux is added, so it equals the edge's position in the
    // string and later finds its share.
    fluxes_.push_back(std::make_unique<SedimentDischargeFlux>(sedParameters_, *this, fluxes_.size()));
    edge->flag_ = false;
  }
  shares_.assign(fluxes_.size(), 0.0);
}

// The shares add up to one as long as an edge is wet. Inflows of 3 and 1 give 0.75 and 0.25, and a
// wet edge without inflow then gets nothing; with no inflow at all, wet lengths of 2 m and 3 m
// give 0.4 and 0.6. If all edges are dry, the discharge of that step does not enter.
void SedimentDischargeBnd::prepareStep() {
  wetLength_ = 0.0;
  double inflow = 0.0;
  const EdgeVString& string = *edgeVStringContainer_.front();
  std::vector<double> water(string.size(), 0.0);
  for (std::size_t e = 0; e < string.size(); ++e) {
    EdgeV& edge = *string[e];
    if (edge.cell_->consVar_.h_ > minWaterDepth_) {
      edge.setFlux(fluxes_[e].get());
      wetLength_ += edge.getLength();
      // The water the rim side lets in over this half of it.
      const Edge* side = rimSideOf(edge);
      // fluxH_ is negative where water enters, and outflow is cut to zero. A flux of -6 through a
      // side of 10 m gives a half-edge of 5 m an inflow of 3.
      if (side != nullptr && side->getFlux() != nullptr && side->getLength() > 0.0)
        water[e] = std::max(0.0, -side->getFluxValues().fluxH_) * edge.getLength() / side->getLength();
      inflow += water[e];
    } else {
      // The null flux also marks the edge as dry for the share loop below, which keeps wetLength_
      // from being a divisor when it is zero.
      edge.setFlux(nullptr);
    }
  }
  // The bed load enters with the water where water enters, else by length.
  for (std::size_t e = 0; e < string.size(); ++e)
    shares_[e] = string[e]->getFlux() == nullptr ? 0.0
                 : inflow > 0.0             ? water[e] / inflow
                                            : string[e]->getLength() / wetLength_;
}

double SedimentDischargeBnd::getSerieValue() const { return serie_ != nullptr ? serie_->getNewValue() : 0.0; }

double SedimentDischargeBnd::getMixtureFraction(std::size_t classIndex) const {
  KORV_ASSERT(mixture_ != nullptr && classIndex < mixture_->size(), "KORVplane/KPSedimentDischargeBnd",
              "index < (signed)mixture_->size()");
  return (*mixture_)[classIndex];
}

void SedimentDischargeFlux::computeFlux(EdgeV& edge, double, double) {
  const double q = boundary_.getSerieValue();
  // Inflow is negative by the sign convention: a discharge of 0.5 and a share of 0.4 give -0.2. A
  // negative series value brings nothing in and takes nothing out.
  const double total = q > 0.0 ? -q * boundary_.getShare(index_) : 0.0;
  setFluxes(edge, total, [&](std::size_t i) { return boundary_.getMixtureFraction(i); });
}

// The derived constructors create and attach the fluxes, because a virtual call from here would
// not reach their createFluxes.
SedimentInOutBnd::SedimentInOutBnd(EdgeVString& string, const SedParameters& parameters, double fractionBoundary)
    : SedimentBoundary(string, parameters), fractionBoundary_(fractionBoundary) {}

SedimentInOutBnd::~SedimentInOutBnd() = default;

void SedimentInOutBnd::initEdges() {
  const EdgeVString& string = *edgeVStringContainer_.front();
  KORV_ASSERT(!string.empty(), "KORVplane/KPSedimentIODownBnd", "edgeVStringContainer_[0]->size() > 0");
  for (std::size_t e = 0; e < string.size(); ++e) {
    // Relies on createFluxes having made one flux per edge, in string order.
    string[e]->setFlux(fluxes_[e].get());
    boundaryLengthAt_[string[e]->elemLft_] += string[e]->getLength();
  }
}

double SedimentInOutBnd::volumeRate(const EdgeV& edge, double dt) const {
  const ElementV& element = *edge.elemLft_;
  // With the bed 0.2 m above its initial level, a fraction of 0.5, an area of 10 and a solid share
  // of 0.6 this is 0.6 m3. An edge holding half the volume's boundary length then gets 0.5 * 0.6 /
  // 10 = 0.03 m3/s for a dt of 10 s; a bed 0.2 m below gives -0.03.
  const double volume = (element.getCenter().z - element.getInitZ()) * fractionBoundary_ * element.area_ *
                        sedParameters_.getOneMinusPorosity();
  return edge.getLength() / boundaryLengthAt_.at(&element) * volume / dt;
}

SedimentIODownBnd::SedimentIODownBnd(EdgeVString& string, const SedParameters& parameters, double fractionBoundary)
    : SedimentInOutBnd(string, parameters, fractionBoundary) {
  createFluxes();
  initEdges();
}

void SedimentIODownBnd::createFluxes() {
  KORV_ASSERT(!edgeVStringContainer_.front()->empty(), "KORVplane/KPSedimentIODownBnd",
              "edgeVStringContainer_[0]->size() > 0");
  for (EdgeV* edge : *edgeVStringContainer_.front()) {
    fluxes_.push_back(std::make_unique<SedimentIODownFlux>(sedParameters_, *this));
    edge->flag_ = false;
  }
}

SedimentIOUpBnd::SedimentIOUpBnd(EdgeVString& string, const SedParameters& parameters, double fractionBoundary,
                                 const Korvella::GrainMixture& mixture)
    : SedimentInOutBnd(string, parameters, fractionBoundary), mixture_(mixture) {
  createFluxes();
  initEdges();
}

void SedimentIOUpBnd::createFluxes() {
  for (EdgeV* edge : *edgeVStringContainer_.front()) {
    fluxes_.push_back(std::make_unique<SedimentIOUpFlux>(sedParameters_, *this));
    edge->flag_ = false;
  }
}

double SedimentIOUpBnd::getMixtureFraction(std::size_t classIndex) const {
  KORV_ASSERT(classIndex < mixture_.size(), "KORVplane/KPSedimentIOUpBnd", "index < (signed)mixture_->size()");
  return mixture_[classIndex];
}

void SedimentIODownFlux::computeFlux(EdgeV& edge, double dt, double) {
  const double rate = boundary_.volumeRate(edge, dt);
  const Korvella::GrainMixture& active = edge.elemLft_->getControlVolume().getMixture();
  // Deposit leaves with the composition of the active layer; a bed below its initial level gives
  // zero, as nothing is fed in here.
  setFluxes(edge, rate > 0.0 ? rate : 0.0, [&](std::size_t i) { return active[i]; });
}

void SedimentIOUpFlux::computeFlux(EdgeV& edge, double dt, double) {
  const double rate = boundary_.volumeRate(edge, dt);
  // Only a bed below its initial level draws material in, and that comes from outside, so the
  // boundary's own mixture sets the classes.
  setFluxes(edge, rate < 0.0 ? rate : 0.0, [&](std::size_t i) { return boundary_.getMixtureFraction(i); });
}

}  // namespace KorvPlane
