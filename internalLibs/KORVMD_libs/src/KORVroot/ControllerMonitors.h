// The four value monitors of the controllers (ControllerValueMonitor with delay and averaging),
// each reading one quantity of a 1D or 2D sub-domain through ControllerModelInterfaces.h:
//
//   KorvChain::ControllerValueMonitorQ  discharge of a 1D element
//   KorvChain::ControllerValueMonitorZ  water surface elevation of a 1D element's cross section
//   KorvPlane::ControllerValueMonitorZ  water surface elevation of a 2D element
//   KorvPlane::ControllerValueMonitorQ  discharge through 2D edge strings
//
// The controller creates them when it attaches to a sub-domain; they keep references to the
// sub-domain's objects and own none.
#pragma once

#include "KORVcore/ControllerValueMonitor.h"
#include "KORVroot/ControllerModelInterfaces.h"

#include <vector>

namespace KorvChain {

class ControllerValueMonitorQ : public Korvella::ControllerValueMonitor {
public:
  ControllerValueMonitorQ(const Korvella::ChainMonitorElement& element, const double& target,
                          const double& delay, const double& average)
      : ControllerValueMonitor(target, delay, average), element_(element) {}
  double getCurrentValue(const double&, const double&) override {
    return element_.getDischarge();
  }

private:
  const Korvella::ChainMonitorElement& element_;
};

class ControllerValueMonitorZ : public Korvella::ControllerValueMonitor {
public:
  ControllerValueMonitorZ(const Korvella::ChainMonitorElement& element, const double& target,
                          const double& delay, const double& average)
      : ControllerValueMonitor(target, delay, average), element_(element) {}
  double getCurrentValue(const double&, const double&) override {
    return element_.getWaterSurfaceElevation();
  }

private:
  const Korvella::ChainMonitorElement& element_;
};

}  // namespace KorvChain

namespace KorvPlane {

class ControllerValueMonitorZ : public Korvella::ControllerValueMonitor {
public:
  ControllerValueMonitorZ(const Korvella::PlaneMonitorElement& element, const double& target,
                          const double& delay, const double& average)
      : ControllerValueMonitor(target, delay, average), element_(element) {}
  double getCurrentValue(const double&, const double&) override {
    return element_.getWaterSurfaceElevation();
  }

private:
  const Korvella::PlaneMonitorElement& element_;
};

// The sum over its edge strings of the magnitude of each string's discharge. An edge counts
// positive when the specific discharge of its left element crosses it from left to right
// (qx * dy - qy * dx > 0 for the edge direction (dx, dy)), negative otherwise.
class ControllerValueMonitorQ : public Korvella::ControllerValueMonitor {
public:
  // A missing string is a fatal assertion.
  ControllerValueMonitorQ(const Korvella::PlaneMonitorEdgeString* edgeString,
                          const double& target, const double& delay, const double& average);
  double getCurrentValue(const double& time, const double& timeStep) override;

private:
  std::vector<const Korvella::PlaneMonitorEdgeString*> edgeStrings_;
};

}  // namespace KorvPlane
