// HydraulicCycle: on which passes a river chain with bed load recomputes its hydraulics, its
// way of speeding up long morphological runs (BEDLOAD PARAMETER hydro_step = h). The passes
// since the last hydraulic step are compared with h - 1 before the pass is counted, and a
// hydraulic step sets them back to 0: the first hydraulic step comes on pass h, later ones on
// every (h - 1)-th pass (h = 3: passes 3, 5, 7, ...); with h of 1 or less every pass is one. A
// pass without a hydraulic step still evaluates the series, advances the time, moves the bed,
// writes the due outputs and computes a new time step, on the water of the last hydraulic step.
//
// Kept in the chain's restarts (Korvella::KeptState) when h > 1, so that a continued run takes
// its hydraulic steps on the passes of the uninterrupted one: one row (0, the passes the next
// pass compares).
#pragma once

#include "KORVcoupling/KeptSeries.h"

#include <string>

namespace KorvChain {

class HydraulicCycle : public Korvella::KeptState {
public:
  // h - 1 of the chain's hydro_step; 0 (every pass) until set.
  void setCycle(int cycle) { cycle_ = cycle; }
  int getCycle() const { return cycle_; }
  // Counts the coming pass: true when it recomputes the hydraulics.
  bool countPass();

  Korvella::KeptSeries keptSeries() const override;
  // A count that is no whole number from 0 up is an error naming the restart.
  void takeUpSeries(const Korvella::KeptSeries& series, const std::string& source) override;

private:
  int cycle_ = 0;
  int passes_ = 0;  // since the last hydraulic step
};

}  // namespace KorvChain
