/*
 * Feeds an edge string with the bed load that the water entering there can carry. The constructor
 * links hydraulic edges to their hydrographs. In each step prepareStep has to run before the
 * fluxes are computed, since it picks the edges that carry inflow and hands them depth, speed and
 * weight. The flux then turns these into a shear stress and a capacity for each grain class,
 * negative because it enters the domain. A series, where given, sets the total and leaves the
 * capacities to decide only the split among classes.
 */
#include "KORVplane/sediment/KPTransportCapacityBnd.h"

#include "KORVcore/BoundarySerie.h"
#include "KORVcore/GrainMixture.h"
#include "KORVcore/Settings.h"
#include "KORVplane/bedload/KPElementV.h"
#include "KORVplane/boundaries/KPHydrographBnd.h"
#include "KORVplane/grid/KPElement.h"
#include "KORVplane/grid/KPStrings.h"
#include "KORVplane/sediment/KPCellSediment.h"
#include "KORVplane/sediment/KPSedParameters.h"
#include "KORVroot/ResistanceCalc.h"
#include "KORVroot/TransportCapacity.h"
#include "KorvException.h"

#include <cmath>

namespace KorvPlane {

double classCapacity(CellSediment& cell, const Korvella::GrainMixture& mixture, const Korvella::HydraulicData& data,
                     const Korvella::PlaneMixtureValues& prepared, std::size_t classIndex, double theta,
                     double fraction, double factor) {
  double thetaCritical = 0.0;
  // The capacity is for a bed of this class alone, so the fraction scales it. Tiny or negative
  // results become 0 before the calibration factor can enlarge them.
  const double c =
      cell.formula_->getCapacityPlane(cell, mixture, data, prepared, classIndex, theta, thetaCritical) * fraction;
  return c < 1e-30 ? 0.0 : c * factor;
}

SedimentTransportCapacityBnd::SedimentTransportCapacityBnd(
    EdgeVString& string, const SedParameters& parameters, const Korvella::GrainMixture& mixture, double factor,
    const Korvella::BoundarySerie* serie, double minWaterDepth,
    const std::vector<std::unique_ptr<Boundary>>& hydraulicBoundaries)
    : SedimentBoundary(string, parameters), mixture_(mixture), calibrationFactor_(factor), serie_(serie),
      minWaterDepth_(minWaterDepth) {
  // Only the first string of each hydrograph is linked, and emplace keeps the first hydrograph if
  // an edge turns up again.
  for (const auto& boundary : hydraulicBoundaries)
    if (const auto* hydrograph = dynamic_cast<const HydrographBnd*>(boundary.get()))
      if (!hydrograph->getEdgeStrings().empty())
        for (const Edge* edge : *hydrograph->getEdgeStrings().front()) hydrographs_.emplace(edge, hydrograph);
  createFluxes();
  double sum = 0.0;
  for (double f : mixture_) sum += f;
  // A mixture without any fractions has no characteristic diameter to ask for, so d90_ then keeps
  // its initial value.
  if (sum >= 1e-15) d90_ = mixture_.getCharacteristicDiameter(0.9);
}

SedimentTransportCapacityBnd::~SedimentTransportCapacityBnd() = default;

void SedimentTransportCapacityBnd::createFluxes() {
  // Fluxes are stored in the string's order; prepareStep pairs edge e with flux e by index.
  for (EdgeV* edge : *edgeVStringContainer_.front()) {
    fluxes_.push_back(std::make_unique<SedimentTransportCapacityFlux>(sedParameters_, *this, *edge));
    edge->flag_ = false;
  }
}

void SedimentTransportCapacityBnd::prepareStep() {
  const double g = Korvella::getSettings().gravity;
  const EdgeVString& string = *edgeVStringContainer_.front();
  std::vector<double> weights(string.size(), 0.0);
  double sum = 0.0;
  int count = 0;
  fedLength_ = 0.0;
  for (std::size_t e = 0; e < string.size(); ++e) {
    EdgeV& edge = *string[e];
    // Detaching first means that an edge which fails a test below carries no flux in this step,
    // whatever it had before.
    edge.setFlux(nullptr);
    SedimentTransportCapacityFlux& flux = *fluxes_[e];
    const Edge& hydraulic = flux.getHydraulicEdge();
    const auto found = hydrographs_.find(&hydraulic);
    if (found == hydrographs_.end()) continue;
    const double h = found->second->getWseAtEdge(hydraulic) - hydraulic.getMeanBedLevel();
    const double v = found->second->getMeanVelocity();
    if (h < minWaterDepth_ || v < 1e-4) continue;
    flux.setHydraulicState(h, v);
    edge.setFlux(&flux);
    // The weight grows with depth, friction coefficient and length, so deeper and longer edges
    // take more of the load.
    weights[e] = std::sqrt(g * h) * edge.cell_->getFrictionCoefficient() * h * edge.getLength();
    sum += weights[e];
    ++count;
    fedLength_ += edge.getLength();
  }
  // Multiplying by the count makes the weights average 1: raw weights 3 and 1 become 1.5 and 0.5,
  // while equal edges get 1 each and keep their plain capacity.
  for (std::size_t e = 0; e < string.size(); ++e)
    if (string[e]->getFlux() != nullptr) fluxes_[e]->setWeight(sum > 0.0 ? weights[e] / sum * count : 0.0);
}

SedimentTransportCapacityFlux::SedimentTransportCapacityFlux(const SedParameters& parameters,
                                                             const SedimentTransportCapacityBnd& boundary,
                                                             const EdgeV& edge)
    : SedimentFlux(parameters), boundary_(boundary) {
  edge_ = rimSideOf(edge);
  KORV_ASSERT(edge_ != nullptr, "KORVplane/KPSedimentTranspCapFlux",
              "error in flux calculation of transport_capacity boundary. edge could not be found.");
  const Korvella::Settings& settings = Korvella::getSettings();
  // This is the part of the Shields value common to all classes; computeFlux divides it by each
  // grain diameter.
  shieldsFactor_ = 1.0 / (parameters.getS_Minus_1() * settings.density * settings.gravity);
}

void SedimentTransportCapacityFlux::computeFlux(EdgeV& edge, double, double minWaterDepth) {
  edge.tmpVar_.bedloadQ_ = 0.0;
  std::fill(edge.tmpVar_.classQ_.begin(), edge.tmpVar_.classQ_.end(), 0.0);
  Element& cell = *edge.cell_;
  CellSediment& sediment = *cell.getSediment();
  const Korvella::Settings& settings = Korvella::getSettings();
  // The depth is held at the minimum here so that very shallow water cannot distort the friction
  // factor.
  const double cf = cell.getFrictionLaw()->getChezyFactor(cell.getRoughness(), std::max(depth_, minWaterDepth), 1.0,
                                                      settings.sqrtGravity);
  // With density 1000, speed 1 and cf 10 the stress is 10 N/m2.
  const double tau = settings.density * speed_ * speed_ / (cf * cf);
  KORV_ASSERT(tau >= 0.0, "KORVplane/KPSedimentTranspCapFlux", "data.tauBed >= 0.0");
  const double thetaFactor = tau * shieldsFactor_;
  const Korvella::HydraulicData data{cf, speed_, tau, depth_};
  const Korvella::GrainMixture& mixture = boundary_.getMixture();
  // The modifiers are updated once for the mixture and flow, before the loop that uses the result
  // for every class.
  const Korvella::PlaneMixtureValues prepared = sediment.formula_->updateModifiers(sediment, mixture, data);
  for (std::size_t i = 0; i < edge.tmpVar_.classQ_.size(); ++i) {
    if (!(mixture[i] > 0.0)) continue;
    const double d = sedParameters_.getGrainDiameter(i);
    KORV_ASSERT(d > 0.0, "KORVplane/KPSedimentTranspCapFlux", "diameter must never be <= 0.0 !");
    double theta = thetaFactor / d;
    if (sediment.bedForms_) theta *= sediment.bedForms_->getFactorForElement(sediment, depth_, boundary_.getD90());
    const double c =
        classCapacity(sediment, mixture, data, prepared, i, theta, mixture[i], boundary_.getCalibrationFactor());
    edge.tmpVar_.classQ_[i] = -weight_ * c * edge.getLength();
    edge.tmpVar_.bedloadQ_ += edge.tmpVar_.classQ_[i];
  }
  if (const Korvella::BoundarySerie* serie = boundary_.getSerie()) {
    // The series' rate over the edges that carry inflow in this step.
    const double total = boundary_.getFedLength() > 0.0
                             ? -serie->getNewValue() * edge.getLength() / boundary_.getFedLength()
                             : 0.0;
    // Scaling by total / old keeps the class proportions: with a total of -0.005, classes of
    // -0.001 and -0.003 become -0.00125 and -0.00375. If the water can move nothing, old is 0 and
    // the mixture's fractions split the total instead.
    const double old = edge.tmpVar_.bedloadQ_;
    for (std::size_t i = 0; i < edge.tmpVar_.classQ_.size(); ++i)
      edge.tmpVar_.classQ_[i] = old != 0.0 ? edge.tmpVar_.classQ_[i] * total / old : mixture[i] * total;
    edge.tmpVar_.bedloadQ_ = total;
  }
}

}  // namespace KorvPlane
