// Grid: the hydraulic mesh of one plane sub-domain: its nodes (owned), cells (Triangle,
// Quadrilateral), the edges between them, the mesh file's nodestrings and the named edge
// strings of the command file.
//
// The grid reads no file itself. The mesh reader (InputSMS) adds nodes and cells and then
// calls the build steps in this order: registerNodes, registerElements (cell geometry),
// checkMesh (KPMeshChecks.cpp: the "_Grid.err" report), buildEdges, orientEdges,
// orderElementEdges, findNeighbours, markBoundaryElements, buildIncidence. Afterwards every
// node and cell has its position as internal number, every edge a left cell (a boundary edge no
// right cell) with the left cell's centre left of first -> second node, and every cell its edges
// in corner order with the neighbours parallel to them, also as its incidence list.
//
// The grid owns the hot state of the cells and edges in arrays by internal number: the cells'
// states and values (CellValues: area, bed, friction, water volume), the edges' cells, geometry,
// end nodes, flux objects and the fluxes of the step (the cells and edges read and write them as
// theirs), and the edges' reconstructed states only for a reader after the edge pass.
// The step's cell passes walk a cell's incidence list (edge, cell across, sign) instead of its
// edge and neighbour pointers. The lists never change size again; node
// elevations do, and updateEdgeBedLevels and updateElementBedGeometry (parallel loops, like the
// step's passes) bring the edges and cells up to date.
#pragma once

#include "KORVcore/RestartGeometry.h"
#include "KORVplane/grid/KPCells.h"
#include "KORVplane/grid/KPEdge.h"
#include "KORVplane/grid/KPGridBase.h"
#include "KORVplane/grid/KPNumbering.h"
#include "KORVplane/grid/KPStrings.h"

#include <deque>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace KorvPlane {

// One entry of a cell's incidence list, 8 bytes: an edge of the cell (in the cell's edge order;
// 31 bits), whether the cell is the edge's left one, and the cell across it (Grid::noCell at the
// mesh boundary).
struct Incidence {
  // The sign of the edge's fluxes for the cell: they count from the left cell to the right one.
  double sign() const { return leftCell != 0 ? -1.0 : 1.0; }

  std::uint32_t edge : 31;
  std::uint32_t leftCell : 1;
  std::uint32_t neighbour;
};

class Grid : public GridBase<Element, Edge> {
public:
  Grid() = default;
  ~Grid() override;

  // Room for n cells, their states and values (the states never move: a cell holds its own).
  void reserveElements(std::size_t n);
  // Appends a node, or a new cell of 3 or 4 corners (a Triangle or Quadrilateral with its state
  // and values in the grid's arrays, the corners still to add); its internal number becomes its
  // position. A cell beyond the room reserved is an internal fault.
  void addNode(const Korvella::Node& node);
  Element& addCell(std::size_t corners);

  void registerNodes();
  void registerElements();
  void checkMesh(const std::string& meshFileName);
  void buildEdges();
  void orientEdges();
  void orderElementEdges();
  void findNeighbours();
  void markBoundaryElements();
  void buildIncidence();

  static constexpr std::uint32_t noCell = EdgeArrays::noCell;
  // The most cell sides (and so edges) a grid may have: an incidence entry keeps 31 bits of an edge.
  static constexpr std::size_t maxSides = (std::size_t{1} << 31) - 1;
  // The incidence entries of a cell, in its edge order.
  const Incidence* incidenceBegin(std::size_t cell) const { return incidence_.data() + incidenceStart_[cell]; }
  const Incidence* incidenceEnd(std::size_t cell) const { return incidence_.data() + incidenceStart_[cell + 1]; }
  // The start-of-step state of the cell across an entry; none at the mesh boundary.
  const StartState* neighbourState(const Incidence& entry) const {
    return entry.neighbour == noCell ? nullptr : &cellValues_.start[entry.neighbour];
  }
  // What crosses an edge in the step, and the edge's geometry.
  const FluxValues& getEdgeFlux(std::size_t edge) const { return edgeArrays_.fluxes[edge]; }
  const EdgeGeometry& getEdgeGeometry(std::size_t edge) const { return edgeArrays_.geometry[edge]; }
  // The edges' arrays, which the step's edge pass walks.
  EdgeArrays& getEdgeArrays() { return edgeArrays_; }
  // Keeps the reconstructed states of the edge pass for a reader after it (Edge::getReconstruction).
  void keepEdgeStates() { edgeArrays_.keepStates(); }
  // A cell's hydraulic state by internal number, and an edge's left and right cell (noCell).
  ConsVar& getCellState(std::size_t cell) { return cellStates_[cell]; }
  const ConsVar& getCellState(std::size_t cell) const { return cellStates_[cell]; }
  // A cell's start-of-step state by internal number (CellValues::start).
  StartState& getStartState(std::size_t cell) { return cellValues_.start[cell]; }
  const StartState& getStartState(std::size_t cell) const { return cellValues_.start[cell]; }
  // The cells' values, one array per field by internal number.
  CellValues& getCellValues() { return cellValues_; }
  const CellValues& getCellValues() const { return cellValues_; }
  // A cell's corners by internal number (in its corner order after registerElements): the update
  // reads the corner elevations (which the bed's updates change in the nodes) without the cell.
  const CellCorners& getCellCorners(std::size_t cell) const { return cellValues_.corners[cell]; }
  // The cells' centres as nodes, by internal number, made on the first call (after
  // registerElements): the bed-load grid's nodes there. From then on the cells keep their z at
  // the centre bed elevation.
  std::vector<Korvella::Node>& makeCentreNodes();
  // Every corner of the cell deeper than 0 under the water surface wse (Element::allNodesWet).
  bool allCornersWet(std::size_t cell, double wse) const { return allCornersUnder(getCellCorners(cell), wse, 0.0); }
  std::uint32_t getLeftCell(std::size_t edge) const { return edgeArrays_.cells[edge][0]; }
  std::uint32_t getRightCell(std::size_t edge) const { return edgeArrays_.cells[edge][1]; }

  // The three mesh-check limits (degrees, ratios); -1 until set.
  void setGeometryLimits(double maxQuadrilateralAngle, double minAspectRatio, double minAreaRatio);
  double getMaxQuadrilateralAngle() const { return maxQuadrilateralAngle_; }
  double getMinAspectRatio() const { return minAspectRatio_; }
  double getMinAreaRatio() const { return minAreaRatio_; }

  // The node or cell of an external number; none when the mesh has none.
  Korvella::Node* findNode(int number) const;
  Element* findElement(int number) const;
  // The cell of an external number; a number the mesh lacks is an error.
  Element& getElementByExternIdx(int number) const;
  int getHighestNodeNumber() const { return highestNodeNumber_; }
  int getHighestElementNumber() const { return highestElementNumber_; }

  // The named edge string, or none.
  EdgeString* getEdgeString(const std::string& name) const;
  // Stores the string under its name unless the name is taken (the first one stays).
  void addEdgeString(const std::string& name, std::unique_ptr<EdgeString> string);
  // The element strings of the sources and outputs (owned by them) in the order they came.
  void addElementString(const ElementString* string) { elementStrings_.push_back(string); }
  const std::vector<const ElementString*>& getElementStrings() const { return elementStrings_; }

  double computeTotalArea() const;
  void updateEdgeBedLevels();
  void updateElementBedGeometry(bool morphological);
  // Writes "<name>.edg": every edge with its nodes and cells; a file that cannot be opened
  // is a warning.
  void writeEdgeFile(const std::string& name) const;

  // The mesh file the grid was read from and the digest of its geometry as read
  // (text/MeshCards.h's MeshDigest), which the region's restarts store and a continue compares
  // with its own; both empty for a grid that no mesh file made.
  struct MeshIdentity {
    std::string file;
    std::string digest;
  };
  void setMeshIdentity(MeshIdentity identity) { meshIdentity_ = std::move(identity); }
  const MeshIdentity& getMeshIdentity() const { return meshIdentity_; }
  // The nodes and cells as a restart stores them (KORVcore/RestartGeometry.h).
  Korvella::PlaneMeshPlan meshPlan() const;
  // The fit of the restart file at path to the mesh (KORVcore/RestartGeometry.h), judged once
  // for every read of that file: judge when it was not yet.
  const Korvella::MeshFit& restartFit(const std::string& path, const std::function<Korvella::MeshFit()>& judge) const;

  // Read by the inflow boundaries' water-level search.
  double hydrographPrecision_ = 1e-7;
  std::string waterLevelCalculationType_ = "iteration";

private:
  // Per cell side (the cells in order, each in corner order): the cell across it for a side that
  // stands for an edge (-1 none), -2 for one that an earlier side of the same nodes stands for.
  std::vector<std::int32_t> findSharedSides(std::size_t sides) const;

  std::vector<ConsVar> cellStates_;
  CellValues cellValues_;
  EdgeArrays edgeArrays_;
  std::vector<std::uint32_t> incidenceStart_;  // per cell, and the end of the last
  std::vector<Incidence> incidence_;
  std::deque<Korvella::Node> ownedNodes_;  // in blocks: a node never moves
  // The cells in blocks per shape, in the order they came (elements_ orders them all).
  std::deque<Triangle> triangles_;
  std::deque<Quadrilateral> quadrilaterals_;
  int highestNodeNumber_ = 0;
  int highestElementNumber_ = 0;
  Numbering nodeNumbers_;
  Numbering elementNumbers_;
  std::map<std::string, std::unique_ptr<EdgeString>> edgeStrings_;
  std::vector<const ElementString*> elementStrings_;
  double maxQuadrilateralAngle_ = -1.0;
  double minAspectRatio_ = -1.0;
  double minAreaRatio_ = -1.0;
  MeshIdentity meshIdentity_;
  mutable std::map<std::string, Korvella::MeshFit> restartFits_;
};

// The support address that the messages of an inconsistent grid ask the user to write to.
const char* supportContact();

}  // namespace KorvPlane
