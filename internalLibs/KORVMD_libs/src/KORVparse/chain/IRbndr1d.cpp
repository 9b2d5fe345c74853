/*
 * Describes one hydraulic boundary at an end of a 1D chain and checks it in stages. defineTags()
 * binds the tags to members and ties most of them to the boundary types that use them, while
 * resetMembers() sets the values that hold until input replaces them. validate() starts with the
 * inherited checks, goes on to the rules between tags, and then looks up the surrounding region to
 * compare series, rating curves and weir crests with the run time and the cross sections. These
 * comparisons run only while no error has been found.
 */
#include "KORVparse/chain/IRbndr1d.h"

#include "KORVparse/tree/LinkedBlock.h"

#include "KORVparse/chain/ChainRegion.h"
#include "KORVparse/chain/IRcalc1d.h"
#include "KORVparse/chain/IRgeom1d.h"
#include "KORVparse/chain/IRtimestep1d.h"
#include "KORVparse/chain/IRhydr1d.h"
#include "KORVparse/tags/InputTagCondExclusive.h"
#include "KORVparse/tags/InputTagCondUsedIf.h"
#include "KORVparse/tags/InputTagFile.h"
#include "KORVparse/tags/InputTagNumber.h"
#include "KORVparse/tags/TagMakers.h"

#include "KORVcore/KorvTools.h"
#include "KORVcore/MessageReporter.h"
#include "KORVcore/StaticDefaults.h"
#include "text/RatingCurve.h"
#include "text/SeriesSpan.h"
#include "text/UnitSlips.h"

#include <algorithm>

namespace KORVparse {

namespace {

namespace defaults = Korvella::defaults::chain1d;

// Start value for numbers that have no usable default. It lies outside the ranges positive and
// notNegative of defineTags(), so input cannot produce it there, but gate_level is unbounded and
// could be given as -100. validate() therefore asks whether a tag was given and does not compare
// members with this value.
const std::string unsetValue = "-100.0";
const std::string zeroValue = "0.0";
// Kept apart from unsetValue because it is converted to an int. It too lies below the range of its
// tag, which starts above 0.
const std::string iterationsText = "-100";
const std::string relaxationText = "10.0";
const std::string criticalText = "critical";

// Compares characters and not pointers, because one side is a std::string. Case counts, and the
// whole word must match: "coupling_weir" is not found by "weir".
bool isOneOf(const std::string& value, std::initializer_list<const char*> values) {
  for (const char* candidate : values)
    if (value == candidate) return true;
  return false;
}

}  // namespace

// The two flags make the block mandatory and, unlike the single blocks of the chain, repeatable:
// an end of the chain may have several boundaries.
IRbndr1d::IRbndr1d(InputBlock* logicalParent) : InputBlock("BOUNDARY", logicalParent, true, true) {
  resetMembers();
  defineTags();
  addKeyTagName("name");
  addKeyTagName("type");
}

IRbndr1d::IRbndr1d(InputBlock* logicalMaster, InputBlock* actualParent)
    : InputBlock(logicalMaster, actualParent) {
  // Only this constructor sets the typed parent; the logical one is given no actual parent to take
  // it from.
  parent_ = actualParentAs<IRhydr1d>(*this);
  defineTags();
  addKeyTagName("name");
  addKeyTagName("type");
  // Runs last here, so the members leave this constructor with the start values whatever
  // defineTags() has done before. The logical constructor takes the opposite order.
  resetMembers();
}

// Sets file names and their tables back together. checkSeriesAgainstRegion() takes a boundary to
// have a series only when the name differs from the default and the table has rows, so the two
// must not get out of step.
void IRbndr1d::resetMembers() {
  using KORVtools::toDouble;
  name = defaults::boundaryName;
  area = defaults::boundaryString;
  type = defaults::boundaryType;
  calculation_type = criticalText;
  file = defaults::boundaryFile;
  width_file = defaults::boundaryWidthFile;
  weir_level_file = defaults::boundaryWeirLevelFile;
  gate_level_file = defaults::boundaryWeirLevelFile;
  for (Korvella::SerieTable* table :
       {&file_serie, &width_serie, &weir_level_serie, &gate_level_serie})
    table->clear();
  precision = toDouble(defaults::boundaryPrecision);
  number_of_iterations = KORVtools::toInt(iterationsText);
  // For these members -100 marks a value that was not given. validate() demands some of them by
  // type, such as a width for weirs and gates.
  for (double* member : {&slope, &width, &weir_level, &weir_bottom_level, &embankement_slope,
                         &weir_my, &gate_level, &contraction_factor})
    *member = toDouble(unsetValue);
  zhyd_relaxation_tau = toDouble(relaxationText);
  max_momentum_flux = toDouble(defaults::boundaryMaxMomentumFlux);
  // For the weir, zero switches the corrections off. Without piers and abutments the reduced width
  // is b = width - 2 * (0 * 0 + 0) * E0 = width, and F = 0 + 0 * flowdepth = 0 leaves zCorr at
  // zCritWeir.
  for (double* member :
       {&num_piers, &c_pier, &c_abutments, &zweir_fac_a, &zweir_fac_b, &gate_bottom_level})
    *member = toDouble(zeroValue);
}

std::string IRbndr1d::getShortDescription() const {
  return "Defines boundary conditions for hydraulics. For every different condition, a new block "
         "BOUNDARY has to be used. ";
}

std::string IRbndr1d::getLongDescription() const {
  return "Every region needs boundary conditions at its upstream and its downstream cross "
         "section.\n"
         "Usual upstream boundaries: hydrograph, wall.\n"
         "Usual downstream boundaries: zero_gradient, weir, hqrelation, zhydrograph, gate, "
         "wall.\n"
         "An outflow end may combine several boundaries (for example two weirs and a gate); "
         "their fluxes are summed.\n"
         "Coupled regions use the coupling forms of the boundaries (coupling_hydrograph, "
         "coupling_weir, ...).\n"
         "When instabilities appear near a boundary, switch off stretch_boundary_elem in the "
         "PARAMETER block.";
}

std::string IRbndr1d::getExample() const {
  return "HYDRAULICS\n"
         "{\n"
         "   BOUNDARY\n"
         "   {\n"
         "      type = hydrograph\n"
         "      string = upstream\n"
         "      file = inflow.txt\n"
         "      precision = 0.0001\n"
         "      number_of_iterations = 250\n"
         "      slope = 2.5\n"
         "   }\n"
         "   BOUNDARY\n"
         "   {\n"
         "      type = weir\n"
         "      string = downstream\n"
         "      weir_level_file = weirlevel.txt\n"
         "      // weir_level = 412.5\n"
         "      width = 25.0\n"
         "      embankement_slope = 999\n"
         "      weir_my = 0.65\n"
         "   }\n"
         "   BOUNDARY\n"
         "   {\n"
         "      type = wall\n"
         "      string = upstream\n"
         "   }\n"
         "   BOUNDARY\n"
         "   {\n"
         "      type = zhydrograph\n"
         "      string = downstream\n"
         "      file = lakelevel.txt\n"
         "   }\n"
         "   BOUNDARY\n"
         "   {\n"
         "      type = zero_gradient\n"
         "      string = downstream\n"
         "   }\n"
         "   BOUNDARY\n"
         "   {\n"
         "      type = hqrelation\n"
         "      string = downstream\n"
         "      file = ratingcurve.txt\n"
         "   }\n"
         "   BOUNDARY\n"
         "   {\n"
         "      type = hqrelation\n"
         "      string = downstream\n"
         "      slope = 1.2\n"
         "   }\n"
         "   BOUNDARY\n"
         "   {\n"
         "      type = gate\n"
         "      string = downstream\n"
         "      gate_level = 411.0\n"
         "      gate_bottom_level = 409.5\n"
         "      width = 8.0\n"
         "      contraction_factor = 0.62\n"
         "      weir_my = 0.65\n"
         "   }\n"
         "   [...]\n"
         "}\n";
}

// Returns the number of errors; warnings are added to the block but not counted. Inherited errors
// end the check at once, since the rules below build on tags that have passed it. The rules
// between tags are checked independently of each other, so several of them can be reported in one
// run.
int IRbndr1d::validate() {
  const int inherited = InputBlock::validate();
  if (inherited != 0) return inherited;
  int errors = 0;
  const auto given = [this](const char* tag) { return getNumTagsNamed(tag) > 0; };
  const auto fail = [this, &errors](const std::string& message) {
    addError(message);
    ++errors;
  };
  if (type == "hydrograph" && !given("slope"))
    fail(
        "Tag 'slope' is mandatory for boundary conditions of type 'hydrograph' and "
        "'hydrograph_coupling'");
  // Equal answers mean both or neither, and both are errors: with slope and file the curve would
  // have two sources, with neither it would have none. The same comparison serves width and
  // width_file below.
  if (type == "hqrelation" && given("slope") == given("file"))
    fail("Boundary condition 'hqrelation' needs either slope or a file");
  // Without a width the weir and gate formulas work with the start value -100 m.
  if (isOneOf(type, {"weir", "coupling_weir", "gate", "coupling_gate"}) &&
      given("width") == given("width_file"))
    fail("Boundary condition '" + type +
         "' needs either a 'width' for constant width or a 'width_file' containing varying width "
         "in time. ");
  if (isOneOf(type, {"gate", "coupling_gate"}) && !given("gate_bottom_level"))
    fail("Boundary condition '" + type + "' needs a 'gate_bottom_level'. ");
  // A name can stand in for the file, because couplings refer to a boundary by its name. A
  // hydrograph with neither has no source for its discharge.
  if (!given("file") && type == "hydrograph" && !given("name"))
    fail("Boundary condition '" + type + "' needs a file (or coupling)");
  // The slope is in per mille, so a channel that falls 2.5 m in 1000 m has slope = 2.5 and not
  // 0.0025. A finding here only warns and leaves the error count as it is.
  if (given("slope"))
    if (const auto fraction = korv::text::slopeNotPerMille(slope)) addWarning(*fraction);
  // The checks from here on need the region around the block: its chain, and the controllers that
  // may act on this boundary. An incomplete region ends the check, because region.chain is
  // dereferenced below.
  const ChainRegion region = findChainRegion(*this, "../../..", "../..");
  errors += region.errors;
  if (!region.complete()) return errors;
  // Each comparison waits until those before it have passed, which keeps the later ones from
  // working on values already found to be wrong.
  if (errors == 0) errors += checkSeriesAgainstRegion(*region.chain);
  if (errors == 0) errors += checkTimeSeriesOf(*region.chain);
  if (errors == 0) errors += checkStructureAgainstSection(*region.chain);
  // The test for a level or a filled table guards checkWeirCrest(), which reads the first row of
  // the table when there is no constant level. If the tag weir_level is given, the constant level
  // is the one compared.
  if (errors == 0 && type == "weir" && (given("weir_level") || !weir_level_serie.empty()))
    checkWeirCrest(*region.chain, given("weir_level"));
  // This rule and the next do not wait for errors == 0. They need only the tags and the region's
  // controllers, so they are reported together with earlier errors.
  if (type == "weir" && given("weir_level") && region.controls(name))
    addWarning("The weir boundary '" + name +
               "' has a level defined and a controller. This will not work together!");
  // A weir needs a source for its crest level, and a controller counts as one. It is looked up by
  // the boundary's name, so a weir without weir_level and weir_level_file passes only if a
  // controller refers to that name.
  if (isOneOf(type, {"weir", "coupling_weir"}) && !given("weir_level") &&
      !given("weir_level_file") && !region.controls(name))
    fail("There is neither a weir_level, nor a weir_level_file nor a controller defining the weir level.");
  return errors;
}

std::unique_ptr<InputBlock> IRbndr1d::createActual(InputBlock* actualParent) {
  return makeActual<IRbndr1d>(actualParent);
}

// Translates the end of the chain into its code. If area holds neither word, the caller still gets
// a string, "x", after the problem has been reported, so it must not take the result for one of
// the two codes.
std::string IRbndr1d::getSideCode() const {
  if (area == "upstream") return "NO";
  if (area == "downstream") return "NU";
  Korvella::getMessageReporter().report(2, "Boundary could not be identified!");
  return "x";
}

void IRbndr1d::defineTags() {
  // Ties a tag to the listed values of type. The lists are taken by value and moved on; the
  // lambdas below build a fresh one for each tag, so no tag shares its list with another.
  const auto onType = [](std::unique_ptr<InputTag> tag, std::vector<std::string> types) {
    return usedIf(std::move(tag), "type", std::move(types));
  };
  const auto weirOrGate = [] {
    return makeStringVector(4, "weir", "coupling_weir", "gate", "coupling_gate");
  };
  const auto weirs = [] { return makeStringVector(2, "weir", "coupling_weir"); };
  const auto gates = [] { return makeStringVector(2, "gate", "coupling_gate"); };
  const auto hydrographs = [] { return makeStringVector(2, "hydrograph", "coupling_hydrograph"); };
  const auto zhydrographs = [] {
    return makeStringVector(2, "zhydrograph", "coupling_zhydrograph");
  };
  // The arguments come in threes, for the lower and then the upper end: whether there is a bound,
  // whether the bound itself is allowed, and its value. So positive rejects 0 and notNegative
  // accepts it, and the last 0.0 has no effect because there is no upper bound.
  const ValueRange<double> positive = makeRealRange(true, false, 0.0, false, false, 0.0);
  const ValueRange<double> notNegative = makeRealRange(true, true, 0.0, false, false, 0.0);
  const ValueRange<double> unbounded = makeUnboundedRealRange();

  // The name is optional as a tag, but validate() leans on it: a hydrograph without a file must
  // have one, and the controllers of a weir are looked up by it.
  addLogicalTag(std::make_unique<InputTagString>(
      "name", "Unique identifier by which controllers and couplings refer to the boundary.", "",
      defaults::boundaryName, this, false, false, initRestrictedValues(false), &name,
      std::make_unique<InputTagValidatorOneWord>()));
  // These two words are compared as plain text elsewhere too. getSideCode() turns them into codes,
  // and checkSeriesAgainstRegion() uses "upstream" to choose between the first and the last cross
  // section, so a renamed word must be changed in all three places.
  addLogicalTag(std::make_unique<InputTagString>(
      "string",
      "End of the chain: 'upstream' is the first, 'downstream' the last entry of the "
      "cross_section_order list of the region's GEOMETRY block.",
      "", defaults::boundaryString, this, true, false,
      makeRestrictedValues(2, "upstream", "downstream"), &area, nullptr));
  // A new kind of boundary touches more than this list: the count in front of the words (14 here)
  // must match them, the tags it uses need it in their type lists, and validate() may need a rule
  // for it. A coupled form should keep the prefix "coupling_", which plainBoundaryKind() strips.
  addLogicalTag(std::make_unique<InputTagString>(
      "type",
      "Kind of boundary:<ul>"
      "<li><b>hydrograph</b>: upstream inflow, the total discharge over time from 'file' with "
      "two columns, time and discharge, interpolated linearly; at least two rows (start and "
      "end); the last discharge holds beyond the end of the series; a discharge of 0 must be "
      "given explicitly. Needs 'slope' (used with supercritical inflow).</li>"
      "<li><b>coupling_hydrograph</b>: the same with the discharge of a coupled "
      "sub-domain.</li>"
      "<li><b>zero_gradient</b>: downstream only; the variables of the last cell remain "
      "constant over the element.</li>"
      "<li><b>weir</b>: outflow over a weir at the end, with its own trapezoidal or "
      "rectangular geometry; discharge by the Poleni formula "
      "Q = 2/3*b*&mu;*(2*g)^1/2*(H^3/2) with H the overtopping depth and the reduced width "
      "b = width - 2 * (num_piers * c_pier + c_abutments) * E0; (E0 the energy head at the "
      "weir over the flow cross section only). Needs 'width' or 'width_file', and "
      "'weir_level', 'weir_level_file' or a controller.</li>"
      "<li><b>wall</b>: no flux through the end (a wall of infinite height).</li>"
      "<li><b>gate</b>: outflow under a rectangular gate at the end by Torricelli's law, "
      "Q = mu b a (2 g h_u)^(1/2) with b = width, a = gate_level - gate_bottom_level, "
      "h_u = water surface elevation - gate_bottom_level and "
      "mu = psi / (1 + psi a / h_u)^(1/2), psi the contraction_factor: free outflow, which the "
      "water below does not drown; while the water stays below the gate's lower edge "
      "(h_u <= a), flow over the sill as over a rectangular weir of the gate's width "
      "(weir_my). Needs 'width' or 'width_file' and 'gate_bottom_level'.</li>"
      "<li><b>hqrelation</b>: downstream; the discharge that belongs to the computed water "
      "level, from the rating curve in 'file' (interpolated) or, without a file, computed from "
      "the topography with 'slope'.</li>"
      "<li><b>zhydrograph</b>: downstream; the water surface elevation over time from 'file' "
      "(time, elevation): the last element receives the inflow of a reservoir that relaxes the "
      "difference between target and actual level exponentially within zhyd_relaxation_tau "
      "(with the length of the last element and the cross-section areas of target and actual "
      "level).</li>"
      "<li><b>coupling_zero_gradient, coupling_weir, coupling_gate, coupling_hqrelation, "
      "coupling_zhydrograph</b>: the coupled forms.</li>"
      "<li><b>coupling_connection</b>: coupling only, with the Riemann or the water-surface "
      "confluence coupling: discharge and momentum between two sub-domains from a Riemann "
      "solver, flow in all directions.</li></ul>"
      "Several boundaries per end are allowed when their combination is meaningful (a weir "
      "together with a zhydrograph is not).",
      "", defaults::boundaryType, this, true, false,
      makeRestrictedValues(14, "hydrograph", "coupling_hydrograph", "zero_gradient",
                           "coupling_zero_gradient", "weir", "coupling_weir", "wall", "gate",
                           "coupling_gate", "hqrelation", "coupling_hqrelation", "zhydrograph",
                           "coupling_zhydrograph", "coupling_connection"),
      &type, nullptr));
  // The tag serves two members, the file name and the table of its rows. What the columns mean
  // depends on type, and checkSeriesAgainstRegion() accordingly compares the table with the run
  // time for a hydrograph or zhydrograph and with the bed for a rating curve.
  addLogicalTag(onType(
      seriesTag("file",
                "Boundary series file (a text file, e.g. example.txt): time and discharge for a "
                "hydrograph; time and water surface elevation for a zhydrograph; water surface "
                "elevation and discharge for a rating curve (hqrelation).",
                defaults::boundaryFile, this, &file, &file_serie),
      makeStringVector(5, "hydrograph", "zhydrograph", "coupling_zhydrograph", "hqrelation",
                       "coupling_hqrelation")));
  addLogicalTag(onType(
      realTag("precision",
              "Accepted difference between given and computed discharge when the wetted area is "
              "found iteratively from the discharge; used only with supercritical inflow, where "
              "a second boundary value is needed.",
              defaults::boundaryPrecision, defaults::boundaryPrecision, this, &precision, "[m3/s]",
              positive),
      hydrographs()));
  addLogicalTag(onType(std::make_unique<InputTagNumber<int>>(
                           "number_of_iterations",
                           "Largest number of iterations of that search before the computation "
                           "is interrupted; used only with supercritical inflow.",
                           "250", iterationsText, this, false, false, initRestrictedValues(false),
                           &number_of_iterations, makeIntRange(true, false, 0, false, false, 0), "",
                           makeUnboundedIntRange()),
                       hydrographs()));
  addLogicalTag(onType(
      realTag("slope",
              "Channel slope at the boundary in per mille: for a hydrograph (used only with "
              "supercritical flow) and for a rating curve computed from the topography because "
              "no table is given.",
              "", unsetValue, this, &slope, "per mill", positive),
      makeStringVector(4, "hydrograph", "coupling_hydrograph", "hqrelation",
                       "coupling_hqrelation")));
  addLogicalTag(onType(
      realTag("zhyd_relaxation_tau",
              "Characteristic time within which a zhydrograph relaxes the water level towards "
              "the target; smaller values approach it faster and may cause instability.",
              relaxationText, relaxationText, this, &zhyd_relaxation_tau, "m/1000m", positive),
      zhydrographs()));
  addLogicalTag(
      onType(realTag("max_momentum_flux",
                     "Largest momentum flux of a zhydrograph boundary, against "
                     "unrealistically large values.",
                     "", defaults::boundaryMaxMomentumFlux, this, &max_momentum_flux, "", positive),
             zhydrographs()));
  // The two wrappers do different work: onType() ties the tag to weirs and gates, exclusive()
  // rules out width and width_file together. Each tag of such a pair names the other one. That at
  // least one of them is present is left to validate().
  addLogicalTag(exclusive(onType(realTag("width", "Width of the weir crest or of the gate.", "",
                                         unsetValue, this, &width, "[m]", positive),
                                 weirOrGate()),
                          "width_file"));
  addLogicalTag(
      exclusive(onType(seriesTag("width_file", "Weir or gate width over time.",
                                 defaults::boundaryWidthFile, this, &width_file, &width_serie),
                       weirOrGate()),
                "width"));
  addLogicalTag(exclusive(onType(realTag("weir_level", "Constant level of the weir crest.", "",
                                         unsetValue, this, &weir_level, "[m a.s.l.]", notNegative),
                                 weirs()),
                          "weir_level_file"));
  addLogicalTag(exclusive(
      onType(seriesTag("weir_level_file",
                       "Crest level over time: two columns, time and level, interpolated in "
                       "time.",
                       defaults::boundaryWeirLevelFile, this, &weir_level_file, &weir_level_serie),
             weirs()),
      "weir_level"));
  addLogicalTag(onType(realTag("weir_bottom_level",
                               "Bottom level of the weir cross section: the lowest crest level, "
                               "and the level of a fully opened gate.",
                               "", defaults::boundaryWeirBottomLevel, this, &weir_bottom_level,
                               "[m a.s.l.]", notNegative),
                       weirOrGate()));
  addLogicalTag(onType(realTag("embankement_slope",
                               "Slope 1:embankement_slope of both weir embankments (trapezoidal "
                               "section); 999 means a rectangular section.",
                               "999", unsetValue, this, &embankement_slope, "", positive),
                       weirs()));
  addLogicalTag(onType(realTag("weir_my", "Weir coefficient of the Poleni formula.", "0.65",
                               unsetValue, this, &weir_my, "", notNegative),
                       weirOrGate()));
  // Example for the reduced width: with width = 25, num_piers = 2, c_pier = 0.01, c_abutments =
  // 0.1 and an energy head E0 of 2 m, b = 25 - 2 * (2 * 0.01 + 0.1) * 2 = 24.52 m.
  addLogicalTag(onType(realTag("num_piers", "Number of piers at the weir (a real value).",
                               zeroValue, zeroValue, this, &num_piers, "", notNegative),
                       weirs()));
  addLogicalTag(onType(realTag("c_pier", "Pier loss coefficient of the width reduction.", zeroValue,
                               zeroValue, this, &c_pier, "", notNegative),
                       weirs()));
  addLogicalTag(onType(realTag("c_abutments", "Abutment loss coefficient of the width reduction.",
                               zeroValue, zeroValue, this, &c_abutments, "", notNegative),
                       weirs()));
  addLogicalTag(
      onType(std::make_unique<InputTagString>(
                 "calculation_type",
                 "Momentum balance at the weir: 'critical' takes the flow area from "
                 "the critical depth at the weir, 'standard' from the overtopping "
                 "depth (may make the discharge fluctuate).",
                 criticalText, criticalText, this, false, false,
                 makeRestrictedValues(2, "critical", "standard"), &calculation_type, nullptr),
             weirOrGate()));
  // Example: with zweir_fac_a = 0.2, zweir_fac_b = 0.5 and a flow depth of 0.6 m, F = 0.2 + 0.5 *
  // 0.6 = 0.5. For zCritWeir = 412.0 and z = 412.6 this gives zCorr = 412.3, halfway between the
  // two. F = 1 would give z itself.
  addLogicalTag(onType(realTag("zweir_fac_a",
                               "Constant part of the factor F that scales the weir water level "
                               "with 'critical': zCorr = zCritWeir + F * (z - zCritWeir), F = "
                               "zweir_fac_a + zweir_fac_b * flowdepth.",
                               zeroValue, zeroValue, this, &zweir_fac_a, "", weirFactorRange()),
                       weirOrGate()));
  addLogicalTag(onType(realTag("zweir_fac_b", "Depth coefficient of F (see zweir_fac_a).",
                               zeroValue, zeroValue, this, &zweir_fac_b, "", weirFactorRange()),
                       weirOrGate()));
  // The level is an elevation and not the height of the opening. With gate_level = 411.0 and
  // gate_bottom_level = 409.5, as in getExample(), the opening is a = 1.5 m.
  addLogicalTag(
      exclusive(onType(realTag("gate_level",
                               "Level of the gate's lower edge, i.e. the top of the "
                               "gate opening.",
                               "", unsetValue, this, &gate_level, "[m a.s.l.]", unbounded),
                       gates()),
                "gate_level_file"));
  addLogicalTag(exclusive(
      onType(seriesTag("gate_level_file",
                       "Gate level over time: two columns, time and level, interpolated in time.",
                       defaults::boundaryFile, this, &gate_level_file, &gate_level_serie),
             gates()),
      "gate_level"));
  addLogicalTag(onType(realTag("gate_bottom_level",
                               "Level of the bottom sill of the gate cross section (level of the "
                               "closed gate).",
                               "", unsetValue, this, &gate_bottom_level, "[m a.s.l.]", positive),
                       gates()));
  addLogicalTag(onType(realTag("contraction_factor",
                               "Contraction factor of the gate coefficient, which accounts for "
                               "the vena contracta.",
                               "0.62", defaults::boundaryContractionFactor, this,
                               &contraction_factor, "", notNegative),
                       gates()));
}

// Warns when the crest lies above the highest point of the whole chain; a crest exactly at that
// point gives no warning. Without a geometry file there is nothing to compare and the method ends
// silently. If constantLevel is false, weir_level_serie must have at least one row, which
// validate() makes sure of before the call.
void IRbndr1d::checkWeirCrest(const IRcalc1d& chain, bool constantLevel) {
  const IRgeom1d* geometry = chain.geom_ptr;
  const GeometryFile* sections = geometry != nullptr ? geometry->geometryFile() : nullptr;
  if (sections == nullptr) return;
  double crest = weir_level;
  if (!constantLevel) {
    // The level is the last column of a row, and the lowest level counts, so one low row is enough
    // to avoid the warning. Levels of 415, 412 and 418 give a crest of 412, which warns for a
    // highest point of 411 but not for one of 413.
    crest = weir_level_serie.front().back();
    for (const std::vector<double>& row : weir_level_serie) crest = std::min(crest, row.back());
  }
  const GeometrySection* highest = nullptr;
  // The loop variable hides the member name only inside the loop; described() below still uses the
  // member. Cross sections that the geometry file does not hold are passed over, and if none is
  // found there is no warning.
  for (const std::string& name : geometry->cross_section_order_)
    if (const GeometrySection* section = sections->find(name))
      if (highest == nullptr || section->highestPoint > highest->highestPoint) highest = section;
  if (highest == nullptr || !(crest > highest->highestPoint)) return;
  addWarning("The weir crest of the " + described() + " " +
             (constantLevel ? "lies at " : "never falls below ") + KORVtools::toString(crest) +
             " m, above every cross section of the chain: the highest point of the geometry file '" +
             sections->path + "', in '" + highest->name + "', lies at " + KORVtools::toString(highest->highestPoint) +
             " m. No water ever flows over it. A weir level is an elevation in the datum of the cross sections; is "
             "it written in another unit, or from another datum?");
}

std::string IRbndr1d::described() const { return "boundary '" + name + "' (" + type + ", " + area + ")"; }

// Searching backwards from position 0 can only match at the start, so this is a test for the
// prefix. "coupling_weir" gives "weir", "weir" comes back unchanged, and "coupling_connection"
// gives "connection", which is not a type of its own.
std::string plainBoundaryKind(const std::string& type) {
  const std::string coupled = "coupling_";
  return type.rfind(coupled, 0) == 0 ? type.substr(coupled.size()) : type;
}

// Works on the plain kind, so coupling_gate is answered like gate. Other kinds, such as wall or
// hqrelation, give false.
bool needsTheDownstreamEnd(const std::string& type) {
  const std::string kind = plainBoundaryKind(type);
  return kind == "weir" || kind == "gate" || kind == "zero_gradient";
}

// Returns 1 for a fault in a rating curve and 0 otherwise. A finding about a time series and the
// run time is only a warning. Types that are neither compared with the run time nor have a rating
// curve pass with 0.
int IRbndr1d::checkSeriesAgainstRegion(const IRcalc1d& chain) {
  const bool hasFile = file != defaults::boundaryFile && !file_serie.empty();
  if (!hasFile) return 0;
  const std::string boundary = described();
  // When the chain has no timestep_ptr, these two types fall through to the next test, which
  // returns 0 for them.
  if (isOneOf(type, {"hydrograph", "zhydrograph"}) && chain.timestep_ptr != nullptr) {
    if (const auto early =
            korv::text::seriesAgainstRun(file, boundary, file_serie, chain.timestep_ptr->totalRunTime_))
      addWarning(*early);
    return 0;
  }
  if (!isOneOf(type, {"hqrelation", "coupling_hqrelation"})) return 0;
  // The bed at the boundary's end of the order, when the geometry holds it (else the GEOMETRY
  // block reports it).
  std::optional<double> bed;
  // Stays empty when the cross section is not found, so the message then names the curve and the
  // boundary alone.
  std::string atSection;
  const IRgeom1d* geometry = chain.geom_ptr;
  const GeometryFile* sections = geometry != nullptr ? geometry->geometryFile() : nullptr;
  // The order must have entries before front() or back() may be called on it.
  if (sections != nullptr && !geometry->cross_section_order_.empty()) {
    const std::vector<std::string>& order = geometry->cross_section_order_;
    const std::string& end = area == "upstream" ? order.front() : order.back();
    if (const GeometrySection* section = sections->find(end)) {
      bed = section->lowestBed;
      atSection = " at its cross section '" + end + "'";
    }
  }
  // The bed may still be empty here; checkRatingCurve() is called all the same, so a curve is
  // checked even when the geometry is missing.
  const korv::text::RatingCurveFindings findings = korv::text::checkRatingCurve(file_serie, bed);
  const std::string curve = "The rating curve '" + file + "' of the " + boundary + atSection + ": ";
  for (const std::string& warning : findings.warnings) addWarning(curve + warning);
  // The warnings have been added by now, so a curve with a fault shows both.
  if (!findings.fault) return 0;
  addError(curve + *findings.fault);
  return 1;
}

}  // namespace KORVparse
