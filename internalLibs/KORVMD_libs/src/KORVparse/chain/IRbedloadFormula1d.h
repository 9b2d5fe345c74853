// IRbedloadFormula1d: the FORMULA block of a 1D BEDLOAD block (mandatory, single): the bed-load
// formula (`bedload_formula`) and every coefficient that the formulas, the critical Shields
// value and the slope corrections take from the command file. Tags that a formula does not use
// get no default and keep their start values (theta_critical -1, hiding_exponent -1E10, d90
// and d30 -1: not given), which is what the sediment model reads.
#pragma once

#include "KORVparse/tree/InputBlock.h"

#include <string>

namespace KORVparse {

class IRbedloadFormula1d : public InputBlock {
public:
  explicit IRbedloadFormula1d(InputBlock* logicalParent);
  IRbedloadFormula1d(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::string getLongDescription() const override;
  // The long description, which the FORMULA block of the plane shows too.
  static std::string longDescription();
  std::string getExample() const override;
  // The inherited checks; without errors, then a bedload_factor beyond what rivers take
  // (text/PlausibleValues.h).
  int validate() override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  std::string bedloadFormula;
  double bedloadFactor;
  double bedloadExponent;
  double thetaCritical;  // negative: from the Shields diagram of theta_critical_approach
  std::string thetaCriticalApproach;
  std::string thetaCriticalHiding;
  double criticalShearStressCalibration;
  double hidingExponent;  // -1E10: not set, the formulas take their own
  double powerLawA;
  double powerLawB;
  double alpha;
  double d90;            // [mm]
  double d30;            // [mm]
  double angleOfRepose;  // [degrees]
  double bedForms;
  std::string localSlope;      // "on" or "off"
  std::string useEnergySlope;  // "on" or "off"

private:
  void resetMembers();
};

}  // namespace KORVparse
