// IRbedloadFormula1d: the FORMULA block of a 1D BEDLOAD block (mandatory, single): the
// coefficients of the bed-load formula, the hiding reference, the characteristic diameters and
// the local-slope, energy-slope and bed-form options, read by the 1D sediment parameters.
#pragma once

#include "KORVparse/InputBlock.h"
#include "KORVparse/InputParserCommon.h"

#include "KORVcore/StaticDefaults.h"

namespace KORVparse {

class IRbedloadFormula1d : public InputBlock {
public:
  explicit IRbedloadFormula1d(InputBlock* logicalParent);
  IRbedloadFormula1d(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  double bedloadFactor = 1.0;
  double bedloadExponent = 1.5;
  double powerLawA = 0.0;
  double powerLawB = 1.0;
  double angleOfRepose = 30.0;  // [degrees]
  double d30 = -1.0;            // [mm]
  double d90 = -1.0;            // [mm]
  double alpha = 1.05;
  // -1E10 while the tag is not given: the formulas then take their own exponent.
  double hidingExponent = readDouble(Korvella::defaults::chain1d::bedloadHidingExponent);
  std::string thetaCriticalHiding;
  std::string localSlope = "off";
  std::string useEnergySlope = "off";
  double bedForms = 0.0;
};

}  // namespace KORVparse
