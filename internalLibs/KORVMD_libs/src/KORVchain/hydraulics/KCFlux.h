// Flux: what every edge of a river chain carries: the Riemann solvers on the inner edges
// (HLL, Roe explicit and implicit, upwind), the boundary fluxes at both ends (KCBoundary.h)
// and the inner structures. computeFlux writes the edge's mass flux [m3/s] and momentum flux
// [m4/s2] from the states of its two elements; the Jacobian parts serve the implicit scheme.
//
// The solvers work on the water-level form of the equations: the momentum flux carries only
// beta Qnum^2 / A_f, the pressure acts through the water-level slope source term, and the mass
// flux's dissipation uses the level jump times the surface width, so that still water over an
// uneven bed stays at rest.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace KorvChain {

class Edge;
class Element;

class Flux {
public:
  virtual ~Flux() = default;
  virtual void computeFlux(Edge& edge, const double& minWaterDepth, const double& dt) = 0;
  // Derivatives of a boundary discharge; fatal unless a boundary flux implements it.
  virtual void getDerivation(Edge& edge, double input, double& first, double& second);
  virtual bool isBoundary() const { return false; }
  virtual void getBoundaryValue(Edge&, double&, double&) {}
  virtual void getNeighbourDischarge(Element&, double&) {}
  // A boundary that joins the chain to another one: the water level at the joint, which the
  // end element's water-level slope takes as that of its missing neighbour, placed an element
  // length beyond its cross section (where the face between two full elements would lie);
  // false where there is none.
  virtual bool getLevelAcrossJoint(double&) const { return false; }
  // Parts of the implicit Jacobian with respect to the left and right element's state.
  virtual double dMassFluxdALeft(Edge&, double, double, double) { return 0.0; }
  virtual double dMassFluxdARight(Edge&, double, double, double) { return 0.0; }
  virtual double dMassFluxdQLeft(Edge&, double, double, double) { return 0.0; }
  virtual double dMassFluxdQRight(Edge&, double, double, double) { return 0.0; }
  virtual double dMomFluxdALeft(Edge&, double, double, double) { return 0.0; }
  virtual double dMomFluxdARight(Edge&, double, double, double) { return 0.0; }
  virtual double dMomFluxdQLeft(Edge&, double, double, double) { return 0.0; }
  virtual double dMomFluxdQRight(Edge&, double, double, double) { return 0.0; }
};

// A flux at one end of the chain; it may shorten the step that the time-step control proposes
// (newDt) given the previous one (oldDt).
class BoundaryFlux : public Flux {
public:
  bool isBoundary() const override { return true; }
  virtual double checkNewTimeStep(double& newDt, double& oldDt);
  // What that rule carries from one step to the next (a weir's crest, a z-hydrograph's
  // relaxation discharge, a connection's discharge; none for most kinds), as a continued run
  // takes it up (KCStepRules.h); a list of another length is refused there.
  virtual std::vector<double> getStepRuleState() const { return {}; }
  virtual void setStepRuleState(const std::vector<double>&) {}
  // What its last flux leaves for the passes until the next hydraulic step (the discharge a
  // coupled outflow offers; none for most kinds), as a run continued between two hydraulic
  // steps takes it up (KCHydraulicCycle.h); a list of another length is refused there.
  virtual std::vector<double> getLastFluxState() const { return {}; }
  virtual void setLastFluxState(const std::vector<double>&) {}
};

class RiemSolver : public Flux {};

// HLL with the level form of the area jump. With one side dry the dry side takes the wet
// side's surface width, so a dry bed wets from subcritical flow.
class HLL : public RiemSolver {
public:
  void computeFlux(Edge& edge, const double& minWaterDepth, const double& dt) override;
};

// The upstream state's fluxes (by the sign of Qnum_L + Qnum_R).
class Upwind : public RiemSolver {
public:
  void computeFlux(Edge& edge, const double& minWaterDepth, const double& dt) override;
};

class Roe : public RiemSolver {
public:
  // The Roe fluxes between two elements (of one grid or of two coupled grids) and the
  // coefficients a11..a22 of half the absolute Roe matrix.
  static void computeRoeFlux(const Element& left, const Element& right, double minWaterDepth,
                             double qLeft, double qRight, double& massFlux, double& momentumFlux,
                             double& a11, double& a12, double& a21, double& a22);
};

class RoeExplicit : public Roe {
public:
  void computeFlux(Edge& edge, const double& minWaterDepth, const double& dt) override;
};

// Keeps the coefficients of its last flux for the Jacobian parts.
class RoeImplicit : public Roe {
public:
  void computeFlux(Edge& edge, const double& minWaterDepth, const double& dt) override;
  double dMassFluxdALeft(Edge&, double, double, double) override { return a11_; }
  double dMassFluxdARight(Edge&, double, double, double) override { return -a11_; }
  double dMassFluxdQLeft(Edge&, double, double, double) override { return a12_ + 0.5; }
  double dMassFluxdQRight(Edge&, double, double, double) override { return 0.5 - a12_; }
  double dMomFluxdALeft(Edge& edge, double Q, double A, double z) override;
  double dMomFluxdARight(Edge& edge, double Q, double A, double z) override;
  double dMomFluxdQLeft(Edge& edge, double Q, double A, double z) override;
  double dMomFluxdQRight(Edge& edge, double Q, double A, double z) override;

  double a11_ = 0.0;
  double a12_ = 0.0;
  double a21_ = 0.0;
  double a22_ = 0.0;
};

// The mass flux of an inner edge in HLL's level form at wave speeds and widths held fixed, a
// linear function of its two elements' Qnum and water levels:
//
//   F = offset + left Qnum_L + right Qnum_R + level (z_L - z_R)
//
// (the upwind element's Qnum alone where both speeds point one way). A chain with hydro_step > 1
// moves its water on it between its hydraulic steps (KCWaterBetweenSteps.h).
struct LinearMassFlux {
  double at(double qLeft, double zLeft, double qRight, double zRight) const {
    return offset + left * qLeft + right * qRight + level * (zLeft - zRight);
  }

  double offset = 0.0;  // [m3/s]
  double left = 0.0;
  double right = 0.0;
  double level = 0.0;  // [m2/s]
};

// HLL's weights of the edge at the state of its elements (offset 0); none (a flux of 0) unless
// both elements are deeper than the minimum depth.
LinearMassFlux hllMassFluxWeights(const Edge& edge, double minWaterDepth);

// The solver of an inner edge: with the explicit scheme "upwind", "hll" or "roe" (any other
// name: HLL after a warning); any other scheme: RoeImplicit.
std::unique_ptr<Flux> createInnerEdgeFlux(const std::string& solver, const std::string& scheme);

}  // namespace KorvChain
