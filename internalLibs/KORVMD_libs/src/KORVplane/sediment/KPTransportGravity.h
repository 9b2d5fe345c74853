// TransportGravity: slope failure on the bed-load grid of a plane region (GRAVITATIONAL_TRANSPORT).
// Where the bed of a hydraulic cell of the listed material indices is steeper than its failure
// slope, material slides over the bed-load edges inside that cell from the higher to the lower
// control volume until the slope is back at it: per edge dV = D 0.5 (A / 3) (|g| - |g c / s|),
// with s the cell's bed slope, g its component normal to the edge, c the failure slope, A the
// plan area of the triangle of the edge's end points and the higher node, D the distance of the
// two nodes. The failure slope is the dry one above it; the wetted one in a wet cell (none with
// only_subsurface_angle); the deposited one where the higher node lies more than max_delta_z
// above the lowest level it reached (then at most that height x A / 3 moves, and with
// check_hydrostatic_stabilization the water over the cell may hold it). Outflows stop on the
// fixed bed; several classes move with the active layer's mixture and sort the layers below.
// Iterates until nothing, or from the second iteration less than min_changed_volume, moves, at
// most max_iterations times; failure-slope modifiers (apparent cohesion) may change the slopes
// per cell first.
//
// compute runs its passes (edges, touched control volumes, cells) as parallel loops; the
// control volumes the edges touch, what two of them change on one edge and the changed volume
// are kept per chunk and taken after each loop in chunk order, so that the touched list and
// the results do not depend on the threads. A failed condition inside is kept and raised by
// rethrowFailure after the step loop.
#pragma once

#include "KORVcore/RegionFailure.h"

#include <memory>
#include <vector>

namespace KORVparse {
class IRGravitationalTransport;
}

namespace KorvPlane {

class EdgeV;
class Element;
class ElementV;
class Grid;
class GridV;
class SedCalc;
class SedParameters;

// Changes the dry and deposited failure slopes (tangents) of a cell; repose is the cell's
// wetted slope, the lower bound of the dry one.
class TransportGravityAnglesModificationInterface {
public:
  virtual ~TransportGravityAnglesModificationInterface() = default;
  virtual void modifyFailureSlopes(const Element& cell, double& wetted, double& dry, double& deposited,
                                   double repose) const = 0;
};

class TransportGravity {
public:
  TransportGravity(GridV& gridV, Grid& grid, const SedParameters& parameters,
                   const KORVparse::IRGravitationalTransport& block, SedCalc& sedCalc);
  virtual ~TransportGravity() = default;

  // One gravitational transport of the step: dt the hydraulic step [s].
  void compute(double dt, double minWaterDepth);
  // After the step loop: raises the first failure of compute.
  void rethrowFailure() { failure_.rethrow(); }
  bool hasFailed() const { return failure_.failed(); }
  virtual void computeSlopeFailureFluxes(double dt, double minWaterDepth) = 0;

protected:
  void applySlopeFailureFluxes(double dt);
  void finishIteration();
  void updateClassMixture(ElementV& element, double T0, double T, double b0, double a, const std::vector<double>& net);
  void touch(ElementV& element);

  GridV& gridV_;
  Grid& grid_;
  const SedParameters& sedParam_;
  SedCalc& sedCalc_;
  int cellCriterion_ = 0;  // 0 all cells, 1 fully wet ones, 2 wet at the centre
  bool fullyWettedCriterion_ = true;
  double changedVolume_ = 0.0;
  double minChangedVolume_;
  double maxDeltaZ_;
  std::vector<double> tanWetted_, tanDry_, tanDeposited_;
  std::vector<int> materialIndices_;
  int touchedCount_ = 0;
  std::vector<ElementV*> touched_;  // room for every control volume
  int maxIterations_;
  int iteration_ = 0;
  bool stop_ = false;  // the iteration of compute ends
  Korvella::RegionFailure failure_;
};

class TransportGravityAngles : public TransportGravity {
public:
  TransportGravityAngles(GridV& gridV, Grid& grid, const SedParameters& parameters,
                         const KORVparse::IRGravitationalTransport& block, SedCalc& sedCalc);

  void computeSlopeFailureFluxes(double dt, double minWaterDepth) override;
  void addModifier(std::unique_ptr<TransportGravityAnglesModificationInterface> modifier);

private:
  // The failure slope (tangent) of the edge's cell for its bed slope s, -1 for none; deposited
  // tells whether the deposited slope decided.
  double criticalSlope(const EdgeV& edge, double s, double minWaterDepth, bool& deposited) const;

  std::vector<std::unique_ptr<TransportGravityAnglesModificationInterface>> modifiers_;
  bool onlySubsurfaceAngle_ = false;
  bool checkHydrostatic_ = false;
  double stabilizationHeight_ = 0.0;
};

}  // namespace KorvPlane
