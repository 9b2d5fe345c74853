// Bed-load fluxes of a river chain's edges, per grain class [m3/s of solid, positive
// downstream]:
//
//   SedimentFlux     fills an edge's class fluxes and total (EdgeSediment) once per step
//   BedLoadFlux      adds an element's transport capacity, summed over its wetted bed-load
//                    soils; holds the Sternberg abrasion factor of its edge (1 without)
//   InternalFlux     an inner edge: upwind-weighted capacities of its two elements
//   VelocityArea     the transport velocity of a cross section (main channel, bottom, whole)
//   LocalSlopeThetaCritical  the critical Shields value corrected for the bed slope
//
// The bed-load boundaries (KCSedimentBoundary.h) are BedLoadFluxes too.
#pragma once

#include "KORVroot/LocalSlopeTauCorr.h"
#include "KORVroot/TransportCapacity.h"

#include <memory>
#include <vector>

namespace KorvChain {

class CrossSection;
class Edge;
class Element;
class SedParameters;

class SedimentFlux {
public:
  virtual ~SedimentFlux() = default;
  virtual void computeFlux(Edge& edge) = 0;
};

class BedLoadFlux : public SedimentFlux {
public:
  explicit BedLoadFlux(const SedParameters& parameters) : parameters_(parameters) {}
  // Adds the element's capacity per class times direction (+-1) to out.
  void addCapacities(Element& element, int direction, std::vector<double>& out, double bedSlope,
                     double energySlope) const;
  // Sternberg abrasion V = V0 exp(-s dx) of the material that crosses this edge.
  void setAbrasionFactor(double factor) { abrasionFactor_ = factor; }
  double getAbrasionFactor() const { return abrasionFactor_; }

protected:
  const SedParameters& parameters_;
  double abrasionFactor_ = 1.0;
};

// The abrasion factor of an edge's bed-load flux (1 without abrasion or flux object).
double abrasionFactorOf(const Edge& edge);

class InternalFlux : public BedLoadFlux {
public:
  explicit InternalFlux(const SedParameters& parameters);
  void computeFlux(Edge& edge) override;

private:
  std::vector<double> left_;
  std::vector<double> right_;
};


class VelocityArea {
public:
  virtual ~VelocityArea() = default;
  // The transport velocity [m/s] at the cross section's current water level.
  virtual double computeVelocity(CrossSection& section, double discharge) const = 0;
  static std::unique_ptr<VelocityArea> create(int mode);
};

class LocalSlopeThetaCritical : public Korvella::ThetaCriticalModificationInterface {
public:
  explicit LocalSlopeThetaCritical(const SedParameters& parameters);
  void prepare(Korvella::ChainElementInterface&) override {}
  void modifyThetaCritical(Korvella::ChainElementInterface& element, double bedSlope,
                           double& thetaCritical) override;
  using Korvella::ThetaCriticalModificationInterface::modifyThetaCritical;

private:
  Korvella::LocalSlopeTauCorr correction_;
};

}  // namespace KorvChain
