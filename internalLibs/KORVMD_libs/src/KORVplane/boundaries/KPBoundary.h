// Boundary: the root of the hydraulic boundaries and inner structures of a plane sub-domain. It
// names the edge strings it acts on (one for the outer boundaries, two for the structures inside
// the mesh), reads its series (discharge, level or table by kind; owned by the sub-domain's
// series list, an inner h-Q structure's table by the structure) and keeps the discharge that
// crossed its first string in the last step, outward positive.
//
// Each step, on one thread before the edge fluxes, prepareStep installs the flux objects of
// its edges; a boundary edge flux hands its result to adjustEdgeFlux of its owner; after the
// fluxes updateDischarge sums the mass fluxes of the first string. The outputs read that
// discharge through HydraulicBoundaryReading.
#pragma once

#include "KORVplane/output/KPBoundaryReading.h"

#include <string>
#include <vector>

namespace Korvella {
class BoundarySerie;
}

namespace KorvPlane {

class Edge;
class EdgeString;
class Grid;
class RiemSolver;

class Boundary : public HydraulicBoundaryReading {
public:
  Boundary(double hMin, RiemSolver* riemannSolver) : riemannSolver_(riemannSolver), hMin_(hMin) {}
  ~Boundary() override = default;

  virtual void prepareStep() = 0;
  // Before a depth-only step of a morphological cycle: the mass fluxes of the edges whose rule
  // it is to set them (DepthOnlyRule::setByBoundary).
  virtual void setDepthOnlyFluxes() {}
  // After the step's fluxes: the failure that ends the run where the boundary's flow broke down
  // in the step (none by default).
  virtual void failIfBrokeDown() {}
  // Whether the boundary lays its section anew from the bed as it moves (a movable bed).
  virtual bool followsMovableBed() const { return false; }
  bool isInflow() const override { return false; }
  // The owner's correction of an edge's fluxes after its boundary flux computed them.
  virtual void adjustEdgeFlux(Edge& edge, const std::vector<double>& values) {}
  // 1 for the hydraulic boundaries, 0 for the pore-pressure coupling.
  virtual int getType() const { return type_; }

  // Adds the grid's edge string of each name; a name the grid lacks is an error.
  void resolveEdgeStrings(const Grid& grid, const std::vector<std::string>& names);
  // Every string must consist of boundary edges; one that does not is an error naming it.
  void checkBoundaryEdgeStrings() const;
  const std::vector<EdgeString*>& getEdgeStrings() const { return edgeStrings_; }

  void setSerie(Korvella::BoundarySerie* serie) { serie_ = serie; }
  Korvella::BoundarySerie* getSerie() const { return serie_; }
  // The series' current value; 0 without a series.
  double getSerieValue() const;
  // Lets the series compute its current value at x.
  void evaluateSerieAt(double x);

  // The discharge of the last step, negated for an inflow boundary (0 - q: no discharge is 0, not
  // a negated zero).
  double getDischarge() const { return isInflow() ? 0.0 - discharge_ : discharge_; }
  double getSignedDischarge() const override { return getDischarge(); }
  bool hasDischarge() const override { return getType() == 1; }
  std::string getFirstEdgeStringName() const override;
  // The sum of the mass fluxes over the first string's edges (0 for an empty string; unchanged
  // without a string).
  void updateDischarge();

  // What the boundary keeps from one step to the next beyond its series and its cells, for a
  // continued run (KPRestartState.h's KeptStates, named by the boundary's first string); empty
  // for a boundary that keeps nothing. takeUpState gets what keptState gave.
  virtual std::vector<double> keptState() const { return {}; }
  virtual void takeUpState(const std::vector<double>&) {}

protected:
  Korvella::BoundarySerie* serie_ = nullptr;  // not owned
  RiemSolver* riemannSolver_;                 // not owned
  double hMin_;
  std::vector<EdgeString*> edgeStrings_;  // the grid's
  double discharge_ = 0.0;
  int type_ = 1;
};

}  // namespace KorvPlane
