// Lateral sources of a river chain: water that enters or leaves one element beside the river.
// LateralSourceTime adds q(t) dt / dx to the element's new wetted area (q > 0 inflow); an
// outflow larger than the water present is an error, and the area never goes below 0.
#pragma once

#include "KORVchain/KCSource.h"

namespace Korvella {
class BoundarySerie;
}

namespace KorvChain {

class LateralSource : public Source {};

class LateralSourceTime : public LateralSource {
public:
  // The series of q [m3/s per element], evaluated by its owner before each pass.
  explicit LateralSourceTime(Korvella::BoundarySerie* serie) : serie_(serie) {}
  // Without series: the coupled form makes one when its coupling configures it.
  LateralSourceTime() = default;
  void apply(Element& element, const double& dt, double& newQnum, double& newArea,
             double minWaterDepth) override;
  Korvella::BoundarySerie* getSerie() const { return serie_; }
  void setSerie(Korvella::BoundarySerie* serie) { serie_ = serie; }

private:
  Korvella::BoundarySerie* serie_ = nullptr;
};

}  // namespace KorvChain
