// What the external coupling of a subsurface region under a 2D plane needs of the two models:
// the subsurface boundary fed with the plane's water depths (registered by the subsurface
// region as a hydraulic coupling interface), the plane's boundary that takes the pore pressures
// of the subsurface (registered by the plane), and the plane's sediment parameters, which take
// the subsurface's retention curve so that both models use one curve; and the plane's grid,
// whose bed and water depths the subsurface follows. The subsurface and plane models implement
// them; the coupling finds them among the interfaces and sub-domains it joins.
#pragma once

namespace KorvPlane {
class Grid;
}

namespace Korvella {

class RetentionCurve;
class SubDomain;

class SubsurfaceDepthsBoundary {
public:
  virtual ~SubsurfaceDepthsBoundary() = default;
  // The retention curve of the soil under the plane; every such boundary has one.
  virtual const RetentionCurve* getRetentionCurve() const = 0;
  // The plane's water depths become the boundary's at the subsurface's next update.
  virtual void refreshDepthsFrom(SubDomain& plane) = 0;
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
