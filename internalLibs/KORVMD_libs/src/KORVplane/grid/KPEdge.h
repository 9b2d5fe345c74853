// Edge: a side of the plane grid, between its left and right cell or, at the mesh boundary, a
// side of its left cell only. The left cell's centre lies left of the direction first node ->
// second node, and the unit normal points from the left cell into the right one. An edge is a
// light handle: its cells, its geometry, its reconstructed states and the fluxes across it are
// the entries of its grid's edge arrays at its position (an edge made alone holds arrays of one
// entry), and what few models use (the midpoint node of the bed-load grid, the turbulent
// stresses, the edge history's record, the suspended load's flux and record) lives in a side
// record made on first use. It has a flux object that computes what crosses it (which also
// fills the edge history's record when one is attached): an inner edge the one its grid gives
// all inner edges (the region's Riemann solver), a boundary edge its own (a wall, a boundary's).
// The controllers read it as a PlaneMonitorEdge.
#pragma once

#include "KORVcore/KorvVector.h"
#include "KORVplane/grid/KPCellState.h"
#include "KORVplane/grid/KPElement.h"
#include "KORVplane/hydraulics/KPFlux.h"
#include "KORVplane/hydraulics/KPReconstruction.h"
#include "KORVplane/hydraulics/KPTurbulence.h"
#include "KORVroot/ControllerModelInterfaces.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace KorvPlane {

class AdvectionDiffusionFlux;

// What the step's passes read of an edge's shape, kept by the grid in one array by edge index.
struct EdgeGeometry {
  double dx = 0.0;  // second node minus first node
  double dy = 0.0;
  double length = 0.0;
  Korvella::Vector2 normal;
  double lowestBedLevel = -100000.0;
  double meanBedLevel = -100000.0;
};

// The hot values of a grid's edges, one array each by the edges' internal numbers. The
// reconstructed states of the step are kept only where a reader needs them after the edge pass
// (keepStates); the pass holds them in locals otherwise. The flux objects: one for every inner
// edge, one each for the boundary edges in the order of their numbers.
struct EdgeArrays {
  // The place of no cell: a boundary edge's right one, or a cell not yet set.
  static constexpr std::uint32_t noCell = std::numeric_limits<std::uint32_t>::max();

  void resize(std::size_t edges, std::size_t boundaryEdges) {
    geometry.resize(edges);
    fluxes.resize(edges);
    nodes.resize(edges);
    cells.resize(edges, {noCell, noCell});
    boundaryFlux.resize(boundaryEdges, nullptr);
  }
  void keepStates() { states.resize(geometry.size()); }
  bool keepsStates() const { return !states.empty(); }

  std::vector<EdgeGeometry> geometry;
  std::vector<FluxValues> fluxes;
  // An edge's end node (0 first, 1 second).
  Korvella::Node& node(std::size_t edge, std::size_t end) const { return *nodeList[nodes[edge][end]]; }

  // The end nodes (first, second) by their places in a node list: the grid's (internal numbers;
  // the list is complete before the edges are built), an edge made alone its own.
  std::vector<std::array<std::uint32_t, 2>> nodes;
  Korvella::Node* const* nodeList = nullptr;
  std::array<Korvella::Node*, 2> ownNodes{};
  // An edge's cell (0 left, 1 right); none for noCell.
  Element* cell(std::size_t edge, std::size_t side) const {
    const std::uint32_t place = cells[edge][side];
    return place == noCell ? nullptr : cellList[place];
  }
  // The left and right cell (noCell) by their places in a cell list: the grid's (internal
  // numbers; the list is complete before the edges are built), an edge made alone its own.
  std::vector<std::array<std::uint32_t, 2>> cells;
  Element* const* cellList = nullptr;
  std::array<Element*, 2> ownCells{};
  Flux* innerFlux = nullptr;                          // not owned, nor the boundary edges'
  std::vector<Flux*> boundaryFlux;
  std::vector<Reconstruction> states;
  std::size_t records = 0;  // edges with an edge history's record
};

// The wetted fraction of an edge with the bed levels z1, z2 at its first and second node for the
// depths a and b of a level water surface over them, and the mean square depth over the wet part.
inline double wettedFraction(double a, double b, double z1, double z2, double& meanSquareDepth) {
  if (a >= 0.0 && b >= 0.0) {
    meanSquareDepth = (a * a + a * b + b * b) / 3.0;
    return 1.0;
  }
  // One node wet: the fraction of the edge from it to where the surface meets the bed.
  const bool firstWet = a > 0.0;
  const double d = firstWet ? a : b;
  const double dz = firstWet ? z2 - z1 : z1 - z2;
  meanSquareDepth = d * d / 3.0;
  if (dz == 0.0) return 1.0;
  return std::fabs(d / dz) <= 1.0 ? d / dz : 1.0;
}

// What a flux computation reads and writes of one edge: its geometry, its end nodes (their
// levels as they stand), its fluxes and its edge history's record (mostly none).
struct EdgeSite {
  double meanBedLevel() const { return geometry.meanBedLevel; }
  double wettedFraction(double a, double b, double& meanSquareDepth) const {
    return KorvPlane::wettedFraction(a, b, first.z, second.z, meanSquareDepth);
  }
  // As Edge::hydrostaticForce.
  Korvella::Vector2 hydrostaticForce(double waterLevel, double g) const {
    const double d1 = waterLevel - first.z;
    const double d2 = waterLevel - second.z;
    if (d1 <= 0.0 && d2 <= 0.0) return {0.0, 0.0};
    double meanSquareDepth = 0.0;
    const double fraction = wettedFraction(d1, d2, meanSquareDepth);
    return geometry.normal * (0.5 * g * meanSquareDepth * fraction * geometry.length);
  }

  const EdgeGeometry& geometry;
  const Korvella::Node& first;
  const Korvella::Node& second;
  FluxValues& fluxes;
  MonitoringEdge* record;
};

// The members of an edge that only some models use, made on the first use.
struct EdgeExtras {
  std::unique_ptr<EdgeArrays> ownArrays;  // an edge made alone
  std::unique_ptr<Korvella::Node> midpoint;
  DiffusiveFlux* diffusiveFlux = nullptr;  // shared by all edges, not owned
  DiffusiveFluxValues diffusiveValues;
  std::unique_ptr<MonitoringEdge> monitoring;
  AdvectionDiffusionFlux* advecDiffFlux = nullptr;  // not owned
  std::unique_ptr<SuspensionGuinot> suspensionRecord;
};

class Edge : public Korvella::PlaneMonitorEdge {
public:
  // An edge made alone, with arrays of its own.
  Edge();
  // The edge at a position of a grid's arrays; a boundary edge with its place among the
  // boundary edges' flux objects.
  Edge(EdgeArrays& arrays, std::uint32_t position, std::uint32_t boundaryPosition);
  Edge(const Edge&) = delete;
  Edge& operator=(const Edge&) = delete;
  // For the grid's edge list, which makes its edges in place and never moves them.
  Edge(Edge&&) noexcept = default;
  ~Edge() override;

  // A left cell is required; no right cell makes a boundary edge.
  void setElements(Element* left, Element* right);
  void setNodes(Korvella::Node* first, Korvella::Node* second);
  Korvella::Node& getFirstNode() const { return arrays_->node(position_, 0); }
  Korvella::Node& getSecondNode() const { return arrays_->node(position_, 1); }
  // The midpoint node of the bed-load grid (the edge owns it); none before it is built.
  void setCenter(std::unique_ptr<Korvella::Node> center);
  Korvella::Node* getMidpoint() const { return extras_ ? extras_->midpoint.get() : nullptr; }
  // The left cell, and the right one (none at the mesh boundary).
  Element* leftCell() const { return arrays_->cell(position_, 0); }
  Element* rightCell() const { return arrays_->cell(position_, 1); }
  bool isBoundaryEdge() const { return arrays_->cells[position_][1] == EdgeArrays::noCell; }
  // The grid's orientation: exchange the cells (inner edge) or the nodes (boundary edge).
  void swapElements() { std::swap(arrays_->cells[position_][0], arrays_->cells[position_][1]); }
  void swapNodes() { std::swap(arrays_->nodes[position_][0], arrays_->nodes[position_][1]); }

  // That of an inner edge is the one of every inner edge of the grid: setting it sets theirs.
  void setFlux(Flux* flux) { (isBoundaryEdge() ? arrays_->boundaryFlux[boundaryPosition_] : arrays_->innerFlux) = flux; }
  Flux* getFlux() const { return isBoundaryEdge() ? arrays_->boundaryFlux[boundaryPosition_] : arrays_->innerFlux; }
  // The edge's internal number: its position in the grid's arrays (0 for an edge made alone).
  int getIndex() const { return static_cast<int>(position_); }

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

  // The left and right states of the step, where the grid keeps them (Grid::keepEdgeStates; an
  // edge made alone keeps its own), and what crosses the edge in it.
  Reconstruction& getReconstruction() { return arrays_->states[position_]; }
  const Reconstruction& getReconstruction() const { return arrays_->states[position_]; }
  FluxValues& getFluxValues() { return arrays_->fluxes[position_]; }
  const FluxValues& getFluxValues() const { return arrays_->fluxes[position_]; }
  // The turbulent stresses of the edge: the shared object that computes them and their values.
  void setDiffusiveFlux(DiffusiveFlux* flux);
  DiffusiveFlux* getDiffusiveFlux() const { return extras_ ? extras_->diffusiveFlux : nullptr; }
  DiffusiveFluxValues& getDiffusiveFluxValues() const { return extras_->diffusiveValues; }

  const EdgeGeometry& getGeometry() const { return arrays_->geometry[position_]; }
  double getLength() const { return getGeometry().length; }
  const Korvella::Vector2& getNormal() const { return getGeometry().normal; }
  double getLowestBedLevel() const { return getGeometry().lowestBedLevel; }
  double getMeanBedLevel() const { return getGeometry().meanBedLevel; }
  double getDx() const { return getGeometry().dx; }
  double getDy() const { return getGeometry().dy; }

  // The edge history's record; none until an output attaches one (it stays then).
  MonitoringEdge* getMonitoring() const { return extras_ ? extras_->monitoring.get() : nullptr; }
  void attachMonitoring();

  // What carries the suspended load across the edge; none without one (not owned: the
  // suspended-load calculus or a suspension boundary holds it).
  AdvectionDiffusionFlux* getAdvecDiffFlux() const { return extras_ ? extras_->advecDiffFlux : nullptr; }
  void setAdvecDiffFlux(AdvectionDiffusionFlux* flux) { extras().advecDiffFlux = flux; }
  // The "mdpm" scheme's suspended-load record of the edge; none without that scheme.
  SuspensionGuinot* getSuspensionRecord() const { return extras_ ? extras_->suspensionRecord.get() : nullptr; }
  void setSuspensionRecord(std::unique_ptr<SuspensionGuinot> record) { extras().suspensionRecord = std::move(record); }

  // What the flux computations read and write of the edge.
  EdgeSite site() const {
    return {getGeometry(), getFirstNode(), getSecondNode(), arrays_->fluxes[position_], getMonitoring()};
  }

  double getDischarge() const override { return getFlux() != nullptr ? getFluxValues().fluxH_ : 0.0; }
  const Korvella::PlaneMonitorElement& getLeftElement() const override { return *leftCell(); }
  Korvella::Vector2 getFirstNodePosition() const override { return {getFirstNode().x, getFirstNode().y}; }
  Korvella::Vector2 getSecondNodePosition() const override { return {getSecondNode().x, getSecondNode().y}; }

private:
  EdgeExtras& extras();

  EdgeArrays* arrays_;  // the grid's, or the side record's own
  std::unique_ptr<EdgeExtras> extras_;
  std::uint32_t position_ = 0;          // in the arrays
  std::uint32_t boundaryPosition_ = 0;  // among the boundary edges' flux objects (a boundary edge)
};

// The cells, nodes, geometry and fluxes live in the arrays: an edge is a vtable, two pointers and
// two positions.
static_assert(sizeof(Edge) == 32, "an edge is a light handle onto its grid's arrays");

inline Edge& Element::getEdge(std::size_t index) const {
  KORV_DEBUG_ASSERT(index < getNumEdges(), "KORVplane/grid/KPElement", "");
  return values_->edges[edges_[index]];
}

}  // namespace KorvPlane
