// The explicit calculus of a plane sub-domain: the passes of one step, called in turn by the
// step on its thread. Each pass is a parallel loop over the cells or the edges (in chunks of
// cellsPerChunk or edgesPerChunk, see Grid) that ends when every chunk is done; a cell or an
// edge is written by one thread only, so the results do not depend on the threads.
//
//   computeEdgeFluxes    per edge: reconstruction, flux (Riemann solver or boundary flux),
//                        turbulent stresses; an inner edge between two dry cells carries
//                        nothing and runs no solver.
//   updateDerivedValues  per cell: the state becomes the start of the next step (h, u, v
//                        copied, water surface on the centre bed, Chezy factor c_f of the
//                        cell's law at max(h, h_min), with grain_size_friction its friction
//                        value from the corners' d90 first); with turbulence the velocity gradients
//                        and, for the dynamic model, the eddy viscosity.
//   prepareDepthOnlySteps  in a morphological cycle, after the hydraulic step's update (the
//                        start states still those its fluxes came from): every edge's mass flux
//                        as the depth-only steps move the water (KPDepthOnlyFlux.h).
//   limitOutflows        where a cell's outflows would let out more than the water it holds,
//                        they let out only that (each outflow scaled alike, with the momentum it
//                        carries in a hydraulic step; the cell across takes what is let out), so
//                        that no cell falls below zero and the water stays what it was: before
//                        the cells of a depth-only step take their fluxes, and after the update
//                        of a hydraulic step that left a cell below zero (Euler).
//   updateDepths         per edge, between hydraulic steps: the mass flux at the cells' depths
//                        (as prepared; the last fluxes themselves where nothing was prepared),
//                        the outflows limited to the water their cells hold (limitOutflows),
//                        then per cell the depth from it and the external source (an extraction
//                        takes its share of the water the cell holds then); a cell at or below
//                        h_min stops, the others' velocities follow the depth as uniform flow's
//                        (u ~ h^(2/3), uniformFlowExponent). It writes the cells'
//                        states and the edges' mass fluxes (what the sediment, the boundaries and
//                        the outputs read), not the start states: at the end of the cycle
//                        updateDerivedValues makes the state the start of the next hydraulic step.
//   depthOnlyStepLimit   after prepareDepthOnlySteps: the longest depth-only step in which no
//                        wet cell lets out more than the water it holds as its depth changes
//                        (its area over the sum of its outflows' rates of change with its depth),
//                        which bounds the suspension's sub-steps; infinite without a wet cell.
//   depthOnlySpan        after a hydraulic step: how long updateDepths can move the water on
//                        the fluxes at the present depths and the external sources before the
//                        first cell would be empty (its depth times area over what it loses),
//                        and that cell.
// A cell that was dry and stands higher than the cell across an edge takes nothing through it
// (in a hydraulic step the neighbour books the flux, in a depth-only step neither does); a depth
// that is no number is an error naming the cell.
//
// An error or failed condition inside a pass is kept (the loop raises that of the lowest failing
// chunk, as a run on one thread would; the later passes of the step skip their work) and raised
// by rethrowFailure after the step loop.
#pragma once

#include "KORVcore/RegionFailure.h"
#include "KORVplane/grid/KPCellState.h"
#include "KORVplane/hydraulics/KPDepthOnlyFlux.h"
#include "KORVplane/hydraulics/KPReconstruction.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace KorvPlane {

class Element;
class Grid;
class SedParameters;

// How long the depth-only update can run on the last mass fluxes before a cell's depth would
// fall below zero [s], and the lowest such cell; infinite and none when no cell loses water.
struct DepthOnlySpan {
  double span = std::numeric_limits<double>::infinity();
  const Element* cell = nullptr;
};

class Calculus {
public:
  virtual ~Calculus() = default;
  virtual bool isImplicit() const { return false; }
};

// The share of the water a cell holds that its outflows of a step leave in it: far more than its
// flux sum rounds, far less than any depth the model tells apart.
inline constexpr double outflowMargin = 1e-12;

class ExpCalc : public Calculus {
public:
  ExpCalc(double hMin, const SedParameters* sedParameters, Grid& grid)
      : sedParameters_(sedParameters), hMin_(hMin), grid_(&grid) {}

  void computeEdgeFluxes();
  // The edge histories' records from the current states, before the first step
  // (recordEdgeStates).
  void recordEdgeStates();
  void updateDerivedValues(double dt);
  // A continued run whose cells hold the friction values of the step it goes on after: the
  // rest of updateDerivedValues from them (with grain_size_friction the friction value is not
  // taken anew from the d90, which the bed update of that step moved after the value was taken)
  // and from the start states (the hydraulic state of a morphological cycle as kept).
  void takeUpDerivedValues();
  void prepareDepthOnlySteps();
  double depthOnlyStepLimit() const;
  void updateDepths(double dt);
  DepthOnlySpan depthOnlySpan() const;

  // Whether a pass of the current step loop failed.
  bool hasFailed() const { return failure_->failed(); }
  // After the step loop: raises what a pass threw and clears it for the next one.
  void rethrowFailure();

  // The region's reconstruction of the edges' states (first order without dynamic depths
  // unless set).
  void setReconstruction(const FirstOrder& reconstruction) { reconstruction_ = reconstruction; }
  const FirstOrder& getReconstruction() const { return reconstruction_; }

  double getMinimumWaterDepth() const { return hMin_; }
  Grid& getGrid() const { return *grid_; }

  bool turbulence_ = false;             // with a TURBULENCE_MODEL block
  double eddyViscosityFactor_ = 1.0;    // turbulence_factor of the dynamic model
  bool dynamicEddyViscosity_ = false;   // the eddy viscosity follows the flow
  bool frictionFromGrain_ = false;      // grain_size_friction: the roughness from the bed's d90

protected:
  // Which outflows a cell books and how much water it holds: in a hydraulic step those of the
  // edges it takes fluxes across (takesFluxAcross) and its depth at the step's start, in a
  // depth-only step those its water moves across (both cells take them) and its present depth.
  enum class OutflowStep { hydraulic, depthOnly };
  // Scales the edges' fluxes of the step (mass, and with momentum the momentum fluxes) where a
  // cell would let out more over dt than it holds: each by the share of the cell its water
  // leaves, (1 - outflowMargin) of what it holds over what its outflows would let out, so that
  // what rounds in the cell's sum cannot take it below zero. A structure's pair of edges is
  // scaled as one edge between its two cells. Whether a cell was limited; only then are the
  // edges touched, and scaledEdges_ marks those scaled.
  bool limitOutflows(double dt, OutflowStep step, bool momentum);

  // updateDerivedValues, the friction value from the d90 first when grainRoughness; from the
  // start states' depths and velocities, else from the states'.
  void deriveValues(bool grainRoughness, bool fromStartStates);

  // The mass flux of edge e at the cells' present depths and velocities, as prepared.
  double depthOnlyMassFlux(std::size_t e) const;

  const SedParameters* sedParameters_;  // not owned, may be absent
  double hMin_;
  Grid* grid_;  // not owned
  std::vector<DepthOnlyFlux> depthOnlyFluxes_;  // by edge index; empty until prepared
  std::vector<double> outflowShares_;            // of limitOutflows, by cell index
  std::vector<std::uint8_t> scaledEdges_;        // of limitOutflows, by edge index
  FirstOrder reconstruction_;
  std::unique_ptr<Korvella::RegionFailure> failure_ = std::make_unique<Korvella::RegionFailure>();
};

// Whether a cell takes the flux across one of its edges: not when it was dry at the step
// start and its surface stands higher than the neighbour's (the flux would drain a dry cell).
// The start-of-step states of the cell and its neighbour (none at the mesh boundary); inline, as
// the update asks it for every side of every cell.
inline bool takesFluxAcross(const StartState& cell, const StartState* neighbour, double hMin) {
  return neighbour == nullptr || !(cell.hOld_ <= hMin && cell.wse_ > neighbour->wse_);
}

}  // namespace KorvPlane
