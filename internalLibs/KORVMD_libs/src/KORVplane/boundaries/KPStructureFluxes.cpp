/*
 * Works out what leaves the mesh under a gate or over a weir, as a mass flux and a force on one
 * rim edge. The gate starts from the reconstructed level left of the edge, the weir from the left
 * cell's start-of-step level. Each stores its result in the edge before it calls the owner's
 * adjustEdgeFlux, which works on the stored values, so that order must stay.
 */
#include "KORVplane/boundaries/KPStructureFluxes.h"

#include "KORVcore/Settings.h"
#include "KORVplane/boundaries/KPStructureBnd.h"
#include "KORVplane/grid/KPEdge.h"
#include "KORVplane/hydraulics/KPReconstruction.h"
#include "KORVroot/WeirCalc.h"

#include <algorithm>

namespace KorvPlane {

GateFlux::GateFlux(RiemSolver* riemannSolver, GateBnd* owner)
    : BoundaryFlux(riemannSolver, owner), gate_(owner), law_(owner->getMy()), closed_(riemannSolver, owner) {}

void GateFlux::computeFlux(Edge& edge, Reconstruction& states, double hMin) {
  const double opening = gate_->getSerieValue() - edge.getMeanBedLevel();
  const double level = states.wseL_;
  // The negated test also closes the gate when the opening is not a number. A gate edge at 2.0
  // over a mean bed of 2.5 gives -0.5, so it is closed.
  if (!(opening > 0.0)) {
    // A closed gate: the upstream water presses on it as on a wall.
    return closed_.computeFlux(edge, states, hMin);
  }
  const double q = law_.getFreeDischarge(opening, std::max(0.0, level - edge.getMeanBedLevel()));
  double meanSquareDepth = 0.0;
  // Depths are cut at 0, so a node above the water counts as dry. The call also fills
  // meanSquareDepth, which the pressure below needs.
  const double fraction = edge.getWettedFraction(std::max(0.0, level - edge.getFirstNode().z),
                                                 std::max(0.0, level - edge.getSecondNode().z), meanSquareDepth);
  const double p = 0.5 * Korvella::getSettings().gravity * meanSquareDepth * fraction;
  edge.getFluxValues() = {q * edge.getLength(), p * edge.getDy(), -p * edge.getDx()};
  gate_->adjustEdgeFlux(edge, {});
  if (MonitoringEdge* record = edge.getMonitoring()) {
    record->u2h = record->v2h = 0.0;
    record->gh2 = p * edge.getLength();
  }
}

WeirFlux::WeirFlux(RiemSolver* riemannSolver, WeirBnd* owner) : BoundaryFlux(riemannSolver, owner), weir_(owner) {}

void WeirFlux::computeFlux(Edge& edge, Reconstruction&, double hMin) {
  const double zMean = edge.getMeanBedLevel();
  const double level = edge.leftCell()->startState().wse_;
  double crest = weir_->getSerieValue();
  // With the crest at 1.0, the mean bed at 1.5 and the water at 2.0, the head counts from 1.5, not
  // 1.0.
  if (crest <= zMean && level > zMean + hMin) crest = zMean;
  const double z1 = edge.getFirstNode().z;
  const double z2 = edge.getSecondNode().z;
  const double q = weir_->getWeirLaw().getDischarge(crest, level, edge.leftCell()->getCenter().z);
  double b = 0.0;
  const double f = edge.getWettedFraction(level - z1, level - z2, b);
  // The share of the mean depth at the edge that lies above the crest. Below 1 it turns m into q *
  // q over that mean depth: level 3, crest 2 and both nodes at 1 give r = 0.5 and m = q * q / 2.
  const double r = std::min(1.0, std::max(0.0, (level - crest) / (((level - z1) + (level - z2)) / 2.0)));
  // The water leaving over the crest takes its momentum q u (u = q over the depth at the edge)
  // out of the cell, beside the pressure on the edge.
  const double m = level > crest ? r * q * q / (level - crest) : 0.0;
  const double force = 0.5 * Korvella::getSettings().gravity * b + m;
  edge.getFluxValues() = {q * edge.getLength(), force * edge.getDy() * f, -force * edge.getDx() * f};
  weir_->adjustEdgeFlux(edge, {crest, hMin});
}

}  // namespace KorvPlane
