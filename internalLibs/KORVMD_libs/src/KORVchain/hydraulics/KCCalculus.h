// Calculus: the hydraulic step of a river chain. HydCalc owns the time-step control and
// computes the edge fluxes (inner edges in parallel, then the two boundary edges, which so see
// the inner fluxes of the same step); ExpCalc, the explicit finite-volume scheme, updates every
// element from its edge fluxes and its source terms. updateElementStates then makes the new
// values current and refreshes the cross sections' cached values.
//
// One explicit pass, as the sub-domain runs it: evaluate the series at (time, dt); time += dt;
// step(timeStep); updateElementStates(); timeStep.computeTimeStep().
//
// The explicit update also finds the first element whose new state (or an edge discharge it
// takes) is no longer a finite number; that element keeps its old state, and the sub-domain
// stops the run at this step (getNonFiniteState) before the state reaches the cross sections.
//
// The implicit classes are inert: their element update and step do nothing.
#pragma once

#include "KORVchain/hydraulics/KCTimeStep.h"

#include <fstream>
#include <functional>
#include <memory>
#include <vector>

namespace KORVparse {
class IRcalc1d;
}

namespace KorvChain {

class Element;
class Grid;

class Calculus {
public:
  Calculus(Grid& grid, double minWaterDepth) : grid_(grid), minWaterDepth_(minWaterDepth) {}
  virtual ~Calculus() = default;
  virtual bool isImplicit() const = 0;
  virtual void updateElements(double dt) = 0;
  virtual void step(TimeStep& timeStep) = 0;
  virtual void computeEdgeFluxes(TimeStep& timeStep) = 0;

protected:
  Grid& grid_;
  double minWaterDepth_;
};

// The first element, in chain order, whose state a step made non-finite, which value and what
// it became; element null while the state is sound.
struct NonFiniteState {
  const Element* element = nullptr;
  const char* quantity = "";
  double value = 0.0;
};

class HydCalc : public Calculus {
public:
  HydCalc(Grid& grid, double minWaterDepth, std::unique_ptr<TimeStep> timeStep);
  void computeEdgeFluxes(TimeStep& timeStep) override;
  // Its two parts: the inner edges (with the actions after them), then the boundary edges.
  void computeInnerEdgeFluxes(double dt);
  void computeBoundaryEdgeFluxes(double dt);
  void updateElementStates();
  TimeStep& getTimeStep() { return *timeStep_; }
  const NonFiniteState& getNonFiniteState() const { return nonFinite_; }
  // Run on one thread after the parallel loop over the inner edges, in the order added, before
  // the boundary edges: what an inner flux must not write while its neighbours read.
  void addAfterEdgeFluxes(std::function<void()> action);
  // Those actions, as a pass that computes some inner edges by itself runs them after them.
  void runAfterEdgeFluxes();

protected:
  NonFiniteState nonFinite_;

private:
  std::unique_ptr<TimeStep> timeStep_;
  std::vector<std::function<void()>> afterEdgeFluxes_;
};

class ExpCalc : public HydCalc {
public:
  ExpCalc(Grid& grid, double minWaterDepth, bool stretchBoundaryElements,
          const KORVparse::IRcalc1d& input);
  bool isImplicit() const override { return false; }
  // computeEdgeFluxes, then updateElements with the control's dt; fatal for a foreign control.
  void step(TimeStep& timeStep) override;
  void updateElements(double dt) override;
};

// The implicit scheme's shell: a fixed step, an empty "implicit_log" file, no update.
class ImpCalc : public HydCalc {
public:
  ImpCalc(Grid& grid, double minWaterDepth, const KORVparse::IRcalc1d& input);
  bool isImplicit() const override { return true; }
  void step(TimeStep&) override {}
  void updateElements(double) override {}
  // The sources' stored terms for the element's current state (its values stay).
  void evaluateSources(double dt, Element& element);

private:
  std::ofstream log_;
};

class ImpCalcRoe : public ImpCalc {
  using ImpCalc::ImpCalc;
};

class ImpCalcUpwind : public ImpCalc {
  using ImpCalc::ImpCalc;
};

}  // namespace KorvChain
