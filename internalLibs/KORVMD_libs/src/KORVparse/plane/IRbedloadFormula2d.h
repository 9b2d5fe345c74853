// IRbedloadFormula2d: the FORMULA block of a 2D BEDLOAD block (mandatory, single): the
// coefficients of the bed-load formula, the hiding reference, the characteristic diameters and
// the local-slope and bed-form options, read by the 2D sediment parameters.
#pragma once

#include "KORVparse/grammar/InputParserCommon.h"
#include "KORVparse/tree/InputBlock.h"

#include "KORVcore/StaticDefaults.h"

namespace KORVparse {

class IRbedloadFormula2d : public InputBlock {
public:
  explicit IRbedloadFormula2d(InputBlock* logicalParent);
  IRbedloadFormula2d(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  double bedloadFactor = 1.0;
  double bedloadExponent = 1.5;
  // -1E10 while the tag is not given: the formulas then take their own exponent.
  double hidingExponent = readDouble(Korvella::defaults::chain1d::bedloadHidingExponent);
  std::string thetaCriticalHiding;
  double d90 = -1.0;  // [mm]
  double d30 = -1.0;  // [mm]
  double powerLawA = 0.0;
  double powerLawB = 1.0;
  double alpha = 1.05;
  std::string localSlopeCorrection;
  std::string bedformsType;
};

}  // namespace KORVparse
