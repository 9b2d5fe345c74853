/*
 * Reads the choice of bed-load formula and the coefficients that go with it. The tag
 * bedload_formula is the pivot: usedBy and requiredIf tie most of the other tags to lists of
 * formula names, so a coefficient belongs only to the formulas that take it. The members start
 * from resetMembers, where -1.0 marks diameters and a critical Shields value that were not given.
 * validate then judges two numbers by shared plausibility rules: an implausible bedload_factor is
 * an error, an uncommon theta_critical only a warning.
 */
#include "KORVparse/chain/IRbedloadFormula1d.h"

#include "KORVparse/tags/TagMakers.h"

#include "KORVcore/KorvTools.h"
#include "KORVcore/StaticDefaults.h"
#include "text/PlausibleValues.h"

namespace KORVparse {

namespace {

namespace defaults = Korvella::defaults::chain1d;

const std::string one = "1.0";
// Cannot clash with a real diameter, since d90 and d30 must be greater than 0. For theta_critical
// a negative number may also be written and means the same as leaving the tag out.
const std::string notGiven = "-1.0";
const std::string on = "on";
const std::string vanRijnApproach = "theta_critical_vanrijn";

// The formulas whose critical Shields value comes from the Shields diagram.
std::vector<std::string> diagramFormulas() {
  // Serves three tags: theta_critical, which adds two more names, theta_critical_approach and
  // critical_shear_stress_calibration. A name added here opens all three to that formula.
  return {"mpm",        "mpmh",        "mpm_multi",         "ashidamichiue",
          "rickenmann", "smartjaeggi", "smartjaeggi_multi", "vanrijn"};
}

// Fixes the deciding tag, so that the calls below give only formula names. Ownership of the tag
// moves on into usedIf. The names are plain text and must be spelled as in the bedload_formula
// tag.
std::unique_ptr<InputTag> usedBy(std::unique_ptr<InputTag> tag, std::vector<std::string> formulas) {
  return usedIf(std::move(tag), "bedload_formula", std::move(formulas));
}

}  // namespace

IRbedloadFormula1d::IRbedloadFormula1d(InputBlock* logicalParent)
    : InputBlock("FORMULA", logicalParent, true, false) {
  resetMembers();
  defineTags();
}

IRbedloadFormula1d::IRbedloadFormula1d(InputBlock* logicalMaster, InputBlock* actualParent)
    : InputBlock(logicalMaster, actualParent) {
  resetMembers();
  defineTags();
}

// Sets the values that hold for tags left out. Several texts are repeated as defaults in
// defineTags, such as 1.5 for the exponent and 30.0 for the angle of repose, and must be changed
// in both places.
void IRbedloadFormula1d::resetMembers() {
  using KORVtools::toDouble;
  bedloadFormula = defaults::bedloadFormula;
  bedloadFactor = toDouble(one);
  bedloadExponent = toDouble("1.5");
  thetaCritical = toDouble(notGiven);
  thetaCriticalApproach.clear();
  thetaCriticalHiding = "mean";
  criticalShearStressCalibration = toDouble(one);
  // This constant stands for an exponent that was not set, upon which parker, wu and mpmh turn to
  // their own values. The tag takes its default from the same constant, and the two must stay
  // equal.
  hidingExponent = toDouble(defaults::bedloadHidingExponent);
  powerLawA = toDouble(one);
  powerLawB = toDouble(one);
  alpha = toDouble("1.05");
  d90 = toDouble(notGiven);
  d30 = toDouble(notGiven);
  angleOfRepose = toDouble("30.0");
  bedForms = toDouble(one);
  // This switch and the next hold the words on or off, not a truth value, so code that reads them
  // has to compare text.
  localSlope = on;
  useEnergySlope = on;
}

std::string IRbedloadFormula1d::getShortDescription() const {
  return "The FORMULA block for morphology in 1D defines general settings related to the bedload "
         "transport formula. ";
}

std::string IRbedloadFormula1d::getLongDescription() const { return longDescription(); }

std::string IRbedloadFormula1d::longDescription() {
  return "The block holds the settings of the bed-load formula. Most of them have defaults; only "
         "the formula itself must be given.";
}

std::string IRbedloadFormula1d::getExample() const {
  return "BEDLOAD\n{\n   [...]\n   FORMULA\n   {\n      bedload_formula = mpm\n"
         "      bedload_factor = 0.5\n   }\n   [...]\n}\n";
}

// The inherited checks come first, so the plausibility rules see only values that passed their
// tags. An error returns 1 at once and leaves theta_critical unjudged; a warning leaves the result
// at 0.
int IRbedloadFormula1d::validate() {
  const int inherited = InputBlock::validate();
  if (inherited != 0) return inherited;
  // The rule hands back a text only when it finds a fault, and the condition tests for that before
  // the text is used. The tag sets no range, so this is where the factor is limited, whatever the
  // formula.
  if (const auto fault = korv::text::implausibleBedloadCoefficient(bedloadFactor, false, "bedload_factor")) {
    addError(*fault);
    return 1;
  }
  // Judged only if the tag was written. Otherwise the member holds -1.0, and the rule would be
  // applied to a marker that the user never entered.
  if (getNumTagsNamed("theta_critical") > 0)
    if (const auto uncommon = korv::text::uncommonCriticalShields(thetaCritical, "theta_critical"))
      addWarning(*uncommon);
  return 0;
}

std::unique_ptr<InputBlock> IRbedloadFormula1d::createActual(InputBlock* actualParent) {
  return makeActual<IRbedloadFormula1d>(actualParent);
}

void IRbedloadFormula1d::defineTags() {
  // Excludes 0 itself and has no upper bound. It serves d90 and d30, where a zero d30 would be a
  // divisor in the ratio d90/d30.
  const ValueRange<double> positive = makeRealRange(true, false, 0.0, false, false, 0.0);
  // The lists of formula names further down pick from these values by spelling. A new formula
  // needs its entry here and in the list of each tag it uses, or those tags would not count as
  // used by it.
  addLogicalTag(textTag(
      "bedload_formula",
      "The bed-load transport formula; the choice depends on slope, morphology and validity "
      "range:<ul><li><b>mpm</b>: Meyer-Peter and Mueller (1948), pre-factor 8; the correction of "
      "Wong and Parker (2006) through bedload_factor = 0.61625 and bedload_exponent = 1.6 "
      "(single grain)</li><li><b>engelundhansen</b>: Engelund and Hansen (single grain)</li>"
      "<li><b>mpmh</b>: Meyer-Peter and Mueller after Hunziker (1997) (multi grain)</li>"
      "<li><b>mpm_multi</b>: Meyer-Peter and Mueller with the hiding and exposure of Ashida and "
      "Michiue (1971) (multi grain)</li><li><b>ashidamichiue</b>: Ashida and Michiue (1972) "
      "(multi grain)</li><li><b>parker</b>: Parker (1990) (multi grain)</li>"
      "<li><b>wilcockcrowe</b>: Wilcock and Crowe (2003), including sand (multi grain)</li>"
      "<li><b>power_law</b>: a*u^b (single grain)</li><li><b>rickenmann</b>: Rickenmann (1991) "
      "(single grain)</li><li><b>smartjaeggi</b>: Smart and Jaeggi (1983) (single grain)</li>"
      "<li><b>smartjaeggi_multi</b>: Smart and Jaeggi with the hiding and exposure of Ashida and "
      "Michiue (1971) (multi grain)</li><li><b>wu</b>: Wu, Wang and Jia (2000) (multi grain)"
      "</li><li><b>vanrijn</b>: van Rijn, for fine bed material, dm = 0.2 - 2.0 mm (single "
      "grain)</li></ul>",
      "", defaults::bedloadFormula, this, &bedloadFormula,
      {"mpm", "engelundhansen", "mpmh", "mpm_multi", "ashidamichiue", "parker", "wilcockcrowe",
       "power_law", "rickenmann", "smartjaeggi", "smartjaeggi_multi", "wu", "vanrijn"},
      Presence::Mandatory));
  // Applies to every formula and so has no usedBy. For mpm the factor 0.61625 turns the pre-factor
  // 8 into 8 * 0.61625 = 4.93, the value of Wong and Parker.
  addLogicalTag(realTag("bedload_factor",
                        "Calibration factor on the transport that the formula computes.", one, "",
                        this, &bedloadFactor));
  // Both ends of the range from 1.0 to 2.0 are allowed. mpmh is not in the list although it is
  // also a Meyer-Peter and Mueller formula.
  addLogicalTag(usedBy(realTag("bedload_exponent",
                               "Exponent of the MPM formulas: 1.5 as published, 1.6 in the "
                               "correction of Wong and Parker (2006); other values are not "
                               "recommended.",
                               "1.5", "1.5", this, &bedloadExponent, "",
                               makeRealRange(true, true, 1.0, true, true, 2.0)),
                       {"mpm", "mpm_multi"}));
  // parker and wu accept a critical value but have fixed fallbacks in place of a diagram, so they
  // are added only for this tag. That makes 8 + 2 = 10 names; engelundhansen, wilcockcrowe and
  // power_law stay outside.
  std::vector<std::string> withThetaCritical = diagramFormulas();
  withThetaCritical.insert(withThetaCritical.end(), {"parker", "wu"});
  addLogicalTag(usedBy(realTag("theta_critical",
                               "Critical Shields parameter, constant over the run. Negative (not "
                               "given): from the Shields diagram of theta_critical_approach; "
                               "'wu' takes 0.03 and 'parker' 0.0386.",
                               notGiven, notGiven, this, &thetaCritical),
                       withThetaCritical));
  // Takes the diagram list without parker and wu, for which the choice of a diagram would have no
  // meaning.
  addLogicalTag(usedBy(textTag("theta_critical_approach",
                               "Shields diagram of the critical Shields parameter when "
                               "theta_critical is not given: van Rijn (1984) or Yalin and da "
                               "Silva (2001).",
                               vanRijnApproach, vanRijnApproach, this, &thetaCriticalApproach,
                               {vanRijnApproach, "theta_critical_yalin"}),
                       diagramFormulas()));
  // The three formulas listed are those with the hiding and exposure of Ashida and Michiue; the
  // other multi-grain formulas do not use this tag.
  addLogicalTag(usedBy(textTag("theta_critical_hiding",
                               "Characteristic diameter of the control volume that gives the "
                               "reference critical Shields value of the hiding function: mean "
                               "(Egiazaroff 1965), median, geometric (Parker 2008) or each "
                               "class's own diameter (fraction, not recommended).",
                               "mean", "mean", this, &thetaCriticalHiding,
                               {"mean", "median", "geometric", "fraction"}),
                       {"mpm_multi", "ashidamichiue", "smartjaeggi_multi"}));
  // The default 1.0 leaves the value of the diagram as it is; both limits, 0 and 100, are allowed.
  addLogicalTag(usedBy(realTag("critical_shear_stress_calibration",
                               "Factor on the critical shear stress taken from the Shields "
                               "diagram.",
                               one, one, this, &criticalShearStressCalibration, "",
                               makeRealRange(true, true, 0.0, true, true, 100.0)),
                       diagramFormulas()));
  addLogicalTag(usedBy(realTag("hiding_exponent",
                               "Exponent of the hiding-exposure function, usually negative. Not "
                               "set: 'parker' takes -0.0951, 'wu' -0.6 and 'mpmh' the "
                               "formulation of Hunziker and Jaeggi (2002).",
                               defaults::bedloadHidingExponent, defaults::bedloadHidingExponent,
                               this, &hidingExponent),
                       {"mpmh", "wu", "parker"}));
  // With a and b both at 1.0 the law a*u^b reduces to u, so the defaults carry no calibration.
  addLogicalTag(usedBy(
      realTag("power_law_a", "Linear factor a of the power law a*u^b.", one, one, this, &powerLawA),
      {"power_law"}));
  addLogicalTag(usedBy(
      realTag("power_law_b", "Exponent b of the power law a*u^b.", one, one, this, &powerLawB),
      {"power_law"}));
  // The ratio d90/d30 cannot fall below 1, hence the lower bound of 1.0. The start value 1.05
  // corresponds to a ratio of 1.05^5, about 1.28.
  addLogicalTag(usedBy(
      realTag("alpha",
              "Coefficient in place of (d90/d30)^0.2 of the Smart and Jaeggi "
              "formula for several grain classes.",
              "1.05", "", this, &alpha, "", makeRealRange(true, true, 1.0, false, false, 0.0)),
      {"smartjaeggi_multi"}));
  // Mandatory only for the listed formulas. vanrijn needs d90 alone, while rickenmann and
  // smartjaeggi need d30 as well; smartjaeggi_multi needs neither, as alpha replaces their ratio.
  addLogicalTag(requiredIf(realTag("d90", "Characteristic diameter d90 of the bed material.", "",
                                   notGiven, this, &d90, "[mm]", positive, Presence::Mandatory),
                           "bedload_formula", {"rickenmann", "smartjaeggi", "vanrijn"}));
  addLogicalTag(requiredIf(realTag("d30", "Characteristic diameter d30 of the bed material.", "",
                                   notGiven, this, &d30, "[mm]", positive, Presence::Mandatory),
                           "bedload_formula", {"rickenmann", "smartjaeggi"}));
  addLogicalTag(realTag("angle_of_repose",
                        "Angle of repose of the bed material, the same in the whole region; used "
                        "in the slope modification of the critical shear stress.",
                        "30.0", "30.0", this, &angleOfRepose, "[degree]"));
  // The sign carries meaning, so the range has no lower bound and ends at 5.0, which is included.
  // The start value 1.0 takes the whole bottom shear stress as effective.
  addLogicalTag(realTag("bed_forms",
                        "Factor from the bottom shear stress to the effective one under bed "
                        "forms: positive constant over domain and run, negative determined by "
                        "the program during the run.",
                        one, "", this, &bedForms, "",
                        makeRealRange(false, false, 0.0, true, true, 5.0)));
  // The Smart and Jaeggi formulas are not listed; their slope is chosen by use_energy_slope below.
  addLogicalTag(
      usedBy(textTag("local_slope",
                     "'on' corrects the critical Shields parameter for the local bed "
                     "slope.",
                     on, on, this, &localSlope, {"off", on}),
             {"mpm", "mpm_multi", "ashidamichiue", "parker", "power_law", "vanrijn", "wu"}));
  addLogicalTag(usedBy(textTag("use_energy_slope",
                               "Slope of the Smart and Jaeggi formulas: the energy slope ('on') "
                               "or the bed slope ('off').",
                               on, on, this, &useEnergySlope, {on, "off"}),
                       {"smartjaeggi", "smartjaeggi_multi"}));
}

}  // namespace KORVparse
