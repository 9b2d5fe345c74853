/*
 * Measures the flow through 2D edge strings for a controller: edge discharges are summed with a
 * sign within a string, then the magnitudes of the string sums are added.
 */
#include "KORVroot/ControllerMonitors.h"

#include "KorvException.h"

#include <cmath>

namespace KorvPlane {

ControllerValueMonitorQ::ControllerValueMonitorQ(const Korvella::PlaneMonitorEdgeString* edgeString,
                                                 const double& target, const double& delay,
                                                 const double& average)
    : ControllerValueMonitor(target, delay, average) {
  KORV_ASSERT(edgeString != nullptr, "KORVroot/ControllerMonitors", "edgeString != nullptr");
  edgeStrings_.push_back(edgeString);
}

double ControllerValueMonitorQ::getCurrentValue(const double&, const double&) {
  double total = 0.0;
  for (const Korvella::PlaneMonitorEdgeString* edgeString : edgeStrings_) {
    double signedSum = 0.0;
    for (std::size_t i = 0; i < edgeString->getNumEdges(); ++i) {
      const Korvella::PlaneMonitorEdge& edge = edgeString->getEdge(i);
      const Korvella::Vector2 q = edge.getLeftElement().getSpecificDischarge();
      const Korvella::Vector2 d = edge.getSecondNodePosition() - edge.getFirstNodePosition();
      // Only the sign of the cross product counts: q = (2, 0) and d = (0, 3) give 6, a plus.
      // Exactly zero takes the minus branch.
      signedSum += q.x * d.y - q.y * d.x > 0.0 ? edge.getDischarge() : -edge.getDischarge();
    }
    // The magnitude is taken per string, so sums of -3 and 5 give 8, not 2.
    total += std::fabs(signedSum);
  }
  return total;
}

}  // namespace KorvPlane
