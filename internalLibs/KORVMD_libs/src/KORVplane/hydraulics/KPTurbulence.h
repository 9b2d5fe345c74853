// The turbulent and viscous stresses of the plane hydraulics.
//
// ElementDerivative: the gradient of one start-of-step velocity component of a cell by a
// Green-Gauss sum over its edges, each edge taking the mean of the cell's value and its
// neighbour's; at the boundary the neighbour's value is the cell's own (zero gradient) or 0
// ("zerovelocity"). DiffusiveFlux: per edge the viscosity- and depth-weighted gradients of the
// two cells averaged (a boundary edge carries none); the internal-friction source of a cell
// (KPSource.h) turns them into its momentum source. The flux values of DiffusiveFlux itself
// stay 0: it adds nothing to the edge fluxes.
#pragma once

#include "KORVplane/hydraulics/KPFlux.h"

#include <array>
#include <string>

namespace KorvPlane {

class Element;

class ElementDerivative {
public:
  // "zerovelocity" (exactly) makes the boundary value 0, anything else the cell's own.
  ElementDerivative(const Element& element, const std::string& boundaryGradient);
  virtual ~ElementDerivative() = default;
  void compute();
  double getDx() const { return ddx_; }
  double getDy() const { return ddy_; }

protected:
  // The component of the cell's start-of-step velocity this object differentiates.
  virtual double value(const Element& cell) const = 0;

private:
  const Element* elem_;
  bool zeroGradient_;
  double ddx_ = 0.0;
  double ddy_ = 0.0;
  std::array<double, 4> dx_{};  // edge i from corner i to corner i+1
  std::array<double, 4> dy_{};
};

class DerivativeUvelocity : public ElementDerivative {
public:
  using ElementDerivative::ElementDerivative;

protected:
  double value(const Element& cell) const override;
};

class DerivativeVvelocity : public ElementDerivative {
public:
  using ElementDerivative::ElementDerivative;

protected:
  double value(const Element& cell) const override;
};

// The viscosity-weighted gradients at one edge [m3/s2].
struct DiffusiveFluxValues {
  void setDuDx(double v) { duDx_ = v; }
  void setDuDy(double v) { duDy_ = v; }
  void setDvDx(double v) { dvDx_ = v; }
  void setDvDy(double v) { dvDy_ = v; }

  double duDx_ = 0.0;
  double duDy_ = 0.0;
  double dvDx_ = 0.0;
  double dvDy_ = 0.0;
};

class DiffusiveFlux : public Flux {
public:
  // constantModel: the viscosity is eddyViscosity + kinematicViscosity; otherwise the mean of
  // the two cells' eddy viscosities + kinematicViscosity.
  DiffusiveFlux(double kinematicViscosity, double eddyViscosity, bool constantModel)
      : nu0_(kinematicViscosity), nuT_(eddyViscosity), constant_(constantModel) {}
  // Fills the edge's diffusive values.
  void computeFlux(Edge& edge, Reconstruction& states, double hMin) override;

private:
  double nu0_;
  double nuT_;
  bool constant_;
};

}  // namespace KorvPlane
