// Stand-ins of the 1D and 2D model objects the formulas read, and the reference state of
// every bed-load formula (the worked examples where the formula has one), shared by the
// formula tests and bench/bedload_bench.
#pragma once

#include "KORVcore/GrainMixture.h"
#include "KORVcore/ThetaCritical.h"
#include "KORVroot/SedParameters.h"
#include "KORVroot/SedimentModelInterfaces.h"
#include "KORVroot/TransportCapacity.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Korvella::test {

// Sediment parameters of quartz (2650 kg/m3, s - 1 = 1.65 with the default water density)
// with grain classes of the given diameters [mm].
inline std::unique_ptr<SedParameters> quartzParameters(const std::vector<double>& diametersMm) {
  // Handed over as the sole owner, so a caller that passes the raw pointer on, as CapacityFixture
  // does to its mixture, has to keep the parameters itself.
  auto parameters = std::make_unique<SedParameters>();
  parameters->setSedimentDensity(2650.0);
  parameters->setGrainClasses(diametersMm);
  return parameters;
}

// Plain settable values with no coupling between them: speed is not computed from u and w, so a
// test that changes the velocity has to set speed as well.
class PlaneElementStub : public PlaneElementInterface {
public:
  // Takes ownership and must not be given null, because getThetaCritical() dereferences the
  // pointer unchecked.
  explicit PlaneElementStub(std::unique_ptr<ThetaCritical> thetaCritical)
      : thetaCritical_(std::move(thetaCritical)) {}
  const ThetaCritical& getThetaCritical() const override { return *thetaCritical_; }
  double getChezyFactor() const override { return chezy; }
  double getVelocityU() const override { return u; }
  double getVelocityW() const override { return w; }
  double getSpeed() const override { return speed; }
  double getBedGradientX() const override { return dzdx; }
  double getBedGradientY() const override { return dzdy; }

  // The defaults agree with referenceHydraulics(): Chezy factor 15 and 1.5 m/s, here wholly along
  // x, over a flat bed.
  double chezy = 15.0, u = 1.5, w = 0.0, speed = 1.5, dzdx = 0.0, dzdy = 0.0;

private:
  std::unique_ptr<ThetaCritical> thetaCritical_;
};

class ChainElementStub : public ChainElementInterface {
public:
  explicit ChainElementStub(std::unique_ptr<ThetaCritical> thetaCritical)
      : thetaCritical_(std::move(thetaCritical)) {}
  const ThetaCritical& getThetaCritical() const override { return *thetaCritical_; }

private:
  std::unique_ptr<ThetaCritical> thetaCritical_;
};

class SoilStub : public SoilDescription {
public:
  SoilStub(GrainMixture mixture, double weight, bool active = true)
      : mixture_(std::move(mixture)), weight_(weight), active_(active) {}
  bool isBedloadActive() const override { return active_; }
  double getWeight() const override { return weight_; }
  const GrainMixture& getBedloadMixture() const override { return mixture_; }

private:
  GrainMixture mixture_;
  double weight_;
  bool active_;
};

// Tests fill soils directly. Adding an entry can reallocate the vector, which invalidates
// references obtained earlier from getSoilDescription().
class CrossSectionStub : public ChainCrossSectionInterface {
public:
  explicit CrossSectionStub(std::unique_ptr<ThetaCritical> thetaCritical)
      : element_(std::move(thetaCritical)) {}
  ChainElementInterface& getElement() override { return element_; }
  std::size_t getNumSoilDescriptions() const override { return soils.size(); }
  const SoilDescription& getSoilDescription(std::size_t index) const override {
    // Unchecked access: index must be below getNumSoilDescriptions().
    return soils[index];
  }

  std::vector<SoilStub> soils;

private:
  ChainElementStub element_;
};

// One state of one bed-load formula.
struct CapacityCase {
  std::string formula;
  std::vector<double> diametersMm;
  std::vector<double> fractions;
  std::vector<double> thetaCritical;  // user values per class
  // Zero-based position in diametersMm, fractions and thetaCritical, which hold one entry per
  // grain class; 1 picks the 10 mm class of {1.0, 10.0}.
  std::size_t classIndex;
  // Given independently of hydraulics, not derived from it. The default bed shear stress of 10
  // N/m2 on 10 mm quartz would give about 0.06, while the mpm case uses 0.1.
  double theta;
  HydraulicData hydraulics;
  // May be null when the defaults suffice; the fixture tests it before calling.
  std::function<void(SedParameters&, PlaneElementStub&)> configure;  // further values
  // For mpm, 8 * (0.1 - 0.047)^1.5 * sqrt(1.65 * 9.81 * 0.01^3) gives 3.927e-4.
  double expected;  // the worked example's capacity [m2/s], 0 without one
};

// The parameters, element, mixture and formula object of a case, built once; the capacity is
// the 2D form (after updateModifiers), which every formula implements.
class CapacityFixture {
public:
  explicit CapacityFixture(const CapacityCase& c)
      : case_(c), parameters_(quartzParameters(c.diametersMm)),
        element_(ThetaCritical::createConstant(c.thetaCritical)),
        mixture_(parameters_.get(), c.fractions) {
    // Has to come before the two steps below, so that the formula object and the prepared values
    // are made from the configured parameters and element.
    if (c.configure) c.configure(*parameters_, element_);
    capacity_ = TransportCapacity::create(c.formula, *parameters_);
    prepared_ = capacity_->updateModifiers(element_, mixture_, c.hydraulics);
  }
  double evaluate() const {
    double thetaCritical = 0.0;
    // The critical theta argument is a local that is dropped after the call; only the capacity is
    // returned. The values in prepared_ are reused, so repeated calls do not run updateModifiers
    // again.
    return capacity_->getCapacityPlane(element_, mixture_, case_.hydraulics, prepared_, case_.classIndex,
                                       case_.theta, thetaCritical);
  }
  TransportCapacity& capacity() { return *capacity_; }

private:
  // A copy, so the fixture does not depend on the lifetime of the case it was built from.
  CapacityCase case_;
  // Must stay declared before mixture_ and capacity_: members are initialised in declaration order
  // and both are built from these parameters. Destruction runs in reverse, so the parameters also
  // outlive them.
  std::unique_ptr<SedParameters> parameters_;
  // Mutable so that the const evaluate() can pass the element on as non-const.
  mutable PlaneElementStub element_;
  GrainMixture mixture_;
  std::unique_ptr<TransportCapacity> capacity_;
  PlaneMixtureValues prepared_;
};

// cf 15, v 1.5 m/s (u* = 0.1 m/s), h 0.5 m.
inline HydraulicData referenceHydraulics(double v = 1.5, double h = 0.5, double cf = 15.0) {
  // The third value is the bed shear stress rho * (v / cf)^2: 1000 * 0.1^2 = 10 N/m2 by default,
  // and about 4.44 for v = 1. Note that the initialiser order differs from the parameter order.
  return {cf, v, 1000.0 * v * v / (cf * cf), h};
}

// One reference state per formula, in the factory's order.
inline const std::vector<CapacityCase>& referenceCases() {
  // With the stub's positive u, the negative x gradient makes the bed fall 5 cm per metre along
  // the flow.
  const auto steepDownhill = [](SedParameters& p, PlaneElementStub& e) {
    p.setD90D30(20.0, 10.0);
    p.setAngleOfRepose(30.0);
    e.dzdx = -0.05;
  };
  // Built on the first call and kept until the program ends, so the returned reference stays valid
  // and callers share one table.
  static const std::vector<CapacityCase> cases = {
      {"mpm_multi", {1.0, 10.0}, {0.5, 0.5}, {0.047, 0.047}, 1, 0.1, referenceHydraulics(),
       [](SedParameters& p, PlaneElementStub&) { p.setHidingReference("mean"); }, 5.648e-4},
      {"ashidamichiue", {1.0, 10.0}, {0.5, 0.5}, {0.047, 0.047}, 1, 0.1, referenceHydraulics(),
       [](SedParameters& p, PlaneElementStub&) { p.setHidingReference("mean"); }, 6.282e-4},
      {"parker", {20.0}, {1.0}, {0.0386}, 0, 0.05, referenceHydraulics(), nullptr, 3.973e-6},
      {"wilcockcrowe", {10.0}, {1.0}, {0.047}, 0, 0.1, referenceHydraulics(), nullptr, 4.957e-6},
      {"mpmh", {1.0, 10.0}, {0.5, 0.5}, {0.047, 0.047}, 1, 0.1, referenceHydraulics(), nullptr, 0},
      {"power_law", {10.0}, {1.0}, {0.047}, 0, 0.1, referenceHydraulics(),
       [](SedParameters& p, PlaneElementStub&) {
         p.powerLawA = 2e-4;
         p.powerLawB = 2.0;
       },
       0},
      {"mpm", {10.0}, {1.0}, {0.047}, 0, 0.1, referenceHydraulics(), nullptr, 3.927e-4},
      {"engelundhansen", {0.5}, {1.0}, {0.047}, 0, 0.5, referenceHydraulics(), nullptr, 8.946e-5},
      {"rickenmann", {20.0}, {1.0}, {0.05}, 0, 0.08, referenceHydraulics(),
       [](SedParameters& p, PlaneElementStub&) { p.setD90D30(2.0, 1.0); }, 1.744e-4},
      {"vanrijn", {0.5}, {1.0}, {0.05}, 0, 0.3, referenceHydraulics(1.0, 2.0),
       [](SedParameters& p, PlaneElementStub&) { p.setD90D30(1.0, -1.0); }, 1.953e-5},
      {"smartjaeggi", {10.0}, {1.0}, {0.047}, 0, 0.1, referenceHydraulics(), steepDownhill, 0},
      {"smartjaeggi_multi", {1.0, 10.0}, {0.5, 0.5}, {0.047, 0.047}, 1, 0.1,
       referenceHydraulics(),
       [steepDownhill](SedParameters& p, PlaneElementStub& e) {
         // Called through a captured copy, since the table outlives the local lambda.
         steepDownhill(p, e);
         p.setHidingReference("mean");
         p.alpha = 1.05;
       },
       0},
      {"wu", {1.0, 10.0}, {0.5, 0.5}, {0.047, 0.047}, 1, 0.1, referenceHydraulics(), nullptr, 0},
  };
  return cases;
}

}  // namespace Korvella::test
