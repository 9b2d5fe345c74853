// The bed-load boundaries at the two ends of a river chain (BEDLOAD BOUNDARY blocks): each
// fills its boundary edge's class fluxes and total once per morphological step, the upstream
// one before the inner edges, the downstream one after the outflow limiting.
//
//   SedimentDischarge       total from a time series, split by a mixture
//   SedimentGrainDischarge  one time series per grain class
//   SedimentIOUp            the first inner edge's flux times a factor
//   SedimentIODown          the last inner edge's (limited) flux
//   SedimentNull            a wall: nothing passes
//   TransportCapacityUp     the first element's capacity for the boundary mixture, times a
//                           factor (a magnitude; against the flow it leaves the chain)
//   BedLoadFunctionBoundary Qb(Q) at the upstream hydrograph's discharge, times a factor,
//                           split by a mixture
#pragma once

#include "KORVchain/sediment/KCSedimentFlux.h"

#include <vector>

namespace Korvella {
class BoundarySerie;
class GrainMixture;
}  // namespace Korvella

namespace KorvChain {

class Grid;

using SedimentBoundary = BedLoadFlux;

class SedimentDischarge : public SedimentBoundary {
public:
  SedimentDischarge(const SedParameters& parameters, const Korvella::BoundarySerie* serie,
                    const Korvella::GrainMixture* mixture)
      : SedimentBoundary(parameters), serie_(serie), mixture_(mixture) {}
  // Fatal without series or mixture (a coupled one before its coupling configured it).
  void computeFlux(Edge& edge) override;

protected:
  const Korvella::BoundarySerie* serie_;
  const Korvella::GrainMixture* mixture_;
};

class SedimentGrainDischarge : public SedimentBoundary {
public:
  SedimentGrainDischarge(const SedParameters& parameters,
                         std::vector<const Korvella::BoundarySerie*> series)
      : SedimentBoundary(parameters), series_(std::move(series)) {}
  void computeFlux(Edge& edge) override;

private:
  std::vector<const Korvella::BoundarySerie*> series_;
};

class SedimentIOUp : public SedimentBoundary {
public:
  SedimentIOUp(const SedParameters& parameters, double factor)
      : SedimentBoundary(parameters), factor_(factor) {}
  void computeFlux(Edge& edge) override;

private:
  double factor_;
};

class SedimentIODown : public SedimentBoundary {
public:
  using SedimentBoundary::SedimentBoundary;
  void computeFlux(Edge& edge) override;
};

class SedimentNull : public SedimentBoundary {
public:
  using SedimentBoundary::SedimentBoundary;
  void computeFlux(Edge& edge) override;
};

class TransportCapacityUp : public SedimentBoundary {
public:
  TransportCapacityUp(const SedParameters& parameters, double factor,
                      const Korvella::GrainMixture* mixture);
  void computeFlux(Edge& edge) override;

private:
  double factor_;
  const Korvella::GrainMixture* mixture_;
  std::vector<double> capacity_;
};

class BedLoadFunctionBoundary : public SedimentBoundary {
public:
  // function: Qb [m3/s] over Q [m3/s]; discharge: the upstream hydrograph's series.
  BedLoadFunctionBoundary(const SedParameters& parameters, Korvella::BoundarySerie* function,
                          const Korvella::BoundarySerie* discharge, double factor,
                          const Korvella::GrainMixture* mixture)
      : SedimentBoundary(parameters), function_(function), discharge_(discharge),
        factor_(factor), mixture_(mixture) {}
  void computeFlux(Edge& edge) override;

private:
  Korvella::BoundarySerie* function_;
  const Korvella::BoundarySerie* discharge_;
  double factor_;
  const Korvella::GrainMixture* mixture_;
};

}  // namespace KorvChain
