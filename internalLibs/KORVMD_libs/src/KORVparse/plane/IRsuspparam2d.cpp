/*
 * Reads the general settings of 2D suspended transport and checks that the lists given per
 * fraction or per grain class have the right length. Many tags depend on others:
 * `sediment_exchange` opens the settings for pick-up and deposition, and some of these open
 * further ones, such as the constants of the shear-stress approach. Both constructors set the
 * defaults before they define the tags. validate needs the grain classes of the bed material,
 * which it finds by climbing through the parent blocks; without them it skips the comparisons that
 * need their number.
 */
#include "KORVparse/plane/IRsuspparam2d.h"

#include "KORVparse/bedmaterial/SettlingVelocities.h"

#include "KORVparse/plane/IRmorph2d.h"
#include "KORVparse/tags/InputTagList.h"
#include "KORVparse/tags/TagMakers.h"

#include "KORVcore/KorvTools.h"
#include "KORVcore/StaticDefaults.h"

namespace KORVparse {

namespace {

namespace defaults = Korvella::defaults::plane2d;

// The defaults are texts because the tags take them in this form; resetMembers converts the same
// constants, so a changed number reaches both places.
const std::string oneFraction = "1";
// A negative diffusivity makes no physical sense, so this value can mark a diffusion_factor that
// was not given.
const std::string notGiven = "-1.0";
const std::string off = "off";
const std::string yes = "yes";
const std::string no = "no";
const std::string on = "on";
const std::string vanRijn = "vanrijn";
const std::string lin = "lin";
const std::string one = "1.0";
const std::string factorN = "1.0";
const std::string referenceHeight = "0.1";
const std::string shapeFactor = "0.7";

// A tag in use while the condition tag has the one value; never reported missing.
std::unique_ptr<InputTag> whileTagIs(std::unique_ptr<InputTag> tag, const std::string& condition,
                                     const std::string& value) {
  // requiredIf takes a list of values, here with one entry. The condition is given by tag name and
  // compared as text, so renaming a tag or one of its values means changing the calls as well.
  return requiredIf(std::move(tag), condition, {value});
}

// For settings that matter only when the suspension trades material with the bed; a pure pollutant
// run does not have to give them.
std::unique_ptr<InputTag> withExchange(std::unique_ptr<InputTag> tag) {
  return whileTagIs(std::move(tag), "sediment_exchange", "on");
}

}  // namespace

// The flags make the block mandatory and single, because the scheme, the diffusion and the
// exchange have to be chosen by the user.
IRsuspparam2d::IRsuspparam2d(InputBlock* logicalParent)
    : InputBlock("PARAMETER", logicalParent, true, false) {
  resetMembers();
  defineTags();
}

IRsuspparam2d::IRsuspparam2d(InputBlock* logicalMaster, InputBlock* actualParent)
    : InputBlock(logicalMaster, actualParent) {
  resetMembers();
  defineTags();
}

// Gives every setting a starting value, including those whose tags are out of use under the chosen
// options, so that no number is left uninitialised.
void IRsuspparam2d::resetMembers() {
  using KORVtools::toDouble;
  number_susp_fractions = KORVtools::toInt(oneFraction);
  scheme = defaults::suspendedScheme;
  diffusion_factor = toDouble(notGiven);
  diffusion = off;
  // This text is none of the values the tag accepts. The tag is mandatory, so "on" or "off"
  // replaces it in a block that passes the inherited checks.
  sediment_exchange = yes;
  // Empty means that no approach is chosen yet; it matches neither "concentrations" nor
  // "shear_stresses".
  exchange_type.clear();
  sink_velocity_type = vanRijn;
  // The list stays empty unless the user gives settling velocities; the formulas do not need it.
  settling_velocities.clear();
  concentration_type = defaults::suspendedConcentrationType;
  deposition_conc_type = lin;
  transport_type_factor = vanRijn;
  factor_m = toDouble(defaults::suspendedFactorM);
  factor_n = toDouble(factorN);
  tk = toDouble(defaults::suspendedTk);
  // One factor fits the default of one suspended fraction. The list does not grow with
  // number_susp_fractions, so validate compares the two.
  pickup_factors = {toDouble(one)};
  use_transport_type_factor = on;
  factor_depth_reference_height = toDouble(referenceHeight);
  limit_pickup_to_bedload = off;
  diffusion_factor_dynamic = toDouble(one);
  theta_critical_from_bedload = no;
  adaption_length_factor = toDouble(one);
  local_slope_correction = defaults::suspendedLocalSlopeCorrection;
  corey_shape_factor = toDouble(shapeFactor);
  shear_stress_deposition_conc.clear();
  ref_conc_factor = toDouble(one);
}

std::string IRsuspparam2d::getShortDescription() const {
  return "The PARAMETER block for suspended load in 2D contains general settings dealing with "
         "suspended transport.";
}

std::string IRsuspparam2d::getExample() const {
  return "SUSPENDED_LOAD\n"
         "{\n"
         "   [...]\n"
         "   PARAMETER\n"
         "   {\n"
         "      number_susp_fractions = 1\n"
         "      scheme = upwind \n"
         "      diffusion = constant\n"
         "      diffusion_factor = 0.1\n"
         "      sediment_exchange = on\n"
         "   }\n"
         "   [...]\n"
         "}\n";
}

// Counts the grain classes of the bed material, not the suspended ones. The result is empty if a
// block on the way is missing, which differs from a count of 0: callers then skip the comparison
// instead of reporting a wrong number.
std::optional<std::size_t> IRsuspparam2d::grainClasses() const {
  const InputBlock* suspended = getActualParent();
  // The climb takes two steps, from PARAMETER to SUSPENDED_LOAD and from there to MORPHOLOGY. The
  // cast gives null if the block sits under another kind of parent.
  const auto* morphology =
      suspended != nullptr ? dynamic_cast<const IRmorph2d*>(suspended->getActualParent()) : nullptr;
  // The order of the tests matters, as each pointer is followed only after it was found not null.
  if (morphology == nullptr || morphology->bedmat_ptr == nullptr ||
      morphology->bedmat_ptr->grncls_ptr == nullptr)
    return std::nullopt;
  // GRAIN_CLASS lists one diameter per class, so the length of the list is the number of classes.
  return morphology->bedmat_ptr->grncls_ptr->diameters.size();
}

int IRsuspparam2d::validate() {
  const int inherited = InputBlock::validate();
  // The checks below rely on values that passed their tags, such as a number of fractions of at
  // least 1, which makes the casts to an unsigned size harmless.
  if (inherited > 0) return inherited;
  int errors = 0;
  // Without GRAIN_CLASS (itself reported missing) there is no count to compare with.
  const std::optional<std::size_t> grains = grainClasses();
  // The suspended fractions are the first classes of GRAIN_CLASS, so there cannot be more of them
  // than classes: 2 of 5 is fine, 3 of 2 is an error.
  if (grains && static_cast<std::size_t>(number_susp_fractions) > *grains) {
    addError(
        "number of suspended fractions is higher than the amount of grain classes defined in "
        "the bed material block!");
    ++errors;
  }
  // Factors are counted per suspended fraction, and only exchange uses them. With
  // number_susp_fractions = 3 and the default list of one factor this is an error when exchange is
  // on, and ignored when it is off.
  if (pickup_factors.size() != static_cast<std::size_t>(number_susp_fractions) &&
      sediment_exchange == "on") {
    addError(
        "The amount of pickup factors is different from the number of suspended fractions. "
        "Make sure to assign a pickup factor for every fraction.");
    ++errors;
  }
  // Here the count is that of all grain classes: with 5 classes of which 2 are suspended, the list
  // needs 5 velocities, not 2.
  if (grains && settling_velocities.size() != *grains &&
      sink_velocity_type == "user_defined_settling_velocities") {
    addError(
        "A settling velocity has to be assigned to each grain class (even if it is not "
        "transported in suspension). The number of grain classes and the number of settling "
        "velocities do not correspond.");
    ++errors;
  }
  // grainClasses returns only the count, so the way up is taken again to reach the diameters and
  // the density.
  const InputBlock* suspended = getActualParent();
  const auto* morphology =
      suspended != nullptr ? dynamic_cast<const IRmorph2d*>(suspended->getActualParent()) : nullptr;
  // The values are judged only when the counts above agree, so that velocity i belongs to diameter
  // i. A filled `grains` also proves that the morphology, its bed material and its grain classes
  // exist, which is why they are followed here without another test; only the parameter block of
  // the morphology still needs one. The number of suspended fractions is passed along with the
  // full lists.
  if (errors == 0 && grains && sink_velocity_type == "user_defined_settling_velocities" &&
      sediment_exchange == "on" && morphology->morphparam_ptr != nullptr)
    errors += judgeSettlingVelocities(*this, settling_velocities, morphology->bedmat_ptr->grncls_ptr->diameters,
                                      static_cast<std::size_t>(std::max(number_susp_fractions, 0)),
                                      morphology->morphparam_ptr->density);
  return errors;
}

std::unique_ptr<InputBlock> IRsuspparam2d::createActual(InputBlock* actualParent) {
  return makeActual<IRsuspparam2d>(actualParent);
}

// A tag that depends on another names it as text, so the conditions form chains. The longest one
// runs from sediment_exchange = on through exchange_type = shear_stresses and
// shear_stress_deposition_conc = reference to ref_conc_factor.
void IRsuspparam2d::defineTags() {
  addLogicalTag(textTag("scheme",
                        "Scheme of the advective fluxes: 'upwind' is the simplest and fastest, "
                        "with high numerical diffusion and possibly negative concentrations; "
                        "'mdpm', carried over from 1D to irregular 2D meshes, is accurate with "
                        "little numerical diffusion but far costlier.",
                        "", defaults::suspendedScheme, this, &scheme, {"mdpm", "upwind"},
                        Presence::Mandatory));
  // The value decides about the next two tags: "constant" opens diffusion_factor, "dynamic" opens
  // diffusion_factor_dynamic, and "off" needs neither.
  addLogicalTag(textTag("diffusion",
                        "Diffusion: 'off' computes no diffusive terms; 'constant' uses the "
                        "constant eddy diffusivity 'diffusion_factor'; 'dynamic' computes it "
                        "from the current flow, scaled by 'diffusion_factor_dynamic'.",
                        "", off, this, &diffusion, {"off", "constant", "dynamic"},
                        Presence::Mandatory));
  addLogicalTag(whileTagIs(realTag("diffusion_factor",
                                   "Constant eddy diffusivity; without it the program computes "
                                   "the diffusivity itself.",
                                   "", notGiven, this, &diffusion_factor),
                           "diffusion", "constant"));
  // Two wrappers work together: the inner one limits the tag to "dynamic", the outer one keeps it
  // readable but marks it as having no effect, with the reason as text.
  addLogicalTag(readNotUsed(
      whileTagIs(realTag("diffusion_factor_dynamic",
                         "Factor on the depth-averaged eddy viscosity, nu = factor * kappa/6 * h "
                         "* u*.",
                         one, one, this, &diffusion_factor_dynamic),
                 "diffusion", "dynamic"),
      "the dynamic diffusivity of an edge is 2/15 sqrt(hL |uL| hR |uR|) of its two cells, "
      "with no factor"));
  // Mandatory, because the choice decides which of the tags wrapped in withExchange count;
  // validate also compares this member with "on".
  addLogicalTag(textTag("sediment_exchange",
                        "Exchange (deposition and entrainment) of the suspension with the bed; "
                        "'off' is plain advection and diffusion of a pollutant.",
                        "", yes, this, &sediment_exchange, {"off", "on"}, Presence::Mandatory));
  // With exchange on, the switch would otherwise keep a text that is none of its values.
  addLogicalTag(withExchange(textTag("use_transport_type_factor",
                                     "'yes': bed-load transport is reduced as suspended "
                                     "transport grows; 'no': bed load is computed "
                                     "independently.",
                                     yes, on, this, &use_transport_type_factor, {"yes", "no"})));
  addLogicalTag(withExchange(textTag("transport_type_factor",
                                     "Approach of the factor that splits the transport into "
                                     "suspended load and bed load: 'vanrijn', or 'bagnold', "
                                     "which needs larger shear stresses for incipient motion.",
                                     vanRijn, vanRijn, this, &transport_type_factor,
                                     {"vanrijn", "bagnold"})));
  // The range starts at 1, included, and is open above; the upper limit depends on the grain
  // classes and is therefore checked in validate.
  addLogicalTag(integerTag("number_susp_fractions",
                           "The first n grain classes of GRAIN_CLASS are carried in suspension.",
                           oneFraction, oneFraction, this, &number_susp_fractions,
                           makeIntRange(true, true, 1, false, false, 0)));
  // Built directly to give the list a default, one factor of 1.0, so a run with a single fraction
  // needs no entry. The parser gets no fixed length, since the right length depends on another
  // tag; validate compares them.
  addLogicalTag(withExchange(std::make_unique<InputTagList<double>>(
      "pickup_factors",
      "One factor per suspended fraction, multiplied with the computed pick-up rate of that "
      "fraction.",
      "( 1.0 )", "", this, false, false, &pickup_factors, "", std::vector<std::string>{}, "",
      std::make_unique<WhiteSpaceListParser<double>>(0))));
  // The value is relative to the depth: 0.1 at a water depth of 2 m puts the reference height at
  // 0.2 m above the bed.
  addLogicalTag(withExchange(realTag("factor_depth_reference_height",
                                     "Reference height as a fraction of the water depth; the "
                                     "reference concentration is computed there.",
                                     referenceHeight, referenceHeight, this,
                                     &factor_depth_reference_height)));
  // One factor for all fractions, whereas pickup_factors has one per fraction. If both are used as
  // described they multiply: 2.0 here and ( 1.0 0.5 ) there scale the two rates by 2 and by 1.
  addLogicalTag(withExchange(realTag("adaption_length_factor",
                                     "Calibration factor multiplied linearly with the computed "
                                     "pick-up rate.",
                                     one, one, this, &adaption_length_factor)));
  // Two of the values need more input: "wuwang" uses corey_shape_factor, and
  // "user_defined_settling_velocities" demands the list settling_velocities. The other two
  // formulas work without further tags here.
  addLogicalTag(
      withExchange(textTag("sink_velocity_type",
                           "Settling velocity: the formula of van Rijn (1984), of Wu "
                           "and Wang (2006, with 'corey_shape_factor'), of Zhang "
                           "(1961), or the values of 'settling_velocities'.",
                           vanRijn, vanRijn, this, &sink_velocity_type,
                           {"vanrijn", "wuwang", "zhang", "user_defined_settling_velocities"})));
  // Mandatory under its condition, because no default could fit an unknown number of classes. The
  // unit is mm/s, so a settling velocity of 0.02 m/s is entered as 20.
  addLogicalTag(
      whileTagIs(realListTag("settling_velocities",
                             "Settling velocity of every grain class, suspended or "
                             "not.",
                             this, &settling_velocities, "[mm/s]", 0, Presence::Mandatory),
                 "sink_velocity_type", "user_defined_settling_velocities"));
  // The factor describes how flat a grain is: equal axes give 1, and axes of 4, 1 and 1.4 would
  // give 1.4 / sqrt(4) = 0.7, the default. In practice c is the shortest axis, so real grains stay
  // at or below 1.
  addLogicalTag(whileTagIs(realTag("corey_shape_factor",
                                   "Corey shape factor S = c / sqrt(a*b) of the particles (a, b, "
                                   "c: longest, intermediate and shortest axis).",
                                   shapeFactor, shapeFactor, this, &corey_shape_factor),
                           "sink_velocity_type", "wuwang"));
  addLogicalTag(withExchange(textTag("concentration_type",
                                     "Near-bed reference concentration of the entrainment: van "
                                     "Rijn (1984) or Zyserman and Fredsoe (1994).",
                                     defaults::suspendedConcentrationType,
                                     defaults::suspendedConcentrationType, this,
                                     &concentration_type, {"vanrijn", "zyserman"})));
  addLogicalTag(withExchange(textTag("limit_pickup_to_bedload",
                                     "Limits the pick-up rate to the grain's bed-load capacity "
                                     "times the transport-type factor.",
                                     off, off, this, &limit_pickup_to_bedload, {"on", "off"})));
  addLogicalTag(withExchange(textTag("theta_critical_from_bedload",
                                     "'yes': the critical Shields parameter as the bed-load "
                                     "computation of the last time step found it (bed load must "
                                     "be active); 'no': determined separately, without hiding "
                                     "and exposure.",
                                     "", no, this, &theta_critical_from_bedload, {"yes", "no"})));
  // Unlike its neighbours, this tag is not wrapped in withExchange, so it is read whatever the
  // value of sediment_exchange.
  addLogicalTag(textTag("local_slope_correction",
                        "Correction of the critical Shields parameter for the local bed slope: "
                        "after van Rijn (1989), after Chen et al. (2010), or none.",
                        defaults::suspendedLocalSlopeCorrection,
                        defaults::suspendedLocalSlopeCorrection, this, &local_slope_correction,
                        {"local_slope_vanrijn", "local_slope_chen", "no_local_slope"}));
  // The second switch of the chain. "concentrations" goes with concentration_type, while
  // "shear_stresses" opens the calibration values that follow.
  addLogicalTag(withExchange(textTag("exchange_type",
                                     "Exchange between bed and suspension: 'concentrations', "
                                     "the approach of Bennett and Nordin (1977) with a reference "
                                     "concentration for entrainment ('concentration_type') and "
                                     "one for deposition after Lin (1984); 'shear_stresses', the "
                                     "deposition and erosion rates of Xu (1998) with 'factor_m', "
                                     "'factor_n' and 'tk'.",
                                     "concentrations", "none", this, &exchange_type,
                                     {"concentrations", "shear_stresses"})));
  // Ties a tag to the shear-stress approach, so that the condition is written once for the tags
  // that share it.
  const auto withShearStresses = [](std::unique_ptr<InputTag> tag) {
    return whileTagIs(std::move(tag), "exchange_type", "shear_stresses");
  };
  addLogicalTag(withShearStresses(realTag("factor_m",
                                          "M, calibrates the erosion (entrainment) rate, in "
                                          "kg/(m2 s); suggested order 1e-5 to 1e-3.",
                                          defaults::suspendedFactorM, defaults::suspendedFactorM,
                                          this, &factor_m)));
  addLogicalTag(withShearStresses(realTag("factor_n",
                                          "n, dimensionless, calibrates the erosion rate; "
                                          "suggested 1 to 4.",
                                          factorN, factorN, this, &factor_n)));
  addLogicalTag(
      withShearStresses(realTag("tk", "T_k, calibrates the deposition rate.", defaults::suspendedTk,
                                defaults::suspendedTk, this, &tk)));
  // The third switch of the chain: with "actual" the deposition follows the concentration of the
  // cell, and ref_conc_factor is then out of use.
  addLogicalTag(withShearStresses(textTag("shear_stress_deposition_conc",
                                          "Concentration from which the deposition rate is "
                                          "computed: the reference concentration (scaled by "
                                          "'ref_conc_factor') or the actual depth-averaged "
                                          "concentration of the cell.",
                                          defaults::suspendedShearStressDepositionConc,
                                          defaults::suspendedShearStressDepositionConc, this,
                                          &shear_stress_deposition_conc, {"reference", "actual"})));
  // This factor is limited to positive numbers by its range, unlike the other calibration factors
  // of this block, which have none. The neutral value is 1.0, which leaves the deposition rate
  // unchanged.
  addLogicalTag(whileTagIs(realTag("ref_conc_factor",
                                   "Calibration factor of the deposition rate when the "
                                   "reference concentration is used.",
                                   one, one, this, &ref_conc_factor, "", positiveRealRange()),
                           "shear_stress_deposition_conc", "reference"));
}

}  // namespace KORVparse
