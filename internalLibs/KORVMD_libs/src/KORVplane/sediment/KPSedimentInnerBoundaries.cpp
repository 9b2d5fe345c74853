/*
 * Passes bed load across a cut in the mesh: the flux on an upstream edge writes its own rates and
 * the negated ones on the paired downstream edge, so what one side loses the other gains. The weir
 * picks wall or weir fluxes anew in each prepareStep, while the open boundary attaches its fluxes
 * once, at construction, and takes the rate from the transport capacity. The boundaries own the
 * flux objects and the edges get plain pointers, so a boundary must outlive the use of its edges.
 */
#include "KORVplane/sediment/KPSedimentInnerBoundaries.h"

#include "KORVcore/BoundarySerie.h"
#include "KORVcore/MessageReporter.h"
#include "KORVcore/Settings.h"
#include "KORVplane/bedload/KPElementV.h"
#include "KORVplane/grid/KPElement.h"
#include "KORVplane/sediment/KPCellSediment.h"
#include "KORVplane/sediment/KPSedParameters.h"
#include "KORVplane/sediment/KPTransportCapacityBnd.h"
#include "KORVroot/ResistanceCalc.h"
#include "KORVroot/BedloadContrVol.h"
#include "KorvException.h"

#include <algorithm>

namespace KorvPlane {

SedimentInnerWeirBnd::SedimentInnerWeirBnd(EdgeVString& first, EdgeVString& second, const SedParameters& parameters,
                                           const Korvella::BoundarySerie* crest)
    : SedimentBoundary(first, parameters), serie_(crest) {
  // createFluxes takes the second string from the container and indexes it by positions of the
  // first, so it must be added, and the sizes compared, beforehand.
  addEdgeVString(second);
  KORV_ASSERT(first.size() == second.size(), "KORVplane/KPSedimentInnerWeirBnd", "the strings pair their edges");
  createFluxes();
  initEdges();
}

SedimentInnerWeirBnd::~SedimentInnerWeirBnd() = default;

void SedimentInnerWeirBnd::createFluxes() {
  EdgeVString& first = *edgeVStringContainer_[0];
  EdgeVString& second = *edgeVStringContainer_[1];
  for (std::size_t i = 0; i < first.size(); ++i) {
    // Both kinds of flux are made for each edge up front, so prepareStep only has to switch
    // pointers.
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
  // A control volume may have several edges in the string, hence the sum: edges of 2 m and 3 m
  // later carry 2/5 and 3/5 of its volume. A second call would add the lengths again and so halve
  // the fluxes.
  for (const EdgeV* edge : *edgeVStringContainer_[0]) boundaryLengthAt_[edge->elemLft_] += edge->getLength();
}

void SedimentInnerWeirBnd::prepareStep() {
  // Without a series the crest lies at level 0.0; the weir is not switched off.
  weirLevel_ = serie_ != nullptr ? serie_->getNewValue() : 0.0;
  EdgeVString& first = *edgeVStringContainer_[0];
  EdgeVString& second = *edgeVStringContainer_[1];
  for (std::size_t i = 0; i < first.size(); ++i) {
    EdgeV& up = *first[i];
    EdgeV& down = *second[i];
    // End points at 10.0 and 10.4 give a mean of 10.2: a crest of 10.3 makes a wall, one of
    // exactly 10.2 does not.
    const bool wall = weirLevel_ > (up.firstNode_->z + up.secondNode_->z) / 2.0;
    up.setFlux(wall ? upstreamWalls_[i].get() : static_cast<SedimentFlux*>(weirs_[i].get()));
    // Both edges of a pair must switch together. A wall flux here beside an active weir flux could
    // zero the rates the weir has written to this edge.
    down.setFlux(wall ? downstreamWalls_[i].get() : dummies_[i].get());
  }
}

void SedimentInnerWeirFlux::computeFlux(EdgeV& edge, double dt, double) {
  const ElementV& element = *edge.elemLft_;
  // With the centre at 10.5, the crest at 10.2, an area of 20 and a solid share of 0.6 this is 0.3
  // * 20 * 0.6 = 3.6 m3. An edge with 2 m of the volume's 5 m then carries 0.4 * 3.6 / 10 = 0.144
  // m3/s for a dt of 10 s. A centre at or below the crest gives zero, never a backward flux.
  const double volume = (element.getCenter().z - boundary_.getWeirLevel()) * element.area_ *
                        sedParameters_.getOneMinusPorosity();
  const double total = volume > 0.0 ? edge.getLength() / boundary_.getLengthAt(element) * volume / dt : 0.0;
  const Korvella::GrainMixture& active = element.getControlVolume().getMixture();
  edge.tmpVar_.bedloadQ_ = total;
  // Positive means out of an edge's left volume, so the negative rate feeds the downstream one.
  partner_.tmpVar_.bedloadQ_ = -total;
  for (std::size_t i = 0; i < edge.tmpVar_.classQ_.size(); ++i) {
    // The total is not summed from the classes, so the two agree only as far as the fractions add
    // up to one.
    edge.tmpVar_.classQ_[i] = total == 0.0 ? 0.0 : active[i] * total;
    partner_.tmpVar_.classQ_[i] = -edge.tmpVar_.classQ_[i];
  }
}

SedimentInnerOpenBnd::SedimentInnerOpenBnd(EdgeVString& first, EdgeVString& second, const SedParameters& parameters,
                                           const Korvella::GrainMixture* mixture, double factor)
    : SedimentBoundary(first, parameters), mixture_(mixture), calibrationFactor_(factor) {
  addEdgeVString(second);
  KORV_ASSERT(first.size() == second.size(), "KORVplane/KPSedimentInnerOpenBnd", "the strings pair their edges");
  createFluxes();
  initEdges();
}

SedimentInnerOpenBnd::~SedimentInnerOpenBnd() = default;

void SedimentInnerOpenBnd::createFluxes() {
  EdgeVString& first = *edgeVStringContainer_[0];
  EdgeVString& second = *edgeVStringContainer_[1];
  for (std::size_t i = 0; i < first.size(); ++i) {
    upstreamFluxes_.push_back(std::make_unique<SedimentInnerOpenFlux>(sedParameters_, *this, *second[i]));
    first[i]->flag_ = false;
  }
  for (EdgeV* edge : second) {
    downstreamFluxes_.push_back(std::make_unique<DummySedimentFlux>(sedParameters_));
    edge->flag_ = false;
  }
  Korvella::getMessageReporter().report(3, "Bedload: Initialized fluxes for Inner Sediment Open Flux");
}

void SedimentInnerOpenBnd::initEdges() {
  EdgeVString& first = *edgeVStringContainer_[0];
  EdgeVString& second = *edgeVStringContainer_[1];
  // Needs the vectors filled by createFluxes. prepareStep is empty here, so the boundary does not
  // change this assignment from step to step.
  for (std::size_t i = 0; i < first.size(); ++i) first[i]->setFlux(upstreamFluxes_[i].get());
  for (std::size_t i = 0; i < second.size(); ++i) second[i]->setFlux(downstreamFluxes_[i].get());
}

SedimentInnerOpenFlux::SedimentInnerOpenFlux(const SedParameters& parameters, const SedimentInnerOpenBnd& boundary,
                                             EdgeV& partner)
    : SedimentFlux(parameters), boundary_(boundary), partner_(partner) {
  const Korvella::Settings& settings = Korvella::getSettings();
  // The part of the Shields parameter tau / ((s - 1) rho g d) that is the same for all classes.
  // With s - 1 = 1.65, rho = 1000 and g = 9.81, a tau of 5 and a d of 0.01 give 5 / 161.9 = 0.031.
  // Density and gravity are read at construction, so they must be set before the boundary is
  // built.
  shieldsFactor_ = 1.0 / (parameters.getS_Minus_1() * settings.density * settings.gravity);
}

void SedimentInnerOpenFlux::computeFlux(EdgeV& edge, double, double minWaterDepth) {
  // Both edges start from zero because the loop adds to the totals and skips absent classes, which
  // would otherwise keep old rates.
  edge.tmpVar_.bedloadQ_ = partner_.tmpVar_.bedloadQ_ = 0.0;
  std::fill(edge.tmpVar_.classQ_.begin(), edge.tmpVar_.classQ_.end(), 0.0);
  std::fill(partner_.tmpVar_.classQ_.begin(), partner_.tmpVar_.classQ_.end(), 0.0);
  Element& cell = *edge.cell_;
  CellSediment& sediment = *cell.getSediment();
  const Korvella::Settings& settings = Korvella::getSettings();
  const double h = cell.consVar_.h_;
  const double speed = cell.startState().speed();
  // Only the friction law sees the depth raised to the minimum, which keeps it from a vanishing
  // depth; the formula gets the real h through data.
  const double cf = cell.getFrictionLaw()->getChezyFactor(cell.getRoughness(), std::max(h, minWaterDepth), 1.0,
                                                      settings.sqrtGravity);
  const double tau = settings.density * speed * speed / (cf * cf);
  // A NaN from the speed or the friction factor fails this comparison too.
  KORV_ASSERT(tau >= 0.0, "KORVplane/KPSedimentInnerOpenFlux", "data.tauBed >= 0.0");
  const Korvella::HydraulicData data{cf, speed, tau, h};
  const Korvella::GrainMixture& active = edge.elemLft_->getControlVolume().getMixture();
  // A boundary mixture only replaces the one behind the modifiers. Which classes move, and with
  // what share, still follows the active layer.
  const Korvella::PlaneMixtureValues prepared = sediment.formula_->updateModifiers(
      sediment, boundary_.getMixture() != nullptr ? *boundary_.getMixture() : active, data);
  for (std::size_t i = 0; i < edge.tmpVar_.classQ_.size(); ++i) {
    // Written as a negation so that a NaN fraction is skipped as well.
    if (!(active[i] > 0.0)) continue;
    const double d = sedParameters_.getGrainDiameter(i);
    KORV_ASSERT(d > 0.0, "KORVplane/KPSedimentInnerOpenFlux", "diameter must never be <= 0.0 !");
    const double c =
        classCapacity(sediment, active, data, prepared, i, tau * shieldsFactor_ / d, active[i],
                      boundary_.getCalibrationFactor());
    edge.tmpVar_.classQ_[i] = c * edge.getLength();
    edge.tmpVar_.bedloadQ_ += edge.tmpVar_.classQ_[i];
    partner_.tmpVar_.classQ_[i] = -edge.tmpVar_.classQ_[i];
    partner_.tmpVar_.bedloadQ_ -= edge.tmpVar_.classQ_[i];
  }
}

}  // namespace KorvPlane
