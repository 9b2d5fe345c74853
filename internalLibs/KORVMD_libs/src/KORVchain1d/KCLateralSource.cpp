/*
 * Turns a lateral discharge into a change of wetted area over one step.
 */
#include "KORVchain1d/KCLateralSource.h"

#include "KORVchain/KCElement.h"
#include "KORVcore/BoundarySerie.h"
#include "KORVcore/MessageReporter.h"

#include <algorithm>

namespace KorvChain {

void LateralSourceTime::apply(Element& element, const double& dt, double&, double& newArea,
                              double) {
  // An inflow of 2 m3/s over 5 s into a 100 m element adds 0.1 m2; a negative value removes area.
  const double change = serie_->getNewValue() * dt / element.length_;
  if (-change > element.consVar_.areaNew_)
    Korvella::getMessageReporter().report(
        1, "Lateral outflow too big,\n there is not enough water available.");
  newArea = std::max(newArea + change, 0.0);
}

}  // namespace KorvChain
