// Lattice3D and Lattice3DQ15: the regular grid of the subsurface model. The lattice has one node
// more than cells along each axis (i along x, j along y, k along z upwards; k = 0 is the bottom),
// owns one LatticeNode per grid point with its 14 neighbours, turns node indices into world
// coordinates and decides which nodes take part in the computation: the outer shell and
// inactive block zones are inactive, and inactive nodes beside active ones are boundary nodes,
// on which the boundary kinds act. Lattice3DQ15 adds the D3Q15 velocities.
//
// The node graph serves set-up, boundaries and outputs; the per-step numerics run on the flat
// arrays of KSArrays.h and read only the node flags.
#pragma once

#include "KORVsub/KSDirections.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Korvella {
class RetentionCurve;
}

namespace KorvPlane {
class Element;
class Grid;
}  // namespace KorvPlane

namespace KORVsub {

struct BoundaryRegion;

// The faces of a boundary node, in the order in which their regions are applied: the face
// looks from the node towards the soil on its opposite side (an East node has the soil west
// of it). North is the top, South the bottom, Back the side of smaller y.
enum Face { East, West, South, North, Front, Back, numFaces };

struct LatticeNode {
  unsigned i = 0, j = 0, k = 0;
  double x = 0.0, y = 0.0, z = 0.0;  // local coordinates: i h, j h, k h
  // neighbour[d]: the node at the offset of direction d (none outside the lattice; none for 0).
  std::array<LatticeNode*, d3q15::numDirections> neighbour{};
  // The regions of a boundary node's faces (not owned), set by the boundary set.
  std::array<BoundaryRegion*, numFaces> region{};
  // Where a closed boundary node takes the population it sends into the soil in direction d:
  // the population that left the soil towards it, reflected on the axes of reflection[d]
  // (bits of d3q15::axisBit); 0 when it sends nothing in d. Set by classifyNodes.
  std::array<std::uint8_t, d3q15::numDirections> reflection{};
  const Korvella::RetentionCurve* retention = nullptr;  // the node's soil (not owned)
  double conductivity = 0.0;                            // kf / (theta_s - theta_r) [m/s]
  bool inactive = false;
  bool solid = false;
  bool boundary = false;  // inactive with an active neighbour
  bool outside = false;   // the column lies outside the footprint of a 2D mesh
};

struct Array4D;
class Equilibrium3DQ15;

// The columns of the lattice under a 2D mesh, each known by its column node (i, j, n_k - 1):
// the mesh cells over a column node, and the column nodes under a cell.
using NodeElements = std::map<const LatticeNode*, std::vector<const KorvPlane::Element*>>;
using ElementNodes = std::map<const KorvPlane::Element*, std::vector<LatticeNode*>>;

// What a switched-off node under the 2D bed needs to start again: the distributions it is
// started in, the equilibrium model, and the least 2D depth that counts as ponded.
struct Reactivation {
  Array4D* distributions[3];  // current, equilibrium, streaming buffer
  const Equilibrium3DQ15* equilibrium;
  double depthMin;
};

class Lattice3D {
public:
  // The cell counts and size, the time step, the lower left corner and the directions of the
  // axes i and j (normalised here; the caller has checked their lengths).
  Lattice3D(double cellSize, unsigned cellsI, unsigned cellsJ, unsigned cellsK, double timeStep,
            const std::array<double, 3>& reference, const std::array<double, 3>& baseI,
            const std::array<double, 3>& baseJ, bool activateCells);
  virtual ~Lattice3D() = default;
  Lattice3D(const Lattice3D&) = delete;
  Lattice3D& operator=(const Lattice3D&) = delete;

  // Numbers of cells along x, y, z (nodes run 0..n).
  unsigned getXSize() const { return cells_[0]; }
  unsigned getYSize() const { return cells_[1]; }
  unsigned getZSize() const { return cells_[2]; }
  unsigned getCells(int axis) const { return cells_[axis]; }
  double getCellSize() const { return cellSize_; }
  // c = cell size / time step [m/s].
  double getLatticeSpeed() const { return latticeSpeed_; }
  const std::array<double, 3>& getReference() const { return reference_; }
  bool activatesCells() const { return activateCells_; }

  LatticeNode& node(unsigned i, unsigned j, unsigned k) { return nodes_[index(i, j, k)]; }
  const LatticeNode& node(unsigned i, unsigned j, unsigned k) const {
    return nodes_[index(i, j, k)];
  }
  std::vector<LatticeNode>& nodes() { return nodes_; }
  const std::vector<LatticeNode>& nodes() const { return nodes_; }
  // Interior and none of outside, inactive, solid: the nodes the solver computes.
  bool isComputed(unsigned i, unsigned j, unsigned k) const;
  // Planes of constant i per chunk of the step's loops over i (Korvella::forEachIndex): a few
  // thousand nodes each, so that a small lattice runs its loops on the calling thread alone.
  int planesPerChunk() const;

  // The geometry digest (GeometryDigest.h) of the lattice, which its restarts store: the cell
  // counts and size, the place and axes, and which nodes are inactive, solid or outside, as they
  // stood when keepGeometryDigest was called (after the set-up of the zones, before the bed of a
  // plane or a restart changes the flags), or as they stand now before that call.
  std::string geometryDigest() const;
  void keepGeometryDigest() { keptDigest_ = geometryDigest(); }

  double getWorldX(const LatticeNode& node) const;
  double getWorldY(const LatticeNode& node) const;
  double getWorldZ(const LatticeNode& node) const;

  void setOuterNodesInactive();
  // solid: inactive without an active neighbour, or a boundary node; boundary: inactive with
  // an active neighbour. From the second call on, an active interior node with more than four
  // missing or inactive face neighbours is closed (its flags follow at the next call). Then
  // the reflections of the boundary nodes.
  void classifyNodes();

  // Inside the polygon (xPoly, zPoly) in the world x-z plane; the polygon is closed from its
  // last vertex back to the first. The lists must be of equal length (an input error).
  bool isInsidePolygonXZ(const LatticeNode& node, const std::vector<double>& xPoly,
                         const std::vector<double>& zPoly) const;
  // The nodes inside the polygon whose local y lies in [yMin, yMax].
  void setBlockInactive(const std::vector<double>& xPoly, const std::vector<double>& zPoly,
                        double yMin, double yMax);
  void assignSoil(const std::vector<double>& xPoly, const std::vector<double>& zPoly, double yMin,
                  double yMax, double conductivity, const Korvella::RetentionCurve* curve);

  // The column node of (i, j): the highest layer below the top shell.
  LatticeNode& columnNode(unsigned i, unsigned j) { return node(i, j, cells_[2] - 1); }
  // Whether a mesh cell's centre (px, py) lies in the column of the node: the square of one
  // cell around its world (X, Y), its low-x and high-y sides included.
  bool isPointInCell(double px, double py, const LatticeNode& node) const;
  // Links columns and cells: first every cell that contains a column node's world (X, Y), in
  // the cells' order, then every column whose square holds a cell's centre. The maps are
  // extended. With material indices, only the cells of those take part.
  void mapNodesToElements(const KorvPlane::Grid& grid, ElementNodes& elementNodes,
                          NodeElements& nodeElements,
                          const std::vector<int>* materialIndices = nullptr);
  // The world X and Y the lattice's columns span: lowest X, highest X, lowest Y, highest Y.
  std::array<double, 4> getWorldExtent() const;
  // The same in words: "x 0 to 1 m, y 0 to 2 m".
  std::string describeWorldExtent() const;
  // Columns whose column node is not mapped lie outside the mesh: their nodes above the
  // bottom layer become inactive, solid and outside.
  void setColumnsOutside(const std::function<bool(const LatticeNode&)>& isMapped);
  // Follows the bed of the mesh in every mapped interior column that is not outside: nodes
  // more than `offset` cells above the bed of the column's cell become inactive. With
  // reactivation (and activate_cells), an inactive node at or below the bed with active
  // neighbours along all three axes becomes active again, started in the equilibrium of the
  // cell's water depth (pressure head and saturation 0 while it is not above depthMin).
  void setNodesRelativeToMesh(const NodeElements& nodeElements, double offset,
                              const Reactivation* reactivation);
  // The nodes of a ZONE of type "meshes" above its .2dm surface (path resolved against the
  // settings' directory) become inactive, the columns beside the mesh's cells of the material
  // indices outside. A mesh whose cells of those indices lie over no column is an input error
  // naming the zone (`zoneLabel`), the mesh, both extents and the indices its cells have.
  void setMeshZoneInactive(const std::string& zoneLabel, const std::string& meshFile,
                           const std::vector<int>& materialIndices);

private:
  std::size_t index(unsigned i, unsigned j, unsigned k) const {
    return (static_cast<std::size_t>(i) * (cells_[1] + 1) + j) * (cells_[2] + 1) + k;
  }
  void linkNeighbours();
  // A closed face reflects like a mirror: a population that leaves a soil node towards a
  // boundary node comes back with its components reversed along the fewest axes that land it
  // on a soil node again (the normal of a plane face; both normals at an edge, all three at a
  // corner, which is the bounce-back), so that the face carries no normal flux and does not
  // hold back the flow along it. Every population that leaves the soil comes back once: where
  // two would land on the same place, both are bounced back.
  void placeReflections();
  // The fewest axes (bits) along which the population leaving the soil node in direction m is
  // reversed.
  int fewestReflections(const LatticeNode& from, int m) const;
  const LatticeNode& offset(const LatticeNode& from, int dx, int dy, int dz) const {
    return node(from.i + dx, from.j + dy, from.k + dz);
  }
  template <typename Action>
  void forNodesInBlock(const std::vector<double>& xPoly, const std::vector<double>& zPoly,
                       double yMin, double yMax, Action action);

  std::array<unsigned, 3> cells_;
  double cellSize_;
  double latticeSpeed_;
  std::array<double, 3> reference_;
  std::array<double, 3> unitVectorI_;
  std::array<double, 3> unitVectorJ_;
  bool activateCells_;
  bool firstClassification_ = true;
  std::vector<LatticeNode> nodes_;
  std::string keptDigest_;
};

// For the refusal of a lattice under no cell of a mesh, named by `mesh` ("the plane 'lake'"):
// where the mesh's cells of the material indices lie and which indices its cells have.
std::string describeCellsOfMaterials(const KorvPlane::Grid& grid,
                                     const std::vector<int>& materialIndices,
                                     const std::string& mesh);

class Lattice3DQ15 : public Lattice3D {
public:
  using Lattice3D::Lattice3D;

  static constexpr int getNumDirections() { return d3q15::numDirections; }
  // Velocity of direction d: its unit vector times the lattice speed.
  double getVelocityX(int d) const { return d3q15::unitVector[d][0] * getLatticeSpeed(); }
  double getVelocityY(int d) const { return d3q15::unitVector[d][1] * getLatticeSpeed(); }
  double getVelocityZ(int d) const { return d3q15::unitVector[d][2] * getLatticeSpeed(); }
  static constexpr double getWeightRest() { return d3q15::weightRest; }
  static constexpr double getWeightFace() { return d3q15::weightFace; }
  static constexpr double getWeightDiagonal() { return d3q15::weightDiagonal; }
};

}  // namespace KORVsub
