// SedCalc: the bed-load calculus of a river chain, one morphological step at a time:
//
//   computeFluxes(dt)  per element (in parallel) the transport velocity, bed hydraulic radius,
//                      Chezy factor, bed shear stress and Shields values; then the upstream
//                      boundary flux and the inner-edge fluxes (in parallel)
//   updateBed(dt)      the lateral sources of every element; the outflow of each element cut
//                      to what its soils hold (the downstream boundary after all others); the
//                      bed levels and, with several grain classes, the bed composition
//   updateTablesAfterBedChange()  the hydraulic tables of cross sections whose bed moved more
//                      than max_dz_table since their last rebuild
//
// Volumes are solid volumes without pores; an element's bulk deposit is kept in its
// TmpVarElem. The calculus also keeps the volumes that crossed the two boundary edges and the
// sources' volumes since the start (the balance of the sediment outputs).
#pragma once

#include "KORVchain/sediment/KCCalculusSedBase.h"
#include "KORVchain/sediment/KCSedimentFlux.h"
#include "KORVroot/BedFormsReductionFactor.h"

#include <memory>
#include <vector>

namespace KorvChain {

class Edge;

class SedCalc : public CalculusSedBase {
public:
  // bedload: whether the MORPHOLOGY block has a BEDLOAD block (edge fluxes and formulas).
  SedCalc(const SedParameters& parameters, bool bedload, Grid& grid, SedInput& input,
          double minWaterDepth);
  ~SedCalc() override;

  void computeFluxes(double dt);
  void updateBed(double dt);
  bool updateTablesAfterBedChange();
  // Abrasion exp(-s dx) on the inner edges from the cross sections' Sternberg coefficients
  // and positions (in grid order).
  void createAbrasionFactors(const std::vector<double>& sternberg,
                             const std::vector<double>& position);

  // Calculus
  void updateElements(double dt) override;
  void step(TimeStep& timeStep) override;
  void computeEdgeFluxes(TimeStep& timeStep) override;

  // Solid volumes since the start [m3]: in over the first edge, out over the last edge (both
  // positive downstream), and added by the lateral sources.
  double getInflowVolume() const { return inflowVolume_; }
  double getOutflowVolume() const { return outflowVolume_; }
  double getSourceVolume() const;

private:
  void attachSedimentSources();
  void createEdgeFluxes();
  void prepareElement(Element& element);
  double computeBedHydraulicRadius(CrossSection& section, bool singleSoil) const;
  double bedFriction(CrossSection& section) const;
  void computeEdgeFluxes(double dt);
  void applySources(Element& element, double dt);
  void limitOutflows(double dt);
  void limitOutflow(Element& element, double dt);
  void updateElementBed(Element& element, double dt);

  bool bedload_;
  double gammaPrime_;  // rho_w g (s - 1) [N/m3]
  std::unique_ptr<Korvella::BedFormsReductionFactor> bedForms_;
  std::unique_ptr<VelocityArea> velocityArea_;
  std::vector<std::unique_ptr<Korvella::ThetaCriticalModificationInterface>> modifiers_;
  std::vector<std::unique_ptr<InternalFlux>> internalFluxes_;
  double inflowVolume_ = 0.0;
  double outflowVolume_ = 0.0;
};

}  // namespace KorvChain
