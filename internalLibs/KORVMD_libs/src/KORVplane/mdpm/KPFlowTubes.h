// The flow tubes of the "mdpm" suspension scheme: the water that crosses a flux edge during a
// step, traced back against the flow of the upstream cell to the cell's other edges. Each piece
// of the flux edge that is fed through one other edge (its inflow edge) is a tube; its width
// across the flow, area, mean length along the flow and two angles (of the flux edge and of the
// inflow side against the normal of the flow) are what the two-state profile of the tube
// (KPTubeProfile.h) works on.
//
// The ends of an inflow edge are moved along the flow onto the line of the flux edge (an end
// that the two edges share stays where it is); the part of the flux edge between the two
// moved ends is the tube's piece, H long, and the coverage S sums H / L over the inflow edges.
// Edges that lie along the flow, walls and edges whose ends move against the flow feed
// nothing. A tube's weight is H / L divided by S, so that the weights of a part-fed edge sum to
// 1. An edge that lies along the flow, or a cell at rest, has no tubes.
#pragma once

#include "KORVcore/KorvVector.h"

#include <cstddef>
#include <vector>

namespace KorvPlane {

// One other edge of the upstream cell, its end nodes as the cell's edge gives them.
struct TubeSide {
  const Korvella::Node* first = nullptr;
  const Korvella::Node* second = nullptr;
  bool wall = false;
};

struct FlowTube {
  std::size_t side = 0;        // the inflow edge: its position among the sides
  double coveredLength = 0.0;  // H, the piece of the flux edge [m]
  double weight = 0.0;         // H / L / S
  double width = 0.0;          // across the flow [m]
  double area = 0.0;           // [m2]
  double meanLength = 0.0;     // along the flow [m]
  double edgeAngle = 0.0;      // of the flux edge against the normal of the flow [rad]
  double inflowAngle = 0.0;    // of the tube's inflow side against that normal [rad]
};

struct FlowTubes {
  std::vector<FlowTube> tubes;
  double coverage = 0.0;  // S
};

// The tubes through which a cell of velocity v feeds the flux edge from a to b, over the cell's
// other edges in their order.
FlowTubes traceFlowTubes(const Korvella::Node& a, const Korvella::Node& b, const std::vector<TubeSide>& sides,
                         const Korvella::Vector2& velocity);

// The concentration of a class at a flux edge after the step, from the states its tubes leave
// there and their weights: exactly the common state when all agree, else the mean weighted by
// the weights over their sum (as they stand when they sum to 0); previous without tubes. A sum
// that is no number is a level-1 error.
double edgeConcentration(const std::vector<double>& states, const std::vector<double>& weights, double previous);

// The point where the line through a and b meets the line through p and r (not parallel).
Korvella::Vector2 intersectLines(const Korvella::Vector2& a, const Korvella::Vector2& b, const Korvella::Vector2& p,
                                 const Korvella::Vector2& r);

}  // namespace KorvPlane
