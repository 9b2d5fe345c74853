// HydraulicCycle: on which passes a river chain with bed load recomputes its hydraulics, its
// way of speeding up long morphological runs (BEDLOAD PARAMETER hydro_step = h > 1). The passes
// since the last hydraulic step are compared with h - 1 before the pass is counted, and a
// hydraulic step sets them back to 0: the first hydraulic step comes on pass h, later ones on
// every (h - 1)-th pass (h = 3: passes 3, 5, 7, ...). A pass without a hydraulic step still
// evaluates the series, advances the time, moves the water on what the last hydraulic step left
// (WaterBetweenSteps: the boundaries' and lateral sources' water of the pass enters, the inner
// fluxes follow the water), moves the bed, writes the due outputs and computes a new time step.
// (With h of 1 or less the chain makes none: every pass is a hydraulic step.) A pass whose
// water the last hydraulic step's fluxes no longer move right (WaterBetweenSteps::untrusted: a
// front, a depth, a bed or a structure's discharge that changed too much since) is a hydraulic
// step all the same, a forced one; so h is the most passes between two hydraulic steps.
//
// Kept in the chain's restarts (Korvella::KeptState), so that a run continued between two
// hydraulic steps takes them on the passes of the uninterrupted one, with what the last one
// left for the passes between: one row (0, the passes the next pass compares); the mass flux,
// momentum flux and structure level of every edge, then every element's output water level,
// as rows (k, value k); per boundary of the upstream, then the downstream end, its
// BoundaryFlux::getLastFluxState; per lateral source its LateralSource::getLastFlowState; then
// WaterBetweenSteps::kept; then the hydraulic steps taken and those forced for each reason, and
// WaterBetweenSteps::keptReference. A restart written before the last of these continues with
// a warning, comparing with its own state and counting from 0; one written before the water of
// the passes was kept moves it on the fluxes of its own state until the next hydraulic step.
#pragma once

#include "KORVchain/hydraulics/KCWaterBetweenSteps.h"
#include "KORVcoupling/KeptSeries.h"

#include <memory>
#include <string>
#include <vector>

namespace KorvChain {

class Grid;
class LateralSource;
class MultiBoundary;

class HydraulicCycle : public Korvella::KeptState {
public:
  // cycle: hydro_step - 1 (above 0); the sources in the chain's order.
  HydraulicCycle(int cycle, Grid& grid, double minWaterDepth, MultiBoundary& upstream, MultiBoundary& downstream,
                 const std::vector<std::unique_ptr<LateralSource>>& sources)
      : cycle_(cycle), grid_(grid), ends_{&upstream, &downstream}, sources_(sources),
        water_(grid, minWaterDepth, sources) {}
  // Counts the coming pass: true when it recomputes the hydraulics.
  bool countPass();
  int getCycle() const { return cycle_; }
  // What the run took: the hydraulic steps, those forced, and why, naming the region.
  std::string report(const std::string& region) const;
  // The water of the passes between the hydraulic steps.
  WaterBetweenSteps& water() { return water_; }

  Korvella::KeptSeries keptSeries() const override;
  // A count that is no whole number from 0 up, or a state that does not fit the chain's edges,
  // boundaries and sources, is an error naming the restart.
  void takeUpSeries(const Korvella::KeptSeries& series, const std::string& source) override;

private:
  int cycle_;
  int passes_ = 0;  // since the last hydraulic step
  double steps_ = 0.0;  // hydraulic steps taken
  double forced_[WaterBetweenSteps::reasons] = {};
  Grid& grid_;
  MultiBoundary* ends_[2];
  const std::vector<std::unique_ptr<LateralSource>>& sources_;
  WaterBetweenSteps water_;
};

}  // namespace KorvChain
