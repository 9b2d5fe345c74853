// Lateral sources of a river chain: water that enters or leaves one element beside the river,
// applied in the element update after the edge fluxes. LateralSourceTime adds q(t) dt / dx to
// the element's new wetted area (q > 0 inflow); with its momentum option an outflow also takes
// the momentum it carries, factor q Qn / A_f dt / dx with A_f the flow area at the new level
// before the outflow; the sub-domain enters the first of each element for the element's
// bed-load function. The storage and outflow sources live with the
// sub-domain (KORVchain1d): LateralSourceLevel (off-channel storage over the bank),
// LateralSourceWeir (side weir), LateralSourceBottomOpening (opening in the bed). An outflow
// larger than the water present is an error; the new area never goes below 0.
#pragma once

#include "KORVchain/hydraulics/KCSource.h"

#include <string>
#include <vector>

namespace Korvella {
class BoundarySerie;
}

namespace KorvChain {

class LateralSource : public Source {
public:
  // What its last step leaves for the passes until the next hydraulic step (an outflow's
  // discharge, which a coupled one sends; none for most kinds), as a run continued between two
  // hydraulic steps takes it up (KCHydraulicCycle.h); a list of another length is refused there.
  virtual std::vector<double> getLastFlowState() const { return {}; }
  virtual void setLastFlowState(const std::vector<double>&) {}
};

// Removes the area u (m2) from the new area, never below 0; u beyond the area accepted at the
// end of the last step is the error `message`.
void withdraw(const Element& element, double u, double& newArea, const std::string& message);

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
  // Off until set: an outflow leaves the element's discharge as it is. A momentum sink larger
  // than the discharge it acts on is an error.
  void setMomentumOption(bool sink, double factor);

private:
  Korvella::BoundarySerie* serie_ = nullptr;
  bool momentumSink_ = false;
  double momentumFactor_ = 1.0;
};

}  // namespace KorvChain
