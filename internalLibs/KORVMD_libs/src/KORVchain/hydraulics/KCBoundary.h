// The boundary fluxes at the two ends of a river chain (all BoundaryFlux, KCFlux.h): each
// writes the discharge and momentum flux of its boundary edge from the element next to it and
// its own input, once per hydraulic step. One MultiBoundary per end sums the fluxes of the
// BOUNDARY blocks of that side ("NO" upstream, "NU" downstream).
//
//   Hydrograph    inflow Q(t), entering at the element's level or, into a supercritical or
//                 nearly dry element, at the normal-flow level of Q
//   ZHydrograph   a target level z_T(t) enforced by a relaxation discharge over tau seconds
//   HQRelation    outflow from a rating curve read at the water level, or sqrt(I) K(z)
//   Weir          Poleni outflow, "standard" or "critical", piers and abutments narrowing
//                 the crest, submergence by a downstream level; a reduced width of 0 or less
//                 passes no water (warned once)
//   Gate          Torricelli underflow, or weir flow while the gate is above the water
//   InOut         transmissive outflow (zero gradient)
//   Wall          no flux; its BoundarySourceWall zeroes the end element's Qnum
//   ConnectionCoupling  the fluxes received from a coupled sub-domain (a coupling interface;
//                 the other coupled kinds are in KORVchain1d/KCBoundaryCoupling.h)
//
// Every series a boundary reads is on the sub-domain's series list (SeriesList), which owns
// them (a controller's series it only borrows) and evaluates the checked ones at (time, dt)
// before each step; a boundary owns only its weir law and, for MultiBoundary, its members. The
// downstream water-level series stay null here; the coupled kinds fill them.
#pragma once

#include "KORVchain/hydraulics/KCFlux.h"
#include "KORVchain/hydraulics/KCSource.h"
#include "KORVcore/BoundarySerie.h"
#include "KORVcoupling/CouplingInterface.h"
#include "KORVroot/WeirCalc.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace KORVparse {
class IRbndr1d;
}

namespace KorvChain {

// The series list and the received discharge series of the river chain are the engine's
// (KORVcore/BoundarySerie.h), shared with the plane model.
using Korvella::receivedDischargeSerie;
using SeriesList = Korvella::SeriesList;

// The wall sources of a river chain by side code ("NO", "NU"; "internal" for structures).
using BoundarySources = std::map<std::string, std::unique_ptr<Source>>;

// What a boundary needs of its river chain when it is made.
struct BoundarySetup {
  SeriesList& series;
  double endTime;  // of the series' checks
  // The series of a controller that manipulates this boundary, or none.
  Korvella::BoundarySerie* controlledSerie = nullptr;
  // The boundary as the series' messages name it ("boundary 'inflow' (hydrograph, upstream)").
  std::string boundary = {};

  // A new checked series of the table of the file, put on the list.
  Korvella::BoundarySerie* addSerie(const Korvella::SerieTable& table, const std::string& file);
};

// Where a structure's level (or width, size) comes from: a controller's series (when the
// controller message is not empty and the setup holds one), else the file's series unless the
// file is the tag's "no file" text, else none (the constant). Reports its choice (level 3).
struct SerieChoice {
  const std::string& file;
  const std::string& noFile;
  const Korvella::SerieTable& table;
  std::string controllerMessage;
  std::string fileMessage;
  std::string constantMessage;
};
Korvella::BoundarySerie* chooseSerie(BoundarySetup& setup, const SerieChoice& choice);

// The series' current value, or the constant without a series.
inline double valueOr(const Korvella::BoundarySerie* serie, double constant) {
  return serie != nullptr ? serie->getNewValue() : constant;
}

// The outflow fluxes reduced by a downstream level `rise` m above the boundary element's
// level: none from `limit` on, linearly less below it.
void reduceByDownstreamLevel(double rise, double limit, double& mass, double& momentum);

// The step a boundary admits after its value moved from previous to current: half the smaller
// of the new and the old step when it changed by more than the relative limit; fromZero when it
// rose from 0 to a positive value; else the new step.
double stepForChange(double previous, double current, double limit, double newDt, double oldDt,
                     double fromZero);

// An outflow at the downstream end: the neighbour discharge is that of the element's
// downstream edge.
class OutflowBoundary : public BoundaryFlux {
public:
  void getNeighbourDischarge(Element& element, double& result) override;
};

class Hydrograph : public BoundaryFlux {
public:
  // The discharge series (on the series list; null until a coupling provides one) and the
  // block's slope (per mille), precision and number_of_iterations.
  Hydrograph(Korvella::BoundarySerie* discharge, const KORVparse::IRbndr1d& block);
  void computeFlux(Edge& edge, const double& minWaterDepth, const double& dt) override;
  void getDerivation(Edge&, double, double&, double&) override {}
  virtual void initFromInput(const KORVparse::IRbndr1d& block);
  // The level at which K(z) sqrt(slope) = Q in the element's cross section.
  double normalFlowLevel(const Element& element, double discharge) const;

protected:
  Korvella::BoundarySerie* discharge_;
  int iterations_ = 0;
  double precision_ = 1e-7;
  double slope_ = 0.0;
};

class ZHydrograph : public BoundaryFlux {
public:
  ZHydrograph(double tau, bool allowNegative, Korvella::BoundarySerie* target,
              const KORVparse::IRbndr1d& block);
  void computeFlux(Edge& edge, const double& minWaterDepth, const double& dt) override;
  void getDerivation(Edge&, double, double&, double&) override {}
  void getBoundaryValue(Edge& edge, double& first, double& second) override;
  void getNeighbourDischarge(Element& element, double& result) override;
  // Half the step while the relaxation discharge changes by more than 5 %.
  double checkNewTimeStep(double& newDt, double& oldDt) override;
  // The relaxation discharge of the last step and of the one before.
  std::vector<double> getStepRuleState() const override { return {relaxation_, previousRelaxation_}; }
  void setStepRuleState(const std::vector<double>& state) override {
    relaxation_ = state.at(0);
    previousRelaxation_ = state.at(1);
  }

protected:
  double lastMassFlux_ = 0.0;
  double lastMomentumFlux_ = 0.0;
  double maxMomentumFlux_ = 10000.0;
  bool allowNegative_;
  Korvella::BoundarySerie* target_;
  double tau_;
  double previousRelaxation_ = 1.0;
  double relaxation_ = 0.0;
};

class HQRelation : public OutflowBoundary {
public:
  // The rating curve (x = level, y = discharge; null: normal flow with the block's slope).
  HQRelation(Korvella::BoundarySerie* ratingCurve, const KORVparse::IRbndr1d& block);
  void computeFlux(Edge& edge, const double& minWaterDepth, const double& dt) override;
  void getDerivation(Edge& edge, double input, double& first, double& second) override;
  void getBoundaryValue(Edge& edge, double& first, double& second) override;

protected:
  Korvella::BoundarySerie* ratingCurve_;
  Korvella::BoundarySerie* downstreamLevel_ = nullptr;
  double lastMassFlux_ = 0.0;
  double lastMomentumFlux_ = 0.0;
  double slope_;
};

// The constant values of a weir.
struct WeirParameters {
  double weirLevel = 0.0;
  double width = 0.0;
  double bottomLevel = 0.0;        // lowest crest level
  double embankmentSlope = 999.0;  // 1:s on both sides; 999: vertical walls
  double coefficient = 0.65;       // Poleni mu
  std::string calculationType;     // "critical", else standard
  double numPiers = 0.0;
  double cPier = 0.0;
  double cAbutments = 0.0;
  double zweirFacA = 0.0;
  double zweirFacB = 0.0;
};

class Weir : public OutflowBoundary {
public:
  // From the block; the level series is a controller's, else weir_level_file's (on the list).
  Weir(const KORVparse::IRbndr1d& block, BoundarySetup& setup);
  Weir(const WeirParameters& parameters, Korvella::BoundarySerie* levelSerie,
       Korvella::BoundarySerie* widthSerie);
  void computeFlux(Edge& edge, const double& minWaterDepth, const double& dt) override;
  void getDerivation(Edge& edge, double input, double& first, double& second) override;
  // A moving crest shortens the step (0.6 min(new, old)) or limits its growth to 5 %.
  double checkNewTimeStep(double& newDt, double& oldDt) override;
  // The crest checked in the last step and the one before.
  std::vector<double> getStepRuleState() const override { return {crestCheck_, crestCheckBefore_}; }
  void setStepRuleState(const std::vector<double>& state) override {
    crestCheck_ = state.at(0);
    crestCheckBefore_ = state.at(1);
  }

  double getDischarge() const { return discharge_; }
  double getFlowArea() const { return flowArea_; }

protected:
  WeirParameters parameters_;
  std::unique_ptr<Korvella::WeirCalc> weirCalc_;
  Korvella::BoundarySerie* downstreamLevel_ = nullptr;
  Korvella::BoundarySerie* levelSerie_;
  Korvella::BoundarySerie* widthSerie_;
  double lastMassFlux_ = 0.0;
  double lastMomentumFlux_ = 0.0;
  double discharge_ = 0.0;
  double flowArea_ = 0.0;
  double crestCheck_ = -1.0;
  double crestCheckBefore_ = -1.0;
  bool closedWarned_ = false;
};

class Gate : public OutflowBoundary {
public:
  Gate(const KORVparse::IRbndr1d& block, BoundarySetup& setup);
  void computeFlux(Edge& edge, const double& minWaterDepth, const double& dt) override;
  void getDerivation(Edge& edge, double input, double& first, double& second) override;

protected:
  Korvella::BoundarySerie* downstreamLevel_ = nullptr;
  double lastMassFlux_ = 0.0;
  double lastMomentumFlux_ = 0.0;
  double gateLevel_;
  double gateBottomLevel_;
  double width_;
  Korvella::BoundarySerie* levelSerie_;
  Korvella::BoundarySerie* widthSerie_;
  double contraction_;
  double discharge_ = 0.0;
  double flowArea_ = 0.0;
  // Flow over the sill while the gate does not touch the water.
  std::unique_ptr<Weir> weir_;
};

class InOut : public BoundaryFlux {
public:
  void computeFlux(Edge& edge, const double& minWaterDepth, const double& dt) override;
  void getDerivation(Edge&, double, double&, double&) override {}

protected:
  Korvella::BoundarySerie* downstreamLevel_ = nullptr;
  double lastMassFlux_ = 0.0;
  double lastMomentumFlux_ = 0.0;
};

class Wall : public BoundaryFlux {
public:
  // Hands a BoundarySourceWall to the sources under the side code (a code present keeps its
  // first source).
  Wall(BoundarySources& sources, const std::string& side);
  void computeFlux(Edge& edge, const double& minWaterDepth, const double& dt) override;
  void getDerivation(Edge&, double, double& first, double&) override { first = 0.0; }
  void getBoundaryValue(Edge&, double&, double& second) override { second = 0.0; }
  void getNeighbourDischarge(Element&, double& result) override { result = 0.0; }
};

// The fluxes a coupling with another sub-domain imposes (the Riemann and confluence couplings):
// the current values of a received discharge series and a received momentum-flux series (each
// started with the row (-1, 0) and put on the series list). As a coupling interface it offers
// nothing and takes value 1, the discharge, and value 2, the momentum flux, each stored as the
// mean of the new value and the coupling's average_steps most recent ones.
class ConnectionCoupling : public BoundaryFlux, public Korvella::CouplingInterfaceHydr {
public:
  // downstream: the boundary sits at the downstream end of the chain.
  ConnectionCoupling(BoundarySetup& setup, bool downstream);
  void computeFlux(Edge& edge, const double& minWaterDepth, const double& dt) override;
  // Half the step while the discharge changes by more than 1 %.
  double checkNewTimeStep(double& newDt, double& oldDt) override;
  // The discharge of the last step and of the one before.
  std::vector<double> getStepRuleState() const override { return {currentDischarge_, previousDischarge_}; }
  void setStepRuleState(const std::vector<double>& state) override {
    currentDischarge_ = state.at(0);
    previousDischarge_ = state.at(1);
  }

  void updateInterface(Korvella::SubDomain*) override {}
  int getNumSerieValues() const override { return static_cast<int>(discharge_->getSize()); }
  void printCouplingSerie(const std::string& subDomainName) override;
  // The received series keep all rows only when they are printed at the end.
  void configureCoupling(bool twoWay, bool printSeries, int averageSteps,
                         Korvella::SubDomain* own) override;
  void setCouplingValue1(double time, double discharge) override;
  void setCouplingValue2(double time, double momentumFlux) override;
  // The water level at the joint with the partner (the Riemann joint).
  void setCouplingValue3(double time, double level) override;
  bool isAtDownstreamEnd() const override { return downstream_; }
  bool getLevelAcrossJoint(double& level) const override;

  Korvella::BoundarySerie& getDischargeSerie() { return *discharge_; }
  Korvella::BoundarySerie& getMomentumSerie() { return *momentum_; }

protected:
  Korvella::BoundarySerie* discharge_;
  Korvella::BoundarySerie* momentum_;
  Korvella::BoundarySerie* partnerLevel_;  // only the starting row before the first level
  double previousDischarge_ = 0.0;
  double currentDischarge_ = 0.0;
  unsigned averageSteps_ = 1;
  bool downstream_;
};

class MultiBoundary : public BoundaryFlux {
public:
  void add(std::unique_ptr<BoundaryFlux> boundary);
  std::size_t getNumBoundaries() const { return boundaries_.size(); }
  BoundaryFlux& getBoundary(std::size_t index) { return *boundaries_.at(index); }

  // The members' fluxes, summed.
  void computeFlux(Edge& edge, const double& minWaterDepth, const double& dt) override;
  // The first member's level across a joint.
  bool getLevelAcrossJoint(double& level) const override;
  void getDerivation(Edge& edge, double input, double& first, double& second) override;
  void getBoundaryValue(Edge& edge, double& first, double& second) override;
  // The sum of the members' answers.
  void getNeighbourDischarge(Element& element, double& result) override;
  // One member's answer, or the smallest of the new step and every member's answer.
  double checkNewTimeStep(double& newDt, double& oldDt) override;

private:
  std::vector<std::unique_ptr<BoundaryFlux>> boundaries_;
};

}  // namespace KorvChain
