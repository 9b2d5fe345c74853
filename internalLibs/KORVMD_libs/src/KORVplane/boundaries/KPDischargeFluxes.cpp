/*
 * Turns the discharge of a whole boundary string into mass and momentum fluxes for one edge at a
 * time. Both flux types ask their boundary for the edge's level, the slice's wetted area and the
 * step's discharge, let sectionVelocity derive a velocity from the weights, and write the flux in
 * x and y components. The weights and the outflow have to be formed in the boundary's prepareStep,
 * since they are only read here. A velocity at the cap goes to reportVelocityCap and leaves the
 * edge with zero flux.
 */
#include "KORVplane/boundaries/KPDischargeFluxes.h"

#include "KORVcore/KorvTools.h"
#include "KORVcore/MessageReporter.h"
#include "KORVcore/Settings.h"
#include "KORVplane/boundaries/KPHQRelationBnd.h"
#include "KORVplane/boundaries/KPHydrographBnd.h"
#include "KORVplane/grid/KPEdge.h"
#include "KORVplane/hydraulics/KPReconstruction.h"

#include <cmath>

namespace KorvPlane {

namespace {
constexpr double velocityLimit = Boundary1D::velocityCap;

// Magnitudes up to 1e-50 become exactly zero, so a test such as fluxH_ == 0.0 in adjustEdgeFlux
// treats them as no flux. NaN passes through unchanged.
double flushed(double value) { return std::fabs(value) <= 1e-50 ? 0.0 : value; }
}  // namespace

double sectionVelocity(const Boundary1D& section, const Edge& edge, double q, double area) {
  if (section.getWeighting() == Weighting::area) {
    const double total = section.getTotalWettedArea();
    return total > 0.0 && area > 0.0 ? q / total : 0.0;
  }
  const double total = section.getTotalConveyance();
  // The edge's share of q divided by its own area: with conveyance 20 of 100, q = 50 and area 4
  // this is 0.2 * 50 / 4 = 2.5 m/s, so the edge carries 10 of the 50. The 1e-15 bounds avoid a
  // division by zero on a dry section or slice.
  return total > 1e-15 && area > 1e-15 ? section.getEdgeConveyance(edge) / total * q / area : 0.0;
}

HydrographFlux::HydrographFlux(RiemSolver* riemannSolver, HydrographBnd* owner)
    : BoundaryFlux(riemannSolver, owner), hydrograph_(owner) {}

void HydrographFlux::computeFlux(Edge& edge, Reconstruction&, double) {
  const double level = hydrograph_->getWseAtEdge(edge);
  const double q = hydrograph_->getSerieValue();
  const double area = hydrograph_->getWettedAreaAtEdge(edge, level);
  const double v = sectionVelocity(*hydrograph_, edge, q, area);
  const double g = Korvella::getSettings().gravity;
  froudeConveyance_ = 0.0;
  totalConveyance_ = 0.0;
  if (hydrograph_->getWeighting() == Weighting::conveyance && area > 1e-15) {
    totalConveyance_ = hydrograph_->getTotalConveyance();
    // Area over length is the mean depth: area 4 on a 2 m edge gives 2 m, so at 2.5 m/s and g =
    // 9.81 the Froude number is 2.5 / 4.43 = 0.56.
    froudeConveyance_ = v / std::sqrt(g * area / edge.getLength()) * hydrograph_->getEdgeConveyance(edge);
  }
  MonitoringEdge* record = edge.getMonitoring();
  // Both comparisons are false for NaN, so the negation sends a NaN level or velocity into this
  // branch as well.
  if (!(level >= edge.getLowestBedLevel() && v < velocityLimit)) {
    // The step's fluxes are closed; a velocity at the cap ends the run after the step.
    if (!(v < velocityLimit)) hydrograph_->reportVelocityCap(edge, v);
    else
      Korvella::getMessageReporter().report(
          2, "A problem occured with the inflow hydrograph boundary. The inflow velocity exceeded '" +
                 KORVtools::toString(velocityLimit) + "' m/s. All Fluxes are set to 0.0!");
    if (record != nullptr) record->u2h = record->gh2 = record->v2h = 0.0;
    return edge.getFluxValues().setZero();
  }
  double b = 0.0;
  const double f =
      edge.getWettedFraction(level - edge.getFirstNode().z, level - edge.getSecondNode().z, b);
  const double pressure = 0.5 * g * b;
  const double advection = (level - edge.getMeanBedLevel()) * v * v;
  const double force = pressure + advection;
  // Mass is negative because water enters, while the momentum force stays positive since it holds
  // v squared. The pair (dy, -dx) is the normal times the edge length, and f cuts it to the wetted
  // part.
  edge.getFluxValues() = {flushed(-area * v), flushed(force * edge.getDy() * f), flushed(-force * edge.getDx() * f)};
  if (record != nullptr) {
    const double lf = edge.getLength() * f;
    record->setState(level - edge.getMeanBedLevel(), v, 0.0, advection * lf, pressure * lf, 0.0);
  }
}

HQRelationFlux::HQRelationFlux(RiemSolver* riemannSolver, HQRelationBnd* owner)
    : BoundaryFlux(riemannSolver, owner), relation_(owner) {}

void HQRelationFlux::computeFlux(Edge& edge, Reconstruction& states, double) {
  const double level = relation_->getWseAtEdge(edge);
  const double area = relation_->sliceOf(edge).getWettedArea(level);
  const double v = sectionVelocity(*relation_, edge, relation_->getOutflow(), area);
  if (level > edge.getLowestBedLevel() && v < velocityLimit) {
    const double q = v * area;
    double b = 0.0;
    const double f =
        edge.getWettedFraction(level - edge.getFirstNode().z, level - edge.getSecondNode().z, b);
    const Korvella::Vector2& n = edge.getNormal();
    const Reconstruction& rec = states;
    const double pressure = 0.5 * Korvella::getSettings().gravity * b * f * edge.getLength();
    const double normal = pressure + q * v;
    const double tangential = q * (rec.vL_ * n.x - rec.uL_ * n.y);
    // Rotates normal and tangential momentum back to x and y. With n = (0, 1) and a left velocity
    // of (3, 0), tangential is -3q and the x flux becomes +3q.
    edge.getFluxValues() = {flushed(q), flushed(normal * n.x - tangential * n.y), flushed(normal * n.y + tangential * n.x)};
    if (MonitoringEdge* record = edge.getMonitoring())
      record->setState(area / edge.getLength(), v, 0.0, q * v, pressure, 0.0);
  } else {
    // A velocity at the cap ends the run after the step.
    if (!(v < velocityLimit)) relation_->reportVelocityCap(edge, v);
    else
      Korvella::getMessageReporter().report(
          2, "A problem occured with the outflow hqrelation boundary.\nThe outflow velocity exceeded " +
                 KORVtools::toString(velocityLimit) + " m/s");
    edge.getFluxValues().setZero();
    if (MonitoringEdge* record = edge.getMonitoring()) record->u2h = record->gh2 = record->v2h = 0.0;
  }
  relation_->adjustEdgeFlux(edge, {});
}

}  // namespace KorvPlane
