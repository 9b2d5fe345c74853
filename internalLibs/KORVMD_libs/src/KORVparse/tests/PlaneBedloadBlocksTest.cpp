// The BEDLOAD block of a plane morphology and its sub-blocks, in the plane model: FORMULA,
// PARAMETER, BOUNDARY with the completed fractions, DIRECTION, INNER_BOUNDARY with the strings
// of the mesh, and the strings that boundaries must not share.
#include "PlaneMorphologySupport.h"

#include <gtest/gtest.h>

namespace KORVparse {
namespace {

using test::edited;
using test::Findings;
using test::planeMorphology;
using test::planeWithMorphology;
using test::withInMorphology;
using test::withoutBedloadWarnings;
using Texts = std::vector<std::string>;

const std::string bedloadOpening = "         BEDLOAD {\n";
const std::string formulaOpening = "            FORMULA {\n";
// Twelve spaces mark the PARAMETER inside BEDLOAD. The morphology has a PARAMETER of its own that
// is indented by nine, so a shorter indentation here could match the wrong block.
const std::string parameterOpening = "            PARAMETER {\n";

// The minimal morphology with blocks added to its BEDLOAD.
std::string withBedloadBlocks(const std::string& blocks) {
  // The blocks land directly below the opening of BEDLOAD, ahead of the FORMULA and PARAMETER
  // already there. Several blocks are passed as one joined string and keep their order.
  return withInMorphology(bedloadOpening, blocks);
}

// The tags must end with a line break, or the closing brace would follow the last value on its
// line. The brace stands at the start of a line, and the weir case of the inner boundaries
// searches for exactly that.
std::string block(const std::string& keyword, const std::string& tags) {
  return keyword + " {\n" + tags + "}\n";
}

class PlaneBedloadBlocks : public test::PlaneMorphologyModel {
protected:
  // The text must hold a BEDLOAD block, since the pointer is dereferenced without a test. The
  // result refers into the parsed tree and is not a copy.
  IRbedload2d& bedload(const std::string& text) { return *morphology(text).bedload_ptr; }
};

// The formula decides which tags are mandatory and which are ignored with a warning; the lists of
// indices and values have to match in length.
TEST_F(PlaneBedloadBlocks, FormulaTagsByFormula) {
  // The tags take the place of the line with the formula, so every case has to name its formula
  // itself. The empty case relies on this to leave the mandatory tag out.
  const auto withFormula = [](const std::string& tags) {
    return planeWithMorphology(
        edited(planeMorphology, "               bedload_formula = mpm\n", tags));
  };
  const std::string mpm = "bedload_formula = mpm\n";
  const auto outOf = [](const std::string& value, const std::string& range) {
    return "Value '" + value + "' is not in range " + range;
  };
  struct Case {
    std::string tags;
    Texts errors;
    std::size_t warnings;  // beside those of the missing DIRECTION and BOUNDARY
  };
  // A list without its partner is reported as a missing tag, while two lists of unequal length,
  // such as 2 values for 1 index, are reported as a mismatch. Both mismatches of one block are
  // reported together, theta_critical first. With user_defined_bedforms the missing index list is
  // a mandatory tag and gets that message instead. Bounds are tested on both sides: exponents 1.0
  // and 2.0 pass, 0.99 fails. For engelundhansen the three additional tags give three warnings and
  // no error.
  const Case cases[] = {
      {"", {"Tag 'bedload_formula' is mandatory but missing."}, 0},
      {mpm + "bedload_exponent = 1.0\n", {}, 0},
      {mpm + "bedload_exponent = 2.0\n", {}, 0},
      {mpm + "bedload_exponent = 0.99\n", {outOf("0.99", "1 <= x <= 2")}, 0},
      {mpm + "critical_shear_stress_calibration = 0\n", {}, 0},
      {mpm + "critical_shear_stress_calibration = 100\n", {}, 0},
      {mpm + "critical_shear_stress_calibration = 100.5\n",
       {outOf("100.5", "0 <= x <= 100")},
       0},
      {"bedload_formula = vanrijn\nd90 = 0\n", {outOf("0", "x > 0")}, 0},
      {"bedload_formula = vanrijn\n", {"Tag 'd90' is mandatory but missing."}, 0},
      {"bedload_formula = rickenmann\n",
       {"Tag 'd90' is mandatory but missing.", "Tag 'd30' is mandatory but missing."},
       0},
      {"bedload_formula = smartjaeggi\nd90 = 20\nd30 = 5\n", {}, 0},
      {"bedload_formula = parker\nalpha = 0.99\n", {outOf("0.99", "x >= 1")}, 0},
      {mpm + "bedforms_type = slope_dependent_bedforms\nslope_dependent_bedforms_factor = 1\n"
             "slope_limit_bedforms = 1.01\n",
       {outOf("1.01", "0 < x <= 1")},
       0},
      {"bedload_formula = engelundhansen\nbedload_exponent = 1.6\nhiding_exponent = 0.5\n"
       "d90 = 20\n",
       {},
       3},
      {mpm + "theta_critical = ( 0.05 0.047 )\ntheta_critical_index = ( 1 )\n",
       {"Number of entries in 'theta_critical_index' and 'theta_critical' do not match in "
        "FORMULA block for BEDLOAD."},
       0},
      {mpm + "theta_critical = ( 0.05 )\n",
       {"'theta_critical' has been specified in FORMULA block for BEDLOAD but "
        "'theta_critical_index' is missing. Please specify 'theta_critical_index'!"},
       0},
      {mpm + "theta_critical = ( 0.05 0.047 )\ntheta_critical_index = ( 1 )\n"
             "bedforms_type = user_defined_bedforms\nbedforms_index = ( 1 2 )\n"
             "bedforms_factor = ( 0.8 )\n",
       {"Number of entries in 'theta_critical_index' and 'theta_critical' do not match in "
        "FORMULA block for BEDLOAD.",
        "Number of entries in 'bedforms_index' and 'bedforms_factor' do not match in FORMULA "
        "block for BEDLOAD."},
       0},
      {mpm + "bedforms_type = user_defined_bedforms\nbedforms_factor = ( 0.8 )\n",
       {"Tag 'bedforms_index' is mandatory but missing."},
       0},
      {mpm + "bedforms_index = ( 1 2 )\n",
       {"'bedforms_index' has been specified in FORMULA block for BEDLOAD but 'bedforms_factor' "
        "is missing. Please specify 'bedforms_factor'!"},
       1},
  };
  // Only the number of the remaining warnings is compared; a changed wording would not be noticed
  // here.
  for (const Case& c : cases) {
    const Findings found = findingsOf(withFormula(c.tags));
    EXPECT_EQ(found.errors, c.errors) << c.tags;
    EXPECT_EQ(withoutBedloadWarnings(found.warnings).size(), c.warnings) << c.tags;
  }
  // Tags that were not set keep marker values. The d90 of -1.0 lies outside the range x > 0 that a
  // written value has to meet, so a reader of the field must expect it when the formula does not
  // demand a d90.
  const IRbedloadFormula2d& parker =
      *bedload(withFormula("bedload_formula = parker\n")).formula_ptr;
  EXPECT_EQ(parker.hiding_exponent, -1e10);
  EXPECT_EQ(parker.d90, -1.0);
  EXPECT_EQ(parker.bedforms_type, "no_bedforms");
}

// The two upwind lists belong together: both absent is valid, one alone is an error, and both need
// the same length.
TEST_F(PlaneBedloadBlocks, ParameterUpwindPairs) {
  const IRbedparameter2d& empty = *bedload(planeWithMorphology()).parameter_ptr;
  EXPECT_EQ(empty.bedload_routing_start, 0.0);
  EXPECT_TRUE(empty.upwind_index.empty());
  EXPECT_TRUE(empty.upwind.empty());
  EXPECT_EQ(empty.limit_bedload_wetted, "on");
  EXPECT_EQ(empty.use_real_edge_lengths, "off");
  EXPECT_EQ(empty.use_cell_averaged_bedload_flux, "off");
  struct Case {
    std::string tags;
    Texts errors;
  };
  // Three indices with two values fail, three with three pass. The values themselves are not
  // limited to 0..1, as 1.5 is accepted, and the routing start may be negative. In the last case 2
  // indices meet 1 value, yet only the invalid word is reported: an error in a tag keeps the
  // comparison of the lists from adding its own.
  const Case cases[] = {
      {"upwind = ( 0.5 )\n",
       {"'upwind' has been specified in PARAMETER block for BEDLOAD but 'upwind_index' is "
        "missing. Please specify 'upwind_index'!"}},
      {"upwind_index = ( 1 )\n",
       {"'upwind_index' has been specified PARAMETER block for BEDLOAD but 'upwind' is missing. "
        "Please specify 'upwind'!"}},
      {"upwind_index = ( 1 2 3 )\nupwind = ( 1.0 0.6 )\n",
       {"Number of entries in 'upwind_index' and 'upwind' do not match in PARAMETER block for "
        "BEDLOAD."}},
      {"upwind_index = ( 1 2 3 )\nupwind = ( 1.0 0.6 0.5 )\n", {}},
      {"upwind_index = ( 1 2 )\nupwind = ( 0 1.5 )\nbedload_routing_start = -10\n", {}},
      {"upwind_index = ( 1 2 )\nupwind = ( 0.5 )\nlimit_bedload_wetted = maybe\n",
       {"Expression 'maybe' is not a valid value for tag 'limit_bedload_wetted'. Allowed values "
        "are 'off', 'on'"}},
  };
  // The tags go into the PARAMETER of the BEDLOAD, and only errors are compared, not warnings.
  for (const Case& c : cases)
    EXPECT_EQ(errorsOf(withInMorphology(parameterOpening, c.tags)), c.errors) << c.tags;
}

// Each case checks the messages together with the fraction and the factor that the boundary holds
// afterwards, also when the input was refused.
TEST_F(PlaneBedloadBlocks, BoundariesCompleteTheirFractions) {
  test::writeFile("sediment.txt", "0 0.01\n3600 0.02\n");
  // The two numbers are the values expected in the tree after the checks, not those written in the
  // tags.
  struct Case {
    std::string tags;
    Texts errors;
    Texts warnings;
    double fraction;
    double factor;
  };
  const std::string down = "type = IODown\nstring_name = outlet\n";
  const std::string up = "type = IOUp\nstring_name = inflow\nmixture = gravel\n";
  // A written fraction of -1 is replaced according to the type: 0.9 for IODown, 1.0 for IOUp.
  // Leaving the tag out is not the same as writing -1, since an IODown without it has 1.0. A
  // written 0 is kept as 0. The refused 1.01 leaves the default 1.0 in place. A factor on a type
  // that does not use it gives a warning, but 0.9 is stored all the same.
  const Case cases[] = {
      {down, {}, {}, 1.0, 1.0},
      {down + "fraction_boundary = -1\n", {}, {}, 0.9, 1.0},
      {up + "fraction_boundary = -1\n", {}, {}, 1.0, 1.0},
      {down + "fraction_boundary = 1\n", {}, {}, 1.0, 1.0},
      {down + "fraction_boundary = 0\n", {}, {}, 0.0, 1.0},
      {down + "fraction_boundary = 1.01\n",
       {"Value '1.01' is not in range x <= 1"},
       {},
       1.0,
       1.0},
      {"type = transport_capacity\nstring_name = inflow\nmixture = gravel\n", {}, {}, 1.0, 1.0},
      {down + "factor = 0.9\n",
       {},
       {"The value for tag 'factor' will not be used as tag 'type' != 'transport_capacity'"},
       1.0,
       0.9},
      {"type = sediment_discharge\nstring_name = inflow\nfile = sediment.txt\n",
       {"Tag 'mixture' is mandatory but missing."},
       {},
       1.0,
       1.0},
      {"type = coupling_sediment_discharge\nstring_name = inflow\nname = lake\n"
       "mixture = gravel\n",
       {},
       {"The value for tag 'mixture' will not be used as tag 'type' != 'sediment_discharge' or "
        "'transport_capacity'  or 'IOUp' "},
       1.0,
       1.0},
      // A coupled kind prints its series to "<name>_<n>.txt": no path in the name.
      {"type = coupling_IODown\nstring_name = outlet\nname = ../load\n",
       {"The string does not meet the restriction: Chars [a-zA-Z0-9_-] are allowed"},
       {},
       1.0,
       1.0},
      {"type = iodown\nstring_name = outlet\n",
       {"Expression 'iodown' is not a valid value for tag 'type'. Allowed values are "
        "'sediment_discharge', 'coupling_sediment_discharge', 'transport_capacity', 'IOUp', "
        "'IODown', 'coupling_IODown'"},
       {},
       1.0,
       1.0},
  };
  // parsedMorphology() fills found and returns the tree of the same text, so messages and values
  // belong to one run. The boundary is read with at(0), which throws when the list is empty
  // instead of reading past its end.
  for (const Case& c : cases) {
    Findings found;
    const IRbedload2d& load =
        *parsedMorphology(withBedloadBlocks(block("BOUNDARY", c.tags)), found).bedload_ptr;
    EXPECT_EQ(found.errors, c.errors) << c.tags;
    EXPECT_EQ(withoutBedloadWarnings(found.warnings), c.warnings) << c.tags;
    EXPECT_EQ(load.bndr_ptrV.at(0)->fraction_boundary, c.fraction) << c.tags;
    EXPECT_EQ(load.bndr_ptrV.at(0)->factor, c.factor) << c.tags;
  }
  // Defaults that stand for an unset name, mixture and file are ordinary strings, so a test for an
  // empty string would not detect them.
  const IRbedbndr2d& plain = *bedload(withBedloadBlocks(block("BOUNDARY", down))).bndr_ptrV[0];
  EXPECT_EQ(plain.name, "unspecified_name");
  EXPECT_EQ(plain.mixture, "NoMixtureDefined");
  EXPECT_EQ(plain.file, "NoBoundaryFile.txt");
}

// Each mechanism of lateral transport has its own mandatory tags; the cases also show which tags
// of one mechanism are ignored by another.
TEST_F(PlaneBedloadBlocks, DirectionsByMechanism) {
  // The static text has no lateral_index, unlike the dynamic and the slope text, because its cases
  // vary the length of that list against radius_static.
  const std::string staticCurvature = "lateral_transport_type = curvature_effect_static\n";
  const std::string dynamicCurvature =
      "lateral_transport_type = curvature_effect_dynamic\nlateral_index = ( 1 )\n"
      "radius_calculation_type = velocity_vectors\n";
  const std::string slope = "lateral_transport_type = lateral_bed_slope\nlateral_index = ( 1 )\n";
  const auto outOf = [](const std::string& value, const std::string& range) {
    return "Value '" + value + "' is not in range " + range;
  };
  struct Case {
    std::string tags;
    Texts errors;
    std::size_t warnings;
  };
  // The lengths are compared for the static curvature only: 2 indices with 3 radii fail there,
  // while the slope with 1 index and 3 radii gets just a warning for the unused tag. A static
  // curvature without lateral_index and radius_static reports only the index. Upper limits are
  // included, as factor 4 and exponent 2 pass, but a factor of 0 and an update_timestep_radius of
  // 1 do not. A fixed transport factor beside the dynamic type is ignored with one warning.
  const Case cases[] = {
      {"lateral_transport_type = lateral_bed_slope\n",
       {"Tag 'lateral_index' is mandatory but missing."},
       0},
      {slope, {}, 0},
      {"lateral_transport_type = curvature_effect_dynamic\nlateral_index = ( 1 )\n",
       {"Tag 'radius_calculation_type' is mandatory but missing."},
       0},
      {staticCurvature + "lateral_index = ( 1 )\n",
       {"'curvature_effect_static' has been specified in DIRECTION block but 'radius_static' is "
        "missing. Please specify 'radius_static'!"},
       0},
      {staticCurvature + "lateral_index = ( 1 3 )\nradius_static = ( -100 150 20 )\n",
       {"Number of entries in 'lateral_index' and 'radius_static' do not match in DIRECTION "
        "block."},
       0},
      {staticCurvature + "lateral_index = ( 1 3 )\nradius_static = ( -100 150 )\n", {}, 0},
      {staticCurvature, {"Tag 'lateral_index' is mandatory but missing."}, 0},
      {slope + "radius_static = ( 1 2 3 )\n", {}, 1},
      {slope + "lateral_transport_factor = 0\n", {outOf("0", "0 < x <= 4")}, 0},
      {slope + "lateral_transport_factor = 4\nlateral_transport_exponent = 2\n", {}, 0},
      {slope + "lateral_transport_exponent = 2.1\n", {outOf("2.1", "0 <= x <= 2")}, 0},
      {dynamicCurvature + "initial_radius = -100000\nmin_abs_radius = 100000\n"
                          "update_timestep_radius = 1.5\ndynamic_prefactor = 2\n"
                          "curvature_transport_factor_type = dynamic\n",
       {},
       0},
      {dynamicCurvature + "initial_radius = 100001\n",
       {outOf("100001", "-100000 <= x <= 100000")},
       0},
      {dynamicCurvature + "update_timestep_radius = 1\n", {outOf("1", "x > 1")}, 0},
      {dynamicCurvature + "curvature_transport_factor = 20.5\n",
       {outOf("20.5", "0 < x <= 20")},
       0},
      {dynamicCurvature + "curvature_transport_factor_type = dynamic\n"
                          "curvature_transport_factor = 20\n",
       {},
       1},
  };
  for (const Case& c : cases) {
    const Findings found = findingsOf(withBedloadBlocks(block("DIRECTION", c.tags)));
    EXPECT_EQ(found.errors, c.errors) << c.tags;
    // One DIRECTION and no BOUNDARY: only the boundary warning beside those of the case.
    EXPECT_EQ(withoutBedloadWarnings(found.warnings).size(), c.warnings) << c.tags;
  }
  // The two blocks are kept in the order of the text, so index 0 is the slope and index 1 the
  // bend. Neither sets a transport factor, so the defaults of both mechanisms can be read from one
  // tree.
  const IRbedload2d& twoDirections =
      bedload(withBedloadBlocks(block("DIRECTION", slope) +
                                block("DIRECTION", staticCurvature + "lateral_index = ( 1 )\n"
                                                                     "radius_static = ( 50 )\n")));
  ASSERT_EQ(twoDirections.lat_bedload_ptrV.size(), 2u);
  const IRbedloadDirection& bedSlope = *twoDirections.lat_bedload_ptrV[0];
  EXPECT_EQ(bedSlope.lateral_transport_factor, 1.5);
  EXPECT_EQ(bedSlope.lateral_transport_exponent, 0.5);
  EXPECT_EQ(bedSlope.scale_lateral_transport, "yes");
  const IRbedloadDirection& bend = *twoDirections.lat_bedload_ptrV[1];
  EXPECT_EQ(bend.curvature_transport_factor_type, "fix");
  EXPECT_EQ(bend.curvature_transport_factor, 7.0);
  EXPECT_EQ(bend.radius_static, std::vector<double>{50});
}

// An inner boundary connects two strings of the mesh. Both must exist and have the same number of
// nodes, and the mesh must be cut along them.
TEST_F(PlaneBedloadBlocks, InnerBoundariesOnTheStringsOfTheMesh) {
  // The files have to be written before the first text is parsed, because the cases refer to them
  // by name.
  test::writeFile("uneven.2dm", test::unevenPlaneMesh);
  test::writeFile("uncut.2dm", test::uncutPlaneMeshWithStrings);
  test::writeFile("weir.txt", "0 10.2\n3600 10.2\n");
  const auto inner = [](const std::string& type, const std::string& first,
                        const std::string& second) {
    return block("INNER_BOUNDARY", "type = " + type + "\nstring_name1 = " + first +
                                       "\nstring_name2 = " + second + "\n");
  };
  const auto counts = [](const std::string& type) {
    return "The two cross_strings for an inner boundary of type '" + type +
           "' do not have the same number of nodes! Both STRINGDEF's need an equal number of "
           "nodes for this inner boundary condition.";
  };
  // The expected message repeats the name as it was written, so the case "Gate_up" also shows that
  // names are compared with their letter case.
  const auto notFound = [](const std::string& name) {
    return "Inner Boundary string_name '" + name +
           "' not found in STRINGDEF block. Make sure the Inner Boundary string_name has the "
           "same name as a defined unique string in the STRINGDEF block.";
  };
  // The helper takes the kind, type and strings as one phrase. The words "inner boundary" or
  // "bed-load inner boundary" at its start tell the hydraulic message from the one of the bed
  // load.
  const auto inside = [](const std::string& kind, const std::string& type, const std::string& string,
                         const std::string& side) {
    return test::structureStringInside(kind + " on the strings 'gate_up' and 'gate_down' (" + type + ")", string,
                                       "uncut.2dm", side);
  };
  // Only the mesh file of the geometry is exchanged, so the blocks are the same as in the case of
  // 2 and 2 nodes and the error comes from the mesh alone.
  const std::string uneven = edited(withBedloadBlocks(inner("open", "gate_up", "gate_down")),
                                    "file = delta.2dm", "file = uneven.2dm");
  struct Case {
    const char* what;
    std::string text;
    Texts errors;
  };
  // Errors follow the order of the blocks in the text: with the geometry first the gate is
  // reported before the open boundary, and with the morphology first it is the other way round.
  // The weir case is made from the uneven text in two steps, first the type and then a file line
  // before the brace that block() wrote at the start of a line. A file on an open boundary is
  // accepted. Each unknown string gets its own message, the first string before the second.
  const Case cases[] = {
      {"2 and 2 nodes", withBedloadBlocks(inner("open", "gate_up", "gate_down")), {}},
      // The hydraulic gate of the model is on the same strings.
      {"3 and 2 nodes", uneven, {counts("gate"), counts("open")}},
      {"3 and 2 nodes, morphology first",
       test::morphologyBeforeGeometry(uneven),
       {counts("open"), counts("gate")}},
      {"a weir of 3 and 2 nodes",
       edited(edited(uneven, "type = open", "type = weir"), "string_name2 = gate_down\n}",
              "string_name2 = gate_down\nfile = weir.txt\n}"),
       {counts("gate"), counts("weir")}},
      {"a weir without file",
       withBedloadBlocks(inner("weir", "gate_up", "gate_down")),
       {"Tag 'file' is mandatory but missing."}},
      {"an open boundary with a file",
       withBedloadBlocks(block("INNER_BOUNDARY",
                               "type = open\nstring_name1 = gate_up\nstring_name2 = gate_down\n"
                               "file = weir.txt\n")),
       {}},
      {"the first string unknown",
       withBedloadBlocks(inner("open", "gate", "gate_down")),
       {notFound("gate")}},
      {"both strings unknown",
       withBedloadBlocks(inner("open", "up", "down")),
       {notFound("up"), notFound("down")}},
      {"a string in other letter case",
       withBedloadBlocks(inner("open", "Gate_up", "gate_down")),
       {notFound("Gate_up")}},
      // The bed load may give and take on one string.
      {"one string twice", withBedloadBlocks(inner("open", "gate_up", "gate_up")), {}},
      // The hydraulic gate refused as well, then the bed-load boundary on the same strings.
      {"a mesh not cut at the structure",
       edited(withBedloadBlocks(inner("open", "gate_up", "gate_down")), "file = delta.2dm", "file = uncut.2dm"),
       {inside("inner boundary", "gate", "gate_up", "from node 2 to node 6"),
        inside("inner boundary", "gate", "gate_down", "from node 3 to node 7"),
        inside("bed-load inner boundary", "open", "gate_up", "from node 2 to node 6"),
        inside("bed-load inner boundary", "open", "gate_down", "from node 3 to node 7")}},
  };
  for (const Case& c : cases) EXPECT_EQ(errorsOf(c.text), c.errors) << c.what;
  // The two lines of weir.txt become two rows of the series.
  const IRbedinnerbndr2d& weir =
      *bedload(withBedloadBlocks(block("INNER_BOUNDARY",
                                       "type = weir\nstring_name1 = gate_up\n"
                                       "string_name2 = gate_down\nfile = weir.txt\n")))
           .bedinnerbndr_ptrV.at(0);
  EXPECT_EQ(weir.file_serie.size(), 2u);
  // Three steps up the parents lead from the inner boundary over BEDLOAD and the morphology to the
  // region, whose geometry knows the strings. This chain must stay intact for a lookup of a string
  // by name.
  EXPECT_EQ(weir.parent_->parent_->parent_->geom_ptr->hasStringDef("gate_up"), true);
}

// Outer boundaries are compared among themselves and inner ones among themselves, but an outer and
// an inner boundary may lie on the same string.
TEST_F(PlaneBedloadBlocks, BoundariesKeepTheirStringsApart) {
  const auto boundary = [](const std::string& string) {
    return block("BOUNDARY", "type = IODown\nstring_name = " + string + "\n");
  };
  const auto inner = [](const std::string& first, const std::string& second) {
    return block("INNER_BOUNDARY",
                 "type = open\nstring_name1 = " + first + "\nstring_name2 = " + second + "\n");
  };
  // With a DIRECTION and at least one BOUNDARY in each case neither recommendation is given, so
  // the warnings can be compared without a filter.
  const std::string direction =
      block("DIRECTION", "lateral_transport_type = lateral_bed_slope\nlateral_index = ( 1 )\n");
  // The message contains the shared name, here fixed to 'inflow', so a case that repeats another
  // string needs its own text. The message for inner boundaries names no string.
  const std::string sameString =
      "Two morphologic boundaries share the same boundary_string_name 'inflow' Every BOUNDARY "
      "needs a unique boundary_string_name assigned.";
  const std::string sameInner =
      "Two inner boundaries share the same boundary_string_name... Every INNER BOUNDARY needs a "
      "unique boundary_string_name assigned.";
  struct Case {
    const char* what;
    std::string blocks;
    Texts errors;
    Texts warnings;
  };
  // Equal outer strings are reported once per pair of blocks: three boundaries on 'inflow' give 3
  // * 2 / 2 = 3 messages. Inner boundaries also count per pair of blocks and not per shared
  // string: (gate_up, gate_down) and (gate_down, gate_up) share two strings but give one message.
  // The position does not matter either, as the second string of one block is compared with the
  // first of the other.
  const Case cases[] = {
      {"one direction, one boundary", direction + boundary("outlet"), {}, {}},
      {"three boundaries on one string",
       direction + boundary("inflow") + boundary("inflow") + boundary("inflow"),
       Texts(3, sameString),
       {}},
      {"inner pairs (a, b) and (b, c)",
       direction + boundary("outlet") + inner("inflow", "gate_up") + inner("gate_up", "gate_down"),
       {sameInner},
       {}},
      {"inner pairs (a, b) and (b, a)",
       direction + boundary("outlet") + inner("gate_up", "gate_down") +
           inner("gate_down", "gate_up"),
       {sameInner},
       {}},
      {"an inner boundary on the string of a boundary",
       direction + boundary("inflow") + inner("inflow", "gate_up"),
       {},
       {}},
      {"strings that differ in case", direction + boundary("inflow") + boundary("Inflow"), {}, {}},
  };
  // Both lists are compared in full, so an additional warning fails a case just as an additional
  // error does.
  for (const Case& c : cases) {
    const Findings found = findingsOf(withBedloadBlocks(c.blocks));
    EXPECT_EQ(found.errors, c.errors) << c.what;
    EXPECT_EQ(found.warnings, c.warnings) << c.what;
  }
  // An error below BEDLOAD leaves only the recommendation of a DIRECTION.
  const Findings broken = findingsOf(
      edited(withBedloadBlocks(boundary("inflow") + boundary("inflow")), "bedload_formula = mpm\n",
             "bedload_formula = mpm\nbedload_exponent = 3\n"));
  // The two boundaries on 'inflow' would give one message for the shared string, but the exponent
  // 3 is refused first and the comparison of the strings adds nothing.
  EXPECT_EQ(broken.errors, Texts{"Value '3' is not in range 1 <= x <= 2"});
  EXPECT_EQ(broken.warnings, Texts{test::bedloadWarnings.front()});
}

}  // namespace
}  // namespace KORVparse
