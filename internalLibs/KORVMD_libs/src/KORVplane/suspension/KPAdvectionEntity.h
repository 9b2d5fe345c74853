// AdvectionEntity: one parcel of the "mdpm" scheme, a flow tube (KORVplane/mdpm/KPFlowTubes.h)
// of the upstream cell of a flux edge over one suspension step, with the two-state profile of
// every suspended class (KORVplane/mdpm/KPTubeProfile.h). Its states are read from the grid:
//
//   b  the upstream cell's concentration at the start of the step;
//   c  the inflow state: the upper concentration of the tube's inflow edge (of an inflow
//      boundary the series' concentration split by its mixture, as the edge holds it);
//   d  the downstream state: what the parcel of the same number left at the flux edge in the
//      edge's last step, or the edge's upper concentration;
//
// c and d are taken in the water volume of the cell's last suspension update over its present
// one (both 0 in a cell without water). The parcel keeps, per class, the areas of its profile,
// the states it leaves at the flux edge and at the end of its piece, and the volume it delivers
// there; the cell's exchange term may rewrite the states (SourceSkGuinot). It lives from its flux
// edge's computeFlux to the end of the same step (Guinot2, KPGuinot2.h).
#pragma once

#include "KORVplane/mdpm/KPFlowTubes.h"
#include "KORVplane/mdpm/KPTubeProfile.h"

#include <cstddef>
#include <vector>

namespace KorvPlane {

class Edge;
class Element;

class AdvectionEntity {
public:
  // number: the parcel's position among its flux edge's parcels of the step, from 0.
  AdvectionEntity(const Edge& inflowEdge, const Edge& fluxEdge, const Element& upstream, const FlowTube& tube,
                  std::size_t number, std::size_t fractions, double dt);
  virtual ~AdvectionEntity() = default;

  // The profiles and transports of every class at the upstream cell's speed.
  void computeTransport(double speed);

  const Edge& getInflowEdge() const { return inflowEdge_; }
  const Edge& getFluxEdge() const { return fluxEdge_; }
  const Element& getUpstreamElement() const { return upstream_; }
  std::size_t getNumber() const { return number_; }
  double getWeight() const { return tube_.weight; }

  double getAlfaArea(std::size_t i) const { return classes_.at(i).inflowArea; }
  double getAlfaArea2(std::size_t i) const { return classes_.at(i).sweptArea; }
  double getRemainingArea(std::size_t i) const { return classes_.at(i).remainingArea; }
  double getEdgeState(std::size_t i) const { return classes_.at(i).edgeState; }
  double getEndState(std::size_t i) const { return classes_.at(i).endState; }
  bool hasFrontPassed(std::size_t i) const { return classes_.at(i).frontPassed; }
  double getVolume(std::size_t i) const { return classes_.at(i).volume; }
  void setEdgeState(std::size_t i, double value) { classes_.at(i).edgeState = value; }
  void setEndState(std::size_t i, double value) { classes_.at(i).endState = value; }

private:
  // b, c and d of class i.
  void states(std::size_t i, double& b, double& c, double& d) const;

  const Edge& inflowEdge_;
  const Edge& fluxEdge_;
  const Element& upstream_;
  FlowTube tube_;
  TubeProfile profile_;
  std::size_t number_;
  std::size_t fractions_;
  std::vector<TubeProfile::Transport> classes_;
};

}  // namespace KorvPlane
