/*
 * Describes the choice of a bed-load formula and the coefficients that go with it. bedload_formula
 * and bedforms_type are the two switches: most other tags are tied to one of them, so the input
 * needs only what the chosen formula or bed-form approach reads. resetMembers supplies the values
 * that hold when a tag is absent. validate then checks what single tags cannot: lists that belong
 * together, the plausibility of coefficients and the fit between formula and grain sizes.
 */
#include "KORVparse/plane/IRbedloadFormula2d.h"

#include "KORVparse/bedmaterial/GrainSizeRanges.h"
#include "KORVparse/chain/IRbedloadFormula1d.h"
#include "KORVparse/plane/ListPair.h"
#include "KORVparse/tags/TagMakers.h"

#include "KORVcore/KorvTools.h"
#include "KORVcore/StaticDefaults.h"
#include "text/PlausibleValues.h"

namespace KORVparse {

// These names have to be spelled as in the choices of the bedload_formula tag, which keeps its own
// list. A formula added here does not become selectable until it is entered there too.
const std::vector<std::string> IRbedloadFormula2d::singleGrainFormulas = {
    "mpm", "engelundhansen", "rickenmann", "smartjaeggi", "vanrijn", "power_law"};
const std::vector<std::string> IRbedloadFormula2d::multiGrainFormulas = {"mpmh", "mpm_multi",
                                                                         "smartjaeggi_multi", "wu"};

namespace {

namespace defaults = Korvella::defaults::chain1d;

// Used as default text by the tags and converted by resetMembers, so both show the same value.
// Several unrelated settings share this string; to change the default of one of them, give it a
// string of its own.
const std::string one = "1.0";
const std::string exponent = "1.5";
const std::string vanRijn = "theta_critical_vanrijn";
const std::string localSlope = "local_slope_vanrijn";
const std::string noBedforms = "no_bedforms";
// Marks d90 and d30 as not given. Their tags accept positive values only, so no valid input can be
// mistaken for it.
const std::string notGiven = "-1.0";
const std::string alphaDefault = "1.05";
const std::string mean = "mean";

// The formulas that read a tag, in the order its condition names them.
std::vector<std::string> formulas(std::initializer_list<const char*> names) {
  // The braces select the range constructor of the vector, since a pointer to a C string cannot
  // itself become a std::string. formulas({"mpm", "wu"}) gives a vector of two strings.
  return {names.begin(), names.end()};
}

}  // namespace

// The flags are the reverse of those of a DIRECTION block: FORMULA is mandatory and occurs once,
// which fits the single formula_ptr of its parent.
IRbedloadFormula2d::IRbedloadFormula2d(InputBlock* logicalParent)
    : InputBlock("FORMULA", logicalParent, true, false) {
  // Here, too, the reset follows the definition of the tags, so the members hold their defaults
  // once construction is complete.
  defineTags();
  resetMembers();
}

IRbedloadFormula2d::IRbedloadFormula2d(InputBlock* logicalMaster, InputBlock* actualParent)
    : InputBlock(logicalMaster, actualParent) {
  defineTags();
  resetMembers();
}

// Gives the class's plain doubles their first defined value. The four lists are emptied because no
// entries means that the formula's own critical values and no user-defined bed-form factors apply.
void IRbedloadFormula2d::resetMembers() {
  using KORVtools::toDouble;
  bedload_formula = defaults::bedloadFormula;
  bedload_factor = toDouble(one);
  bedload_exponent = toDouble(exponent);
  theta_critical.clear();
  theta_critical_index.clear();
  theta_critical_approach = vanRijn;
  local_slope_correction = localSlope;
  critical_shear_stress_calibration = toDouble(one);
  bedforms_type = noBedforms;
  bedforms_index.clear();
  bedforms_factor.clear();
  slope_dependent_bedforms_factor = toDouble(one);
  slope_limit_bedforms = toDouble(one);
  hiding_exponent = toDouble(defaults::bedloadHidingExponent);
  d90 = toDouble(notGiven);
  d30 = toDouble(notGiven);
  power_law_a = toDouble(one);
  power_law_b = toDouble(one);
  alpha = toDouble(alphaDefault);
  theta_critical_hiding = mean;
}

std::string IRbedloadFormula2d::getShortDescription() const {
  return "The FORMULA block for morphology in 2D defines general settings related to the "
         "bedload transport formula. ";
}

std::string IRbedloadFormula2d::getLongDescription() const {
  // The text is shared with the FORMULA block of the 1D chain, so a change there shows up here as
  // well.
  return IRbedloadFormula1d::longDescription();
}

std::string IRbedloadFormula2d::getExample() const {
  return "BEDLOAD\n"
         "{\n"
         "\t\t[...]\n"
         "\t\tFORMULA\n"
         "\t\t{\n"
         "\t\t\tbedload_formula = mpm // Meyer-Peter and Mueller formula \n"
         "\t\t\tbedload_factor = 0.5 // reduces the bedload transport rate\n"
         "\t\t\tbedforms_type = mpm_bedforms\n"
         "   }\n"
         "}\n";
}

int IRbedloadFormula2d::validate() {
  // With inherited errors the list and coefficient checks are skipped, as they would work on
  // values already reported as wrong.
  const int inherited = InputBlock::validate();
  if (inherited > 0) return inherited;
  int errors = 0;
  // Takes sizes instead of the lists, because indices are integers and values are reals. It
  // captures errors by reference and so adds directly to the count validate returns.
  const auto checkPair = [this, &errors](std::size_t indices, std::size_t values,
                                         const std::string& indexTag, const std::string& valueTag) {
    const std::string where = " in FORMULA block for BEDLOAD";
    // A fine pair returns from inside the switch; the three faulty cases break out of it and share
    // the single increment below. A new case that breaks would count as an error as well.
    switch (compareListPair(indices, values)) {
      case ListPair::Fine:
        return;
      case ListPair::ValuesWithoutIndices:
        addError("'" + valueTag + "' has been specified" + where + " but '" + indexTag +
                 "' is missing. Please specify '" + indexTag + "'!");
        break;
      case ListPair::IndicesWithoutValues:
        addError("'" + indexTag + "' has been specified" + where + " but '" + valueTag +
                 "' is missing. Please specify '" + valueTag + "'!");
        break;
      // Reached for lists that are both given but differ in length, such as two indices with one
      // value; the surplus index would have no value to go with it.
      case ListPair::CountsDiffer:
        addError("Number of entries in '" + indexTag + "' and '" + valueTag + "' do not match" +
                 where + ".");
        break;
    }
    ++errors;
  };
  // Checked whatever formula is chosen, so half a pair is reported even if the current formula
  // does not read it.
  checkPair(theta_critical_index.size(), theta_critical.size(), "theta_critical_index",
            "theta_critical");
  checkPair(bedforms_index.size(), bedforms_factor.size(), "bedforms_index", "bedforms_factor");
  // The check returns a message when it finds a fault and nothing otherwise. An implausible factor
  // counts as an error, whereas the uncommon Shields values below give a mere warning.
  if (const auto fault = korv::text::implausibleBedloadCoefficient(bedload_factor, false, "bedload_factor")) {
    addError(*fault);
    ++errors;
  }
  // The message names the material index that goes with the value: with theta_critical_index = ( 4
  // 7 ) the second value is reported for index 7. The fallback to the position k + 1 is needed
  // because unequal lists were only counted as an error above and the loop still runs, so k can
  // lie past the end of the indices.
  for (std::size_t k = 0; k < theta_critical.size(); ++k)
    if (const auto uncommon = korv::text::uncommonCriticalShields(
            theta_critical[k], "theta_critical of the index " +
                                   (k < theta_critical_index.size() ? std::to_string(theta_critical_index[k])
                                                                    : std::to_string(k + 1)))) {
      addWarning(*uncommon);
      // One warning is enough; further uncommon values in the list are not reported.
      break;
    }
  // Runs even if errors were counted above, and what it reports does not enter the returned
  // number.
  warnOfGrainSizesOutsideTheFormula(*this, bedload_formula);
  return errors;
}

std::unique_ptr<InputBlock> IRbedloadFormula2d::createActual(InputBlock* actualParent) {
  return makeActual<IRbedloadFormula2d>(actualParent);
}

void IRbedloadFormula2d::defineTags() {
  // onFormula marks a tag as meaningful for the named formulas, while whileFormula makes it a
  // requirement for them. Tags with a usable default take the first, and the grain diameters,
  // which have none, take the second.
  const auto onFormula = [](std::unique_ptr<InputTag> tag, std::vector<std::string> names) {
    return usedIf(std::move(tag), "bedload_formula", std::move(names));
  };
  const auto whileFormula = [](std::unique_ptr<InputTag> tag, std::vector<std::string> names) {
    return requiredIf(std::move(tag), "bedload_formula", std::move(names));
  };
  const auto whileBedforms = [](std::unique_ptr<InputTag> tag, const std::string& type) {
    return requiredIf(std::move(tag), "bedforms_type", {type});
  };
  // Above 0 and up to 1 inclusive. As a reduction factor, 1 leaves the shear stress as it is, and
  // larger values would increase it.
  const ValueRange<double> uptoOne = makeRealRange(true, false, 0.0, true, true, 1.0);
  // Mandatory although resetMembers sets a formula. The names listed here are also the ones the
  // conditions below refer to, so renaming one means changing it in those lists and in the static
  // lists at the top.
  addLogicalTag(textTag(
      "bedload_formula",
      "The bed-load transport formula. Single grain class: 'mpm' (Meyer-Peter and Mueller "
      "1948; with bedload_factor 0.61625 and bedload_exponent 1.6 the correction of Wong and "
      "Parker 2006), 'engelundhansen', 'rickenmann', 'smartjaeggi' (depends on the bed slope, "
      "recommended for 1-D models only), 'vanrijn' (fine material, dm = 0.2 - 2.0 mm), "
      "'power_law' (a*u^b). Several grain classes: 'mpmh' (Hunziker 1997), 'mpm_multi' (with "
      "the hiding of Ashida and Michiue 1972), 'ashidamichiue', 'parker', 'wilcockcrowe' (for "
      "mixtures with sand), 'smartjaeggi_multi', 'wu' (Wu, Wang and Jia 2000). The choice "
      "depends on slope, morphology, the validity range of each formula and preference; see "
      "the reference manual.",
      "", defaults::bedloadFormula, this, &bedload_formula,
      {"mpm", "engelundhansen", "mpmh", "mpm_multi", "ashidamichiue", "parker", "wilcockcrowe",
       "rickenmann", "smartjaeggi", "smartjaeggi_multi", "wu", "power_law", "vanrijn"},
      Presence::Mandatory));
  // Has no range of its own; its plausibility is judged in validate.
  addLogicalTag(realTag("bedload_factor",
                        "Calibration factor, multiplied linearly with the transport capacity "
                        "the formula computes.",
                        one, one, this, &bedload_factor));
  // The range from 1 to 2 includes both ends, so it covers the recommended 1.5 and 1.6 with some
  // room for calibration.
  addLogicalTag(onFormula(realTag("bedload_exponent",
                                  "Exponent of the Meyer-Peter and Mueller formulas: 1.5 is that "
                                  "of the 1948 formula, 1.6 that of the correction of Wong and "
                                  "Parker (2006); other values are not recommended.",
                                  exponent, exponent, this, &bedload_exponent, "",
                                  makeRealRange(true, true, 1.0, true, true, 2.0)),
                          formulas({"mpm", "mpm_multi"})));
  // This condition and that of theta_critical name the same ten formulas in a different order.
  // They must stay the same set, or a formula would read one half of the pair without the other.
  addLogicalTag(
      onFormula(integerListTag("theta_critical_index",
                               "Material indices of the mesh that receive a "
                               "user-defined critical Shields parameter.",
                               this, &theta_critical_index),
                formulas({"mpm", "mpmh", "mpm_multi", "ashidamichiue", "rickenmann", "smartjaeggi",
                          "smartjaeggi_multi", "parker", "wu", "vanrijn"})));
  addLogicalTag(
      onFormula(realListTag("theta_critical",
                            "Critical Shields parameter of each index of "
                            "'theta_critical_index', in the same order, constant over "
                            "the run. Where none is given the formulas with "
                            "'theta_critical_approach' take the Shields diagram, 'wu' "
                            "the constant 0.03 and 'parker' 0.0386.",
                            this, &theta_critical),
                formulas({"mpm", "mpmh", "mpm_multi", "ashidamichiue", "rickenmann", "smartjaeggi",
                          "smartjaeggi_multi", "vanrijn", "parker", "wu"})));
  // The formulas are those of theta_critical without 'parker' and 'wu', which fall back on
  // constants and have no use for a Shields diagram.
  addLogicalTag(onFormula(textTag("theta_critical_approach",
                                  "Transformed Shields diagram (over the dimensionless grain "
                                  "diameter D*) that gives the critical Shields parameter where "
                                  "'theta_critical' does not: van Rijn (1984) or Yalin and da "
                                  "Silva (2001).",
                                  vanRijn, vanRijn, this, &theta_critical_approach,
                                  {"theta_critical_vanrijn", "theta_critical_yalin"}),
                          formulas({"mpm", "mpmh", "mpm_multi", "ashidamichiue", "rickenmann",
                                    "smartjaeggi", "smartjaeggi_multi", "vanrijn"})));
  // Applies to formulas that use the hiding function of Ashida and Michiue; it chooses the
  // reference diameter and not the diagram, which theta_critical_approach chooses.
  addLogicalTag(onFormula(textTag("theta_critical_hiding",
                                  "Grain diameter from which the reference critical Shields "
                                  "parameter of the hiding function of Ashida and Michiue is "
                                  "taken: the mean diameter of the control volume (Egiazaroff "
                                  "1965, the default), its median d50, its geometric mean "
                                  "(Parker 2008), or the diameter of each fraction, which makes "
                                  "transport more selective and is not recommended.",
                                  mean, mean, this, &theta_critical_hiding,
                                  {"mean", "median", "geometric", "fraction"}),
                          formulas({"mpm_multi", "ashidamichiue", "smartjaeggi_multi"})));
  // Tied to no formula, unlike the tags around it, so the correction can be set or switched off
  // with 'no_local_slope' whichever formula is chosen.
  addLogicalTag(textTag("local_slope_correction",
                        "Correction of the critical Shields parameter for the local bed slope: "
                        "after van Rijn (1989), after Chen et al. (2010), or none.",
                        localSlope, localSlope, this, &local_slope_correction,
                        {"local_slope_vanrijn", "local_slope_chen", "no_local_slope"}));
  // A value of 1 keeps the threshold of the diagram, and 0.5 halves it, so that motion begins at
  // half the shear stress.
  addLogicalTag(onFormula(realTag("critical_shear_stress_calibration",
                                  "Factor on the critical shear stress that the Shields diagram "
                                  "returns.",
                                  one, one, this, &critical_shear_stress_calibration, "",
                                  makeRealRange(true, true, 0.0, true, true, 100.0)),
                          formulas({"mpm", "mpm_multi", "ashidamichiue", "mpmh", "rickenmann",
                                    "smartjaeggi", "vanrijn"})));
  // Shows no default because the exponent that applies without input differs between the formulas.
  addLogicalTag(onFormula(realTag("hiding_exponent",
                                  "Exponent of the hiding-exposure function, as a rule "
                                  "negative. Not given, each formula takes its own: -0.6 for "
                                  "'wu', -0.0951 for 'parker', the formulation of Hunziker and "
                                  "Jaeggi (2002) for 'mpmh'. Large changes tend to make the "
                                  "computation unstable.",
                                  "", defaults::bedloadHidingExponent, this, &hiding_exponent),
                          formulas({"mpmh", "wu", "parker"})));
  addLogicalTag(onFormula(realTag("power_law_a", "Linear factor a of the power law a*u^b.", one,
                                  one, this, &power_law_a),
                          formulas({"power_law"})));
  addLogicalTag(onFormula(
      realTag("power_law_b", "Exponent b of the power law a*u^b.", one, one, this, &power_law_b),
      formulas({"power_law"})));
  // A d90 is not smaller than a d30, so the term it replaces is at least 1, which is the included
  // lower bound. The default of 1.05 corresponds to d90/d30 of about 1.28, since 1.28^0.2 is about
  // 1.05.
  addLogicalTag(onFormula(realTag("alpha",
                                  "Replaces the term (d90/d30)^0.2 of the single-grain Smart "
                                  "and Jaeggi formula in its multi-grain extension.",
                                  alphaDefault, alphaDefault, this, &alpha, "",
                                  makeRealRange(true, true, 1.0, false, false, 0.0)),
                          formulas({"smartjaeggi_multi"})));
  // Demanded by formulas that work with characteristic diameters of a single-grain bed. The value
  // is entered in millimetres, and code that reads the member has to allow for that.
  addLogicalTag(
      whileFormula(realTag("d90", "Characteristic diameter d90 of the bed material.", "", one, this,
                           &d90, "[mm]", positiveRealRange(), Presence::Mandatory),
                   formulas({"rickenmann", "smartjaeggi", "vanrijn"})));
  // 'vanrijn' is absent here though it needs d90; the other two require both diameters.
  addLogicalTag(
      whileFormula(realTag("d30", "Characteristic diameter d30 of the bed material.", "", one, this,
                           &d30, "[mm]", positiveRealRange(), Presence::Mandatory),
                   formulas({"rickenmann", "smartjaeggi"})));
  // With the default 'no_bedforms' none of the four tags below is demanded, and 'mpm_bedforms'
  // needs no further input either.
  addLogicalTag(textTag(
      "bedforms_type",
      "Reduction of the bed shear stress that drives bed load by bed forms: "
      "none; a factor per material index ('user_defined_bedforms'); the "
      "approach of Meyer-Peter and Mueller, which in single-grain runs takes "
      "the roughness d90 = 3*dm ('mpm_bedforms'); or a factor applied only "
      "below a bed slope, so that bed forms act on the river bed and not on its "
      "banks ('slope_dependent_bedforms').",
      noBedforms, noBedforms, this, &bedforms_type,
      {"no_bedforms", "user_defined_bedforms", "mpm_bedforms", "slope_dependent_bedforms"}));
  // Both lists of the user-defined approach are mandatory together, and validate also compares
  // their lengths.
  addLogicalTag(whileBedforms(integerListTag("bedforms_index",
                                             "Material indices that receive a bed-form "
                                             "reduction factor.",
                                             this, &bedforms_index, {}, Presence::Mandatory),
                              "user_defined_bedforms"));
  addLogicalTag(whileBedforms(realListTag("bedforms_factor",
                                          "Reduction factor of the bed shear stress for each "
                                          "index of 'bedforms_index', in the same order.",
                                          this, &bedforms_factor, "", 0, Presence::Mandatory),
                              "user_defined_bedforms"));
  // With a factor of 0.7 and a limit of 0.1, a bed of slope 0.05 has its shear stress reduced to
  // 70 percent, while a bank of slope 0.3 keeps the full value.
  addLogicalTag(whileBedforms(
      realTag("slope_dependent_bedforms_factor",
              "Reduction factor applied where the bed slope is below "
              "'slope_limit_bedforms'.",
              "", one, this, &slope_dependent_bedforms_factor, "[-]", uptoOne, Presence::Mandatory),
      "slope_dependent_bedforms"));
  addLogicalTag(whileBedforms(
      realTag("slope_limit_bedforms",
              "Bed slope below which 'slope_dependent_bedforms_factor' "
              "applies.",
              "", one, this, &slope_limit_bedforms, "[-]", uptoOne, Presence::Mandatory),
      "slope_dependent_bedforms"));
}

}  // namespace KORVparse
