/*
 * Describes one mechanism that turns bed load away from the main flow direction, and which
 * settings belong to it. lateral_transport_type steers the block: the other tags, apart from
 * lateral_index, are tied to its value directly or through curvature_transport_factor_type.
 * Default texts are held once as strings, shown by defineTags and converted by resetMembers, so
 * that the documented default and the number in the member agree. validate adds the one rule that
 * spans two lists, the pairing of static radii with material indices.
 */
#include "KORVparse/plane/IRbedloadDirection.h"

#include "KORVparse/tags/TagMakers.h"

#include "KORVcore/KorvTools.h"

namespace KORVparse {

namespace {

// The defaults are kept as text because the tags take text; resetMembers converts the numeric
// ones. Changing a default here changes both places at once.
const std::string lateralFactor = "1.5";
const std::string lateralExponent = "0.5";
const std::string fix = "fix";
const std::string curvatureFactor = "7.0";
const std::string prefactor = "1.0";
const std::string initialRadius = "10000.0";
const std::string minAbsRadius = "100.0";
const std::string updateInterval = "60.0";
const std::string yes = "yes";
const std::string significance = "significance_value";
// These three names are the permitted values of lateral_transport_type, the conditions of the
// dependent tags and, for the static case, the value validate compares with. The spelling is part
// of the input format.
const std::string bedSlope = "lateral_bed_slope";
const std::string staticCurvature = "curvature_effect_static";
const std::string dynamicCurvature = "curvature_effect_dynamic";

}  // namespace

// The two flags make the block optional and repeatable, since one block describes one mechanism
// and a river bend on a sloping bed needs two.
IRbedloadDirection::IRbedloadDirection(InputBlock* logicalParent)
    : InputBlock("DIRECTION", logicalParent, false, true) {
  // The tags take only the addresses of members at this point. Resetting afterwards leaves the
  // defaults in the members whatever the creation of a tag may have written there.
  defineTags();
  resetMembers();
  addKeyTagName("lateral_transport_type");
}

IRbedloadDirection::IRbedloadDirection(InputBlock* logicalMaster, InputBlock* actualParent)
    : InputBlock(logicalMaster, actualParent) {
  defineTags();
  resetMembers();
  addKeyTagName("lateral_transport_type");
}

// The numeric members have no initializer in the class, so their values are indeterminate until
// this has run. The material indices and static radii are not touched, because they have no
// default and start as empty vectors.
void IRbedloadDirection::resetMembers() {
  using KORVtools::toDouble;
  lateral_transport_factor = toDouble(lateralFactor);
  lateral_transport_exponent = toDouble(lateralExponent);
  curvature_transport_factor_type = fix;
  curvature_transport_factor = toDouble(curvatureFactor);
  dynamic_prefactor = toDouble(prefactor);
  scale_lateral_transport = yes;
  initial_radius = toDouble(initialRadius);
  update_timestep_radius = toDouble(updateInterval);
  min_abs_radius = toDouble(minAbsRadius);
}

std::string IRbedloadDirection::getShortDescription() const {
  return "The DIRECTION block for bedload in 2D contains general settings dealing with the "
         "adaptation of the bedload transport direction.";
}

std::string IRbedloadDirection::getLongDescription() const {
  return "This block defines the use of lateral bed load. There are two kinds of it: (i) due to "
         "the lateral bed slope with respect to the flow direction and (ii) due to the curvature "
         "effect. The explanations of the tags give the details.";
}

std::string IRbedloadDirection::getExample() const {
  return "BEDLOAD\n"
         "{\n"
         "   [...]\n"
         "   DIRECTION\n"
         "   {\n"
         "      lateral_transport_type = lateral_bed_slope \n"
         "      lateral_index = ( 1 2 3 4) \n"
         "      lateral_transport_factor = 1.5 \n"
         "      lateral_transport_exponent = 0.5 \n"
         "   }\n"
         "   DIRECTION\n"
         "   {\n"
         "      lateral_transport_type = curvature_effect_static \n"
         "      lateral_index = ( 1 3 ) \n"
         "      radius_static = ( -100 150 ) \n"
         "\t\t curvature_transport_factor = 7.0 \n"
         "   }\n"
         "   DIRECTION\n"
         "   {\n"
         "      lateral_transport_type = curvature_effect_dynamic \n"
         "\t\t radius_calculation_type = velocity_vectors \n"
         "      lateral_index = ( 2 ) \n"
         "\t\t curvature_transport_factor_type = dynamic \n"
         "\t\t initial_radius = 10000.0 \n"
         "   }\n"
         "   DIRECTION\n"
         "   {\n"
         "      lateral_transport_type = curvature_effect_dynamic \n"
         "\t\t radius_calculation_type = water_surface_elevation \n"
         "      lateral_index = ( 4 ) \n"
         "\t\t curvature_transport_factor_type = fix \n"
         "\t\t curvature_transport_factor = 11.0 \n"
         "\t\t initial_radius = 10000.0 \n"
         "   }\n"
         "}\n";
}

int IRbedloadDirection::validate() {
  // Stops on inherited errors, so the comparison of the lists below works on input that has passed
  // its own tag checks.
  const int inherited = InputBlock::validate();
  if (inherited > 0) return inherited;
  // Only the static mechanism has a pair of lists to compare; the other two are done with the
  // inherited checks.
  if (lateral_transport_type != staticCurvature) return 0;
  // Tested before the sizes so that a forgotten list gets a message naming the tag to add. Two
  // empty lists would also pass the size comparison.
  if (radius_static.empty()) {
    addError(
        "'curvature_effect_static' has been specified in DIRECTION block but "
        "'radius_static' is missing. Please specify 'radius_static'!");
    return 1;
  }
  // The lists are matched by position. In the example lateral_index = ( 1 3 ) with radius_static =
  // ( -100 150 ) has two entries each: material 1 gets a clockwise bend of 100 m and material 3 a
  // counter-clockwise one of 150 m. A third index without a radius would be refused here.
  if (radius_static.size() != lateral_index.size()) {
    addError(
        "Number of entries in 'lateral_index' and 'radius_static' do not match in DIRECTION "
        "block.");
    return 1;
  }
  return 0;
}

std::unique_ptr<InputBlock> IRbedloadDirection::createActual(InputBlock* actualParent) {
  return makeActual<IRbedloadDirection>(actualParent);
}

void IRbedloadDirection::defineTags() {
  // Shorthand for a tag that belongs to a single mechanism. The tag is taken by value and moved
  // on, because a unique_ptr cannot be copied. usedIf serves settings with a default, while
  // requiredIf below serves those the user has to supply.
  const auto onType = [](std::unique_ptr<InputTag> tag, const std::string& type) {
    return usedIf(std::move(tag), "lateral_transport_type", type);
  };
  // Mandatory and without a default, since the applicability of the other settings follows from
  // it; resetMembers therefore leaves the member alone.
  addLogicalTag(textTag("lateral_transport_type",
                        "Mechanism of this block:<ul>"
                        "<li><b>lateral_bed_slope</b>: the transport direction follows the "
                        "lateral bed slope with respect to the main flow direction (Ikeda, "
                        "1988);</li>"
                        "<li><b>curvature_effect_static</b>: the river bend, with radii given per "
                        "material index and constant over the whole run;</li>"
                        "<li><b>curvature_effect_dynamic</b>: the river bend, with a radius "
                        "computed during the run.</li></ul>",
                        "", "", this, &lateral_transport_type,
                        {bedSlope, staticCurvature, dynamicCurvature}, Presence::Mandatory));
  // Carries no condition: whatever the mechanism, it has to be told which materials it acts on.
  addLogicalTag(integerListTag("lateral_index", "Material indices the mechanism applies to.", this,
                               &lateral_index, {}, Presence::Mandatory));
  // Demanded for the dynamic mechanism alone; the static one gets its radii from the input and
  // needs no source for them.
  addLogicalTag(
      requiredIf(textTag("radius_calculation_type",
                         "Source of the dynamic bend radius: the water-surface "
                         "elevation or the velocity vectors.",
                         "", "", this, &radius_calculation_type,
                         {"water_surface_elevation", "velocity_vectors"}, Presence::Mandatory),
                 "lateral_transport_type", {dynamicCurvature}));
  // Order and count must follow lateral_index; validate checks the count, but a wrong order cannot
  // be detected.
  addLogicalTag(requiredIf(realListTag("radius_static",
                                       "Static bend radii, the k-th for the k-th entry of "
                                       "'lateral_index': positive for a counter-clockwise, "
                                       "negative for a clockwise bend.",
                                       this, &radius_static, "[m]"),
                           "lateral_transport_type", {staticCurvature}));
  // The range excludes 0 and includes 4, so the effect cannot be switched off by a zero factor;
  // leaving out the block does that.
  addLogicalTag(onType(realTag("lateral_transport_factor",
                               "Intensity of the lateral bed-slope effect; typical values lie "
                               "between 1.2 and 2.4.",
                               lateralFactor, lateralFactor, this, &lateral_transport_factor, "[-]",
                               makeRealRange(true, false, 0.0, true, true, 4.0)),
                       bedSlope));
  // Shared by both curvature mechanisms, hence a list of types instead of the single one onType
  // takes. Its value in turn decides which of the next two tags applies.
  addLogicalTag(usedIf(textTag("curvature_transport_factor_type",
                               "'fix' takes the curvature factor from "
                               "'curvature_transport_factor'; 'dynamic' determines it from the "
                               "local roughness, calibrated by 'dynamic_prefactor'.",
                               fix, "", this, &curvature_transport_factor_type, {"fix", "dynamic"}),
                       "lateral_transport_type",
                       std::vector<std::string>{staticCurvature, dynamicCurvature}));
  // Depends on the factor type and not on the mechanism. With 'fix' this number is the curvature
  // factor itself; with 'dynamic' the local roughness gives the factor and dynamic_prefactor
  // scales it.
  addLogicalTag(usedIf(realTag("curvature_transport_factor",
                               "Empirical factor of the curvature effect: 7.0 for rivers, 11.0 "
                               "for laboratory channels.",
                               curvatureFactor, curvatureFactor, this, &curvature_transport_factor,
                               "[-]", makeRealRange(true, false, 0.0, true, true, 20.0)),
                       "curvature_transport_factor_type", fix));
  addLogicalTag(usedIf(realTag("dynamic_prefactor",
                               "Calibration of the roughness-dependent curvature factor: 1.0 for "
                               "natural channels, about 0.5 for laboratory channels.",
                               prefactor, prefactor, this, &dynamic_prefactor, "[-]",
                               makeRealRange(true, false, 0.0, true, true, 2.0)),
                       "curvature_transport_factor_type", "dynamic"));
  // The radius is signed like the static ones, so the range reaches equally far to both sides of
  // zero. The default of 10000 m is a hundred times the default min_abs_radius, so a run starts
  // almost without bend effect.
  addLogicalTag(onType(realTag("initial_radius",
                               "Radius of the first time step; a large value means practically "
                               "no bend effect at the start.",
                               initialRadius, initialRadius, this, &initial_radius, "[m]",
                               makeRealRange(true, true, -100000.0, true, true, 100000.0)),
                       dynamicCurvature));
  // A limit on the absolute value, so it holds for bends in both directions and must itself be
  // positive.
  addLogicalTag(onType(realTag("min_abs_radius",
                               "Smallest absolute radius, against unrealistically small "
                               "radii.",
                               minAbsRadius, minAbsRadius, this, &min_abs_radius, "[m]",
                               makeRealRange(true, false, 0.0, true, true, 100000.0)),
                       dynamicCurvature));
  // With the default limit of 100 m a computed radius of 60 m is too small: 'significance_value'
  // then drops the bend effect for that element, while 'min_value' goes on with 100 m.
  addLogicalTag(onType(textTag("min_abs_radius_use",
                               "Below 'min_abs_radius': 'significance_value' neglects the bend "
                               "effect of the element; 'min_value' applies 'min_abs_radius' "
                               "itself (the strongest bend effect).",
                               significance, significance, this, &min_abs_radius_use,
                               {"significance_value", "min_value"}),
                       dynamicCurvature));
  // The range has an excluded lower bound of 1 s and no upper bound; the last number is a mere
  // filler because the flag before it switches that bound off.
  addLogicalTag(onType(realTag("update_timestep_radius",
                               "Interval of the dynamic radius computation; small values slow "
                               "the simulation down.",
                               updateInterval, updateInterval, this, &update_timestep_radius, "[s]",
                               makeRealRange(true, false, 1.0, false, false, 0.0)),
                       dynamicCurvature));
  // Unlike the factor, the exponent may be 0, as its typical values begin there.
  addLogicalTag(onType(realTag("lateral_transport_exponent",
                               "Empirical exponent of the lateral bed-slope effect; typical "
                               "values lie between 0.0 and 1.0.",
                               lateralExponent, lateralExponent, this, &lateral_transport_exponent,
                               "[-]", makeRealRange(true, true, 0.0, true, true, 2.0)),
                       bedSlope));
  addLogicalTag(onType(textTag("scale_lateral_transport",
                               "'yes' (the default) changes only the direction of bed load on a "
                               "laterally inclined bed; 'no' lets it grow in magnitude too, "
                               "which is not recommended.",
                               yes, yes, this, &scale_lateral_transport, {"yes", "no"}),
                       bedSlope));
}

}  // namespace KORVparse
