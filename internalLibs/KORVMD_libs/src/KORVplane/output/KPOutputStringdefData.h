// OutputStringdefData: the quantities over a cross string (a STRINGDEF edge string across the
// flow, with the upstream cell of each edge) of the catalogue's stringdef list: the discharge Q
// (signed by the upstream side), the mean velocity u (weighted by the flow areas), the mean water
// surface wse and energy_head (weighted by the lengths of the wet edges) and the mean bed level
// zbed, and the bed load Qsed (the magnitudes of the nodal bed-load vectors at the edges' end
// nodes across the edges, weighted by their control volumes), and with the suspended load conc
// (per suspended class, the advective volume of the last suspension step over its length plus
// the diffusive rate across the edges [m3/s], signed like Q).
//
// The wet state of an edge and its flow area follow from the depths and fully-wet flags of the
// cells beside it: a boundary edge is dry (0), partly (1) or fully wet (2); an inner edge is
// wet on both sides (1), fully wet on one side and dry on the other (2), partly wet on both (3),
// dry (4), or undecided when a depth equals the minimum depth (99).
#pragma once

#include <cstddef>
#include <string>

namespace KorvPlane {

class AdvecDiffCalc;
class Edge;
class EdgeString;

class OutputStringdefData {
public:
  enum Type : std::size_t { Q = 0, Qsed = 1, conc = 2, u = 3, wse = 4, zbed = 5, energy_head = 6 };

  // suspendedLoad: the calculus whose classes and step conc reports; none without suspended load.
  explicit OutputStringdefData(double minWaterDepth, const AdvecDiffCalc* suspendedLoad = nullptr)
      : hMin_(minWaterDepth), suspendedLoad_(suspendedLoad) {}

  // One per suspended class for conc, else 1.
  std::size_t getNumComponents(std::size_t valueIdx) const;
  std::string getValueLabel(std::size_t valueIdx, std::size_t component) const;
  // component: the suspended class of conc.
  double getValue(const EdgeString& string, std::size_t valueIdx, std::size_t component = 0) const;

  int getEdgeWetState(const Edge& edge) const;
  // An inner edge only.
  int getInternalEdgeWetState(const Edge& edge) const;
  double getEdgeFlowArea(const Edge& edge) const;
  double getEdgeValue(const Edge& edge, std::size_t valueIdx, std::size_t component = 0) const;

private:
  double suspendedFlux(const Edge& edge, std::size_t grainClass) const;
  double signedVelocity(const EdgeString& string) const;
  // Mean of the per-edge values weighted by the edge lengths, over the wet edges only when
  // wetOnly; -1 when the weights vanish.
  double lengthWeightedMean(const EdgeString& string, std::size_t valueIdx, bool wetOnly) const;

  double hMin_;
  const AdvecDiffCalc* suspendedLoad_;
};

}  // namespace KorvPlane
