// WaterBetweenSteps: the water of a river chain with hydro_step > 1 on the passes between two of
// its hydraulic steps (KCHydraulicCycle.h). What the boundaries, the inner structures and the
// lateral sources bring or take on those passes enters the chain and moves on in it, so that the
// chain keeps its water on every pass, as its discharge integrals and its volume book it:
//
// - each boundary computes its flux of the pass from its series and the end element's water, as
//   in a hydraulic step, and so does each inner structure (weir, gate, or the wall while no water
//   passes: its law is no line in the levels); each lateral source adds or takes its water of the
//   pass after the edges, as in a hydraulic step, seeing the discharge as the step hands it on
//   (after the momentum fluxes, before friction and slope; a bottom opening takes no more than
//   its element then holds);
// - any other inner edge carries the HLL mass flux of the last hydraulic step linearised in its
//   two elements' Qnum and levels at that step's start (LinearMassFlux, KCFlux.h; its offset such
//   that the step's own flux comes out at that state, whichever solver made it), so that the flux
//   follows the water the passes move; an edge with an element no deeper than the minimum depth
//   at that step carries nothing (a wetting or drying front moves at the hydraulic steps);
// - no element lets out over its edges more than it holds and receives over the pass: its
//   outflows are scaled down to that water;
// - Q at a cross section follows from the fluxes of its edges as in a hydraulic step (so a
//   monitor books what crossed), and Qnum follows the water as in uniform flow, in proportion to
//   the conveyance, Qnum = Qnum_s K(z) / K_s with the Qnum_s and K_s the last hydraulic step left
//   (K / K_s kept within 0.8 and 1.25): water that arrives speeds the flow up as a kinematic wave.
//
// The pressure and the friction act on the discharges at the hydraulic steps only; under the
// step's Courant number these fluxes move the water stably whatever the cycle's length. Before
// the first hydraulic step of a run the fluxes are those of the start state (takeLevelsOfStep,
// the inner edges' fluxes of that state, takeFluxesOfStep).
//
// That linearisation holds while the water and the bed stay near the state the last hydraulic
// step saw. untrusted() says why they no longer do, so that the cycle takes the next hydraulic
// step at once (HydraulicCycle): a cross section that wetted or dried, whose depth changed by more
// than depthShare of its depth at the step (of the larger of the two), or whose mean bottom moved
// by more than bedShare of that depth; an inner structure whose discharge by its law differs
// from the step's by more than structureShare of the larger of the two.
#pragma once

#include "KORVchain/hydraulics/KCFlux.h"

#include <memory>
#include <utility>
#include <vector>

namespace KorvChain {

class Grid;
class HydCalc;
class LateralSource;

class WaterBetweenSteps {
public:
  // The sources in the chain's order; their elements are looked up at the first pass.
  WaterBetweenSteps(Grid& grid, double minWaterDepth, const std::vector<std::unique_ptr<LateralSource>>& sources);

  // Before a hydraulic step's edge fluxes: the levels they see (a critical weir corrects its
  // headwater's after the inner edges' fluxes).
  void takeLevelsOfStep();
  // After the step's edge fluxes, while its elements still hold the state it started from.
  void takeFluxesOfStep();
  // After the step's new state was made current.
  void takeStateOfStep();
  // Whether a hydraulic step (or the start state) left its fluxes for the passes.
  bool hasStep() const { return hasStep_; }
  // A pass of dt without a hydraulic step; its boundary fluxes by the calculus, its inner
  // structures' by their laws (their boundaries updated before). Needs hasStep().
  void move(HydCalc& calculus, double dt);

  // Why the passes' water can no longer be trusted to the last hydraulic step's fluxes; reasons
  // (their count): it can.
  enum Reason { wettedOrDried, depthChanged, bedMoved, structureChanged, reasons };
  static constexpr double depthShare = 0.01;
  static constexpr double bedShare = 0.05;
  static constexpr double structureShare = 0.1;
  // Of the state now against the last hydraulic step's, the first element's or structure's
  // reason in chain order; trusted before it.
  Reason untrusted() const;
  // The element whose depth changed most since then, against the larger of the two depths, and
  // that share (0 of a chain without a step).
  std::pair<std::size_t, double> largestDepthChange() const;

  // hasStep, then per edge offset, left, right, level, then per element Qnum_s and K_s.
  std::vector<double> kept() const;
  // A list of kept()'s length.
  void takeUp(const std::vector<double>& kept);
  // What untrusted() compares with: per element the depth and the mean bottom at the last
  // hydraulic step, then per edge its mass flux after it.
  std::vector<double> keptReference() const;
  void takeUpReference(const std::vector<double>& kept);
  // A continued run whose restart lacks them: those of the state it continues from.
  void takeReferenceOfState();
  // A continued run whose restart lacks them: the next pass takes those of its own state.
  void forget() { hasStep_ = false; }

private:
  // Scales each element's outflows down to the water it holds and receives over dt.
  void limitOutflows(double dt);
  // The lateral sources of each element, in the element's order.
  void findLateralSources();

  Grid& grid_;
  double minWaterDepth_;
  const std::vector<std::unique_ptr<LateralSource>>& sources_;
  std::vector<std::vector<LateralSource*>> lateral_;  // per element
  std::vector<LinearMassFlux> fluxes_;                // per edge; the boundary edges' unused
  std::vector<double> levelsOfStep_;                  // per element, at the step's start
  std::vector<double> dischargeOfStep_;               // Qnum_s per element
  std::vector<double> conveyanceOfStep_;              // K_s per element
  std::vector<double> outflowShare_;                  // per element, scratch of limitOutflows
  std::vector<double> depthOfStep_;                   // per element, after the step
  std::vector<double> bedOfStep_;                     // per element, its mean bottom then
  std::vector<double> fluxOfStep_;                    // per edge, after the step
  bool hasStep_ = false;
};

}  // namespace KorvChain
