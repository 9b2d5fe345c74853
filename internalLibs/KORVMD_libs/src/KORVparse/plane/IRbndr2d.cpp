/*
 * Describes one hydraulic boundary condition of a 2D model and checks that its settings suit its
 * type. The type steers nearly everything: defineTags() ties most other tags to the types that use
 * them, and validate() asks for a slope, file, name or coefficient according to the same type
 * names. Members start at marker values such as -1, by which validation can recognise what was not
 * given. An actual block also keeps its hydraulics parent, through which it reaches the geometry
 * and the other boundaries.
 */
#include "KORVparse/plane/IRbndr2d.h"

#include "KORVparse/doc/StructureLaws.h"
#include "KORVparse/plane/IRgeom2d.h"
#include "KORVparse/plane/IRhydr2d.h"
#include "KORVparse/plane/IRkorvplane.h"
#include "KORVparse/tags/InputTagCondUsedIf.h"
#include "KORVparse/tags/InputTagNumber.h"
#include "KORVparse/tags/InputTagSlope.h"
#include "KORVparse/tags/TagMakers.h"
#include "KORVparse/tree/LinkedBlock.h"

#include "KORVcore/KorvTools.h"
#include "KORVcore/StaticDefaults.h"
#include "text/UnitSlips.h"

#include <algorithm>

namespace KORVparse {

namespace {

namespace defaults = Korvella::defaults::plane2d;

const std::string porePressures = "pore_pressures_coupling";
// The -1 texts mark "not given" and are no usable settings. They are shared by resetMembers() and
// defineTags(), so both agree on the marker.
const std::string maxIntervalInitial = "-1";
const std::string iterationsInitial = "-1";
const std::string unsetReal = "-1.0";
const std::string slopeXref = "18000.0";
// A slope at or below this value was not given.
const double noSlope = KORVtools::toDouble(defaults::boundarySlope);

// The candidates are C strings, but comparing them with a std::string compares their contents, not
// addresses. The match is exact, including case.
bool isOneOf(const std::string& value, std::initializer_list<const char*> values) {
  return std::any_of(values.begin(), values.end(),
                     [&value](const char* candidate) { return value == candidate; });
}

}  // namespace

IRbndr2d::IRbndr2d(InputBlock* logicalParent) : InputBlock("BOUNDARY", logicalParent, false, true) {
  resetMembers();
  defineTags();
  // The name and the type are declared as key tags here and again in the actual constructor; a
  // change to the keys has to be made in both.
  addKeyTagName("name");
  addKeyTagName("type");
}

IRbndr2d::IRbndr2d(InputBlock* logicalMaster, InputBlock* actualParent)
    : InputBlock(logicalMaster, actualParent) {
  resetMembers();
  defineTags();
  addKeyTagName("name");
  addKeyTagName("type");
  // Only the actual block sets this link, as only it stands in a real input tree. validate() tests
  // it for null before following it.
  parent_ = actualParentAs<IRhydr2d>(*this);
}

// Runs before defineTags() in both constructors and leaves parent_ alone. The starting values are
// converted from the same constants that the tags use, so a default changed in only one place
// would make the help text and the member disagree.
void IRbndr2d::resetMembers() {
  using KORVtools::toDouble;
  type_ = defaults::boundaryType;
  string_name_ = defaults::boundaryStringName;
  file_ = defaults::boundaryFile;
  series_.clear();
  my_ = toDouble(unsetReal);
  // Uses the constant that validate() compares with, so a slope that was never set satisfies
  // slope_ <= noSlope.
  slope_ = noSlope;
  max_interval_ = toDouble(maxIntervalInitial);
  number_of_iterations_ = KORVtools::toInt(iterationsInitial);
  precision_ = toDouble(unsetReal);
  wse_calc_method_ = defaults::boundaryWseCalcMethod;
  weighting_type_ = defaults::boundaryWeightingType;
  conveyance_type_ = defaults::boundaryConveyanceType;
  name_ = defaults::unspecifiedName;
  // The four flags repeat the starting values of their boolean tags: only inflow_possible_ begins
  // as true, which lets a water-level boundary admit water unless the input forbids it.
  wall_flux_ = false;
  inflow_possible_ = true;
  zero_velocity_ = false;
  dynamic_slope_ = false;
  dynamic_slope_xref_ = toDouble(slopeXref);
}

std::string IRbndr2d::getShortDescription() const {
  return "Defines boundary conditions for hydraulics. ";
}

std::string IRbndr2d::getLongDescription() const {
  return "A boundary condition holds along a cross-section string that the user defines in a "
         "STRINGDEF block of the GEOMETRY. Where no boundary condition is given, a wall of "
         "infinite height is assumed. Every different boundary condition needs its own "
         "BOUNDARY block.";
}

std::string IRbndr2d::getExample() const {
  return "HYDRAULICS\n"
         "{\n"
         "   BOUNDARY\n"
         "   {\n"
         "      type = hydrograph\n"
         "      string_name = boundary1\n"
         "      file = discharge.txt          // time [s] and discharge [m3/s]\n"
         "      slope = 1\n"
         "      weighting_type = conveyance\n"
         "   }\n"
         "   BOUNDARY\n"
         "   {\n"
         "      type = weir\n"
         "      string_name = boundary2\n"
         "      file = weir_level.txt         // time [s] and weir level [m a.s.l.]\n"
         "   }\n"
         "   BOUNDARY\n"
         "   {\n"
         "      type = weir\n"
         "      string_name = boundary2\n"
         "      file = weir_level.txt\n"
         "      my = 0.6                      // a constant Poleni factor\n"
         "   }\n"
         "   BOUNDARY\n"
         "   {\n"
         "      type = zero_gradient\n"
         "      string_name = boundary3\n"
         "   }\n"
         "   BOUNDARY\n"
         "   {\n"
         "      type = hqrelation\n"
         "      string_name = boundary4\n"
         "      file = hq_table.txt           // h [m] and discharge [m3/s]\n"
         "      // slope = 1.25               // alternative: normal flow from the slope\n"
         "   }\n"
         "   BOUNDARY\n"
         "   {\n"
         "      type = gate\n"
         "      string_name = boundary5\n"
         "      file = gate_level.txt         // time [s] and gate level [m a.s.l.]\n"
         "      my = 0.6\n"
         "   }\n"
         "   BOUNDARY\n"
         "   {\n"
         "      type = zhydrograph\n"
         "      string_name = boundary6\n"
         "      file = reservoir_level.txt    // time [s] and water level [m a.s.l.]\n"
         "   }\n"
         "   [...]\n"
         "}\n";
}

int IRbndr2d::validate() {
  const int inherited = InputBlock::validate();
  if (inherited > 0) return inherited;
  int errors = 0;
  // Reports a message and counts it in one step, so the returned number matches the messages added
  // through it. The counter is captured by reference and is also raised directly by the checks
  // that return their own counts.
  const auto fail = [this, &errors](const std::string& message) {
    addError(message);
    ++errors;
  };
  // The way leads from this block to the hydraulics block, on to the plane block and then to its
  // geometry. If a link is missing, geometry stays null and the string checks are skipped rather
  // than failing.
  const IRgeom2d* geometry =
      parent_ != nullptr && parent_->parent_ != nullptr ? parent_->parent_->geom_ptr : nullptr;
  // A pore-pressure coupling is exempt because it needs no cross-section string. For the other
  // types the name must first be found; only then does the second branch check the string's
  // position on the rim, so an unknown name gives one error and not two.
  if (geometry != nullptr && type_ != porePressures &&
      geometry->lastStringDef(string_name_) == nullptr)
    fail("'string_name' '" + string_name_ +
         "' not found in any STRINGDEF block. Make sure the boundary_string_name has the same "
         "name as a defined unique string in the STRINGDEF block.");
  else if (geometry != nullptr && type_ != porePressures)
    errors += geometry->checkStringOnTheRim(*this, string_name_, described());
  // Both an empty name and the default name count as no file, since the default is only a marker.
  const bool noFile = file_.empty() || file_ == defaults::boundaryFile;
  if (type_ == "hqrelation") {
    // An h-Q relation may work from a table or from normal flow, so either the file or the slope
    // is enough. The error comes only when both are still at their markers.
    if (slope_ <= noSlope && file_ == defaults::boundaryFile)
      fail(
          "Either a 'slope' or a 'file' must be defined for the hqrelation boundary condition. "
          "Please complete the input data for the hqrelation!");
    // The slope at the outflow can only follow changes if some hydrograph of the same hydraulics
    // block has a dynamic slope too. Without a parent this cannot be established, so it counts as
    // an error.
    if (dynamic_slope_ && (parent_ == nullptr || !parent_->hasDynamicHydrograph()))
      fail(
          "Dynamic slope for downstream 'hqrrelation' can be used only in combination with "
          "dynamic slope for upstream 'hydrograph' boundary. Please adapt the input "
          "accordingly!");
  } else if (type_ == "hydrograph") {
    // Written as a negation so that a slope that is not a number fails as well. Slope and file are
    // tested separately: a hydrograph with neither gives two errors in one run.
    if (!(slope_ > 0.0))
      fail("A 'slope' must be defined for the hydrograph inflow boundary condition. ");
    if (noFile) fail("A 'file' must be defined for the hydrograph inflow boundary condition. ");
  } else if (type_ == "weir") {
    if (noFile) fail("A 'file' must be defined for the weir boundary condition. ");
  }
  // A coupling finds its boundary by name, so the default name is not acceptable for these types.
  // The other types may stay unnamed.
  if (isOneOf(type_,
              {"coupling_hydrograph", "coupling_weir", "coupling_gate", "coupling_zero_gradient",
               "coupling_hqrelation", "coupling_zhydrograph", "pore_pressures_coupling"}) &&
      name_ == defaults::unspecifiedName)
    fail("A unique 'name' must be defined for the coupling boundary conditions. ");
  // An uncoupled weir or gate may leave the coefficient at -1.0 and have it chosen by the flow
  // law. The coupled types have no such choice: -1.0 fails this test, so the value must be given.
  if (isOneOf(type_, {"coupling_weir", "coupling_gate"}) && !(my_ > 0.0))
    fail(
        "When using boundary type 'coupling_weir' or 'coupling_gate', a Poleni factor 'my' is "
        "needed (>0).");
  // The member holds the slope as a fraction, the tag per mille, as the chain's.
  if (getNumTagsNamed("slope") > 0)
    if (const auto fraction = korv::text::slopeNotPerMille(slope_ * 1000.0)) addWarning(*fraction);
  // Comes last and only for input without errors, because comparing the series makes sense only
  // once type, string and file have passed. An empty series is skipped, as there are no values to
  // compare.
  if (errors == 0 && !noFile && !series_.empty()) errors += checkSeriesAgainstRegion();
  return errors;
}

std::unique_ptr<InputBlock> IRbndr2d::createActual(InputBlock* actualParent) {
  return makeActual<IRbndr2d>(actualParent);
}

void IRbndr2d::defineTags() {
  // Wraps a tag in a condition on the value of "type" and passes its ownership on. The type names
  // are plain text that must match the list at the "type" tag; a misspelt name would simply never
  // match.
  const auto onTypes = [](std::unique_ptr<InputTag> tag, std::vector<std::string> types) {
    return usedIf(std::move(tag), "type", std::move(types));
  };
  // Groups of types that share tags, each plain type with its coupled form. dischargeSections
  // joins the first two groups, so a type added to one of those must be added there as well.
  const std::vector<std::string> hydrographs = {"hydrograph", "coupling_hydrograph"};
  const std::vector<std::string> hqRelations = {"hqrelation", "coupling_hqrelation"};
  const std::vector<std::string> waterLevels = {"zhydrograph", "coupling_zhydrograph"};
  const std::vector<std::string> dischargeSections = {"hydrograph", "coupling_hydrograph",
                                                      "hqrelation", "coupling_hqrelation"};

  // The default given here is the one validate() looks for when it asks coupling types for a name.
  addLogicalTag(oneWordTag("name",
                           "Name under which couplings and controllers know the boundary; for "
                           "the coupling types it is the name of the coupling interface.",
                           "", defaults::unspecifiedName, this, &name_));
  // The requirement depends on the type: the pore-pressure coupling is the exception, in agreement
  // with validate(), which skips the string checks for it.
  addLogicalTag(std::make_unique<InputTagCondRequiredIf>(
      oneWordTag("string_name",
                 "Name of the STRINGDEF cross-section string along which the condition holds.", "",
                 defaults::boundaryStringName, this, &string_name_, Presence::Mandatory),
      "type", porePressures, false));
  // The list in braces after the help text decides which types the input may use. A new type needs
  // an entry there, a line in the help, a place in the onTypes lists of the tags it uses, and its
  // own requirements in validate().
  addLogicalTag(textTag(
      "type",
      "Kind of boundary condition:<ul>"
      "<li><b>wall</b>: no flux through the string; rim edges without a boundary condition are "
      "walls anyway.</li>"
      "<li><b>hydrograph</b>: inflow of the discharge over time from 'file' (time [s], "
      "discharge [m3/s]), split over the edges of the string by 'weighting_type'; needs "
      "'slope'. The coupled form is coupling_hydrograph.</li>"
      "<li><b>zero_gradient</b>: outflow with the values of the adjacent cells. The coupled "
      "form is coupling_zero_gradient.</li>"
      "<li><b>weir</b>: outflow over a weir whose crest level over time is given in 'file' "
      "[m a.s.l.]: per metre of the string q = 2/3 mu (2 g)^(1/2) h^(3/2), h the height of the "
      "water of the cell behind an edge over the crest (at least the edge's mean bed), mu = 'my', "
      "the Poleni factor; " + automaticPoleniText() + ". Free outflow. The coupled form is "
      "coupling_weir.</li>"
      "<li><b>gate</b>: outflow under a gate whose lower edge's level over time is given in "
      "'file' [m a.s.l.]: per metre of the string q = mu a (2 g h)^(1/2), a the gate level "
      "minus the edge's mean bed, h the depth of the water of the cell behind the edge over it, "
      "mu = 'my'; with 'my' -1 the gate law takes mu = C / (1 + C a / h)^(1/2) of the jet's "
      "contraction C = 1 / (1 + 0.64 (1 - r^2)^(1/2)), r = a / h (at most 1). Free outflow; "
      "while the water stands no more than minimum_water_depth above the gate's lower edge it "
      "flows out as at a zero_gradient boundary, and a gate at or below the bed is closed. The "
      "coupled form is coupling_gate.</li>"
      "<li><b>h-Q relation</b> (hqrelation): outflow by the table of water level and discharge "
      "in 'file' or, without a file, by normal flow from 'slope'. The coupled form is "
      "coupling_hqrelation.</li>"
      "<li><b>zhydrograph</b>: the water level over time from 'file' (a file is needed even for "
      "a constant level). The coupled form is coupling_zhydrograph.</li>"
      "<li><b>pore_pressures_coupling</b></li></ul>",
      "", defaults::boundaryType, this, &type_,
      {"hydrograph", "coupling_hydrograph", "weir", "coupling_weir", "gate", "coupling_gate",
       "wall", "zero_gradient", "coupling_zero_gradient", "hqrelation", "coupling_hqrelation",
       "zhydrograph", "coupling_zhydrograph", "pore_pressures_coupling"},
      Presence::Mandatory));
  // One tag fills two members: the file name and the series read from it. Plain hydrograph is
  // listed but coupling_hydrograph is not, as its discharge does not come from a file. The meaning
  // of the two columns changes with the type, so code using series_ must look at type_ first.
  addLogicalTag(
      onTypes(seriesTag("file",
                        "Two-column file: time [s] and the value (discharge [m3/s], "
                        "weir or gate level [m a.s.l.], water level) for the series "
                        "types; water level h [m] and discharge Q [m3/s] for the two "
                        "h-Q types.",
                        defaults::boundaryFile, this, &file_, &series_),
              {"hydrograph", "weir", "coupling_weir", "gate", "coupling_gate", "zhydrograph",
               "coupling_zhydrograph", "hqrelation", "coupling_hqrelation"}));
  // Unlike its neighbours this tag is not tied to types, although it matters only for weirs and
  // gates. The starting value -1.0 lies outside the permitted range, so it cannot be confused with
  // a coefficient that was entered.
  addLogicalTag(realTag("my",
                        "Discharge coefficient of weir and gate boundaries: the Poleni factor of "
                        "a weir, mu of a gate's law. Left at -1.0, the weir law chooses it from "
                        "the head over the crest, the gate law from the contraction of the jet "
                        "(see type).",
                        "", unsetReal, this, &my_, "[-]",
                        makeRealRange(true, false, 0.0, true, true, 1.0)));
  // The input is per mille while the member is a fraction: 1.25 in the file is stored as 0.00125.
  // validate() multiplies by 1000 to get back to the entered figure before judging its size.
  addLogicalTag(onTypes(
      std::make_unique<InputTagSlope>(
          "slope",
          "Average slope at the boundary section: for the h-Q tables of a hydrograph, and for "
          "the normal-flow outflow of an h-Q boundary without file.",
          "", defaults::boundarySlope, this, false, false, initRestrictedValues(false), &slope_,
          notNegativeRealRange(), "per mill"),
      dischargeSections));
  // The text "20" goes only to the tag, while the member starts at -1. Code that reads
  // max_interval_ must therefore expect the marker when the input leaves the tag out.
  addLogicalTag(onTypes(
      realTag("max_interval",
              "Largest height above the highest point of the section up to "
              "which the h-Q tables of a hydrograph boundary reach.",
              "20", maxIntervalInitial, this, &max_interval_, "[m]", notNegativeRealRange()),
      hydrographs));
  // As with max_interval, the figure 5000 is not what the member holds without input; it holds -1.
  addLogicalTag(onTypes(integerTag("number_of_iterations",
                                   "Largest number of iterations when the h-Q tables are built.",
                                   "5000", iterationsInitial, this, &number_of_iterations_,
                                   makeIntRange(true, false, 0, false, false, 0)),
                        hydrographs));
  addLogicalTag(onTypes(textTag("weighting_type",
                                "How the total discharge is split over the edges of the "
                                "section: by local conveyance or by area.",
                                defaults::boundaryWeightingType, defaults::boundaryWeightingType,
                                this, &weighting_type_, {"conveyance", "area"}),
                        dischargeSections));
  addLogicalTag(onTypes(booleanTag("wall_flux",
                                   "Partially wetted cells next to an h-Q boundary without file: "
                                   "'no' computes their edge fluxes like a zero gradient, 'yes' "
                                   "as if a wall stood there.",
                                   "no", "false", this, &wall_flux_),
                        hqRelations));
  // Offered for both water-level types, though the help notes that a coupled boundary never lets
  // water in, whatever is entered here.
  addLogicalTag(onTypes(booleanTag("inflow_possible",
                                   "Whether a water-level boundary may let water in (always off "
                                   "when coupled).",
                                   "yes", "true", this, &inflow_possible_),
                        waterLevels));
  addLogicalTag(onTypes(booleanTag("zero_velocity",
                                   "'yes': the velocities in the outer ghost cell are zero (a "
                                   "lake, a reservoir); 'no': they equal the outgoing velocities "
                                   "of the last cell.",
                                   "no", "false", this, &zero_velocity_),
                        waterLevels));
  // Only the two uncoupled types offer this tag, which fits validate(): it links a dynamic h-Q
  // outflow to a dynamic hydrograph upstream.
  addLogicalTag(onTypes(booleanTag("dynamic_slope",
                                   "The slope follows erosion and deposition at an upstream "
                                   "hydrograph boundary.",
                                   "no", "no", this, &dynamic_slope_),
                        {"hydrograph", "hqrelation"}));
  // Depends on the answer to dynamic_slope and not directly on the type, so the two conditions
  // form a chain: type, then dynamic_slope, then this length.
  addLogicalTag(
      usedIf(realTag("dynamic_slope_xref", "Longitudinal reference length of the dynamic slope.",
                     slopeXref, slopeXref, this, &dynamic_slope_xref_, "[m]"),
             "dynamic_slope", "yes"));
  // No range is passed, because a negative value has a meaning here. With a minimum water depth of
  // 0.05 m, the starting value -1.0 stands for a stop criterion of 0.005 m.
  addLogicalTag(onTypes(realTag("precision",
                                "Stop criterion of the h-Q iterations; a negative value means "
                                "0.1 times the model's minimum water depth.",
                                unsetReal, unsetReal, this, &precision_, "[m]"),
                        hydrographs));
  addLogicalTag(onTypes(textTag("wse_calc_method",
                                "Water level at a discharge or h-Q boundary: the average over "
                                "all adjacent cells, or that of the adjacent cell.",
                                defaults::boundaryWseCalcMethod, defaults::boundaryWseCalcMethod,
                                this, &wse_calc_method_, {"average", "local"}),
                        dischargeSections));
  // Limited to the h-Q types, whereas weighting_type and wse_calc_method also apply to
  // hydrographs. The two words in braces are the values that code reading conveyance_type_ has to
  // distinguish.
  addLogicalTag(onTypes(textTag("conveyance_type",
                                "Edge conveyance of an h-Q outflow: from a 1D table of the "
                                "section, or per edge without 1D considerations. With the table, "
                                "a string wet over part of its length passes what its wet parts "
                                "carry, each at the level of its own cells.",
                                defaults::boundaryConveyanceType, defaults::boundaryConveyanceType,
                                this, &conveyance_type_, {"tables", "edge"}),
                        hqRelations));
}

}  // namespace KORVparse
