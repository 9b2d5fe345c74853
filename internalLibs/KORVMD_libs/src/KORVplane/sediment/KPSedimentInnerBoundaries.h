// The inner bed-load boundaries (INNER_BOUNDARY): two strings of the bed-load grid on the two
// sides of a cut through the mesh, edge i of the first (upstream) paired with edge i of the
// second; whatever leaves the upstream control volume through edge i enters the downstream one
// through its partner in the same step (the partner carries a dummy flux). Inner boundaries enter
// no balance list.
//
//   SedimentInnerWeirBnd  "weir": while the crest of the weir-level series lies above the mean bed
//                         of an upstream edge's end points, the pair is a wall; otherwise the
//                         deposit above the crest, V = (z - crest) A (1 - p) of the upstream
//                         control volume, crosses within the step, shared by length over its
//                         edges of the first string, with its active layer's composition
//   SedimentInnerOpenBnd  "open": the transport capacity of the upstream edge's cell for the
//                         upstream active layer crosses, whatever the flow direction
#pragma once

#include "KORVplane/sediment/KPSedimentBoundary.h"
#include "KORVplane/sediment/KPSedimentFlux.h"

#include <map>
#include <memory>
#include <vector>

namespace Korvella {
class BoundarySerie;
class GrainMixture;
}  // namespace Korvella

namespace KorvPlane {

class ElementV;
class SedimentInnerWeirFlux;

class SedimentInnerOpenBnd : public SedimentBoundary {
public:
  SedimentInnerOpenBnd(EdgeVString& first, EdgeVString& second, const SedParameters& parameters,
                       const Korvella::GrainMixture* mixture, double factor);
  ~SedimentInnerOpenBnd() override;

  void prepareStep() override {}
  bool isInflowBoundary() const override { return false; }
  void initEdges() override;
  void createFluxes() override;

  // The mixture the formula's modifiers are updated with (the cell's active layer when none).
  const Korvella::GrainMixture* getMixture() const { return mixture_; }
  double getCalibrationFactor() const { return calibrationFactor_; }

private:
  const Korvella::GrainMixture* mixture_;
  double calibrationFactor_;
  std::vector<std::unique_ptr<SedimentFlux>> upstreamFluxes_, downstreamFluxes_;
};

class SedimentInnerOpenFlux : public SedimentFlux {
public:
  SedimentInnerOpenFlux(const SedParameters& parameters, const SedimentInnerOpenBnd& boundary, EdgeV& partner);
  void computeFlux(EdgeV& edge, double dt, double minWaterDepth) override;

private:
  const SedimentInnerOpenBnd& boundary_;
  EdgeV& partner_;
  double shieldsFactor_;
};

class SedimentInnerWeirBnd : public SedimentBoundary {
public:
  // The strings must have equally many edges (checked by the set-up).
  SedimentInnerWeirBnd(EdgeVString& first, EdgeVString& second, const SedParameters& parameters,
                       const Korvella::BoundarySerie* crest);
  ~SedimentInnerWeirBnd() override;

  // The crest of the step and each pair's flux: walls, or the weir flux and its dummy partner.
  void prepareStep() override;
  bool isInflowBoundary() const override { return false; }
  void initEdges() override;
  void createFluxes() override;

  double getWeirLevel() const { return weirLevel_; }
  double getLengthAt(const ElementV& element) const { return boundaryLengthAt_.at(&element); }

private:
  const Korvella::BoundarySerie* serie_;
  double weirLevel_ = 0.0;
  std::map<const ElementV*, double> boundaryLengthAt_;
  std::vector<std::unique_ptr<SedimentFlux>> upstreamWalls_, downstreamWalls_, dummies_;
  std::vector<std::unique_ptr<SedimentInnerWeirFlux>> weirs_;
};

class SedimentInnerWeirFlux : public SedimentFlux {
public:
  SedimentInnerWeirFlux(const SedParameters& parameters, const SedimentInnerWeirBnd& boundary, EdgeV& partner)
      : SedimentFlux(parameters), boundary_(boundary), partner_(partner) {}
  void computeFlux(EdgeV& edge, double dt, double minWaterDepth) override;

private:
  const SedimentInnerWeirBnd& boundary_;
  EdgeV& partner_;
};

}  // namespace KorvPlane
