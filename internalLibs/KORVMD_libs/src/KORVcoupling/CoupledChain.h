// What the couplings read of a river chain. The Riemann and water-surface confluence couplings
// read the element at each end, its state and geometry, and the flux across a face between two
// chain ends, which is the flux of the chain's own inner edges. The lateral coupling reads the
// cross sections with their dykes and places in the plan, and feeds lateral inflows into their
// elements. The river chain sub-domain implements it (as the controllers reach the chain
// through ControllerModelInterfaces.h); a region that does not is no river chain for these
// couplings.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace Korvella {

class CouplingInterfaceHydr;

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

// The dykes are the outer ends of a cross section's active part, left and right as seen
// downstream.
enum DykeSide : int { leftDyke = 0, rightDyke = 1 };

// One cross section of a river chain with its element, as the lateral coupling reads it.
class ChainSection {
public:
  virtual ~ChainSection() = default;
  virtual const std::string& getSectionName() const = 0;
  // The current water-surface elevation [m].
  virtual double getWaterLevel() const = 0;
  // The dyke's distance from the section's left point along the section line [m] and the
  // elevation of its crest [m].
  virtual double getDykeDistance(DykeSide side) const = 0;
  virtual double getDykeCrest(DykeSide side) const = 0;
  // The direction of the section line from its left point, counter-clockwise from the x axis
  // [degrees].
  virtual double getOrientationAngle() const = 0;
  // The plan coordinates of the left point (x, y and possibly z); none when the section is not
  // globally referenced.
  virtual const std::vector<double>& getLeftPointGlobal() const = 0;
};

class CoupledChain {
public:
  virtual ~CoupledChain() = default;
  // The last element (downstream) or the first one.
  virtual const ChainEnd& getChainEnd(bool downstream) const = 0;

  // The cross sections in reach order, one per element (index = the element's position).
  virtual std::size_t getNumSections() const = 0;
  virtual const ChainSection& getSection(std::size_t index) const = 0;
  // A new lateral inflow into the element of that section, whose discharges [m3/s, positive
  // into the river] a coupling hands it through setCouplingValue1; the coupling configures it.
  // The chain owns and applies it in every step. With momentumSink an outflow also takes its
  // share of the element's momentum, times momentumFactor.
  virtual CouplingInterfaceHydr& addCoupledLateralInflow(std::size_t index, bool momentumSink,
                                                         double momentumFactor) = 0;
};

}  // namespace Korvella
