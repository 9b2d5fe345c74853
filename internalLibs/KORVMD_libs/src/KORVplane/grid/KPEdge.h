// Edge: a side of the plane grid, between its left and right cell or, at the mesh boundary, a
// side of its left cell only. The left cell's centre lies left of the direction first node ->
// second node, and the unit normal points from the left cell into the right one. An edge reaches
// its geometry (length, normal, bed levels), its reconstructed states and the fluxes across it
// in the grid's arrays (an edge made alone holds its own geometry), owns its midpoint node once the bed-load grid made one, and points at
// the flux object that computes what crosses it (which also fills the edge history's record
// when one is attached). The controllers read it as a PlaneMonitorEdge.
#pragma once

#include "KORVcore/Edge.h"
#include "KORVcore/KorvVector.h"
#include "KORVplane/grid/KPCellState.h"
#include "KORVplane/grid/KPElement.h"
#include "KORVplane/hydraulics/KPFlux.h"
#include "KORVplane/hydraulics/KPReconstruction.h"
#include "KORVroot/ControllerModelInterfaces.h"

#include <memory>

namespace KorvPlane {

class AdvectionDiffusionFlux;
class DiffusiveFlux;
struct DiffusiveFluxValues;

// What the step's passes read of an edge's shape, kept by the grid in one array by edge index.
struct EdgeGeometry {
  double dx = 0.0;  // second node minus first node
  double dy = 0.0;
  double length = 0.0;
  Korvella::Vector2 normal;
  double lowestBedLevel = -100000.0;
  double meanBedLevel = -100000.0;
};

// The geometry of an edge made alone; a base before the Edge template, like a lone cell's state.
struct OwnedEdgeGeometry {
  std::unique_ptr<EdgeGeometry> ownedGeometry_;
};

class Edge : private OwnedEdgeGeometry,
             public Korvella::Edge<Element, Flux, TmpVarEdge>,
             public Korvella::PlaneMonitorEdge {
public:
  // An edge made alone, with its own geometry.
  Edge();
  // An edge of a grid: its geometry is the grid's entry.
  explicit Edge(EdgeGeometry& geometry);
  Edge(const Edge&) = delete;
  Edge& operator=(const Edge&) = delete;
  ~Edge() override;

  // A left cell is required; no right cell makes a boundary edge.
  void setElements(Element* left, Element* right) override;
  void setNodes(Korvella::Node* first, Korvella::Node* second);
  Korvella::Node& getFirstNode() const { return *firstNode_; }
  Korvella::Node& getSecondNode() const { return *secondNode_; }
  // The midpoint node of the bed-load grid; none before it is built.
  Korvella::Node* getMidpoint() const { return center_.get(); }
  bool isBoundaryEdge() const { return elemRgt_ == nullptr; }
  // The grid's orientation: exchange the cells (inner edge) or the nodes (boundary edge).
  void swapElements() { std::swap(elemLft_, elemRgt_); }
  void swapNodes() { std::swap(firstNode_, secondNode_); }

  // Length, differences, normal and bed levels from the end nodes and the left cell's centre.
  void computeGeometry();
  // Lowest and mean bed level from the end nodes; the midpoint follows the mean.
  void updateBedLevels();
  // The wetted fraction of the edge for the depths a and b of a level water surface over the
  // first and second node, and the mean square depth over the wet part.
  double getWettedFraction(double a, double b, double& meanSquareDepth) const;

  // The hydrostatic force (per unit density) of a level water surface on the wetted part of the
  // edge, along the normal: 0.5 g B f L n with B the mean square depth over the wetted part and
  // f its fraction (getWettedFraction); zero when neither node lies under the surface.
  Korvella::Vector2 hydrostaticForce(double waterLevel) const;

  // The left and right states of the step and what crosses the edge in it, kept by the grid of
  // the edge (an edge of no grid has none).
  void setStateEntries(Reconstruction* states, FluxValues* fluxes) {
    reconstruction_ = states;
    fluxValues_ = fluxes;
  }
  Reconstruction& getReconstruction() { return *reconstruction_; }
  const Reconstruction& getReconstruction() const { return *reconstruction_; }
  FluxValues& getFluxValues() { return *fluxValues_; }
  const FluxValues& getFluxValues() const { return *fluxValues_; }
  // The turbulent stresses of the edge: the shared object that computes them and their values.
  void setDiffusiveFlux(DiffusiveFlux* flux);
  DiffusiveFlux* getDiffusiveFlux() const { return diffusiveFlux_; }
  DiffusiveFluxValues& getDiffusiveFluxValues() const { return *diffusiveFluxValues_; }

  const EdgeGeometry& getGeometry() const { return *geometry_; }
  double getLength() const { return geometry_->length; }
  const Korvella::Vector2& getNormal() const { return geometry_->normal; }
  double getLowestBedLevel() const { return geometry_->lowestBedLevel; }
  double getMeanBedLevel() const { return geometry_->meanBedLevel; }
  double getDx() const { return geometry_->dx; }
  double getDy() const { return geometry_->dy; }

  // The edge history's record; none until an output attaches one (it stays then).
  MonitoringEdge* getMonitoring() const { return monitoring_.get(); }
  void attachMonitoring();

  // What carries the suspended load across the edge; none without one (not owned: the
  // suspended-load calculus or a suspension boundary holds it).
  AdvectionDiffusionFlux* advecDiffFlux_ = nullptr;

  double getDischarge() const override { return flux_ != nullptr ? fluxValues_->fluxH_ : 0.0; }
  const Korvella::PlaneMonitorElement& getLeftElement() const override { return *elemLft_; }
  Korvella::Vector2 getFirstNodePosition() const override { return {firstNode_->x, firstNode_->y}; }
  Korvella::Vector2 getSecondNodePosition() const override { return {secondNode_->x, secondNode_->y}; }

private:
  Korvella::Node* firstNode_ = nullptr;  // the grid's
  Korvella::Node* secondNode_ = nullptr;
  EdgeGeometry* geometry_;  // the grid's, or the own one
  Reconstruction* reconstruction_ = nullptr;  // the grid's
  FluxValues* fluxValues_ = nullptr;
  DiffusiveFlux* diffusiveFlux_ = nullptr;  // shared by all edges, not owned
  std::unique_ptr<DiffusiveFluxValues> diffusiveFluxValues_;
  std::unique_ptr<MonitoringEdge> monitoring_;
};

}  // namespace KorvPlane
