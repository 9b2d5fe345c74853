/*
 * Declares the coefficients and switches of the bed-load formula as tags, each with its name,
 * description, default and the member that receives its value. Both constructors call defineTags,
 * so the logical block and the actual ones made from it offer the same tags.
 */
#include "KORVparse/IRbedloadFormula1d.h"

#include "KORVparse/TagMakers.h"

#include "KORVcore/StaticDefaults.h"

namespace KORVparse {

IRbedloadFormula1d::IRbedloadFormula1d(InputBlock* logicalParent)
    : InputBlock("FORMULA", logicalParent, true, false) {
  defineTags();
}

IRbedloadFormula1d::IRbedloadFormula1d(InputBlock* logicalMaster, InputBlock* actualParent)
    : InputBlock(logicalMaster, actualParent) {
  // The tags hold the addresses of this object's members, so each actual block defines its own;
  // tags shared with the master would point to the master's members.
  defineTags();
}

std::string IRbedloadFormula1d::getShortDescription() const {
  return "The bed-load formula of the 1D region and its coefficients.";
}

std::unique_ptr<InputBlock> IRbedloadFormula1d::createActual(InputBlock* actualParent) {
  return makeActual<IRbedloadFormula1d>(actualParent);
}

void IRbedloadFormula1d::defineTags() {
  // The default comes from the engine's shared constants instead of a number repeated here.
  const std::string& notSet = Korvella::defaults::chain1d::bedloadHidingExponent;
  addLogicalTag(
      realTag("bedload_factor", "factor of the bed-load formula", "", "1.0", this, &bedloadFactor));
  addLogicalTag(realTag("bedload_exponent", "exponent of the bed-load formula", "1.5", "1.5", this,
                        &bedloadExponent));
  addLogicalTag(realTag("power_law_a", "factor a of the power law", "", "0", this, &powerLawA));
  addLogicalTag(
      realTag("power_law_b", "exponent b of the power law", "1.0", "1.0", this, &powerLawB));
  addLogicalTag(realTag("angle_of_repose", "angle of repose of the sediment", "30.0", "30.0", this,
                        &angleOfRepose, "[degrees]"));
  // No diameter is negative, so the default of -1 cannot be mistaken for one given in the input.
  addLogicalTag(realTag("d30", "d30 of the bed material", "-1.0", "-1.0", this, &d30, "[mm]"));
  addLogicalTag(realTag("d90", "d90 of the bed material", "-1.0", "-1.0", this, &d90, "[mm]"));
  addLogicalTag(realTag("alpha", "coefficient of the multi-grain Smart-Jaeggi formula", "1.05",
                        "1.05", this, &alpha));
  addLogicalTag(realTag("hiding_exponent", "exponent of the hiding function", "", notSet, this,
                        &hidingExponent));
  // The default has to be one of the four words listed.
  addLogicalTag(textTag("theta_critical_hiding", "reference diameter of the hiding function",
                        "mean", "mean", this, &thetaCriticalHiding,
                        {"mean", "median", "geometric", "fraction"}));
  addLogicalTag(textTag("local_slope", "critical shear stress corrected for the local slope", "",
                        "off", this, &localSlope, {"on", "off"}));
  addLogicalTag(textTag("use_energy_slope", "Smart-Jaeggi transport on the energy slope", "", "off",
                        this, &useEnergySlope, {"on", "off"}));
  // The default 0 is not positive, so an input without this tag falls under the MPM rule.
  addLogicalTag(realTag("bed_forms", "bed-form factor; not positive: from the MPM rule", "", "0",
                        this, &bedForms));
}

}  // namespace KORVparse
