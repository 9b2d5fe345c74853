// What the external coupling of a subsurface region under a 2D plane needs of the two models:
// the subsurface boundary fed with the plane's water depths (registered by the subsurface
// region as a hydraulic coupling interface), the plane's boundary that takes the pore pressures
// of the subsurface (registered by the plane), and the plane's sediment parameters, which take
// the subsurface's retention curve so that both models use one curve; and the plane's grid,
// whose bed and water depths the subsurface follows. The subsurface and plane models implement
// them; the coupling finds them among the interfaces and sub-domains it joins.
//
// The coupling passes depths one way and pore pressures the other: no water crosses between the
// two models (the plane keeps its volume whatever the lattice takes in).
#pragma once

#include <cstddef>
#include <map>
#include <vector>

namespace KorvPlane {
class Element;
class Grid;
}  // namespace KorvPlane

namespace Korvella {

class RetentionCurve;
class SubDomain;

// The lattice as the plane's pore-pressure boundary reads it: nodes (i, j, layer) along x, y and
// upwards, layer 0 the lowest, spaced alike on every axis.
class SubsurfaceLattice {
public:
  virtual ~SubsurfaceLattice() = default;
  virtual double getSpacing() const = 0;          // [m]
  virtual double getLowestElevation() const = 0;  // z of layer 0 [m]
  // Nodes along each axis.
  virtual std::size_t getXSize() const = 0;
  virtual std::size_t getYSize() const = 0;
  virtual std::size_t getZSize() const = 0;
  virtual bool isSolidOrBoundary(std::size_t i, std::size_t j, std::size_t layer) const = 0;
};

// A value per lattice node (the water content), not owned: (i, j, layer) at
// (i * ySize + j) * zSize + layer. Negative values mark nodes without one.
struct LatticeField {
  std::size_t xSize = 0;
  std::size_t ySize = 0;
  std::size_t zSize = 0;
  const double* values = nullptr;
};

// A lattice column under a plane cell: its node indices and the air-entry head of its soil.
struct LatticeColumn {
  std::size_t i = 0;
  std::size_t j = 0;
  double hs = 0.0;  // [m]
};

// The lattice columns under each cell of the plane.
using ElementColumns = std::map<const KorvPlane::Element*, std::vector<LatticeColumn>>;

class SubsurfaceDepthsBoundary {
public:
  virtual ~SubsurfaceDepthsBoundary() = default;
  // The retention curve of the soil under the plane; every such boundary has one.
  virtual const RetentionCurve* getRetentionCurve() const = 0;
  // The plane's water depths become the boundary's at the subsurface's next update.
  virtual void refreshDepthsFrom(SubDomain& plane) = 0;
  // What the pore pressures are read from: the lattice, its water contents as they stand, and
  // the columns under the plane's cells (known once the coupling has configured the boundary).
  virtual const SubsurfaceLattice& getLattice() const = 0;
  virtual LatticeField getWaterContents() const = 0;
  virtual const ElementColumns& getElementColumns() const = 0;
};

class PorePressureBoundary {
public:
  virtual ~PorePressureBoundary() = default;
  // The pore pressures of the plane's elements from the subsurface under them, at once.
  virtual void updatePorePressures(const SubsurfaceDepthsBoundary& subsurface) = 0;
};

// The plane sub-domain as the subsurface under it reads it: the grid with the cells' current bed
// and water; a cell deeper than the sub-domain's minimum water depth (getMinWaterDepth) is wet.
class PlaneGridHolder {
public:
  virtual ~PlaneGridHolder() = default;
  // None before the grid is read.
  virtual const KorvPlane::Grid* getPlaneGrid() const = 0;
};

class RetentionCurveUser {
public:
  virtual ~RetentionCurveUser() = default;
  // The sediment parameters take the curve; false without them (no MORPHOLOGY block).
  virtual bool useRetentionCurve(const RetentionCurve& curve) = 0;
};

}  // namespace Korvella
