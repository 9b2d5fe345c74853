// The monitoring points of a river chain in its step: each update list after the step that
// changes its quantities, and the points that send to external programs before each step.
#include "KORVchain1d/KORVchain_1d.h"

namespace KorvChain {

std::vector<MonitoringPoint*>& KORVchain_1d::pointsUpdatedAfter(char kind) {
  if (isSedimentKind(kind)) return sedimentPoints_;
  if (isConcentrationKind(kind)) return concentrationPoints_;
  return hydraulicPoints_;
}

// Serial on purpose: a point costs a fraction of a microsecond, a parallel region tens of
// microseconds to start and join on a busy machine; measured on a chain of 2000 sections,
// parallel updates paid off only beyond thousands of points, and not reliably.
void KORVchain_1d::updateMonitoringPoints(const std::vector<MonitoringPoint*>& points, double t, double step) {
  for (MonitoringPoint* point : points) point->update(t, step);
}

void KORVchain_1d::sendNetworkOutputs(double t, double dt) {
  for (TimeHistory* point : networkPoints_) point->sendNetworkValue(t, dt);
}

}  // namespace KorvChain
