/*
 * Turns the states around one parcel into the transport of each class over its flux edge.
 * computeTransport collects b, c and d through states and passes them to the tube profile with the
 * speed and the edge's discharge. It must run before the per-class getters and setters, whose at()
 * throws on the list while it is empty.
 */
#include "KORVplane/suspension/KPAdvectionEntity.h"

#include "KORVplane/grid/KPEdge.h"
#include "KORVplane/grid/KPElement.h"
#include "KORVplane/suspension/KPSuspensionState.h"
#include "KorvException.h"

#include <cmath>

namespace KorvPlane {

namespace {

const char* const unit = "KORVplane/KPAdvectionEntity";

const SuspensionGuinot& recordOf(const Edge& edge) {
  KORV_ASSERT(edge.getSuspensionRecord() != nullptr, unit, "edge.getSuspensionRecord() != nullptr");
  return *edge.getSuspensionRecord();
}

}  // namespace

AdvectionEntity::AdvectionEntity(const Edge& inflowEdge, const Edge& fluxEdge, const Element& upstream,
                                 const FlowTube& tube, std::size_t number, std::size_t fractions, double dt)
    : inflowEdge_(inflowEdge), fluxEdge_(fluxEdge), upstream_(upstream), tube_(tube), profile_(tube, dt),
      number_(number), fractions_(fractions) {}

void AdvectionEntity::states(std::size_t i, double& b, double& c, double& d) const {
  b = upstream_.getSuspendedState()->getGrainConcentrationOld(i);
  const SuspensionGuinot& inflow = recordOf(inflowEdge_);
  const SuspensionGuinot& flux = recordOf(fluxEdge_);
  KORV_ASSERT(i < inflow.Coben.size() && i < flux.Coben.size(), unit, "Index too high.");
  c = inflow.Coben[i];
  d = number_ < flux.entityValues_.size() ? flux.entityValues_[number_].at(i) : flux.Coben[i];
  if (upstream_.getLastWaterVolume() != 0.0) {
    // Only c and d are rescaled, not b: with volumes 80 and 100 the factor is 0.8, and c = 0.01
    // becomes 0.008.
    const double water = upstream_.getSuspensionValues()->waterVolume_ / upstream_.getLastWaterVolume();
    c *= water;
    d *= water;
  } else {
    c = d = 0.0;
  }
}

void AdvectionEntity::computeTransport(double speed) {
  // Starting afresh also drops states rewritten through the setters.
  classes_.clear();
  const double q = fluxEdge_.getDischarge();
  for (std::size_t i = 0; i < fractions_; ++i) {
    double b = 0.0, c = 0.0, d = 0.0;
    states(i, b, c, d);
    classes_.push_back(profile_.transport(b, c, d, speed, q));
  }
}

}  // namespace KorvPlane
