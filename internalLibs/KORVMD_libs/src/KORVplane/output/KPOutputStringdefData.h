// OutputStringdefData: the quantities over a cross string (a STRINGDEF edge string across the
// flow, with the upstream cell of each edge) of the catalogue's stringdef list: the discharge Q
// (signed by the upstream side), the mean velocity u (weighted by the flow areas), the mean water
// surface wse and energy_head (weighted by the lengths of the wet edges) and the mean bed level
// zbed, and the bed load Qsed (the magnitudes of the nodal bed-load vectors at the edges' end
// nodes across the edges, weighted by their control volumes). The suspended load conc needs the suspension model,
// which this build does not run, and is refused where an output is set up (isAvailable).
//
// The wet state of an edge and its flow area follow from the depths and fully-wet flags of the
// cells beside it: a boundary edge is dry (0), partly (1) or fully wet (2); an inner edge is
// wet on both sides (1), fully wet on one side and dry on the other (2), partly wet on both (3),
// dry (4), or undecided when a depth equals the minimum depth (99).
#pragma once

#include <cstddef>
#include <string>

namespace KorvPlane {

class Edge;
class EdgeString;

class OutputStringdefData {
public:
  enum Type : std::size_t { Q = 0, Qsed = 1, conc = 2, u = 3, wse = 4, zbed = 5, energy_head = 6 };

  explicit OutputStringdefData(double minWaterDepth) : hMin_(minWaterDepth) {}

  static bool isAvailable(std::size_t valueIdx) { return valueIdx != conc; }
  static std::string getValueLabel(std::size_t valueIdx);
  double getValue(const EdgeString& string, std::size_t valueIdx) const;

  int getEdgeWetState(const Edge& edge) const;
  // An inner edge only.
  int getInternalEdgeWetState(const Edge& edge) const;
  double getEdgeFlowArea(const Edge& edge) const;
  double getEdgeValue(const Edge& edge, std::size_t valueIdx) const;

private:
  double signedVelocity(const EdgeString& string) const;
  // Mean of the per-edge values weighted by the edge lengths, over the wet edges only when
  // wetOnly; -1 when the weights vanish.
  double lengthWeightedMean(const EdgeString& string, std::size_t valueIdx, bool wetOnly) const;

  double hMin_;
};

}  // namespace KorvPlane
