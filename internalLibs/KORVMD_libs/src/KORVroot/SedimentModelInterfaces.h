// What the formula library sees of the 1D and 2D models: small interfaces that the models'
// element, cross-section and soil classes implement, and the hydraulic record they pass.
//
//   1D (river chain): ChainElementInterface (KorvChain::Element), ChainCrossSectionInterface
//   (KorvChain::CrossSection, which reaches its element and its soil parts) and SoilDescription
//   (KorvChain::SoilDescription, one soil part of a cross section).
//   2D (plane): PlaneElementInterface (KorvPlane::Element).
//
// The formulas only read through these interfaces; the references are non-const because the
// models' critical-shear modifiers receive the same elements and may keep values in them.
#pragma once

#include <cstddef>

namespace Korvella {

class GrainMixture;
class ThetaCritical;

// The hydraulic state of an element as the bed-load formulas use it.
struct HydraulicData {
  double cf = 0.0;      // dimensionless Chezy coefficient u/u*
  double v = 0.0;       // depth-averaged speed [m/s]
  double tauBed = 0.0;  // bed shear stress, water density * v^2 / cf^2 [N/m2]
  double h = 0.0;       // water depth [m]
};

class ChainElementInterface {
public:
  virtual ~ChainElementInterface() = default;
  virtual const ThetaCritical& getThetaCritical() const = 0;
};

// One soil part of a 1D cross section.
class SoilDescription {
public:
  virtual ~SoilDescription() = default;
  // Whether the part takes part in bed-load transport.
  virtual bool isBedloadActive() const = 0;
  // The part's weight (its width) [m].
  virtual double getWeight() const = 0;
  // The mixture of the part's bed-load control volume.
  virtual const GrainMixture& getBedloadMixture() const = 0;
};

class ChainCrossSectionInterface {
public:
  virtual ~ChainCrossSectionInterface() = default;
  virtual ChainElementInterface& getElement() = 0;
  virtual std::size_t getNumSoilDescriptions() const = 0;
  virtual const SoilDescription& getSoilDescription(std::size_t index) const = 0;
};

class PlaneElementInterface {
public:
  virtual ~PlaneElementInterface() = default;
  virtual const ThetaCritical& getThetaCritical() const = 0;
  // Dimensionless Chezy factor c = u/u*.
  virtual double getChezyFactor() const = 0;
  // Velocity components [m/s] and their magnitude.
  virtual double getVelocityU() const = 0;
  virtual double getVelocityW() const = 0;
  virtual double getSpeed() const = 0;
  // Bed gradient dz/dx and dz/dy.
  virtual double getBedGradientX() const = 0;
  virtual double getBedGradientY() const = 0;
};

}  // namespace Korvella
