// What the Riemann and water-surface confluence couplings read of a river chain: the element at
// each end, its state and geometry, and the flux across a face between two chain ends, which
// is the flux of the chain's own inner edges. The river chain sub-domain implements it (as the
// controllers reach the chain through ControllerModelInterfaces.h); a region that does not is
// no river chain for these couplings.
#pragma once

namespace Korvella {

// The first or last element of a river chain.
class ChainEnd {
public:
  virtual ~ChainEnd() = default;
  // The discharge of the momentum equation, positive downstream [m3/s].
  virtual double getDischarge() const = 0;
  // The water-surface elevation and the lowest bed level of its cross section [m].
  virtual double getWaterLevel() const = 0;
  virtual double getGroundLevel() const = 0;
  // The wetted area of its cross section's active slices at that level [m2].
  virtual double getWettedArea(double level) const = 0;
  // Half the distances to the neighbouring cross sections, summed [m].
  virtual double getLength() const = 0;
  virtual bool hasSlices() const = 0;
  // The mass flux [m3/s] and momentum flux [m4/s2] across a face from this element (left) to
  // right, an end of the same or another chain, with the discharges qLeft and qRight, as an
  // inner edge of the chain would carry them; both 0 when the face is dry.
  virtual void computeFaceFlux(const ChainEnd& right, double minWaterDepth, double qLeft,
                               double qRight, double& massFlux, double& momentumFlux) const = 0;
};

class CoupledChain {
public:
  virtual ~CoupledChain() = default;
  // The last element (downstream) or the first one.
  virtual const ChainEnd& getChainEnd(bool downstream) const = 0;
};

}  // namespace Korvella
