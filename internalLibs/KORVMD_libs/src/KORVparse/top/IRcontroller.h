// IRcontroller: one CONTROLLER block inside DOMAIN (optional, repeatable): a controller that
// moves boundary values of the regions (a weir crest, a gate, an inflow) so that measured
// values reach their targets. Its MONITORED_VARIABLE blocks (IRctrlmonitoredvar) say what is
// measured and aimed at, its MANIPULATED_VARIABLE blocks (IRctrlmanipulatedvar) which
// boundaries it sets and within which limits; the engine's Controller is built from it.
//
// Its checks: no boundary is controlled twice across all controllers of the domain, and the
// output settings fit together (warnings); its targets, gates and times against the regions
// (IRcontrollerChecks.cpp, warnings).
#pragma once

#include "KORVparse/top/IRctrlmanipulatedvar.h"
#include "KORVparse/top/IRctrlmonitoredvar.h"
#include "KORVparse/tree/LinkedBlock.h"

namespace KORVparse {

class IRdomain;

class IRcontroller : public LinkedBlock {
public:
  explicit IRcontroller(InputBlock* logicalParent);
  // The actual block; its parent must be an IRdomain.
  IRcontroller(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::string getLongDescription() const override;
  std::string getExample() const override;
  int validate() override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  // The place of the first manipulated (monitored) variable of that name in file order. A name
  // that none has is an error (level 1) naming it; -1 when the run continues after errors.
  int getManipulatedIndex(const std::string& name) const;
  int getMonitoredIndex(const std::string& name) const;
  // The name of the monitored variable at that place (fatal assertion beyond the list).
  const std::string& getMonitoredName(std::size_t index) const;

  IRdomain* domain_ptr_ = nullptr;  // none in the logical block
  std::string name;
  std::string type;  // "PID" or "HID"
  bool output = false;
  double outputTimeStep = 0.0;  // [s]
  std::vector<IRctrlmonitoredvar*> monitored;
  std::vector<IRctrlmanipulatedvar*> manipulated;

private:
  void linkSubBlocks();
  // An error for every MANIPULATED_VARIABLE position of the domain that an earlier one names.
  void checkControlledTwice();
  // Warns of a PID controller whose coefficient P drives a water level of a river chain away from
  // its target through the weir or gate it moves (IRcontrollerChecks.cpp).
  void warnOfControlAgainstItsTarget();
  // Warns (on the MONITORED_VARIABLE) of a PID target level above the lower bank top or below
  // the bed of its cross section.
  void warnOfTargetsOffTheirSection();
  // Warns (on the MANIPULATED_VARIABLE) of a gate of a river chain whose start_value or whole
  // range lies above the lower bank top of the cross section upstream of it (the gate never
  // touches the water) or below its sill (it stays closed).
  void warnOfAGateOutOfTheWater();
  // Warns of a time_range that starts at or after the end of the region it controls.
  void warnOfATimeRangeAfterTheRun();
};

}  // namespace KORVparse
