/*
 * Holds the general settings of suspended transport in 1D and checks those that depend on each
 * other or on other blocks. Both constructors give the members their start values and then
 * register the tags, each bound to the member it fills. Many tags are wrapped in a condition on
 * another tag, so the choice of sediment exchange, exchange approach and concentration formula
 * decides which calibration factors matter. validate covers what a single tag cannot: the scheme
 * against the exchange, and the user's settling velocities against the grain classes, which it
 * finds by climbing the parent pointers to the morphology.
 */
#include "KORVparse/chain/IRsuspparam1d.h"

#include "KORVparse/bedmaterial/SettlingVelocities.h"

#include "KORVparse/chain/IRmorph1d.h"
#include "KORVparse/chain/IRsuspload1d.h"
#include "KORVparse/tags/TagMakers.h"

#include "KORVcore/KorvTools.h"

namespace KORVparse {

namespace {

// The longitudinal dispersion of the widest rivers stays below some 1e4 m2/s; a factor far
// beyond makes the scheme's concentrations no numbers.
constexpr double maxDiffusion = 1e6;

// These texts serve both as tag values in defineTags and as start values in resetMembers, so the
// two places cannot drift apart where they share a constant.
const std::string none = "none";
// Marks a number the user did not give. It lies below the lower bound of 0 set for
// diffusion_factor, factor_m, factor_n and tk, so no accepted input for these can be mistaken for
// it.
const std::string notGiven = "-1.0";
const std::string one = "1.0";
const std::string vanRijn = "vanrijn";
const std::string userDefined = "user_defined_settling_velocities";

// Has an exclusive lower bound of 0 and no upper bound, so 0 is refused and 0.0018 accepted; the
// last argument has no effect because the upper bound is switched off.
ValueRange<double> positive() { return makeRealRange(true, false, 0.0, false, false, 0.0); }

// Takes over the tag and hands it back tied to sediment_exchange being "on"; a pollutant run has
// no use for it.
std::unique_ptr<InputTag> withExchange(std::unique_ptr<InputTag> tag) {
  return requiredIf(std::move(tag), "sediment_exchange", {"on"});
}

// The condition names exchange_type alone. Sediment exchange enters indirectly, because the
// exchange_type tag is itself wrapped by withExchange.
std::unique_ptr<InputTag> withShearStresses(std::unique_ptr<InputTag> tag) {
  return requiredIf(std::move(tag), "exchange_type", {"shear_stresses"});
}

}  // namespace

// Builds the definition, which leaves parent_ null; grainClassCount and the later steps of
// validate dereference parent_ and so belong to actual blocks.
IRsuspparam1d::IRsuspparam1d(InputBlock* logicalParent)
    : InputBlock("PARAMETER", logicalParent, true, false) {
  resetMembers();
  defineTags();
}

IRsuspparam1d::IRsuspparam1d(InputBlock* logicalMaster, InputBlock* actualParent)
    : InputBlock(logicalMaster, actualParent) {
  resetMembers();
  defineTags();
  parent_ = actualParentAs<IRsuspload1d>(*this);
}

// The double members have no initializers in the class, so without this call they would hold
// indeterminate values. Each start value of a tagged member, the settling velocity list aside,
// equals the second of the two value texts its tag gets in defineTags. For sink_velocity_type, for
// example, that is "none" and not "vanrijn". Change both places together.
void IRsuspparam1d::resetMembers() {
  using KORVtools::toDouble;
  scheme = "mdpm";
  settlingVelocities.clear();
  diffusionFactor = toDouble(notGiven);
  sedimentExchange = "off";
  exchangeType = none;
  sinkVelocityType = none;
  concentrationType = none;
  adaptationCoefficient = none;
  factorM = toDouble(notGiven);
  factorN = toDouble(notGiven);
  tk = toDouble(notGiven);
  shapeFactor = toDouble(notGiven);
  pickupFactor = toDouble(one);
  factorDepthReferenceHeight = toDouble("0.1");
  diffusionFactorDynamic = toDouble(one);
  useTransportTypeFactor = "no";
  transportTypeFactor = vanRijn;
  localSlope = "on";
  factorForNearBedConcentration = toDouble(one);
}

std::string IRsuspparam1d::getShortDescription() const {
  return "The PARAMETER block for suspended load in 1D contains general settings dealing with "
         "suspended transport.";
}

std::string IRsuspparam1d::getLongDescription() const {
  return "The section PARAMETER contains several general parameters needed for suspended load "
         "simulations.";
}

std::string IRsuspparam1d::getExample() const {
  return "SUSPENDED_LOAD\n{\n   [...]\n   PARAMETER\n   {\n      scheme = quickest \n"
         "      diffusion_factor = 0.1\n      sediment_exchange = on\n   }\n   [...]\n}\n";
}

// Climbs from the SUSPENDED_LOAD block to the morphology and on to the grain classes of its bed
// material, and counts their diameters. Any missing link on the way gives -1, which stays distinct
// from 0 for an existing but empty list. parent_ itself must be set.
int IRsuspparam1d::grainClassCount() const {
  const IRmorph1d* morphology = parent_->parent_;
  if (morphology == nullptr || morphology->bedmat_ptr == nullptr ||
      morphology->bedmat_ptr->grncls_ptr == nullptr)
    return -1;
  return static_cast<int>(morphology->bedmat_ptr->grncls_ptr->diameters.size());
}

// Inherited errors end the validation early; after that the errors are counted, so one run can
// report both a wrong scheme and a wrong number of settling velocities.
int IRsuspparam1d::validate() {
  const int inherited = InputBlock::validate();
  if (inherited != 0) return inherited;
  int errors = 0;
  // As "mdpm" is the start value of the scheme, switching on sediment exchange calls for a
  // deliberate choice of another scheme: "quick", "quickest" and "upwindSuspension" pass here.
  if ((scheme == "mdpm" || scheme == "holly") && sedimentExchange == "on") {
    addError("The chosen scheme '" + scheme +
             "' works for pollutant transport only! If you would like to take sediment exchange "
             "into account, please switch to the QUICK or QUICKEST scheme. If sediment exchange "
             "can be neglected, deactivate sediment exchange, i.e. set 'sediment_exchange' to "
             "'off'.");
    ++errors;
  }
  const int classes = grainClassCount();
  // The test for -1 must come before the cast, which would turn -1 into a huge unsigned number and
  // report a mismatch whenever grain classes are absent. With 3 classes, 2 velocities give an
  // error and 3 pass. This count is also checked when sediment exchange is off.
  if (sinkVelocityType == userDefined && classes != -1 &&
      static_cast<std::size_t>(classes) != settlingVelocities.size()) {
    addError(
        "A settling velocity has to be assigned to each grain class (even if it is not "
        "transported in suspension). The number of grain classes and the number of settling "
        "velocities do not correspond.");
    ++errors;
  }
  const IRmorph1d* morphology = parent_->parent_;
  // With no errors so far, velocities and diameters are equal in number and can be paired one to
  // one. A class count other than -1 also proves that bedmat_ptr and grncls_ptr are set, so the
  // call below dereferences them without another test. The density comes from the morphology
  // parameters, which therefore need their own null test.
  if (errors == 0 && sinkVelocityType == userDefined && sedimentExchange == "on" && morphology != nullptr &&
      morphology->morphparam_ptr != nullptr && classes != -1)
    errors += judgeSettlingVelocities(*this, settlingVelocities, morphology->bedmat_ptr->grncls_ptr->diameters,
                                      settlingVelocities.size(), morphology->morphparam_ptr->density);
  return errors;
}

std::unique_ptr<InputBlock> IRsuspparam1d::createActual(InputBlock* actualParent) {
  return makeActual<IRsuspparam1d>(actualParent);
}

// Every tag named in a condition is registered before the tags that depend on it:
// sediment_exchange, sink_velocity_type, exchange_type and concentration_type each precede their
// dependants. The conditions refer to tags by name and value as text, so renaming a tag or a
// choice means changing the conditions and the comparisons in validate too.
void IRsuspparam1d::defineTags() {
  // Common opening of the help texts of factor_m, factor_n and tk.
  const std::string shearStressHelp =
      "This is a calibration factor which is used if sediment exchange is computed following the "
      "approach using <b>shear stresses</b>. ";
  addLogicalTag(textTag("local_slope",
                        "This flag determines if the gravitational influence of the local slope "
                        "within the elements should be considered for suspended-load transport. "
                        "If it is considered, the suspended-load is increased if there is a slope "
                        "in flow direction, or the bedload is reduced if there is a counter "
                        "slope. ",
                        "on", "on", this, &localSlope, {"off", "on"}));
  // validate compares against the literal names "mdpm" and "holly" from this list; a new scheme
  // that cannot handle sediment exchange has to be added there as well.
  addLogicalTag(textTag(
      "scheme",
      "The numerical scheme used for advection computation. The following schemes are "
      "available:<ul><li><b>Upwind</b><br/>This is a simple but robust first-order upwind scheme. "
      "It can be used if there is sediment exchange between river bed and suspension. In "
      "presence of large gradients, it might lead to severe numerical diffusion or "
      "dissipation.<br/></li><li><b>Modified Discontinous Profile Methode (MDPM)</b><br/>This "
      "scheme is <i>recommended for pollutant transport</i> as it is least diffusive. If "
      "sediment exchange between river bed and suspension have to be taken into account, QUICK "
      "or QUICKEST scheme must be used.<br/></li><li><b>QUICK</b><br/>This scheme it is simple but "
      "tends to be unstable with small diffusion.<br/></li><li><b>QUICKEST</b><br/>This is a more "
      "stable version of the QUICK scheme, which can be used without problems.<br/></li>"
      "<li><b>Holly-Preissmann</b><br/>This scheme generates less diffusion than QUICKEST, but it "
      "can not be used with sediment exchange between river bed and suspension.</li></ul>",
      "", "mdpm", this, &scheme, {"upwindSuspension", "mdpm", "quick", "quickest", "holly"},
      Presence::Mandatory));
  // Both bounds are inclusive, so 0 is a valid diffusivity given by the user and differs from
  // -1.0, which asks for a computed one.
  addLogicalTag(realTag("diffusion_factor",
                        "The factor representing the constant eddy diffusivity &Gamma; can be "
                        "given here. If it's not given, it is computed by the program.",
                        "", notGiven, this, &diffusionFactor, "[-]",
                        makeRealRange(true, true, 0.0, true, true, maxDiffusion)));
  addLogicalTag(realTag("diffusion_factor_dynamic",
                        "This is a calibration parameter for the dynamical computed turbulent "
                        "viscosity (eddy viscosity averaged over depth), multiplied with it. Per "
                        "default the factor is set to 1.0.",
                        one, one, this, &diffusionFactorDynamic));
  // This choice reaches beyond the block: it switches the tags wrapped by withExchange, takes part
  // in validate, and decides in the SUSPENDED_LOAD block whether boundary concentrations are
  // compared with the solid fraction of the bed.
  addLogicalTag(textTag("sediment_exchange",
                        "Defines if there is exchange of sediment with the river bed "
                        "(deposition/entrainment). Sediment exchange can <b>only</b> be used with "
                        "the <b>QUICK</b> or <b>QUICKEST</b> scheme - it is <i>not</i> applicable "
                        "to <i>MDPM</i> or <i>Holly-Preissmann</i> scheme. The MDPM scheme is a "
                        "front tracking scheme which can be used for pollutant transport only. "
                        "Without sediment exchange the case is a pollutant transport.",
                        "", "off", this, &sedimentExchange, {"on", "off"}, Presence::Mandatory));
  addLogicalTag(withExchange(textTag("use_transport_type_factor",
                                     "'yes' splits the transport between bed load and suspended "
                                     "load by the transport type factor of "
                                     "'transport_type_factor'; suspended load is preferred when "
                                     "the active layer holds too little material for both.",
                                     "no", "no", this, &useTransportTypeFactor, {"yes", "no"})));
  addLogicalTag(
      withExchange(textTag("transport_type_factor",
                           "Approach of the transport type factor, which splits the "
                           "transport into suspended load and bed load: van Rijn "
                           "(1984, the default) or Bagnold (1966).",
                           vanRijn, vanRijn, this, &transportTypeFactor, {vanRijn, "bagnold"})));
  addLogicalTag(withExchange(realTag("pickup_factor",
                                     "This is an important calibration factor for the pick-up "
                                     "rate during suspended load transport. It is multiplied "
                                     "linearly with the computed pick-up rate. By default it is "
                                     "set to 1.0. ",
                                     one, one, this, &pickupFactor)));
  // Not wrapped by withExchange, so a formula can be chosen for a pollutant run too; validate
  // therefore tests sedimentExchange itself before it judges the user's velocities.
  addLogicalTag(textTag("sink_velocity_type",
                        "Formula of the settling velocity: Van Rijn (1984, the default), Wu & "
                        "Wang (2006) or Zhang (1961); or the user's values in "
                        "'settling_velocities'.",
                        vanRijn, none, this, &sinkVelocityType,
                        {vanRijn, "wuwang", "zhang", userDefined}));
  // Mandatory applies only under the condition, that is, with user-defined velocities. The
  // required length is not known here, since the grain classes belong to another block; validate
  // compares the two.
  addLogicalTag(requiredIf(realListTag("settling_velocities",
                                       "Here, the settling velocities must be assigned for each "
                                       "grain class, no matter if it is in suspension or not. ",
                                       this, &settlingVelocities, "[mm/s]", 0, Presence::Mandatory),
                           "sink_velocity_type", {userDefined}));
  addLogicalTag(withExchange(textTag("exchange_type",
                                     "Approach of the exchange rate between soil and suspension:"
                                     "<ul><li><b>concentrations</b>: reference concentrations "
                                     "for entrainment (see 'concentration_type') and deposition"
                                     "</li><li><b>shear stresses</b>: the deposition and erosion "
                                     "rates of Xu (1998) with the calibration factors M, n and "
                                     "T<sub>k</sub></li></ul>",
                                     "concentrations", none, this, &exchangeType,
                                     {"concentrations", "shear_stresses"})));
  addLogicalTag(withExchange(textTag("concentration_type",
                                     "Reference concentration for entrainment: Van Rijn (1984, "
                                     "the default), Zyserman & Freds&oslash;e (1994) or a "
                                     "constant ratio to the depth-averaged concentration.",
                                     vanRijn, none, this, &concentrationType,
                                     {vanRijn, "zyserman", "constant_factor"})));
  // This factor and the next one exclude each other, as each is tied to a different
  // concentration_type; "zyserman" uses neither.
  addLogicalTag(requiredIf(realTag("factor_for_near_bed_concentration",
                                   "Ratio of the near-bed to the depth-averaged suspended "
                                   "sediment concentration; 1.0 (the default) is a uniform "
                                   "distribution over depth.",
                                   one, one, this, &factorForNearBedConcentration),
                           "concentration_type", {"constant_factor"}));
  addLogicalTag(requiredIf(realTag("factor_depth_reference_height",
                                   "Reference height of the van Rijn reference concentration as "
                                   "a fraction of the water depth; by default 0.1.",
                                   "0.1", "0.1", this, &factorDepthReferenceHeight),
                           "concentration_type", {vanRijn}));
  // The three shear-stress factors have no default to fall back on and become mandatory once the
  // approach is chosen. The range here includes 0, whereas factor_n and tk use positive() and
  // refuse it.
  addLogicalTag(withShearStresses(
      realTag("factor_m",
              shearStressHelp + "M calibrates the <b>erosion rate</b>; Xu (1998) "
                                "suggests 10e-5 up to 10e-3 kg/(m<sup>2</sup> "
                                "&middot; s).",
              "", notGiven, this, &factorM, "", makeRealRange(true, true, 0.0, false, false, 0.0),
              Presence::Mandatory)));
  addLogicalTag(withShearStresses(
      realTag("factor_n",
              shearStressHelp + "n calibrates the <b>erosion rate</b>; Xu (1998) "
                                "suggests a value between 1 and 4 (dimensionless).",
              "", notGiven, this, &factorN, "", positive(), Presence::Mandatory)));
  addLogicalTag(withShearStresses(
      realTag("tk",
              shearStressHelp + "T<sub>k</sub> calibrates the <b>deposition "
                                "rate</b>; Westrich and Juraschek (1985) suggested "
                                "0.0018.",
              "", notGiven, this, &tk, "", positive(), Presence::Mandatory)));
  // When left out, the member keeps -1.0 as the mark for not given.
  addLogicalTag(realTag("shape_factor",
                        "The Corey shape factor S = c / sqrt(a &middot; b) of the particles, with "
                        "their longest, intermediate and shortest axes a, b and c: 1.0 for a "
                        "sphere, usually 0.3 to 0.9 for naturally worn particles; 0.7 (sand) by "
                        "default.",
                        "", notGiven, this, &shapeFactor));
}

}  // namespace KORVparse
