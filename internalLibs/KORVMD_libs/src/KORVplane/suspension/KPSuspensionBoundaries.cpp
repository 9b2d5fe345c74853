/*
 * Gives each boundary edge the suspended volume that crosses it in one suspension step, per class
 * and in total. A boundary builds two fluxes per edge up front, and its prepareStep picks one of
 * them from the edge's discharge. The edge's computeFlux then fills in the volumes, which
 * computeStepVolume adds up over the string. That order matters, because the sums are read from
 * whichever flux is installed at that moment.
 */
#include "KORVplane/suspension/KPSuspensionBoundaries.h"

#include "KORVcore/BoundarySerie.h"
#include "KORVcore/GrainMixture.h"
#include "KORVcore/MessageReporter.h"
#include "KORVplane/grid/KPGrid.h"
#include "KORVplane/grid/KPStrings.h"
#include "KORVplane/sediment/KPSedParameters.h"
#include "KORVplane/suspension/KPAdvecDiffCalc.h"
#include "KORVplane/suspension/KPGuinot2.h"
#include "KorvException.h"

#include <cmath>
#include <sstream>

namespace KorvPlane {

// Appends one value per suspended class, so the record must already exist and its list must be
// empty; a second call would lengthen the list instead of refreshing it.
void AdvectionDiffusionBoundary::initCoben(Edge& edge) {
  SuspensionGuinot& record = *edge.getSuspensionRecord();
  for (std::size_t i = 0; i < calculus_.getNumberOfSuspendedFractions(); ++i)
    record.Coben.push_back(edge.leftCell()->getSuspendedState()->getGrainConcentrationOld(i));
}

void AdvecDiffWall::computeFlux(Edge&) {
  clearAdvective();
  clearDiffusive();
}

void AdvecDiffOutDown::computeFlux(Edge& edge) {
  const double Q = edge.getDischarge();
  clearAdvective();
  clearDiffusive();
  // Written as a negation so that a NaN discharge also leaves here, along with zero and inflow.
  if (!(Q > 0.0)) return;
  const double dt = calculus_.getSuspensionTimeStep();
  const double W = Q * dt;
  const Element& left = *edge.leftCell();
  const ConsVarSusp& state = *left.getSuspendedState();
  const double held = state.suspVolume_ + left.getLastWaterVolume();
  // A cell with neither water nor suspension has no concentration to let out.
  if (!(held > 0.0)) return;
  for (std::size_t i = 0; i < advectiveFluxes_.size(); ++i) {
    // The concentration is taken against water plus all suspended classes. With 0.01 m3 of this
    // class, 0.02 m3 suspended in total and 1.98 m3 of water, c is 0.005; Q = 0.5 over dt = 2
    // gives W = 1 m3 and lets out 0.005 m3.
    const double c = state.suspVolumek_[i] / held;
    advectiveFluxes_[i] = c * W;
    // The negated comparison catches NaN as well as negative volumes, and the message is only put
    // together when one occurs.
    if (!(advectiveFluxes_[i] >= 0.0)) {
      std::ostringstream text;
      text << "Advective boundary outflow flux is negative... " << advectiveFluxes_[i]
           << " totalAdvectiveFlux: " << totalAdvectiveFlux_ << " oldFraction: " << state.getFractionOld(i)
           << " upstreamConcentration: " << c << " watervolumeOverEdge: " << W << " fluxH over edge: " << Q
           << " suspension time step: " << dt;
      KORV_ASSERT(advectiveFluxes_[i] >= 0.0, "KORVplane/suspension/KPAdvecDiffOutDown", text.str());
    }
    totalAdvectiveFlux_ += advectiveFluxes_[i];
  }
}

double AdvectionDiffusionInlet::fraction(std::size_t i) const { return owner_.getMixture()[i]; }

double AdvectionDiffusionInlet::getBoundaryConcentration() const { return owner_.getConcentration(); }

void AdvectionDiffusionInlet::computeFlux(Edge& edge) {
  const double Q = edge.getDischarge();
  clearAdvective();
  clearDiffusive();
  if (!(Q < 0.0)) return;
  // Q is negative here, so inflow volumes are negative: Q = -2, dt = 0.5 and a concentration of
  // 0.01 give -0.01, of which a class with fraction 0.25 gets -0.0025. The total comes from the
  // whole concentration, so the classes add up to it only if the suspended classes' fractions sum
  // to 1.
  totalAdvectiveFlux_ = Q * calculus_.getSuspensionTimeStep() * getBoundaryConcentration();
  for (std::size_t i = 0; i < advectiveFluxes_.size(); ++i) advectiveFluxes_[i] = fraction(i) * totalAdvectiveFlux_;
}

void AdvectionDiffusionInlet::initCoben(Edge& edge) {
  KORV_ASSERT(edge.getSuspensionRecord() != nullptr, "KORVplane/suspension/KPAdvectionDiffusionInlet",
              "edge.getSuspensionRecord() != nullptr");
  const double c = getBoundaryConcentration();
  for (std::size_t i = 0; i < calculus_.getNumberOfSuspendedFractions(); ++i)
    edge.getSuspensionRecord()->Coben.push_back(fraction(i) * c);
}

// Overwrites the entries that initCoben appended and never adds new ones; on a list that is still
// empty it changes nothing.
void AdvectionDiffusionInlet::refreshCoben(Edge& edge) {
  KORV_ASSERT(edge.getSuspensionRecord() != nullptr, "KORVplane/suspension/KPAdvectionDiffusionInlet",
              "edge->getSuspensionRecord() != nullptr");
  std::vector<double>& upper = edge.getSuspensionRecord()->Coben;
  const double c = getBoundaryConcentration();
  for (std::size_t i = 0; i < calculus_.getNumberOfSuspendedFractions() && i < upper.size(); ++i) {
    const double f = fraction(i);
    if (std::isnan(f)) {
      std::ostringstream text;
      text << "inflowFractiongINvalid" << f;
      Korvella::getMessageReporter().report(1, text.str());
    }
    upper[i] = c * f;
  }
}

// The class values are sized by the number of grain classes, not of suspended ones. If the string
// is not found, edgeString_ stays null and the derived constructors return before building fluxes,
// which leaves their prepareStep with nothing to loop over.
SuspensionBnd::SuspensionBnd(const std::string& name, Grid& grid, const AdvecDiffCalc& calculus)
    : edgeString_(grid.getEdgeString(name)), calculus_(calculus),
      classValues_(calculus.getSedParameters().getNumGrainClasses(), 0.0) {
  if (edgeString_ == nullptr) {
    Korvella::getMessageReporter().report(
        1, "Error while defining the boundaries.\nThe edge string '" + name +
               "' could not be found.\nPlease complete the required input data and start again.");
    return;
  }
  if (!edgeString_->isBoundaryString())
    Korvella::getMessageReporter().report(1, "The edge string '" + name +
                                                 "' is not correct!\nEdges must be boundary edges!\nPlease correct the "
                                                 "edge string in the command file.");
}

void SuspensionBnd::install(std::size_t i, bool open) {
  // The edge receives a plain pointer while edgeFluxes_ keeps ownership, so this boundary has to
  // outlive the edge's use of the flux.
  EdgeFluxes& fluxes = edgeFluxes_[i];
  (*edgeString_)[i]->setAdvecDiffFlux(open ? fluxes.open.get() : fluxes.wall.get());
}

void SuspensionBnd::computeStepVolume() {
  stepVolume_ = 0.0;
  std::fill(classValues_.begin(), classValues_.end(), 0.0);
  if (edgeString_ == nullptr) return;
  for (const Edge* edge : *edgeString_) {
    const AdvectionDiffusionFlux& flux = *edge->getAdvecDiffFlux();
    stepVolume_ += flux.totalAdvectiveFlux_;
    // Stops at the shorter of the two lists: with two suspended classes out of five grain classes,
    // entries 2 to 4 stay at the zero set above.
    for (std::size_t i = 0; i < flux.advectiveFluxes_.size() && i < classValues_.size(); ++i)
      classValues_[i] += flux.advectiveFluxes_[i];
  }
}

SuspensionOut::SuspensionOut(const std::string& name, Grid& grid, const AdvecDiffCalc& calculus)
    : SuspensionBnd(name, grid, calculus) {
  if (edgeString_ == nullptr) return;
  // One pair is pushed per edge in string order, since install uses the same index for the pair
  // and the edge.
  for (std::size_t i = 0; i < edgeString_->size(); ++i)
    edgeFluxes_.push_back({calculus.isMdpm() ? std::unique_ptr<AdvectionDiffusionFlux>(std::make_unique<Guinot2Old>(calculus))
                                             : std::make_unique<AdvecDiffOutDown>(calculus),
                           std::make_unique<AdvecDiffWall>(calculus)});
  // Run once here so that the edges carry a flux before the first step. Within a constructor the
  // call resolves to this class's own version.
  prepareStep();
}

void SuspensionOut::prepareStep() {
  for (std::size_t i = 0; i < edgeFluxes_.size(); ++i) install(i, (*edgeString_)[i]->getDischarge() > 0.0);
}

ConcentrationHydrograph::ConcentrationHydrograph(const std::string& name, Grid& grid,
                                                 const Korvella::BoundarySerie& serie,
                                                 const Korvella::GrainMixture& mixture, const AdvecDiffCalc& calculus)
    : SuspensionBnd(name, grid, calculus), serie_(serie), mixture_(mixture) {
  if (edgeString_ == nullptr) return;
  for (std::size_t i = 0; i < edgeString_->size(); ++i)
    edgeFluxes_.push_back(
        {std::make_unique<AdvectionDiffusionInlet>(*this, calculus), std::make_unique<AdvecDiffWall>(calculus)});
  prepareStep();
}

// The inlet is installed for either flow direction and itself yields no volume when Q is positive;
// only a zero or NaN discharge gets the wall.
void ConcentrationHydrograph::prepareStep() {
  for (std::size_t i = 0; i < edgeFluxes_.size(); ++i)
    install(i, std::fabs((*edgeString_)[i]->getDischarge()) > 0.0);
}

// Read from the series on every call, so the flux and the upper concentrations follow the value
// the series holds at that time.
double ConcentrationHydrograph::getConcentration() const { return serie_.getNewValue(); }

}  // namespace KorvPlane
