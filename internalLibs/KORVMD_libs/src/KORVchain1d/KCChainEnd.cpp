/*
 * Answers the couplings' questions about a chain element by reading its cross section at the time
 * of the call. Neither adapter stores results, so the values follow the element's present state.
 * Both hold the element by reference, and it must outlive them.
 */
#include "KORVchain1d/KCChainEnd.h"

#include "KORVchain/grid/KCCrossSection.h"
#include "KORVchain/hydraulics/KCFlux.h"
#include "KorvException.h"

namespace KorvChain {

double ChainEndElement::getWaterLevel() const {
  return element_.getCrossSection()->getTables().waterLevel_;
}

double ChainEndElement::getGroundLevel() const {
  return element_.getCrossSection()->getGroundLevel();
}

// Inactive slices are left out: areas of 3, 5 and 2 m2 with the last slice inactive give 8 m2.
// Without active slices the result is 0.
double ChainEndElement::getWettedArea(double level) const {
  CrossSection& section = *element_.getCrossSection();
  double area = 0.0;
  for (std::size_t i = 0; i < section.getNumSlices(); ++i) {
    const CrossSectionSlice& slice = section.getSlice(i);
    if (slice.activ_ == 1) area += slice.getWettedArea(level);
  }
  return area;
}

bool ChainEndElement::hasSlices() const { return element_.getCrossSection()->getNumSlices() > 0; }

void ChainEndElement::computeFaceFlux(const Korvella::ChainEnd& right, double minWaterDepth,
                                      double qLeft, double qRight, double& massFlux,
                                      double& momentumFlux) const {
  // The Roe flux needs the element behind the other end, which only a ChainEndElement has, so
  // another kind of end fails the assertion.
  const auto* rightEnd = dynamic_cast<const ChainEndElement*>(&right);
  KORV_ASSERT(rightEnd != nullptr, "KORVchain1d/KCChainEnd",
              "A face flux joins two ends of river chains.");
  // computeRoeFlux also fills these four values; they are dropped here, as the caller receives
  // only the two fluxes.
  double a11, a12, a21, a22;
  Roe::computeRoeFlux(element_, rightEnd->element_, minWaterDepth, qLeft, qRight, massFlux,
                      momentumFlux, a11, a12, a21, a22);
}

const std::string& SectionOfElement::getSectionName() const {
  return element_.getCrossSection()->getSectionName();
}

double SectionOfElement::getWaterLevel() const {
  return element_.getCrossSection()->getTables().waterLevel_;
}

// Subtracting the first node's y makes the result independent of the section's y origin: a dyke at
// y = 12 and a first node at y = 5 give 7.
double SectionOfElement::getDykeDistance(Korvella::DykeSide side) const {
  CrossSection& section = *element_.getCrossSection();
  const double y = side == Korvella::leftDyke ? section.getLeftDike().y : section.getRightDike().y;
  return y - section.getNode(0).y;
}

double SectionOfElement::getDykeCrest(Korvella::DykeSide side) const {
  const CrossSection& section = *element_.getCrossSection();
  return side == Korvella::leftDyke ? section.getLeftDike().z : section.getRightDike().z;
}

double SectionOfElement::getOrientationAngle() const {
  return element_.getCrossSection()->orientationAngle_;
}

const std::vector<double>& SectionOfElement::getLeftPointGlobal() const {
  return element_.getCrossSection()->leftPointGlobal_;
}

}  // namespace KorvChain
