// AdvecDiffCalc: the suspended load of one plane region, carried over the hydraulic grid per
// suspended grain class (the first number_susp_fractions classes of GRAIN_CLASS) by advection
// and, with diffusion "constant" or "dynamic", diffusion. The conserved quantity is each class's
// suspended volume in every cell (ConsVarSusp, KPSuspensionState.h); fractions and the volume
// concentrations c = Vs / (Vs + V) follow from it after every update.
//
// PollutantCalc carries a passive substance: edge fluxes, boundaries and external sources
// (SUSPENDED_LOAD > PARAMETER sediment_exchange "off"). SuspCalc (KPSuspCalc.h) adds the exchange
// with the bed. The set-up, made by the sub-domain after the bed-load calculus on the main
// thread:
//
//   1. every cell gets its suspended state and working record, and its water volume;
//   2. the initial state of SUSPENDED_LOAD > INITIAL: "clear_water", "index_table" (a total
//      concentration and a mixture per material index) or "continue" (the suspended volumes of
//      an earlier run's results file, KPAdvecDiffCalcInitial.cpp);
//   3. the BOUNDARY blocks ("out_down", "suspension_discharge"; "wall" does nothing: an edge
//      that no boundary claims is a wall) and the SOURCE > EXTERNAL_SOURCE blocks, whose series
//      join the sub-domain's stepped series;
//   4. an upwind flux on every inner edge, a wall on every boundary edge left over;
//   5. the boundaries and sources register with the bed-load calculus' balance under
//      "suspension_boundary_inflow[m3]", "suspension_boundary_outflow[m3]" and
//      "suspension_external_source[m3]".
//
// A block that cannot be made is an error naming the block and the region (KorvException).
// With the scheme "mdpm" every inner edge (and an "out_down" edge's outflow) carries a Guinot2Old
// flux (KPGuinot2.h), every edge a SuspensionGuinot record whose upper concentrations start from
// the cells' (KPAdvecDiffCalcMdpm.cpp).
//
// A suspension step (dt_s = the time step's suspensionTimeStep_): prepareBoundaries and
// prepareSources, then runStep (concentration gradients with diffusion, edge fluxes, the
// exchange of SuspCalc, the cell update), and after the step's bed update updateBalances. Each
// stage runs its passes as parallel loops over the cells or edges (chunks of cellsPerChunk or
// edgesPerChunk); a failure is kept (rethrowFailure raises it again) and raised by the stage.
//
// With "mdpm" the step also refreshes the upper concentrations of the inflow edges before the
// edge fluxes (prepareMdpmEdges) and, after the cell update, turns the parcels into the edges'
// records and sets the old level of every cell (finishMdpmEdges, saveOldValues).
//
// The cell update, for every class: V - sum of the outgoing advective volumes and diffusive
// rates x dt_s + the external source's rate x dt_s + (SuspCalc) the exchange rate x dt_s x area;
// then the fractions, the concentrations in the cell's new water volume and, the scheme being
// upwind, the old level of the next step. A cell cannot give more than it holds (the parcels of
// "mdpm" deliver their tubes' states, and its deposition is not capped): when the result is
// negative, the deposition of the step gives the deficit back to the water first (its corners'
// bed-load elements take it back in equal shares), then the cell keeps only the share of its
// outflow that leaves it empty, its outflow edges carrying that share and its downstream cells
// losing the rest; what still remains below 0 (a downstream cell emptied in turn) is taken as 0.
#pragma once

#include "KORVcore/RegionFailure.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace KORVparse {
class IRkorvplane;
class IRsuspinit2d;
}  // namespace KORVparse

namespace KorvPlane {

class AdvectionDiffusionFlux;
class Edge;
class Element;
class ExternalSourceSusp;
class Grid;
class GridV;
class SedCalc;
class SedParameters;
class SuspensionBnd;
class TimeStep;
struct SedimentBoundaryServices;

class AdvecDiffCalc {
public:
  // services: the sub-domain's stepped series and end time and the sediment input's mixtures.
  AdvecDiffCalc(double minWaterDepth, Grid& grid, GridV& gridV, SedCalc& sedCalc, const SedParameters& parameters,
                const TimeStep& timeStep, const KORVparse::IRkorvplane& input, const SedimentBoundaryServices& services);
  virtual ~AdvecDiffCalc();
  bool isImplicit() const { return false; }

  // One suspension step.
  virtual void runStep() = 0;
  // Before the step: the fluxes of the boundary edges for the flow directions of
  // the step, the sources' areas.
  void prepareBoundaries();
  void prepareSources();
  // After the step's bed update: the boundaries' step volumes and the sources'
  // balances.
  void updateBalances();
  // Whether the cells exchange with the bed (SuspCalc), which then moves in every suspension step.
  bool exchangesWithBed() const { return sedimentExchange_; }

  std::size_t getNumberOfSuspendedFractions() const { return numberOfSuspendedFractions_; }
  double getSuspensionTimeStep() const;
  bool isDiffusionOn() const { return diffusionOn_; }
  bool isDiffusionDynamic() const { return diffusionDynamic_; }
  double getDiffusionConstant() const { return diffusionConstant_; }
  bool isMdpm() const { return mdpm_; }
  double getMinWaterDepth() const { return minWaterDepth_; }
  const SedParameters& getSedParameters() const { return sedParameters_; }
  const std::vector<std::unique_ptr<SuspensionBnd>>& getBoundaries() const { return boundaries_; }
  const std::vector<std::unique_ptr<ExternalSourceSusp>>& getExternalSources() const { return externalSources_; }

  void rethrowFailure() { failure_.rethrow(); }
  bool hasFailed() const { return failure_.failed(); }

protected:
  // The stages of a step.
  void computeDerivatives();
  void computeEdgeFluxes();
  void updateElements();
  // The stages of the "mdpm" scheme (KPAdvecDiffCalcMdpm.cpp).
  void prepareMdpmEdges();
  void finishMdpmEdges();
  void saveOldValues();
  // Closes a stage: a failure of its passes is raised.
  void finish();
  // A pass over the cells or the edges on the engine's parallel loops; a failure is kept.
  void forEachCell(const std::function<void(Element&)>& body);
  void forEachEdge(const std::function<void(Edge&)>& body);

  const SedParameters& sedParameters_;
  double minWaterDepth_;
  bool diffusionOn_ = false;
  bool diffusionDynamic_ = false;
  double diffusionConstant_ = 0.0;
  bool sedimentExchange_ = false;
  bool mdpm_ = false;
  Grid& grid_;
  GridV& gridV_;
  std::size_t numberOfSuspendedFractions_ = 0;
  const TimeStep& timeStep_;
  Korvella::RegionFailure failure_;

private:
  void readScheme(const KORVparse::IRkorvplane& input);
  void createCellStates();
  // SUSPENDED_LOAD > INITIAL (KPAdvecDiffCalcInitial.cpp).
  void setInitialState(const KORVparse::IRkorvplane& input);
  void setIndexTable(const KORVparse::IRkorvplane& input, const KORVparse::IRsuspinit2d& initial);
  void continueFromRestart(const KORVparse::IRkorvplane& input, const KORVparse::IRsuspinit2d& initial);
  // The "mdpm" edges of a continued suspended load, once made: their upper concentrations and
  // parcels as the results file keeps them (a CGNS restart file or an older results file does
  // not: they start from the cells' concentrations).
  void continueMdpmEdges(const KORVparse::IRkorvplane& input);
  void createBoundaries(const KORVparse::IRkorvplane& input, const SedimentBoundaryServices& services);
  void createExternalSources(const KORVparse::IRkorvplane& input, const SedimentBoundaryServices& services);
  void createEdgeFluxes();
  void createMdpmFluxes();
  void registerWithBalance(SedCalc& sedCalc);
  // The stages of the cell update.
  void addStepVolumes(Element& cell, double dt);
  void takeBackOverdrawnInflow(Element& cell, double dt);
  void keepOverdrawnShare(Edge& edge, double dt);
  void finishElement(Element& cell);

  std::vector<std::unique_ptr<SuspensionBnd>> boundaries_;
  std::vector<std::unique_ptr<ExternalSourceSusp>> externalSources_;
  std::vector<std::unique_ptr<AdvectionDiffusionFlux>> edgeFluxes_;  // of the inner edges and walls
};

class PollutantCalc : public AdvecDiffCalc {
public:
  using AdvecDiffCalc::AdvecDiffCalc;
  void runStep() override;
};

}  // namespace KorvPlane
