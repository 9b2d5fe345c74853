// InterfaceEntity: the parent of the per-quantity parts of the couplings of COUPLING blocks. It
// finds the interfaces its part serves by name in the registries of their regions, reports
// every one that is missing (each with its own text, after the block's name), and configures
// all of them once each was found; their series print in key order, each with its own region's
// name, from the start of the run (beginSeries) to its end (writeSeries). An entity with a
// missing interface exchanges nothing.
#pragma once

#include "KORVcoupling/Coupling.h"
#include "KORVcoupling/CouplingInterface.h"
#include "KORVcoupling/RegionCoupling.h"

#include <string>
#include <vector>

namespace Korvella {

// One interface a part serves.
struct WantedInterface {
  SubDomain* region;        // none when the coupling did not find its region
  std::string name;         // the value of the interface key
  std::string missingText;  // the error when the region has no interface of that name
  SubDomain* configuredFor = nullptr;  // the sub-domain it is configured for; none: region
};

template <typename Interface>
class InterfaceEntity : public CouplingEntity {
public:

  void beginSeries() override { printSeries(); }
  void writeSeries() override { printSeries(); }
  bool usesInterface(const std::string& name) const override {
    for (const Interface* interface : found_)
      if (interface != nullptr && interface->getInterfaceName() == name) return true;
    return false;
  }
  // A missing interface of a region that was found names the value given and what the region
  // offers.
  void checkInterfaces() override {
    for (std::size_t i = 0; i < found_.size(); ++i)
      if (found_[i] == nullptr) reportCouplingError(block_, missingText(wanted_[i]));
  }

protected:
  // Finds and checks the interfaces; configures them (two-way or not, the coupling's print
  // flag and the block's average_steps) when all were found.
  InterfaceEntity(const Coupling& coupling, const KORVparse::IRcoupling& block,
                  std::vector<WantedInterface> wanted, bool twoWay);
  InterfaceEntity(const RegionCoupling& coupling, std::vector<WantedInterface> wanted, bool twoWay)
      : InterfaceEntity(coupling, coupling.getBlock(), std::move(wanted), twoWay) {}

  bool isComplete() const { return complete_; }
  Interface& at(std::size_t index) const { return *found_[index]; }
  SubDomain& regionOf(std::size_t index) const { return *wanted_[index].region; }

  const Coupling& coupling_;
  const KORVparse::IRcoupling& block_;

private:
  std::string missingText(const WantedInterface& wanted) const;
  // Each interface's print: its file begins, or (called again) ends.
  void printSeries() {
    if (!coupling_.printsSeries()) return;
    for (std::size_t i = 0; i < found_.size(); ++i)
      if (found_[i] != nullptr) found_[i]->printCouplingSerie(wanted_[i].region->getSubDomainName());
  }

  std::vector<WantedInterface> wanted_;
  std::vector<Interface*> found_;
  bool complete_ = true;
};

extern template class InterfaceEntity<CouplingInterfaceHydr>;
extern template class InterfaceEntity<CouplingInterfaceSed>;

using HydraulicEntity = InterfaceEntity<CouplingInterfaceHydr>;
using SedimentEntity = InterfaceEntity<CouplingInterfaceSed>;

}  // namespace Korvella
