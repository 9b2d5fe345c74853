// Domain: the controllers made from the CONTROLLER blocks, the attachment of their monitors to
// the 1D and 2D sub-domains, and the look-up of the controlled series of a boundary.
#include "KORVrun/Domain.h"

#include "KORVcore/MessageReporter.h"
#include "KorvException.h"

namespace Korvella {

namespace {

// A controller's state in a region's restarts: one series per part of Controller::keptState,
// its numbers as rows (k, value k).
class KeptControllerState : public KeptState {
public:
  // Both references are borrowed: the controller and the region must outlive this object, which
  // the Domain holds in controllerStates_.
  KeptControllerState(Controller& controller, const SubDomain& region) : controller_(controller), region_(region) {}

  // The parts become series in the order keptState gives them and carry no label, so their
  // position is all that tells them apart when takeUpSeries reads them back.
  KeptSeries keptSeries() const override {
    KeptSeries kept;
    for (const std::vector<double>& part : controller_.keptState()) kept.push_back(indexedRows(part));
    return kept;
  }

  void takeUpSeries(const KeptSeries& series, const std::string& source) override {
    std::vector<std::vector<double>> state;
    for (const SerieTable& rows : series) state.push_back(indexedValues(rows));
    // Whether the lists fit is the controller's own judgement; a false answer counts as a fatal
    // mismatch between the restart and the model.
    if (!controller_.takeUpState(state))
      korv::fail("The restart '" + source + "' holds a state of the controller '" + controller_.getName() +
                 "' that does not fit its variables, monitors and strategy: the run continued from it is "
                 "another model.");
    // Its file goes on from where the region starts.
    controller_.continueOutput(region_.getCurrentRunTime());
  }

private:
  Controller& controller_;
  const SubDomain& region_;
};

}  // namespace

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
  // Regions of the other two keywords, KORV_EXTERN and KORVSUB, match neither branch and get no
  // monitors attached.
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

// Needs the controllers and sub-domains to exist already, since it looks up the region of each
// controller. A controller whose region is not found is passed over and registers no state.
void Domain::keepControllerStates() {
  for (const auto& controller : controllers_) {
    // The state goes into one region only, that of manipulated variable 0; a controller that
    // manipulates nothing has no such region.
    if (controller->getNumManipulated() == 0) continue;
    SubDomain* region = findSubDomain(controller->getManipulatedRegion(0));
    if (region == nullptr) continue;
    // Held through unique_ptr, so the object registered on the next line keeps its address when
    // the vector grows.
    controllerStates_.push_back(std::make_unique<KeptControllerState>(*controller, *region));
    region->registerKeptState(controllerStateKey + controller->getName(), *controllerStates_.back());
  }
}

// Asks the controllers in the order of their blocks: the first that manipulates this boundary
// wins, and null means that none does.
BoundaryControlledSerie* Domain::getManipulationSerie(const std::string& subDomainName,
                                                      const std::string& boundaryName) const {
  for (const auto& controller : controllers_)
    if (BoundaryControlledSerie* serie =
            controller->findManipulatedSerie(subDomainName, boundaryName))
      return serie;
  return nullptr;
}

}  // namespace Korvella
