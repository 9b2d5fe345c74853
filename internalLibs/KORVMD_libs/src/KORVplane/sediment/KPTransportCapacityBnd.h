// SedimentTransportCapacityBnd ("transport_capacity"): bed load enters over a string that also
// carries a hydrograph inflow at the transport capacity of the inflowing water for a mixture
// (times factor): per edge the depth and speed of the hydrograph's uniform-flow state there, the
// capacity of the edge's cell per class times its fraction. Every step the edges with such a
// state (depth at least the minimum, speed at least 1e-4 m/s) share it by weights proportional to
// sqrt(g h) c h L that average 1. With a series the series' rate is the total instead, spread by
// length over the edges that carry inflow in the step, the capacities only splitting it among the
// classes (by the mixture where every capacity is 0).
#pragma once

#include "KORVplane/sediment/KPSedimentBoundary.h"
#include "KORVplane/sediment/KPSedimentFlux.h"

#include <map>
#include <memory>
#include <vector>

namespace Korvella {
class BoundarySerie;
class GrainMixture;
struct HydraulicData;
struct PlaneMixtureValues;
}  // namespace Korvella

namespace KorvPlane {

class Boundary;
class CellSediment;
class Edge;
class HydrographBnd;
class SedimentTransportCapacityFlux;

// The bed-load capacity [m2/s] of grain class i in a cell for the Shields value theta, times the
// fraction f of the class and the factor; 0 below 1e-30 (prepared: what the cell's formula's
// updateModifiers gave). The inflow at the rim and the hand-over across an open inner boundary
// share it.
double classCapacity(CellSediment& cell, const Korvella::GrainMixture& mixture, const Korvella::HydraulicData& data,
                     const Korvella::PlaneMixtureValues& prepared, std::size_t classIndex, double theta,
                     double fraction, double factor);

class SedimentTransportCapacityBnd : public SedimentBoundary {
public:
  // hydraulicBoundaries: the sub-domain's, searched for the hydrographs of the string's edges.
  SedimentTransportCapacityBnd(EdgeVString& string, const SedParameters& parameters,
                               const Korvella::GrainMixture& mixture, double factor, const Korvella::BoundarySerie* serie,
                               double minWaterDepth, const std::vector<std::unique_ptr<Boundary>>& hydraulicBoundaries);
  ~SedimentTransportCapacityBnd() override;

  void prepareStep() override;
  bool isInflowBoundary() const override { return true; }
  void initEdges() override {}
  void createFluxes() override;

  const Korvella::GrainMixture& getMixture() const { return mixture_; }
  double getCalibrationFactor() const { return calibrationFactor_; }
  double getD90() const { return d90_; }
  // The series' current value, none without a series; the length of the edges with inflow.
  const Korvella::BoundarySerie* getSerie() const { return serie_; }
  double getFedLength() const { return fedLength_; }
  double getMinWaterDepth() const { return minWaterDepth_; }

private:
  const Korvella::GrainMixture& mixture_;
  double calibrationFactor_;
  const Korvella::BoundarySerie* serie_;
  double minWaterDepth_;
  double d90_ = -1.0;
  double fedLength_ = 0.0;
  std::map<const Edge*, const HydrographBnd*> hydrographs_;
  std::vector<std::unique_ptr<SedimentTransportCapacityFlux>> fluxes_;
};

class SedimentTransportCapacityFlux : public SedimentFlux {
public:
  // The hydraulic rim side of the bed-load edge's cell that it runs along; none is an error.
  SedimentTransportCapacityFlux(const SedParameters& parameters, const SedimentTransportCapacityBnd& boundary,
                                const EdgeV& edge);
  void computeFlux(EdgeV& edge, double dt, double minWaterDepth) override;

  const Edge& getHydraulicEdge() const { return *edge_; }
  void setHydraulicState(double depth, double speed) { depth_ = depth, speed_ = speed; }
  void setWeight(double weight) { weight_ = weight; }
  double getWeight() const { return weight_; }

private:
  const SedimentTransportCapacityBnd& boundary_;
  const Edge* edge_ = nullptr;
  double shieldsFactor_;
  double weight_ = 1.0;
  double depth_ = 0.0;
  double speed_ = 0.0;
};

}  // namespace KorvPlane
