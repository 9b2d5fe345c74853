#include "KORVchain/hydraulics/KCLateralSource.h"

#include "KORVchain/grid/KCElement.h"
#include "KORVcore/BoundarySerie.h"
#include "KORVcore/MessageReporter.h"

#include <algorithm>

namespace KorvChain {

void withdraw(const Element& element, double u, double& newArea, const std::string& message) {
  if (u > element.consVar_.areaNew_) Korvella::getMessageReporter().report(1, message);
  newArea = std::max(newArea - u, 0.0);
}

void LateralSourceTime::apply(Element& element, const double& dt, double&, double& newArea,
                              double) {
  withdraw(element, -serie_->getNewValue() * dt / element.length_, newArea,
           "Lateral outflow too big,\n there is not enough water available.");
}

}  // namespace KorvChain
