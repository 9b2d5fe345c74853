#include "KORVparse/plane/IRbedloadFormula2d.h"

#include "KORVparse/tags/TagMakers.h"

#include "KORVcore/StaticDefaults.h"

namespace KORVparse {

IRbedloadFormula2d::IRbedloadFormula2d(InputBlock* logicalParent)
    : InputBlock("FORMULA", logicalParent, true, false) {
  defineTags();
}

IRbedloadFormula2d::IRbedloadFormula2d(InputBlock* logicalMaster, InputBlock* actualParent)
    : InputBlock(logicalMaster, actualParent) {
  defineTags();
}

std::string IRbedloadFormula2d::getShortDescription() const {
  return "The bed-load formula of the 2D region and its coefficients.";
}

std::unique_ptr<InputBlock> IRbedloadFormula2d::createActual(InputBlock* actualParent) {
  return makeActual<IRbedloadFormula2d>(actualParent);
}

void IRbedloadFormula2d::defineTags() {
  const std::string& notSet = Korvella::defaults::chain1d::bedloadHidingExponent;
  addLogicalTag(
      realTag("bedload_factor", "factor of the bed-load formula", "", "1.0", this, &bedloadFactor));
  addLogicalTag(realTag("bedload_exponent", "exponent of the bed-load formula", "1.5", "1.5", this,
                        &bedloadExponent));
  addLogicalTag(realTag("hiding_exponent", "exponent of the hiding function", "", notSet, this,
                        &hidingExponent));
  addLogicalTag(textTag("theta_critical_hiding", "reference diameter of the hiding function",
                        "mean", "mean", this, &thetaCriticalHiding,
                        {"mean", "median", "geometric", "fraction"}));
  addLogicalTag(realTag("d90", "d90 of the bed material", "-1.0", "-1.0", this, &d90, "[mm]"));
  addLogicalTag(realTag("d30", "d30 of the bed material", "-1.0", "-1.0", this, &d30, "[mm]"));
  addLogicalTag(realTag("power_law_a", "factor a of the power law", "", "0", this, &powerLawA));
  addLogicalTag(
      realTag("power_law_b", "exponent b of the power law", "1.0", "1.0", this, &powerLawB));
  addLogicalTag(realTag("alpha", "coefficient of the multi-grain Smart-Jaeggi formula", "1.05",
                        "1.05", this, &alpha));
  addLogicalTag(textTag("local_slope_correction",
                        "correction of the critical shear stress for the local slope",
                        "local_slope_vanrijn", "local_slope_vanrijn", this, &localSlopeCorrection,
                        {"no_local_slope", "local_slope_chen", "local_slope_vanrijn"}));
  addLogicalTag(textTag(
      "bedforms_type", "reduction of the bed shear stress by bed forms", "no_bedforms",
      "no_bedforms", this, &bedformsType,
      {"no_bedforms", "user_defined_bedforms", "mpm_bedforms", "slope_dependent_bedforms"}));
}

}  // namespace KORVparse
