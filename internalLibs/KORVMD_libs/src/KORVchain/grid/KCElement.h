// Element: one control volume of a river chain, belonging to one cross section, between its
// upstream edge (edge 0) and its downstream edge (edge 1). ConsVar holds the wetted area and
// the two discharges (current and new values; the calculus writes the new ones and
// updateHydraulicState makes them current and refreshes the cross section's cached values);
// TmpVarElem the terms the update leaves for the outputs.
#pragma once

#include "KORVchain/sediment/KCSedimentState.h"
#include "KORVchain/suspension/KCAdvecDiffState.h"
#include "KORVcore/Element.h"

#include <string>

namespace KorvChain {

class CrossSection;
class Edge;
class Source;

struct ConsVar {
  virtual ~ConsVar() = default;
  void acceptNewValues() {
    area_ = areaNew_;
    dischargeNum_ = dischargeNumNew_;
    discharge_ = dischargeNew_;
  }

  double area_ = -1.0;  // wetted area A [m2]
  double areaNew_ = -1.0;
  double dischargeNum_ = 0.0;  // Qnum of the momentum equation [m3/s]
  double dischargeNumNew_ = 0.0;
  double discharge_ = 0.0;  // Q from the edges' mass fluxes, positive downstream [m3/s]
  double dischargeNew_ = 0.0;
};

struct TmpVarElem {
  double cumulativeBedChange_ = 0.0;     // mean bed-level change since the start [m]
  double lastBedChange_ = 0.0;           // of the last morphological step [m]
  double cumulativeVolumeChange_ = 0.0;  // bulk volume change [m3]
  double activeSuspendedWidth_ = 0.0;    // width of the active suspended-load soils [m]
  double outputWaterLevel_ = 0.0;  // a weir's corrected level for the outputs; 0: none
  double frictionTerm_ = 0.0;      // friction term times the element length
  double bedSlopeTerm_ = 0.0;      // water-level slope term times the element length
};

class Element : public Korvella::Element<ConsVar, TmpVarElem, Source, Edge> {
public:
  // The first edge added is the upstream one (the element lies on its right), the second the
  // downstream one.
  void addEdge(Edge* edge) override;
  Edge* getEdge(std::size_t index) const;
  CrossSection* getCrossSection() const { return crossSection_; }
  // Half the distances to the neighbours' cross sections; reports a chain out of order.
  double computeLength();
  // New values made current; the cross section's cached values follow the new area.
  void updateHydraulicState();
  // The discharge Q at the cross section from the mass fluxes of its two edges: an end element
  // takes that of its boundary edge, the others weigh them by the half lengths.
  double sectionDischarge(double qWest, double qEast) const {
    if (isBoundaryElement_) return leftHalfLength_ == 0.0 ? qWest : qEast;
    return (rightHalfLength_ * qEast + leftHalfLength_ * qWest) / length_;
  }
  // beta Qnum^2 / A, 0 for A = 0.
  double getMomentumFlux(double A) const;
  double& getSurfaceWidth();

  double leftHalfLength_ = 0.0;
  double rightHalfLength_ = 0.0;
  double length_ = 0.0;
  CrossSection* crossSection_ = nullptr;  // not owned
  bool isBoundaryElement_ = true;
  ElementSediment sediment_;
  SuspendedVar susp_;  // suspended load or pollutant, when the chain carries one
};

}  // namespace KorvChain
