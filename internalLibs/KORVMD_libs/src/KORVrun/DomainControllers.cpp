// Domain: the controllers made from the CONTROLLER blocks, the attachment of their monitors to
// the 1D and 2D sub-domains, and the look-up of the controlled series of a boundary.
#include "KORVrun/Domain.h"

#include "KORVcore/MessageReporter.h"
#include "KorvException.h"

namespace Korvella {

std::unique_ptr<ControlStrategy> unsupportedStrategyFactory(Controller&) {
  getMessageReporter().report(1, "The HID controller is not suppported.");
  return nullptr;
}

void Domain::createControllers(const ControlStrategyFactory& strategyFactory) {
  for (const KORVparse::IRcontroller* block : getDomainBlock()->ctrl_ptrV)
    controllers_.push_back(Controller::create(*block, strategyFactory));
}

void Domain::attachControllerMonitors(SubDomain& subDomain, const std::string& keyword) {
  if (controllers_.empty()) return;
  if (keyword == "KORVCHAIN_1D") {
    auto* chain = dynamic_cast<ChainMonitorModel*>(&subDomain);
    KORV_ASSERT(chain != nullptr, "KORVrun/DomainControllers",
                "A KORVCHAIN_1D sub-domain must offer its elements to the controllers "
                "(ChainMonitorModel).");
    for (const auto& controller : controllers_) controller->attachMonitors1D(*chain);
  } else if (keyword == "KORVPLANE_2D") {
    auto* plane = dynamic_cast<PlaneMonitorModel*>(&subDomain);
    KORV_ASSERT(plane != nullptr, "KORVrun/DomainControllers",
                "A KORVPLANE_2D sub-domain must offer its elements and edge strings to the "
                "controllers (PlaneMonitorModel).");
    for (const auto& controller : controllers_) controller->attachMonitors2D(*plane);
  }
}

BoundaryControlledSerie* Domain::getManipulationSerie(const std::string& subDomainName,
                                                      const std::string& boundaryName) const {
  for (const auto& controller : controllers_)
    if (BoundaryControlledSerie* serie =
            controller->findManipulatedSerie(subDomainName, boundaryName))
      return serie;
  return nullptr;
}

}  // namespace Korvella
