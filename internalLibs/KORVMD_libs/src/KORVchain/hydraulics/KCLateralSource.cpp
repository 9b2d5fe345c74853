/*
 * Applies a time-dependent lateral inflow or outflow to one element's new wetted area and, as an
 * option, takes momentum out with the water. The discharge comes from a series that must be
 * evaluated before apply runs.
 */
#include "KORVchain/hydraulics/KCLateralSource.h"

#include "KORVchain/grid/KCCrossSection.h"
#include "KORVchain/grid/KCElement.h"
#include "KORVcore/BoundarySerie.h"
#include "KORVcore/MessageReporter.h"

#include <algorithm>
#include <cmath>

namespace KorvChain {

void withdraw(const Element& element, double u, double& newArea, const std::string& message) {
  if (u > element.consVar_.areaNew_) Korvella::getMessageReporter().report(1, message);
  newArea = std::max(newArea - u, 0.0);
}

void LateralSourceTime::setMomentumOption(bool sink, double factor) {
  momentumSink_ = sink;
  momentumFactor_ = factor;
}

void LateralSourceTime::apply(Element& element, const double& dt, double& newQnum,
                              double& newArea, double) {
  const double q = serie_->getNewValue();
  const bool sink = momentumSink_ && q < 0.0;
  const Tables& tables = element.getCrossSection()->getTables();
  // Read before withdraw lowers newArea; afterwards the level would already be the reduced one.
  // Without a momentum sink the table lookups are skipped.
  const double flowArea = sink ? tables.getFlowArea(tables.getZFromArea(newArea)) : 0.0;
  const double discharge = newQnum;
  // withdraw takes a positive area as removal, hence the minus: q = -2, dt = 5 and length 10
  // remove 1, while q = +2 adds 1.
  withdraw(element, -q * dt / element.length_, newArea,
           "Lateral outflow too big,\n there is not enough water available.");
  if (!sink || !(flowArea > 0.0)) return;
  const double m = q * momentumFactor_ * discharge / flowArea * dt / element.length_;
  // The sink acts against the flow whichever way it runs; it must not turn it round.
  if (std::fabs(m) > std::fabs(newQnum))
    Korvella::getMessageReporter().report(
        1, "Lateral momentum outflow too big,\n there is not enough momentum available.");
  newQnum += m;
}

}  // namespace KorvChain
