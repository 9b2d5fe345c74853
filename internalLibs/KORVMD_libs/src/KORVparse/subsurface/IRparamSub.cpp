/*
 * Defines the PARAMETER block of a subsurface region, which holds tags only and no sub-blocks.
 * Both constructors preset the members and then bind the tags to them, so a logical block and each
 * actual block made by createActual have their own values. validate first lets the inherited
 * checks judge the single tags and then compares the two water contents, which no single tag can
 * do. An unusable pair is an error, an implausible content only a warning.
 */
#include "KORVparse/subsurface/IRparamSub.h"

#include "KORVparse/subsurface/SoilFractions.h"
#include "KORVparse/tags/TagMakers.h"

#include "KORVcore/KorvTools.h"
#include "KORVcore/StaticDefaults.h"

#include <utility>

namespace KORVparse {

namespace {
// With these defaults theta_s - theta_r is 1, so the division by the difference leaves a
// conductivity unchanged.
const std::string thetaS = "1.0";
const std::string thetaR = "0.0";
const std::string activateCells = "yes";
}  // namespace

IRparamSub::IRparamSub(InputBlock* logicalParent)
    : InputBlock("PARAMETER", logicalParent, true, false) {
  resetMembers();
  defineTags();
}

IRparamSub::IRparamSub(InputBlock* logicalMaster, InputBlock* actualParent)
    : InputBlock(logicalMaster, actualParent) {
  resetMembers();
  defineTags();
}

// cs_factor gets the marker csFactorNotGiven instead of a usable number, so that the model can
// tell a missing tag and choose a value by itself.
void IRparamSub::resetMembers() {
  type = Korvella::defaults::subsurface::parameterType;
  cs_factor = csFactorNotGiven;
  theta_s = KORVtools::toDouble(thetaS);
  theta_r = KORVtools::toDouble(thetaR);
  activate_cells = activateCells;
}

std::string IRparamSub::getShortDescription() const {
  return "The PARAMETER block for sub-surface LBM simulations defining simulation parameters "
         " as time step, total run time, etc.";
}

std::string IRparamSub::getLongDescription() const {
  return "Changing the simulation parameters can either lead to more stable or simulations or "
         "the break down of the simulation.Significant parameters controlling the stability of "
         "the method are the time step and the cs-factor. ";
}

std::string IRparamSub::getExample() const {
  return "KORVSUB\n"
         "{\n"
         "   [...]\n"
         "   PARAMETER\n"
         "   {\n"
         "      cs_factor = 100.0\n"
         "      theta_s = 0.49\n"
         "      theta_r = 0.05\n"
         "   }\n"
         "   [...]\n"
         "}\n";
}

// Every conductivity is divided by theta_s - theta_r before it goes onto the lattice: a water
// content in per cent lets the soil drain a hundred times slower than meant.
int IRparamSub::validate() {
  const int errors = InputBlock::validate();
  if (errors != 0) return errors;
  // Equal contents are refused too, because the conductivity would be divided by zero. Written as
  // a negated comparison, the test also refuses a NaN in either value.
  if (!(theta_s > theta_r)) {
    addError("The maximum water content 'theta_s' (" + KORVtools::toString(theta_s) +
             ") must be larger than the residual water content 'theta_r' (" +
             KORVtools::toString(theta_r) + "). Please correct the input.");
    // Returns before the range warnings, whose text quotes theta_s - theta_r as a divisor.
    return 1;
  }
  // Each content is judged on its own, so one block can get two warnings. With 0.49 and 0.05 a kf
  // of 1e-4 m/s is divided by 0.44 and becomes about 2.3e-4; with 49 and 5 it is divided by 44 and
  // becomes about 2.3e-6. The second pair passes the order check above and is caught only here.
  const std::pair<const char*, double> contents[] = {{"theta_s", theta_s}, {"theta_r", theta_r}};
  for (const auto& [tag, content] : contents)
    if (content < 0.0 || content > 1.0)
      addWarning(std::string(tag) + " = " + KORVtools::toString(content) +
                 ": a water content is a fraction of the soil's volume, from 0 to 1 (theta_s, the porosity, "
                 "about 0.3 to 0.5 for sands and loams). The lattice divides kf by theta_s - theta_r = " +
                 KORVtools::toString(theta_s - theta_r) + "." + perCentHint(content));
  // The warnings leave the count at 0, so a block with contents outside 0 to 1 still validates.
  return 0;
}

std::unique_ptr<InputBlock> IRparamSub::createActual(InputBlock* actualParent) {
  return makeActual<IRparamSub>(actualParent);
}

void IRparamSub::defineTags() {
  const std::string& typeDefault = Korvella::defaults::subsurface::parameterType;
  addLogicalTag(textTag("type",
                        "Type of LBM approach, either effective saturation formulation 'theta' "
                        "or 'mixed.Use the 'theta' formulation for homogeneous soils, because it "
                        "is more stable. Use the 'mixed' formulation for heterogeneous soils, but "
                        "be cautios of instabilities.",
                        typeDefault, typeDefault, this, &type, {"theta", "mixed"}));
  // The default text is empty because the substitute depends on the formulation: 9/7 of the least
  // value 7/3 gives the 3 named for 'theta'. The preset "0.0" equals csFactorNotGiven; keep the
  // two the same, or a missing factor would look like a given one.
  addLogicalTag(realTag("cs_factor",
                        "A free chosable, dimensionless factor influencing the simulation "
                        "stability. Larger values may lead to more stable but less accurate "
                        "simulations. It must keep the rest weight of the equilibrium positive: "
                        "at least 7/3 in the 'theta' formulation; in the 'mixed' formulation at "
                        "least 7/3 dpsi/dS / cell_size at the stiffest node of the state the "
                        "run starts from (dpsi/dS [m] the slope of the soil's retention curve "
                        "at the node's saturation). Without it the model takes 9/7 of that "
                        "least value (3 in the 'theta' formulation). ",
                        "", "0.0", this, &cs_factor, "[-]",
                        makeRealRange(true, false, 0.0, false, false, 0.0)));
  // Neither water content has a range here; the limits are left to validate, which warns about
  // them instead of refusing the input.
  addLogicalTag(realTag("theta_s", "Maximum water content of the soil, equals the soil porosity. ",
                        thetaS, thetaS, this, &theta_s, "[-]"));
  addLogicalTag(realTag("theta_r", "Residual water content of the soil. ", thetaR, thetaR, this,
                        &theta_r, "[-]"));
  addLogicalTag(textTag("activate_cells",
                        "This parameter determines if cells may be activated during simulations, "
                        "if material is deposited. It is only used for coupled simulations with "
                        "KORVplane and sediment transport. ",
                        activateCells, activateCells, this, &activate_cells, {"yes", "no"}));
}

}  // namespace KORVparse
