// AdvecDiffCalc: the parent of the two calculi that move suspended material along a river
// chain, per grain class: PollutantCalc (a passive tracer, no exchange with the bed). It gives
// every edge its flux object (the input's boundaries at both ends, a copy of the scheme
// prototype on every inner edge), seeds the MDPM side values and the Holly-Preissmann slopes,
// and offers the stages of a step: the edge sweep (upstream to downstream, on one thread, as
// MDPM passes side values along), the Holly-Preissmann prediction (parallel over the inner
// edges) and the element balance
//
//   M_k = C_k dx A - (a_d - a_u) - (diffusive_d - diffusive_u) dt + source terms,
//   C_k+ = M_k / (dx A),
//
// where a face concentration is multiplied by the discharge across its edge and dt (MDPM
// delivers moved volumes): what leaves one element enters the next, also while the flow
// changes; an end edge against the flow takes the boundary's class fractions.
//
// The sub-domain steps the calculus once per hydraulic step, after the hydraulics and before
// the bed load: step(timeStep) with the hydraulic dt.
//
// The chain's restarts keep what the calculus carries from one step to the next
// (Korvella::KeptState), so that a continued run goes on with the concentrations of the
// uninterrupted one: per element its total concentration, the wetted area it refers to, its
// suspended volume, then the concentration and the fraction of every class; per edge the side
// values of every class left and right, their sum, the Holly-Preissmann value and slope and the
// diffusion coefficient of its flux (computed at the first step where it is not given); then
// what the calculus sums since the start (keptTotals). Three series of indexed rows; a restart
// whose series do not fit the chain and its classes is an error naming it.
#pragma once

#include "KORVchain/hydraulics/KCCalculus.h"
#include "KORVchain/suspension/KCAdvectionDiffusion.h"
#include "KORVcoupling/KeptSeries.h"

#include <memory>
#include <string>
#include <vector>

namespace KorvChain {

class Edge;
class Element;
class SuspensionInput;
class SuspensionSource;

class AdvecDiffCalc : public Calculus, public Korvella::KeptState {
public:
  AdvecDiffCalc(Grid& grid, double minWaterDepth, const SuspensionInput& input);
  bool isImplicit() const override { return false; }
  void step(TimeStep& timeStep) override;
  // One step with dt; returns 0.
  virtual int runStep(double dt) = 0;
  void computeEdgeFluxes(TimeStep& timeStep) override;

  // The type code of the scheme on the inner edges (that of the prototype on a chain without
  // inner edges).
  int getSchemeType() const { return schemeType_; }

  Korvella::KeptSeries keptSeries() const override;
  void takeUpSeries(const Korvella::KeptSeries& series, const std::string& source) override;

protected:
  // What the calculus sums since the start, for the restarts; none by default.
  virtual std::vector<double> keptTotals() const { return {}; }
  virtual void takeUpTotals(const std::vector<double>&) {}

  void sweepEdgeFluxes(double dt);
  void predictHollyPreissmannEdges(double dt);
  // The MDPM value left of the last edge: the last element's, when water leaves there.
  void prepareDownstreamEdge();
  // The lateral source rates S_k and their sum, 0 where an element has no source.
  void evaluateExternalSources(double dt);
  // Class concentrations scaled to add up to the new total (unchanged when they add up to 0).
  static void rescaleClassConcentrations(Element& element);
  // The advected and diffusive class terms (volumes over dt) of the element's two edges.
  void classTerms(const Element& element, std::size_t k, double dt, double& advectedUp,
                  double& advectedDown, double& diffusiveUp, double& diffusiveDown) const;
  // The same for the totals.
  void totalTerms(const Element& element, double dt, double& advected, double& diffusive) const;
  // updateAfterStep of every inner edge's scheme, then the new level made current.
  void finishStep();

  std::size_t numClasses_;
  int schemeType_ = typeUpwind;
  bool hasInnerEdges_;
  std::vector<const SuspensionSource*> externalSources_;  // per element; the input's

private:
  void seedHollyPreissmannSlopes(HollyPreiss& prototype);
  void setMdpmStartValues();
};

class PollutantCalc : public AdvecDiffCalc {
public:
  using AdvecDiffCalc::AdvecDiffCalc;
  int runStep(double dt) override;
  void updateElements(double dt) override;
};

}  // namespace KorvChain
