// The advection-diffusion fluxes of a river chain's suspended load or pollutant. Every inner
// edge holds a scheme (AdvecDiffInternal), copied per edge from one prototype; the two
// boundary edges hold a boundary. computeFlux(edge, dt) fills the edge's AdvecDiffEdgeVar:
// per class the advected value and the diffusive flux (-A D dC/dx, m3/s), and their totals.
// The calculus multiplies a face concentration by the element's discharge and dt; the MDPM
// scheme (Guinot) delivers moved volumes instead.
//
//   code  class                  advected value per class
//    0    Guinot (MDPM)          volume moved across the edge in the step
//    1    HollyPreiss            none; the total face concentration only
//    2    Quick                  face concentration (no limiter)
//    3    Quickest               face concentration, limited
//    4    UpwindSuspension       face concentration of the upwind element
//    5    AdvecDiffInOutDown     zero gradient at the downstream end
//    6    AdvecDiffOutDown       free outflow at the downstream end
//    7    AdvecDiffWall          closed end
//    8    AdvectionDiffusionInlet  inflow concentration series with its mixture
//
// The diffusion coefficient D is given (diffusion_factor) or, with -1, computed from the first
// step's hydraulics: 2 sqrt(|nu_f u_L h_L * nu_f u_R h_R|), nu_f = theta 0.4 / 6.
#pragma once

#include "KORVchain/suspension/KCSuspensionSource.h"
#include "KORVcore/GrainMixture.h"
#include "KORVcoupling/CouplingInterface.h"

#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace Korvella {
class BoundarySerie;
class SedParameters;
}  // namespace Korvella

namespace Korvella {
class SeriesList;
}

namespace KorvChain {

class Edge;
class Element;
class Grid;
using SeriesList = Korvella::SeriesList;

enum AdvecDiffType {
  typeMdpm = 0,
  typeHolly = 1,
  typeQuick = 2,
  typeQuickest = 3,
  typeUpwind = 4,
  typeInOutDown = 5,
  typeOutDown = 6,
  typeWall = 7,
  typeInlet = 8
};

// u = Q / A, 0 for a dry element.
double elementVelocity(const Element& element);
// The stored value times A_old / A when A > 1e-15, else the stored value.
double areaCorrected(const Element& element, double stored);

class AdvectionDiffusionFlux {
public:
  AdvectionDiffusionFlux(const Korvella::SedParameters& sedParameters, double diffusion,
                         double dynamicFactor);
  virtual ~AdvectionDiffusionFlux() = default;
  // Fills the edge's values; returns the diffusive flux of the total.
  virtual double computeFlux(Edge& edge, double dt) = 0;
  virtual int getType() const = 0;
  const std::vector<double>& getFractionsOld() const { return fractionsOld_; }
  double getDiffusion() const { return diffusion_; }
  // A continued run takes up the coefficient its edge computed at the first step of the run.
  void setDiffusion(double diffusion) { diffusion_ = diffusion; }

protected:
  const Korvella::SedParameters& sedParameters_;
  std::size_t numClasses_;
  double diffusion_;  // D [m2/s]; -1: computed
  std::vector<double> fractionsOld_;
  double dynamicFactor_;  // theta, diffusion_factor_dynamic
};

class AdvecDiffInternal : public AdvectionDiffusionFlux {
public:
  using AdvectionDiffusionFlux::AdvectionDiffusionFlux;
  // The edge's own copy of a prototype.
  virtual std::unique_ptr<AdvecDiffInternal> copyForEdge() const = 0;
  // After the element update; only MDPM and Holly-Preissmann work here.
  virtual void updateAfterStep(Edge&, Grid&, std::size_t) {}
  // Fills the diffusive values of the edge; returns the diffusive flux of the total.
  double computeDiffusiveFlux(Edge& edge);

protected:
  double eddyViscosityFactor() const { return dynamicFactor_ * 0.4 / 6.0; }
};

class UpwindSuspension : public AdvecDiffInternal {
public:
  using AdvecDiffInternal::AdvecDiffInternal;
  std::unique_ptr<AdvecDiffInternal> copyForEdge() const override;
  double computeFlux(Edge& edge, double dt) override;
  int getType() const override { return typeUpwind; }
};

// QUICK always computes its diffusion coefficient.
class Quick : public AdvecDiffInternal {
public:
  Quick(const Korvella::SedParameters& sedParameters, double diffusion, double dynamicFactor);
  std::unique_ptr<AdvecDiffInternal> copyForEdge() const override;
  double computeFlux(Edge& edge, double dt) override;
  int getType() const override { return typeQuick; }
};

class Quickest : public AdvecDiffInternal {
public:
  using AdvecDiffInternal::AdvecDiffInternal;
  std::unique_ptr<AdvecDiffInternal> copyForEdge() const override;
  double computeFlux(Edge& edge, double dt) override;
  int getType() const override { return typeQuickest; }
};

// The discontinuous profile method: each element's class profile is a left part of length
// m dx and a right part; the side values live on the edges (CLeft of an element is the
// rightSideC_ of its upstream edge, CRight the leftSideC_ of its downstream edge).
class Guinot : public AdvecDiffInternal {
public:
  Guinot(const Korvella::SedParameters& sedParameters, double diffusion, double dynamicFactor);
  std::unique_ptr<AdvecDiffInternal> copyForEdge() const override;
  double computeFlux(Edge& edge, double dt) override;
  int getType() const override { return typeMdpm; }
  void updateAfterStep(Edge& edge, Grid& grid, std::size_t edgeIndex) override;

  std::vector<double> leftPartC_;  // CLeft of the element downstream of this edge
  std::vector<double> outgoingC_;  // the value next to the edge after the step

private:
  double reconstructDownstream(Edge& edge, std::size_t k, double dt);
  double reconstructUpstream(Edge& edge, std::size_t k, double dt);
};

// Holly-Preissmann on the total concentration: a cubic through the edge values and slopes of
// the edge table, which the prototype and its copies share.
class HollyPreiss : public AdvecDiffInternal {
public:
  using SlopeTable = std::map<int, std::pair<double, double>>;  // edge: (current, new) slope

  HollyPreiss(const Korvella::SedParameters& sedParameters, double diffusion,
              double dynamicFactor);
  std::unique_ptr<AdvecDiffInternal> copyForEdge() const override;
  double computeFlux(Edge& edge, double dt) override;
  int getType() const override { return typeHolly; }
  void updateAfterStep(Edge& edge, Grid& grid, std::size_t edgeIndex) override;
  // The edge value after the step and the new slope of the edge's entry.
  void predictEdgeValue(Edge& edge, double dt);
  void adoptNewSlopes();
  // Inserts (slope, slope) unless the edge has an entry.
  void seedSlope(int edgeIndex, double slope);
  const SlopeTable& getSlopeTable() const { return *slopes_; }
  // The slope of an edge that has an entry, as a continued run takes it up.
  void restoreSlope(int edgeIndex, double slope);

private:
  double currentSlope(int edgeIndex) const;
  std::shared_ptr<SlopeTable> slopes_;
};

class AdvectionDiffusionBoundary : public AdvectionDiffusionFlux {
public:
  using AdvectionDiffusionFlux::AdvectionDiffusionFlux;
  virtual double getBoundaryConcentration() const = 0;
  // MDPM reads the class value of an inlet: c_b times the fraction of the class.
  double getClassValue(std::size_t k) const { return getBoundaryConcentration() * fractionsOld_[k]; }

protected:
  double boundaryC_ = 0.0;
};

class AdvectionDiffusionInlet : public AdvectionDiffusionBoundary {
public:
  // serie: the inflow concentration, not owned; fractions: the inflow mixture.
  AdvectionDiffusionInlet(const Korvella::SedParameters& sedParameters, double diffusion,
                          double dynamicFactor, Korvella::BoundarySerie* serie,
                          std::vector<double> fractions);
  double computeFlux(Edge& edge, double dt) override;
  int getType() const override { return typeInlet; }
  double getBoundaryConcentration() const override;

protected:
  Korvella::BoundarySerie* serie_;
  std::vector<double> inflowFractions_;
  bool diffusionGiven_;
};

class AdvecDiffOutDown : public AdvectionDiffusionBoundary {
public:
  using AdvectionDiffusionBoundary::AdvectionDiffusionBoundary;
  double computeFlux(Edge& edge, double dt) override;
  int getType() const override { return typeOutDown; }
  double getBoundaryConcentration() const override { return boundaryC_; }
};

class AdvecDiffInOutDown : public AdvectionDiffusionBoundary {
public:
  using AdvectionDiffusionBoundary::AdvectionDiffusionBoundary;
  double computeFlux(Edge& edge, double dt) override;
  int getType() const override { return typeInOutDown; }
  double getBoundaryConcentration() const override { return boundaryC_; }
};

class AdvecDiffWall : public AdvectionDiffusionBoundary {
public:
  using AdvectionDiffusionBoundary::AdvectionDiffusionBoundary;
  double computeFlux(Edge& edge, double dt) override;
  int getType() const override { return typeWall; }
  double getBoundaryConcentration() const override { return 0.0; }
};

// An inlet whose concentration and mixture a coupling partner sets.
class AdvectionDiffusionInletCoupling : public AdvectionDiffusionInlet,
                                        public Korvella::ReceivingSedimentInterface {
public:
  // configureCoupling puts the received series on the chain's list of series.
  AdvectionDiffusionInletCoupling(const Korvella::SedParameters& sedParameters,
                                  double diffusion, double dynamicFactor, SeriesList& series);
  ~AdvectionDiffusionInletCoupling() override;
  void configureCoupling(bool twoWay, bool printSeries, int averageSteps,
                         Korvella::SubDomain* own) override;
  // The received values, and the fractions as the inflow's.
  void setSedimentValues(double time, double total, Korvella::GrainMixture* fractions) override;
  void takeUpSeries(const Korvella::KeptSeries& series) override;
};

// A free outflow that offers its concentration and mixture to a coupling partner.
class AdvecDiffOutDownCoupling : public AdvecDiffOutDown, public Korvella::CouplingInterfaceSed {
public:
  AdvecDiffOutDownCoupling(const Korvella::SedParameters& sedParameters, double diffusion,
                           double dynamicFactor);
  ~AdvecDiffOutDownCoupling() override;
  void updateInterface(Korvella::SubDomain* own) override;
  int getNumSerieValues() const override;
  void printCouplingSerie(const std::string& partnerName) override;
  void configureCoupling(bool twoWay, bool printSeries, int averageSteps,
                         Korvella::SubDomain* own) override;
  void getSedimentValues(double time, double* total, Korvella::GrainMixture* fractions) override;
  void setSedimentValues(double, double, Korvella::GrainMixture*) override {}
  // The edge whose values updateInterface records: the chain's last edge.
  void setLastEdge(const Edge* lastEdge);
  // The offered concentrations and the fractions as updateInterface leaves them now.
  Korvella::KeptSeries keptSeries(Korvella::SubDomain* own) override;
  void takeUpSeries(const Korvella::KeptSeries& series) override;

private:
  // What updateInterface records into the offered concentrations and the fractions.
  void recordInto(Korvella::BoundarySerie& serie, std::vector<double>& fractions, const Korvella::SubDomain& own) const;

  const Edge* lastEdge_ = nullptr;
  std::unique_ptr<Korvella::BoundarySerie> serie_;
  std::vector<double> outflowFractions_;
};

}  // namespace KorvChain
