// The bed-load boundaries on an edge string at the rim of a plane region, each with the edge
// flux it gives its string's edges (positive out of the domain):
//
//   SedimentDischargeBnd  "sediment_discharge": the series' solid volume rate [m3/s, without
//                         pores] enters over the edges whose cell is wet (depth above the
//                         minimum), spread by the water each lets in (by length where no
//                         water enters), with the composition of a mixture
//   SedimentIODownBnd     "IODown": what a boundary control volume gained above its initial
//                         bed since the start leaves in the next step (scaled by
//                         fraction_boundary), with the composition of its active layer
//   SedimentIOUpBnd       "IOUp": what it lost below its initial bed enters in the next step,
//                         with the composition of a mixture
//
// The volume of a control volume of area A, bed z over the initial z0 and porosity p is
// V = (z - z0) fraction_boundary A (1 - p); its edges on the string share V / dt by length.
// Made by the bed-load calculus; series and mixtures belong to the sub-domain and the sediment
// input.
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

class SedimentDischargeBnd : public SedimentBoundary {
public:
  SedimentDischargeBnd(EdgeVString& string, const SedParameters& parameters, const Korvella::BoundarySerie* serie,
                       const Korvella::GrainMixture* mixture, double minWaterDepth);
  ~SedimentDischargeBnd() override;

  // Gives the flux to the edges whose cell is wet, takes it from the others, and shares the
  // discharge among them by the water that enters over each (by length where none enters).
  void prepareStep() override;
  bool isInflowBoundary() const override { return true; }
  void initEdges() override {}
  void createFluxes() override;

  // The series' current value; 0 without a series.
  double getSerieValue() const;
  double getMixtureFraction(std::size_t classIndex) const;
  double getWetLength() const { return wetLength_; }
  // The share of edge e of the string in the discharge of the step.
  double getShare(std::size_t e) const { return shares_.at(e); }

protected:
  // The coupled kind receives both.
  const Korvella::BoundarySerie* serie_;
  const Korvella::GrainMixture* mixture_;

private:
  std::vector<std::unique_ptr<SedimentFlux>> fluxes_;
  std::vector<double> shares_;
  double wetLength_ = 0.0;
  double minWaterDepth_;
};

// The parent of IODown and IOUp: the string's length at each boundary control volume and the
// volume above (positive) or below its initial bed.
class SedimentInOutBnd : public SedimentBoundary {
public:
  SedimentInOutBnd(EdgeVString& string, const SedParameters& parameters, double fractionBoundary);
  ~SedimentInOutBnd() override;

  void prepareStep() override {}
  void initEdges() override;

  // V = (z - z0) fraction_boundary A (1 - p) of the edge's control volume, and the edge's share
  // of it per second: length / the string's length there x V / dt.
  double volumeRate(const EdgeV& edge, double dt) const;

protected:
  std::map<const ElementV*, double> boundaryLengthAt_;
  std::vector<std::unique_ptr<SedimentFlux>> fluxes_;
  double fractionBoundary_;
};

class SedimentIODownBnd : public SedimentInOutBnd {
public:
  SedimentIODownBnd(EdgeVString& string, const SedParameters& parameters, double fractionBoundary);
  bool isInflowBoundary() const override { return false; }
  void createFluxes() override;
};

class SedimentIOUpBnd : public SedimentInOutBnd {
public:
  SedimentIOUpBnd(EdgeVString& string, const SedParameters& parameters, double fractionBoundary,
                  const Korvella::GrainMixture& mixture);
  bool isInflowBoundary() const override { return true; }
  void createFluxes() override;
  double getMixtureFraction(std::size_t classIndex) const;

private:
  const Korvella::GrainMixture& mixture_;
};

class SedimentDischargeFlux : public SedimentFlux {
public:
  // index: the edge's position in the boundary's string.
  SedimentDischargeFlux(const SedParameters& parameters, const SedimentDischargeBnd& boundary, std::size_t index)
      : SedimentFlux(parameters), boundary_(boundary), index_(index) {}
  void computeFlux(EdgeV& edge, double dt, double minWaterDepth) override;

private:
  const SedimentDischargeBnd& boundary_;
  std::size_t index_;
};

class SedimentIODownFlux : public SedimentFlux {
public:
  SedimentIODownFlux(const SedParameters& parameters, const SedimentIODownBnd& boundary)
      : SedimentFlux(parameters), boundary_(boundary) {}
  void computeFlux(EdgeV& edge, double dt, double minWaterDepth) override;

private:
  const SedimentIODownBnd& boundary_;
};

class SedimentIOUpFlux : public SedimentFlux {
public:
  SedimentIOUpFlux(const SedParameters& parameters, const SedimentIOUpBnd& boundary)
      : SedimentFlux(parameters), boundary_(boundary) {}
  void computeFlux(EdgeV& edge, double dt, double minWaterDepth) override;

private:
  const SedimentIOUpBnd& boundary_;
};

}  // namespace KorvPlane
