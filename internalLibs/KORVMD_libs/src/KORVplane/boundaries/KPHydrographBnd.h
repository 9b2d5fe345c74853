// HydrographBnd: the inflow of a discharge hydrograph (type "hydrograph") across one string,
// read as a 1D section (Boundary1D). Every step it
//   1. finds the level z at which normal flow with the block's slope carries the current
//      discharge Q (a guarded false-position search: the section's top is raised by
//      max_interval until it holds Q, with one warning; without convergence the last iterate
//      stands, with a warning);
//   2. decides which edges take the inflow: subcritical inflow beside wet cells follows the
//      cells' own levels (wet-element mode); supercritical inflow, or a string without wet
//      cells, takes z on every edge that z overtops (level mode);
//   3. prepares the weights that share Q among the inflowing edges; the other edges are walls.
// The discharge it reports is the inflow, positive.
//
// With dynamic_slope and a movable bed the slope follows the mean bed of the string every 100
// steps (slope - (initial mean bed - mean bed) / dynamic_slope_xref) and is shared with the h-Q
// outflow of the sub-domain (SharedSlope). Without a movable bed the slope stays.
//
// HydrographBndCoupling ("coupling_hydrograph"): the discharge comes from a partner (one-way the
// mean over each step of what it sent; two-way the volumes of its steps, a step late and in
// full: BoundarySerieVolumes); it offers the length-weighted mean level and velocities of the
// cells along its inflowing edges.
#pragma once

#include "KORVcoupling/CouplingInterface.h"
#include "KORVplane/boundaries/KPBoundary1D.h"
#include "KORVcore/BoundarySerie.h"
#include "KORVplane/boundaries/KPDischargeFluxes.h"

#include <memory>
#include <vector>

namespace KORVparse {
class IRbndr2d;
}

namespace KorvPlane {

class Grid;

// The slope of a dynamic-slope hydrograph, read by the h-Q outflows of its sub-domain.
struct SharedSlope {
  double slope = 0.0;
};

class HydrographBnd : public Boundary1D {
public:
  // discharge: the hydrograph (none for the coupled kind until it is configured).
  HydrographBnd(double hMin, RiemSolver* riemannSolver, const Grid& grid, const KORVparse::IRbndr2d& block,
                bool movableBed, const Korvella::ResistanceCalc* law, SharedSlope* sharedSlope,
                Korvella::BoundarySerie* discharge);

  void prepareStep() override;
  // The current discharge over the edges that took the inflow, shared by their conveyances (or
  // wetted areas) at the mean of their levels in the hydraulic step: the depth-only steps move
  // the water on the flow of that step, so an edge's share must not follow the depth its cell
  // gains by it (the cells' levels across the string, of which the step's shares grow, are
  // evened out by the flow, which acts at the hydraulic steps only: shares that follow them
  // would let a cycle pile the inflow up on one side of the string).
  void setDepthOnlyFluxes() override;
  bool isInflow() const override { return true; }
  double getWseAtEdge(const Edge& edge) const override;

  // The level at which K(z) sqrt(slope) = q.
  double computeLevelFromDischarge(double q, double slope);

  bool isLevelMode() const { return levelMode_; }
  double getComputedLevel() const { return level_; }
  double getMeanVelocity() const { return meanVelocity_; }
  double getMeanDepth() const { return meanDepth_; }
  double getSlope() const { return slope_; }
  // With a dynamic slope: the slope, the steps since it followed the bed and the string's mean
  // bed at the start of the run it continues.
  std::vector<double> keptState() const override;
  void takeUpState(const std::vector<double>& state) override;

private:
  void updateState();
  void updateDynamicSlope();
  double meanBedLevel() const;
  void wetByCells();
  void wetByLevel();
  std::string describe() const;
  void computeDepthOnlyShares();

  std::vector<std::unique_ptr<HydrographFlux>> inflows_;  // per edge of the string
  std::vector<std::unique_ptr<WallFlux>> walls_;
  bool levelMode_ = true;
  double slope_;
  double precision_;
  LevelMethod method_;
  int maxIterations_;
  double level_ = 0.0;
  double meanVelocity_ = 0.0;
  double meanDepth_ = 0.0;
  bool dynamicSlope_;
  double initialSlope_;
  double initialMeanBed_ = 0.0;
  double referenceLength_;
  int dynamicSlopeCounter_ = 0;
  SharedSlope* sharedSlope_;  // the sub-domain's, not owned
  bool topRaised_ = false;    // warned once
  std::vector<double> depthOnlyShares_;  // per edge; empty until the first depth-only step after prepareStep
};

class HydrographBndCoupling : public HydrographBnd, public Korvella::CouplingInterfaceHydr {
public:
  HydrographBndCoupling(double hMin, RiemSolver* riemannSolver, const Grid& grid,
                        const KORVparse::IRbndr2d& block, bool movableBed, const Korvella::ResistanceCalc* law,
                        SharedSlope* sharedSlope, Korvella::SeriesList& series);

  void updateInterface(Korvella::SubDomain* own) override;
  int getNumSerieValues() const override;
  void printCouplingSerie(const std::string& partnerName) override;
  // The received discharges (the volumes of the partner's steps in two-way couplings, the mean
  // over each step in one-way ones) become the boundary's series; the offered series start
  // empty of values.
  void configureCoupling(bool twoWay, bool printSeries, int averageSteps, Korvella::SubDomain* own) override;
  double getCouplingValue1(double time) override { return offeredValue(0, time); }
  double getCouplingValue2(double time) override { return offeredValue(1, time); }
  double getCouplingValue3(double time) override { return offeredValue(2, time); }
  void setCouplingValue1(double time, double value) override;
  // For a continued run: the offered level, u and v, then the received discharges.
  Korvella::KeptSeries keptSeries(Korvella::SubDomain* own) override;
  void takeUpSeries(const Korvella::KeptSeries& series) override;

private:
  double offeredValue(std::size_t i, double time);
  // What updateInterface records into the three offered series.
  void offerInto(Korvella::BoundarySerie* const (&offered)[3], const Korvella::SubDomain& own) const;

  Korvella::SeriesList& series_;  // the sub-domain's
  std::unique_ptr<Korvella::BoundarySerie> offered_[3];  // level, u, v
};

}  // namespace KorvPlane
