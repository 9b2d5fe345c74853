// The blocks of a plane region's geometry, hydraulics, time step and output in the one-region
// plane model: defaults, the rules of each block, the checks of the boundaries as a set, the
// nodestrings of the mesh, the restart time of a continued start, and the look-ups by name.
#include "FailureReport.h"
#include "PlaneModelSupport.h"

#include "KorvException.h"

#include <gtest/gtest.h>
#include <fstream>

namespace KORVparse {
namespace {

using test::edited;
using test::Findings;
using test::planeModel;
using Texts = std::vector<std::string>;

// Serves as the search text with which withBoundaries takes this block out of planeModel, so
// indentation, tag order and line ends have to equal the model's own text. The same holds for the
// next three blocks.
const std::string outletBoundary =
    "         BOUNDARY {\n            type = hqrelation\n            string_name = outlet\n"
    "            slope = 1.0\n         }\n";
// The slope is written in per mille: the model test reads this 1.5 back as 0.0015.
const std::string inflowBoundary =
    "         BOUNDARY {\n            type = hydrograph\n            string_name = inflow\n"
    "            file = inflow.txt\n            slope = 1.5\n         }\n";
// Look-ups by name go by string_name1: getInnerBoundary finds this gate as 'gate_up' and throws
// for 'gate_down'.
const std::string gateBoundary =
    "         INNER_BOUNDARY {\n            type = gate\n            string_name1 = gate_up\n"
    "            string_name2 = gate_down\n            file = gate.txt\n         }\n";
// The model's PARAMETER block has no tags, so the values that the first test reads from it are
// defaults. Cutting the block out altogether is an error, because PARAMETER is mandatory.
const std::string emptyParameter = "         PARAMETER {\n         }\n";

// The tags must end in a line break, or the closing brace would land on the line of the last tag.
// Their indentation is free: several tests pass tags that start at the first column.
std::string boundary(const std::string& tags) {
  return "         BOUNDARY {\n" + tags + "         }\n";
}

// As for boundary(), the tags have to bring their own final line break.
std::string innerBoundary(const std::string& tags) {
  return "         INNER_BOUNDARY {\n" + tags + "         }\n";
}

// The plane model with its hq-relation boundary replaced by the blocks.
std::string withBoundaries(const std::string& blocks) {
  // The inflow hydrograph stays in place and comes first, so the first of the given blocks becomes
  // bndr_ptrV[1]. An empty text simply drops the outlet boundary.
  return edited(planeModel, outletBoundary, blocks);
}

// The plane model with its gate replaced by the blocks.
std::string withInnerBoundaries(const std::string& blocks) {
  // The model has this one gate, so the first of the given blocks becomes innerbndr_ptrV[0].
  return edited(planeModel, gateBoundary, blocks);
}

// Adds nothing to its base class; it gives these tests a suite name of their own while they still
// reach root_, which they hand to test::validated after a call of parsed().
class PlaneBlocks : public test::PlaneModel {};

// The baseline for the tests below: they change one part of planeModel and compare the complete
// lists of findings, which works because the unchanged model yields neither errors nor warnings.
TEST_F(PlaneBlocks, TheWholeModelPassesWithItsDefaults) {
  const Findings findings = findingsOf(planeModel);
  EXPECT_EQ(findings.errors, Texts{});
  EXPECT_EQ(findings.warnings, Texts{});

  const IRkorvplane& region = validPlane(planeModel);
  const IRparam2d& parameter = *region.hydr_ptr->param_ptr;
  EXPECT_EQ(parameter.minimum_water_depth_, 0.05);
  EXPECT_EQ(parameter.riemann_solver_, "exact");
  EXPECT_EQ(parameter.riemann_tolerance_, 1e-6);
  // The block is empty in the input, yet the tag is found: a default that applies is entered as a
  // tag with its own text. The spelling '1.0e-6' is therefore checked as well as the number.
  EXPECT_EQ(parameter.getTagNamed("riemann_tolerance", 0)->getRawValue(), "1.0e-6");
  EXPECT_EQ(parameter.simulation_scheme_, "exp");
  // Mode 0 stands while velocity_update_partial is not given; 'depth' turns it into 1, as
  // ParameterRules shows.
  EXPECT_EQ(parameter.velocity_update_mode_, 0);
  EXPECT_EQ(parameter.dynamic_depth_solver_, "on");
  EXPECT_EQ(parameter.dynamic_depth_solver_precision_, 1e-6);
  EXPECT_EQ(parameter.geo_min_area_ratio_, 0.05);
  EXPECT_EQ(parameter.geo_max_angle_quadrilateral_, 45.0);
  EXPECT_EQ(parameter.geo_min_aspect_ratio_, 0.06);

  const IRtimestep2d& timestep = *region.timestep_ptr;
  EXPECT_EQ(timestep.CFL_, 1.0);
  EXPECT_EQ(timestep.total_run_time_, 3600.0);
  EXPECT_EQ(timestep.start_time_, -1.0);
  EXPECT_EQ(timestep.minimum_time_step_, 0.001);
  EXPECT_EQ(timestep.maximum_time_step_, 100.0);
  EXPECT_EQ(timestep.initial_time_step_, 1.0);
  EXPECT_EQ(timestep.ignore_wave_celerity_, "off");
  EXPECT_EQ(timestep.morph_cycle_, "off");
  // getNumTagsNamed counts the tags entered in the block, defaults included, so 0 shows that no
  // default was entered for these three tags.
  for (const char* unused : {"maximum_waterdepth", "cycle_step", "cycle_step_file"})
    EXPECT_EQ(timestep.getNumTagsNamed(unused), 0u) << unused;

  EXPECT_EQ(region.out_ptr->console_time_step_, 60.0);
  // A step of 1e32 s lies far beyond the run of 3600 s, so no restart step falls due within it.
  EXPECT_EQ(region.out_ptr->restart_time_step_, 1e32);
  EXPECT_EQ(region.out_ptr->reference_julian_day_, 2433282.5);

  // The boundaries keep the order of the input text: the inflow is at 0, the outlet at 1.
  const IRbndr2d& hydrograph = *region.hydr_ptr->bndr_ptrV.at(0);
  // Converted from the 1.5 of the input to 0.0015, hence the comparison that tolerates rounding;
  // the plain numbers around it are compared exactly.
  EXPECT_DOUBLE_EQ(hydrograph.slope_, 0.0015);
  EXPECT_EQ(hydrograph.max_interval_, 20.0);
  EXPECT_EQ(hydrograph.number_of_iterations_, 5000);
  EXPECT_EQ(hydrograph.weighting_type_, "conveyance");
  EXPECT_EQ(hydrograph.wse_calc_method_, "average");
  EXPECT_EQ(hydrograph.precision_, -1.0);
  EXPECT_EQ(hydrograph.precision_factor_, 0.1);
  // The rows of inflow.txt as pairs of time and discharge. The last time equals total_run_time,
  // 3600 s, so no warning about a series that ends too early or too late arises.
  EXPECT_EQ(hydrograph.series_, (Korvella::SerieTable{{0, 10}, {3600, 25}}));
  // A placeholder that stands for a name not given. A hydrograph may go without a name, whereas
  // the coupling types demand one.
  EXPECT_EQ(hydrograph.name_, "unspecified_name");
  EXPECT_FALSE(hydrograph.dynamic_slope_);
  const IRbndr2d& outlet = *region.hydr_ptr->bndr_ptrV.at(1);
  EXPECT_EQ(outlet.conveyance_type_, "tables");
  EXPECT_FALSE(outlet.wall_flux_);
  // The outlet is described by its slope and has no file, so the placeholder remains.
  EXPECT_EQ(outlet.file_, "UnspecifiedBoundaryFile");

  const IRinnerboundary2d& gate = *region.hydr_ptr->innerbndr_ptrV.at(0);
  EXPECT_EQ(gate.momentum_factor_, 1.0);
  // The tag 'my' accepts 0 < x <= 1, so -1 cannot be confused with a value from the input.
  EXPECT_EQ(gate.my_, -1.0);
  EXPECT_EQ(gate.series_.size(), 2u);

  const IRgeom2d& geometry = *region.geom_ptr;
  ASSERT_EQ(geometry.stringdef_ptrV.size(), 4u);
  // The ids are plain positive node numbers, although the NS lines of a mesh file mark the last
  // node of a string with a minus sign, as in 'NS 9 -10 gate_down'.
  EXPECT_EQ(geometry.stringdef_ptrV[3]->node_ids_, (std::vector<int>{4, 8}));
  EXPECT_EQ(geometry.stringdef_ptrV[3]->upstream_direction_, "left");

  const IRextsrc2d& source = *region.hydr_ptr->src_ptr->extsrc_ptrV.at(0);
  EXPECT_EQ(source.getSourceName(), "drain");
  EXPECT_EQ(source.element_ids_, std::vector<int>{2});
  EXPECT_EQ(source.source_series_.size(), 2u);
  EXPECT_EQ(region.hydr_ptr->friction_ptr->friction_, std::vector<double>{0.035});
  EXPECT_EQ(region.hydr_ptr->ic_ptr->type_, "dry");
}

// Covers the rules that need more than one block: unique strings among the boundaries, unique
// strings among the inner boundaries, and no string shared between the two kinds. The expected
// lists are compared in full, so the order and the number of messages count too.
TEST_F(PlaneBlocks, HydraulicsChecksItsBoundariesAsASet) {
  // Differs from the outlet's hqrelation in type, which shows that uniqueness goes by the string
  // and not by the type.
  const std::string onOutlet =
      "            type = zero_gradient\n            string_name = outlet\n";
  const std::string sharedOutlet =
      "Two hydraulic boundaries share the same boundary_string_name 'outlet' Every BOUNDARY "
      "needs a unique boundary_string_name assigned.";
  const std::string gateOn = "            type = weir\n            file = gate.txt\n";
  // Builds a weir between two strings. Its type differs from that of the model's gate, so a clash
  // between the two cannot come from equal types.
  const auto innerOn = [&gateOn](const std::string& first, const std::string& second) {
    return innerBoundary(gateOn + "            string_name1 = " + first +
                         "\n            string_name2 = " + second + "\n");
  };
  struct Case {
    const char* what;
    std::string text;
    Texts errors;
    Texts warnings;
  };
  // One message is given per clashing pair: two blocks on 'outlet' make one pair, three make the
  // pairs 1-2, 1-3 and 2-3, hence three equal messages. For inner boundaries the first string is
  // also compared with the second of the other block. A pair and its reverse share both strings
  // but still count as one clash, reported with 'gate_up'. A missing mandatory block ends the
  // checks before the pairs are compared, so the shared outlet goes unreported there.
  const Case cases[] = {
      {"no boundary",
       edited(withBoundaries(""), inflowBoundary, ""),
       {},
       {"No BOUNDARY block has been defined for HYDRAULICS. Undefined boundaries are "
        "automatically treated as 'wall'."}},
      {"two on one string",
       withBoundaries(outletBoundary + boundary(onOutlet)),
       {sharedOutlet},
       {}},
      {"three on one string",
       withBoundaries(outletBoundary + boundary(onOutlet) + boundary(onOutlet)),
       {sharedOutlet, sharedOutlet, sharedOutlet},
       {}},
      {"missing PARAMETER hides the pairs",
       edited(withBoundaries(outletBoundary + boundary(onOutlet)), emptyParameter, ""),
       {"Block 'PARAMETER' is mandatory but missing."},
       {}},
      {"inner boundaries crosswise",
       withInnerBoundaries(gateBoundary + innerOn("outlet", "gate_up")),
       {"Two inner boundaries share the same boundary_string_name 'gate_up' Every INNER "
        "BOUNDARY needs a unique boundary_string_name assigned."},
       {}},
      {"a pair and its reverse",
       withInnerBoundaries(innerOn("gate_up", "gate_down") + innerOn("gate_down", "gate_up")),
       {"Two inner boundaries share the same boundary_string_name 'gate_up' Every INNER "
        "BOUNDARY needs a unique boundary_string_name assigned."},
       {}},
      // The structure takes the sides of its strings: a boundary there would pass nothing.
      {"an inner boundary on a boundary's string",
       withInnerBoundaries(gateBoundary + innerOn("outlet", "inflow")),
       {"The boundary on the string 'inflow' (hydrograph) lies on the string 'inflow', the second string of the "
        "inner boundary on the strings 'outlet' and 'inflow' (weir): the structure takes the sides of its strings "
        "each step, so that the boundary would let nothing pass there.",
        "The boundary on the string 'outlet' (hqrelation) lies on the string 'outlet', the first string of the "
        "inner boundary on the strings 'outlet' and 'inflow' (weir): the structure takes the sides of its strings "
        "each step, so that the boundary would let nothing pass there."},
       {}},
  };
  for (const Case& c : cases) {
    const Findings found = findingsOf(c.text);
    EXPECT_EQ(found.errors, c.errors) << c.what;
    EXPECT_EQ(found.warnings, c.warnings) << c.what;
  }
}

// Works on a model that is parsed but not validated: validation would refuse two boundaries on one
// string, and here the look-ups have to deal with exactly that.
TEST_F(PlaneBlocks, HydraulicsFindsItsBlocksByName) {
  const std::string second = boundary(
      "            type = zero_gradient\n            string_name = outlet\n"
      "            name = other\n");
  // A second source with the name that the model's own source already has, so that the look-up of
  // 'drain' is ambiguous.
  const std::string twice =
      "            EXTERNAL_SOURCE {\n               name = drain\n"
      "               type = source_discharge\n"
      "               element_ids = ( 3 )\n"
      "               file = source.txt\n            }\n";
  // The search text is the end of SOURCE, the end of HYDRAULICS and the start of TIMESTEP. Putting
  // the new source in front of it places the block inside SOURCE, behind the existing one.
  IRhydr2d& hydraulics =
      *parsed(edited(withBoundaries(outletBoundary + second), "         }\n      }\n      TIMESTEP",
                     twice + "         }\n      }\n      TIMESTEP"))
           .hydr_ptr;
  // Two boundaries lie on 'outlet', at 1 and 2; the look-up yields the first of them and does not
  // complain about the second.
  EXPECT_EQ(hydraulics.getBoundary("outlet"), hydraulics.bndr_ptrV[1]);
  EXPECT_EQ(hydraulics.getInnerBoundary("gate_up"), hydraulics.innerbndr_ptrV[0]);
  // Turns the outcome of a look-up into a text to compare. If nothing is thrown, the fixed text
  // makes the comparison fail readably; an exception of another class passes through and fails the
  // test.
  const auto thrown = [](auto&& lookup) {
    try {
      lookup();
    } catch (const KorvException& failure) {
      return failure.report();
    }
    return std::string("nothing thrown");
  };
  // The string 'gate_up' is in use, but by an inner boundary: the two kinds are looked up in
  // separate lists.
  EXPECT_EQ(thrown([&] { hydraulics.getBoundary("gate_up"); }), "boundary gate_up does not exist.");
  EXPECT_EQ(thrown([&] { hydraulics.getInnerBoundary("gate_down"); }),
            "inner boundary gate_down does not exist.");
  // Sources follow other rules than boundaries: a name held twice throws, while an unknown name
  // gives a null pointer, which callers have to check.
  EXPECT_EQ(thrown([&] { hydraulics.getExternalSource("drain"); }),
            "The source named drain is not unique!");
  EXPECT_EQ(hydraulics.getExternalSource("pump"), nullptr);

  // Both pointers are taken before the deletion, because the list closes up behind the removed
  // entry: what was at 2 is at 1 afterwards.
  IRbndr2d* first = hydraulics.bndr_ptrV[0];
  IRbndr2d* last = hydraulics.bndr_ptrV[2];
  hydraulics.deleteBlock(hydraulics.bndr_ptrV[1]);
  EXPECT_EQ(hydraulics.bndr_ptrV, (std::vector<IRbndr2d*>{first, last}));
  // Deleting the SOURCE block also has to clear the parent's pointer to it. The look-up then
  // answers null for 'drain', the name that threw as ambiguous while the block existed.
  hydraulics.deleteBlock(hydraulics.src_ptr);
  EXPECT_EQ(hydraulics.src_ptr, nullptr);
  EXPECT_EQ(hydraulics.getExternalSource("drain"), nullptr);
}

// A block definition can be asked to create its block under a parent of the wrong class. That has
// to fail at once with the condition parent_ != nullptr, rather than leave a block without a
// usable parent.
TEST_F(PlaneBlocks, BlocksUnderAParentOfAnotherClassAreDefects) {
  IRkorvplane& region = parsed(planeModel);
  // The definitions hang on the logical master of the region. They are picked by name, so their
  // order does not matter here.
  for (std::size_t i = 0; i < region.getLogicalMaster()->getLogicalNumBlocks(); ++i) {
    InputBlock* definition = region.getLogicalMaster()->getLogicalBlock(i);
    if (definition->getName() == "HYDRAULICS" || definition->getName() == "GEOMETRY" ||
        definition->getName() == "OUTPUT") {
      // The TIMESTEP block serves as the wrong parent: HYDRAULICS, GEOMETRY and OUTPUT belong
      // directly under the region.
      EXPECT_TRUE(korv::testing::failsWith(
          [&] { definition->createActual(region.timestep_ptr); }, "parent_ != nullptr"))
          << definition->getName();
    }
  }
  // The same one level down: the blocks inside HYDRAULICS are offered the region itself, which is
  // the parent of their parent. PARAMETER and SOURCE are left out of this check.
  InputBlock* hydraulics = region.hydr_ptr->getLogicalMaster();
  for (std::size_t i = 0; i < hydraulics->getLogicalNumBlocks(); ++i) {
    const std::string& name = hydraulics->getLogicalBlock(i)->getName();
    if (name != "PARAMETER" && name != "SOURCE") {
      EXPECT_TRUE(korv::testing::failsWith(
          [&] { hydraulics->getLogicalBlock(i)->createActual(&region); }, "parent_ != nullptr"))
          << name;
    }
  }
}

// Runs the model with different tags in PARAMETER. Besides the findings it checks
// velocity_update_mode_, a number derived from the text tag velocity_update_partial.
TEST_F(PlaneBlocks, ParameterRules) {
  struct Case {
    const char* tags;
    Texts errors;
    Texts warnings;
    int velocityMode;
  };
  // Values are compared with regard to case, so 'HLL' is refused where 'hll' passes. A
  // minimum_water_depth of 0 lies within the range x >= 0 and is stopped by a rule of its own,
  // while -0.01 already fails the range and gets that message alone. With 'depth' the mode becomes
  // 1, but it stays 0 if simulation_scheme has a refused value. With dynamic_depth_solver off, a
  // precision of -1 draws neither an error nor a warning.
  const Case cases[] = {
      {"riemann_solver = hll\n", {}, {}, 0},
      {"riemann_solver = hll\nriemann_tolerance = 1E-5\n",
       {},
       {"The value for tag 'riemann_tolerance' will not be used as tag 'riemann_solver' != "
        "'exact'"},
       0},
      {"riemann_solver = HLL\n",
       {"Expression 'HLL' is not a valid value for tag 'riemann_solver'. Allowed values are "
        "'exact', 'hll', 'hllc'"},
       {},
       0},
      {"minimum_water_depth = 0\n",
       {"minimum_water_depth = 0: a cell counts as dry below this depth, and the plane needs it above 0 (its "
        "velocities divide by the depth of every cell it counts as wet, its inflow and h-Q boundaries build the "
        "tables of their string on it). Please give a depth above 0: 0.05 m is the default, 0.01 m the examples' "
        "value."},
       {},
       0},
      {"minimum_water_depth = -0.01\n", {"Value '-0.01' is not in range x >= 0"}, {}, 0},
      {"riemann_tolerance = 0\n", {"Value '0' is not in range x > 0"}, {}, 0},
      {"velocity_update_partial = depth\n", {}, {}, 1},
      {"velocity_update_partial = depth\nsimulation_scheme = imp\n",
       {"Expression 'imp' is not a valid value for tag 'simulation_scheme'. Allowed values are "
        "'exp'"},
       {},
       0},
      {"dynamic_depth_solver = off\ndynamic_depth_solver_precision = -1\n", {}, {}, 0},
      {"geo_min_area_ratio = 0\ngeo_max_angle_quadrilateral = -5\ngeo_min_aspect_ratio = -1\n",
       {},
       {},
       0},
  };
  for (const Case& c : cases) {
    const std::string text = test::withBlockTags("PARAMETER", c.tags);
    const Findings found = findingsOf(text);
    EXPECT_EQ(found.errors, c.errors) << c.tags;
    EXPECT_EQ(found.warnings, c.warnings) << c.tags;
    // The model is parsed again because findingsOf returns the findings and not the blocks.
    IRparam2d& parameter = *parsed(text).hydr_ptr->param_ptr;
    // Called for its effect on the blocks, whose mode is read next; the findings were compared
    // above.
    test::validated(root_);
    EXPECT_EQ(parameter.velocity_update_mode_, c.velocityMode) << c.tags;
  }
  const IRparam2d& hll =
      *parsed(test::withBlockTags("PARAMETER", "riemann_solver = hll\n")).hydr_ptr->param_ptr;
  // With 'hll' the default tolerance is not entered as a tag. This fits the first case, where
  // 'hll' alone draws no warning about an unused riemann_tolerance; that warning is for a value
  // the user wrote.
  EXPECT_EQ(hll.getNumTagsNamed("riemann_tolerance"), 0u);
}

// Puts one boundary after another in the place of the outlet and checks which tags its type needs,
// which it ignores, and which ranges hold. Last come the rules for dynamic slopes, which tie an
// h-Q boundary to a hydrograph elsewhere in the list.
TEST_F(PlaneBlocks, BoundaryRulesByType) {
  const std::string onOutlet = "            string_name = outlet\n";
  // These texts are compared character by character, including the blank at the end of some of
  // them.
  const std::string slopeMissing =
      "A 'slope' must be defined for the hydrograph inflow boundary "
      "condition. ";
  const std::string fileMissing =
      "A 'file' must be defined for the hydrograph inflow boundary "
      "condition. ";
  const std::string nameMissing =
      "A unique 'name' must be defined for the coupling boundary "
      "conditions. ";
  const std::string myMissing =
      "When using boundary type 'coupling_weir' or 'coupling_gate', a "
      "Poleni factor 'my' is needed (>0).";
  const std::string dynamicAlone =
      "Dynamic slope for downstream 'hqrrelation' can be used only in combination with dynamic "
      "slope for upstream 'hydrograph' boundary. Please adapt the input accordingly!";
  struct Case {
    std::string tags;
    Texts errors;
    Texts warnings;
  };
  // A slope of 0 counts as not given for a hydrograph. If several things are missing, each gets
  // its message, in the order slope before file and name before 'my'. An hqrelation is content
  // with either a slope or a file. For 'my' the upper limit belongs to the range, so 1 passes and
  // 1.01 does not; a 'my' of 0 gets the range message in place of the one about a missing factor.
  // The dynamic h-Q boundary fails here because the model's inflow has no dynamic slope.
  const Case cases[] = {
      {"type = hydrograph\nfile = inflow.txt\n", {slopeMissing}, {}},
      {"type = hydrograph\nfile = inflow.txt\nslope = 0\n", {slopeMissing}, {}},
      {"type = hydrograph\nslope = 1\n", {fileMissing}, {}},
      {"type = hydrograph\n", {slopeMissing, fileMissing}, {}},
      {"type = hqrelation\n",
       {"Either a 'slope' or a 'file' must be defined for the hqrelation boundary condition. "
        "Please complete the input data for the hqrelation!"},
       {}},
      {"type = hqrelation\nfile = rating.txt\n", {}, {}},
      {"type = hqrelation\nslope = 1\ndynamic_slope = yes\n", {dynamicAlone}, {}},
      {"type = weir\n", {"A 'file' must be defined for the weir boundary condition. "}, {}},
      {"type = weir\nfile = gate.txt\nslope = 1\n",
       {},
       {"The value for tag 'slope' will not be used as tag 'type' != 'hydrograph' or "
        "'coupling_hydrograph'  or 'hqrelation'  or 'coupling_hqrelation' "}},
      {"type = coupling_weir\nname = lake\n", {myMissing}, {}},
      {"type = coupling_gate\n", {nameMissing, myMissing}, {}},
      {"type = coupling_weir\nname = lake\nmy = 0\n",
       {"Value '0' is not in range 0 < x <= 1"},
       {}},
      {"type = coupling_weir\nname = lake\nmy = 1\n", {}, {}},
      {"type = gate\nfile = gate.txt\nmy = 1.01\n",
       {"Value '1.01' is not in range 0 < x <= 1"},
       {}},
      {"type = coupling_zero_gradient\n", {nameMissing}, {}},
      {"type = wall\n", {}, {}},
      {"type = hqrelation\nslope = 1\ndynamic_slope_xref = 5\n",
       {},
       {"The value for tag 'dynamic_slope_xref' will not be used as tag 'dynamic_slope' != "
        "'yes'"}},
      {"type = hqrelation\nslope = 1\nstring_name = nowhere\n",
       {"'string_name' 'nowhere' not found in any STRINGDEF block. Make sure the "
        "boundary_string_name has the same name as a defined unique string in the STRINGDEF "
        "block."},
       {}},
  };
  for (const Case& c : cases) {
    // The outlet string is added unless the case names a string itself, as the one with 'nowhere'
    // does.
    const std::string tags =
        c.tags.find("string_name") == std::string::npos ? c.tags + onOutlet : c.tags;
    const Findings found = findingsOf(withBoundaries(boundary(tags)));
    EXPECT_EQ(found.errors, c.errors) << c.tags;
    EXPECT_EQ(found.warnings, c.warnings) << c.tags;
  }
  // This type must have a name but no string: the lack of string_name is not reported here, while
  // zero_gradient below is refused for it.
  const std::string porePressures = "            type = pore_pressures_coupling\n";
  EXPECT_EQ(errorsOf(withBoundaries(boundary(porePressures))), Texts{nameMissing});
  EXPECT_EQ(errorsOf(withBoundaries(boundary(porePressures + "            name = soil\n"))),
            Texts{});
  EXPECT_EQ(errorsOf(withBoundaries(boundary("            type = zero_gradient\n"))),
            Texts{"Tag 'string_name' is mandatory but missing."});

  // A dynamic h-Q boundary needs a dynamic hydrograph anywhere in the list, also after it.
  const std::string dynamicOutlet =
      boundary("            type = hqrelation\n" + onOutlet +
               "            slope = 1\n            dynamic_slope = yes\n");
  // Derived from the inflow block by adding one line after the slope. That line also keeps the
  // result from matching inflowBoundary, which the next edit depends on.
  const std::string dynamicInflow = edited(inflowBoundary, "            slope = 1.5\n",
                                           "            slope = 1.5\n            dynamic_slope = "
                                           "yes\n");
  // Puts both dynamic blocks in the place of the outlet and then cuts the original inflow. The h-Q
  // boundary ends up at 0 and the hydrograph at 1, so the check has to look ahead in the list.
  const std::string reordered =
      edited(withBoundaries(dynamicOutlet + dynamicInflow), inflowBoundary, "");
  EXPECT_EQ(errorsOf(reordered), Texts{});
  const IRbndr2d& hydrograph = *validPlane(reordered).hydr_ptr->bndr_ptrV.at(1);
  EXPECT_TRUE(hydrograph.dynamic_slope_);
  // The reference position was not given, so this is the default that belongs to dynamic_slope =
  // yes.
  EXPECT_EQ(hydrograph.dynamic_slope_xref_, 18000.0);
}

// A hydrograph against the run of 3600 s: one that ends before it leaves the boundary at its last
// value, within a tenth of it its times are most likely hours; a run within a tenth of the series
// most likely has its total_run_time in another unit, here minutes.
TEST_F(PlaneBlocks, AHydrographAgainstTheRunIsWarnedAboutNamingItsFile) {
  const std::string series = "The series file 'inflow.txt' of the boundary on the string 'inflow' (hydrograph) ";
  // A series that ends at 1 s lies far below a tenth of the run, and 1 h is 3600 s, so hours are
  // suggested. One that ends at 360 s is exactly a tenth and gets the warning without that hint.
  // At 360000 s the run covers a hundredth of the series, and 3600 min give the 216000 s of the
  // message. What counts for a long series is its last change of value: in the last case that is
  // at 3600 s, so the row at 360000 s does not matter.
  const struct {
    const char* rows;
    Texts warnings;
  } cases[] = {
      {"0 10\n0.5 10\n1 25\n",
       {series + "ends at t = 1 s, but the region runs to total_run_time = 3600 s: from then on the boundary holds "
                 "its last value, 25. Series times are seconds; are they written in hours? Read in hours, the series "
                 "would end at t = 3600 s."}},
      {"0 10\n360 25\n",
       {series + "ends at t = 360 s, but the region runs to total_run_time = 3600 s: from then on the boundary "
                 "holds its last value, 25."}},
      {"0 10\n3600 25\n", {}},
      {"0 10\n360000 25\n",
       {series + "changes up to t = 360000 s, but the region ends at total_run_time = 3600 s: the run takes only "
                 "the first 3600 s of it. total_run_time is given in seconds; is it written in minutes? Read in "
                 "minutes, the run would end at t = 216000 s."}},
      {"0 10\n3600 25\n360000 25\n", {}},  // a last row that holds the value
  };
  for (const auto& c : cases) {
    // Overwrites the inflow file that planeModel names, so the model text can stay the same. The
    // stream is a temporary that closes at the end of the statement, which puts the rows on disk
    // before the model is read.
    std::ofstream(korv::testing::testFolder() + "/inflow.txt") << c.rows;
    EXPECT_EQ(findingsOf(planeModel).warnings, c.warnings) << c.rows;
  }
}

// A plane that runs, but most likely not as meant, is warned about naming the value and what was
// probably meant; the sound plane stays silent.
TEST_F(PlaneBlocks, ImplausibleModelsAreWarnedAboutNamingTheValue) {
  // A rating curve lists level, then discharge. Read that way, this table has levels of 0 and 50 m
  // and discharges of 9.9 and 10.5, and the level 0 lies below the bed at 9.9 m.
  test::writeFile("swapped.txt", "0 9.9\n50 10.5\n");
  // The crest stays at 99.5 m over the whole run, so there is no time at which water could pass at
  // a lower level.
  test::writeFile("crest.txt", "0 99.5\n3600 99.5\n");
  const std::string outletOf = "            string_name = outlet\n";
  // Cuts the SOURCE block, its closing brace included. The length runs from the start of SOURCE to
  // the start of TIMESTEP, less the line '      }' in between, which closes HYDRAULICS and has to
  // stay.
  const std::string withoutSource =
      edited(planeModel, planeModel.substr(planeModel.find("         SOURCE {"),
                                           planeModel.find("      TIMESTEP {") - planeModel.find("         SOURCE {") -
                                               std::string("      }\n").size()),
             "");
  struct Case {
    const char* what;
    std::string model;
    std::string warning;  // part of the only warning; none for a silent model
  };
  // Expected texts break off where a path or further digits would follow, as after 'the mesh' and
  // '5.9'. In the Strickler case the default of 30 is plausible, but the list still holds 0.035
  // for index 2, a value that fits Manning, so the warning names the list entry. The 50 of the
  // last case is taken as metres and compared with the normal depth at the peak of 25 m3/s.
  const Case cases[] = {
      {"the sound plane", planeModel, ""},
      {"an h-Q table with its columns swapped",
       withBoundaries(boundary("            type = hqrelation\n" + outletOf + "            file = swapped.txt\n")),
       "The rating curve 'swapped.txt' of the boundary on the string 'outlet' (hqrelation): its lowest level, 0 m, "
       "lies below the lowest bed along the boundary, 9.9 m: its rows below the bed never apply. A rating curve "
       "lists the water-surface elevation, then the discharge; are its columns swapped, or its levels depths?"},
      {"a weir crest above the mesh",
       withBoundaries(boundary("            type = weir\n" + outletOf + "            file = crest.txt\n")),
       "The weir crest of the boundary on the string 'outlet' (weir) never falls below 99.5 m (the file "
       "'crest.txt'), above every node of the mesh '"},
      {"a Manning n under Strickler", edited(edited(planeModel, "type = manning", "type = strickler"),
                                             "default_friction = 0.03", "default_friction = 30"),
       "The friction value 0.035 of the index 2 lies outside the usual values of a Strickler coefficient"},
      {"a minimum water depth in cm", edited(withoutSource, "PARAMETER {\n", "PARAMETER {\nminimum_water_depth = 50\n"),
       "The minimum_water_depth of the PARAMETER block, 50 m, lies above every depth that the initial state and the "
       "boundaries give: the deepest, the normal depth of the boundary on the string 'inflow' (hydrograph) at its "
       "peak of 25 m3/s, is 5.9"},
  };
  for (const Case& c : cases) {
    test::expectOnlyWarning(findingsOf(c.model), c.warning, c.what);
  }
}

// The two strings of an inner boundary must exist, have equally many nodes and lie on the two
// sides of a cut in the mesh. The node counts are known from the geometry, so some cases put
// HYDRAULICS in front of GEOMETRY to show that the order of the blocks does not change the result.
TEST_F(PlaneBlocks, InnerBoundaryStringsAndTheirNodeCountsInEitherOrder) {
  test::writeFile("uneven.2dm", test::unevenPlaneMesh);
  // The mesh not cut at the gate: both strings run between two cells.
  test::writeFile("uncut.2dm", test::uncutPlaneMeshWithStrings);
  // gate_down on the rim of gate_up's side of the cut.
  test::writeFile("oneside.2dm", edited(test::planeMesh, "NS 9 -10 gate_down\n", "NS 7 -3 gate_down\n"));
  // Exchanges the mesh file alone; the names of the strings in the model stay as they are.
  const auto onMesh = [](const std::string& text, const std::string& file) {
    return edited(text, "file = delta.2dm", "file = " + file);
  };
  const std::string uneven = onMesh(planeModel, "uneven.2dm");
  const std::string counts =
      "The two cross_strings for an inner boundary of type 'gate' do not "
      "have the same number of nodes! Both STRINGDEF's need an equal "
      "number of nodes for this inner boundary condition.";
  const auto notFound = [](const std::string& name) {
    return "Inner Boundary string_name '" + name +
           "' not found in STRINGDEF block. Make sure the Inner Boundary string_name has the "
           "same name as a defined unique string in the STRINGDEF block.";
  };
  const auto inside = [](const std::string& string, const std::string& side) {
    return test::structureStringInside("inner boundary on the strings 'gate_up' and 'gate_down' (gate)", string,
                                       "uncut.2dm", side);
  };
  struct Case {
    const char* what;
    std::string text;
    Texts errors;
  };
  // Naming 'gate_up' twice is tried on the uneven mesh: a string has as many nodes as itself, so
  // the message about counts stays away and the one about two sides remains. On the uncut mesh
  // both strings are reported, one message for each. In the one-sided mesh gate_down is listed as
  // 7, 3 and is still reported as running from node 3 to node 7 like gate_up, so the direction of
  // a string does not matter.
  const Case cases[] = {
      {"3 and 2 nodes", uneven, {counts}},
      {"3 and 2 nodes, hydraulics first", test::hydraulicsBeforeGeometry(uneven), {counts}},
      {"2 and 2 nodes, hydraulics first", test::hydraulicsBeforeGeometry(planeModel), {}},
      {"unknown strings",
       edited(edited(planeModel, "string_name1 = gate_up", "string_name1 = up"),
              "string_name2 = gate_down", "string_name2 = down"),
       {notFound("up"), notFound("down")}},
      {"one string twice",
       edited(uneven, "string_name2 = gate_down", "string_name2 = gate_up"),
       {"The inner boundary on the strings 'gate_up' and 'gate_up' (gate) names the nodestring 'gate_up' of the "
        "mesh file '" + Korvella::resolvePath("uneven.2dm", "") + "' for both its strings" + test::stringsOnTwoSides}},
      {"a mesh not cut at the structure",
       onMesh(planeModel, "uncut.2dm"),
       {inside("gate_up", "from node 2 to node 6"), inside("gate_down", "from node 3 to node 7")}},
      {"a mesh not cut, hydraulics first",
       test::hydraulicsBeforeGeometry(onMesh(planeModel, "uncut.2dm")),
       {inside("gate_up", "from node 2 to node 6"), inside("gate_down", "from node 3 to node 7")}},
      {"both strings on one side of the cut",
       onMesh(planeModel, "oneside.2dm"),
       {"The inner boundary on the strings 'gate_up' and 'gate_down' (gate): its nodestrings 'gate_up' and "
        "'gate_down' of the mesh file '" + Korvella::resolvePath("oneside.2dm", "") +
        "' both run from node 3 to node 7" + test::stringsOnTwoSides}},
  };
  for (const Case& c : cases) EXPECT_EQ(errorsOf(c.text), c.errors) << c.what;

  // The momentum factor does not apply to a weir, so no default tag is entered for it, whereas the
  // gate of the first test has the factor 1.
  const std::string weir = edited(planeModel, "type = gate\n", "type = weir\n");
  const IRinnerboundary2d& unused = *validPlane(weir).hydr_ptr->innerbndr_ptrV.at(0);
  EXPECT_EQ(unused.getNumTagsNamed("momentum_factor"), 0u);
  // A value written for a tag that does not apply, here even 0, leads to a warning and not to an
  // error.
  const Findings given = findingsOf(edited(weir, "file = gate.txt\n",
                                           "file = gate.txt\n"
                                           "momentum_factor = 0\n"));
  EXPECT_EQ(given.errors, Texts{});
  EXPECT_EQ(given.warnings, Texts{"The value for tag 'momentum_factor' will not be used as tag "
                                  "'type' != 'gate' or 'hqrelation' "});
  // An inner boundary has the same range for 'my' as the outer ones: 0 is excluded.
  EXPECT_EQ(errorsOf(edited(planeModel, "file = gate.txt\n", "file = gate.txt\nmy = 0\n")),
            Texts{"Value '0' is not in range 0 < x <= 1"});
}

// Checks the tags of FRICTION, how the lists 'index' and 'friction' depend on input_type, and
// which defaults appear once grain_size_friction is chosen.
TEST_F(PlaneBlocks, FrictionRules) {
  // The three mandatory tags with plausible values, so that the cases built on it report just what
  // they add.
  const std::string base = "type = manning\ndefault_friction = 0.03\nwall_friction = off\n";
  const std::string unusedLists =
      "You have defined values for the 'index' or 'friction' tags. "
      "But these values will never be used because the 'input_type' "
      "is not set to 'index_table' !";
  const std::string counts =
      "For each index defined in the tag 'index' a friction value has to "
      "be defined in the tag 'friction'.";
  struct Case {
    std::string tags;
    Texts errors;
    Texts warnings;
  };
  // A default_friction of 0 is within the range x >= 0 and gets a warning about its plausibility,
  // while -0.01 is an error. Lists of unequal length are an error even where input_type leaves
  // them unused, so 2 indices with 1 value give both the error and the warning. If 'friction' is
  // missing altogether, that is reported in place of the unequal counts.
  const Case cases[] = {
      {"input_type = index_table\n",
       {"Tag 'type' is mandatory but missing.", "Tag 'default_friction' is mandatory but missing.",
        "Tag 'index' is mandatory but missing.", "Tag 'friction' is mandatory but missing.",
        "Tag 'wall_friction' is mandatory but missing."},
       {}},
      {"type = manning\ndefault_friction = 0\nwall_friction = off\n",
       {},
       {"default_friction = 0 lies outside the usual values of a Manning n (about 0.01 to 0.2 s/m^(1/3)), the law "
        "of type = manning: a bed of that friction makes the model run to velocities no river has, or none at all."}},
      {"type = manning\ndefault_friction = -0.01\nwall_friction = off\n",
       {"Value '-0.01' is not in range x >= 0"},
       {}},
      {"type = Manning\ndefault_friction = 0.03\nwall_friction = off\n",
       {"Expression 'Manning' is not a valid value for tag 'type'. Allowed values are 'manning', "
        "'strickler', 'chezy', 'darcy', 'yalin', 'bezzola'"},
       {}},
      {"type = strickler\ndefault_friction = 30\nwall_friction = on\nwall_friction_factor = 0\n",
       {"Value '0' is not in range x > 0"},
       {}},
      {base + "wall_friction_factor = 0.5\n",
       {},
       {"The value for tag 'wall_friction_factor' will not be used as tag 'wall_friction' != "
        "'on'"}},
      {base + "grain_size_friction = yes\n",
       {"It is not allowed to set grain_size_friction to \"on\" if no bed material is defined."},
       {}},
      {base + "index = ( 1 2 )\nfriction = ( 0.03 )\n", {counts}, {unusedLists}},
      {base + "input_type = index_table\nindex = ( 1 2 )\nfriction = ( 0.03 0.04 )\n", {}, {}},
      {base + "input_type = index_table\nindex = ( 1 )\n",
       {"Tag 'friction' is mandatory but missing."},
       {}},
  };
  for (const Case& c : cases) {
    // The given tags take the place of the block's own: input_type on its own leaves 'type' and
    // the other mandatory tags missing.
    const std::string text = test::withBlockTags("FRICTION", c.tags);
    const Findings found = findingsOf(text);
    EXPECT_EQ(found.errors, c.errors) << c.tags;
    EXPECT_EQ(found.warnings, c.warnings) << c.tags;
  }
  const IRfriction2d& plain = *parsed(test::withBlockTags("FRICTION", base)).hydr_ptr->friction_ptr;
  EXPECT_EQ(plain.grain_size_friction_, "no");
  EXPECT_EQ(plain.getNumTagsNamed("strickler_factor"), 0u);
  // A given factor must be above 0, so -1 marks one that was not given.
  EXPECT_EQ(plain.wall_friction_factor_, -1.0);
  // Parsed but not validated, because without a bed material validation refuses
  // grain_size_friction = yes. The defaults of the dependent tags are already there after parsing.
  const IRfriction2d& grain =
      *parsed(test::withBlockTags("FRICTION", base + "grain_size_friction = yes\n"))
           .hydr_ptr->friction_ptr;
  // Writing out std::pair for the first entry fixes the element type of the list; the braces of
  // the other two could not determine it.
  for (const auto& [tag, value] : {std::pair{"strickler_factor", "21.1"},
                                   {"fixed_bed_d90", "10.0"},
                                   {"roughness_factor", "3.0"}})
    EXPECT_EQ(grain.getTagNamed(tag, 0)->getRawValue(), value) << tag;
}

// A source acts on cells named by 'element_ids' or by 'index', and exactly one of the two has to
// be given. The coupling type accepts 'element_ids' alone.
TEST_F(PlaneBlocks, ExternalSourcesAndTheCellsTheyActOn) {
  const std::string neither = "Define 'element_ids' or 'index' for external water source.";
  const std::string both =
      "'element_ids' and 'index' are defined for external water source. "
      "However, not both can be defined, please choose only one of them.";
  const std::string couplingByIndex =
      "An EXTERNAL_SOURCE of type 'coupling_source_discharge' acts only on the cells of "
      "'element_ids'; 'index' is not used for it. Please define 'element_ids'.";
  struct Case {
    const char* tags;
    Texts errors;
  };
  // The coupling case with an index has its cells defined and so passes the rule of 'neither', but
  // is refused by the rule of its type. An empty list fails as a list, before the question of
  // which tag is given arises.
  const Case cases[] = {
      {"type = source_discharge\nfile = source.txt\n", {neither}},
      {"type = source_discharge\nfile = source.txt\nindex = ( 1 )\nelement_ids = ( 2 )\n", {both}},
      {"type = source_discharge\nfile = source.txt\nindex = ( 1 )\n", {}},
      {"type = coupling_source_discharge\nname = drain\nindex = ( 1 )\n", {couplingByIndex}},
      {"type = coupling_source_discharge\nname = drain\nelement_ids = ( 1 3 )\n", {}},
      {"file = source.txt\nelement_ids = ( 1 )\n", {"Tag 'type' is mandatory but missing."}},
      {"type = source_discharge\nelement_ids = ( )\n", {"Invalid list: Empty list found: '( )'"}},
  };
  // The last argument is the deeper indentation of the block, which lies inside SOURCE and not
  // directly in HYDRAULICS.
  for (const Case& c : cases)
    EXPECT_EQ(errorsOf(test::withBlockTags("EXTERNAL_SOURCE", c.tags, "            ")), c.errors)
        << c.tags;
  // Cuts from the start of the external source to the closing brace of SOURCE. An empty SOURCE
  // block remains and has to be valid: src_ptr is set and its list of sources is empty.
  const std::size_t source = planeModel.find("            EXTERNAL_SOURCE {");
  const std::size_t sourceEnd = planeModel.find("         }\n      }\n      TIMESTEP");
  IRhydr2d& hydraulics =
      *validPlane(planeModel.substr(0, source) + planeModel.substr(sourceEnd)).hydr_ptr;
  EXPECT_TRUE(hydraulics.src_ptr->extsrc_ptrV.empty());
}

// The lists u, v and h or wse belong to the entries of 'index' by position, so their lengths have
// to agree. The saturations come as two pairs, a lower and an upper value and the elevations of
// both.
TEST_F(PlaneBlocks, InitialListsAndSaturations) {
  // Complete but for the water level: a case has to add 'h' or 'wse' to make it valid.
  const std::string table = "type = index_table\nindex = ( 1 2 )\nu = ( 0 0 )\nv = ( 0 0 )\n";
  const auto mismatch = [](const std::string& list) {
    return "Number of entries in 'index' and '" + list +
           "' do not match in INITIAL block for HYDRAULICS. Make sure, materialindex in 'index' "
           "has assigned a velocity in '" +
           list + "'.";
  };
  const std::string neither =
      "Neither 'h' nor 'wse' has been defined. You have to define at "
      "least one of these.";
  const std::string unused =
      "The value for tag 'u' will not be used as tag 'type' != "
      "'index_table'";
  const std::string twoSaturations =
      "Exactly two values of effective saturations must be "
      "specified. A minimum and a maximum value. Please correct "
      "the input file.";
  const std::string twoElevations =
      "Exactly two values of elevation for effective saturations "
      "must be specified. A minimum and a maximum value. Please "
      "correct the input file.";
  struct Case {
    std::string tags;
    Texts errors;
    Texts warnings;
  };
  // A list not given counts as having 0 entries: without 'h' and 'wse', the message about neither
  // is followed by a mismatch of 'wse' against 2 indices. If both are given, that is the sole
  // complaint, although 'wse' is also too short. Missing mandatory lists are reported without
  // mismatches. Under 'dry' the lengths are still checked as soon as an index is given, alongside
  // the warnings about unused tags. The limits 0 and 1 are valid saturations.
  const Case cases[] = {
      {"file = old.h5\n", {"Tag 'type' is mandatory but missing."}, {}},
      {table + "h = ( 1 1 )\n", {}, {}},
      {table, {neither, mismatch("wse")}, {}},
      {table + "h = ( 1 1 )\nwse = ( 5 )\n",
       {"Both, 'h' and 'wse' have been assigned to a material index in INITIAL block for "
        "HYDRAULICS. Using 'index_table' as initial type, the definition of 'h' OR 'wse' is "
        "mandatory."},
       {}},
      {"type = index_table\nindex = ( 1 2 )\nu = ( 0 )\nv = ( 0 0 0 )\nwse = ( 1 )\n",
       {mismatch("v"), mismatch("u"), mismatch("wse")},
       {}},
      {"type = index_table\nindex = ( 1 )\nwse = ( 1 )\n",
       {"Tag 'u' is mandatory but missing.", "Tag 'v' is mandatory but missing."},
       {}},
      {"type = dry\nindex = ( 1 2 )\nu = ( 0 )\n",
       {mismatch("v"), mismatch("u"), neither, mismatch("wse")},
       {"The value for tag 'index' will not be used as tag 'type' != 'index_table'", unused}},
      {"type = dry\nsaturations_lower_upper = ( 0.2 0.9 )\n", {twoElevations}, {}},
      {"type = dry\nsaturations_lower_upper = ( 0.2 0.5 0.9 )\n"
       "saturations_z_lower_upper = ( 1 2 )\n",
       {twoSaturations},
       {}},
      {"type = dry\nsaturations_lower_upper = ( 0.2 1.5 )\nsaturations_z_lower_upper = ( 1 2 )\n",
       {"The effective saturations of 'saturations_lower_upper' must lie between 0 and 1. "
        "Please correct the input file."},
       {}},
      {"type = dry\nsaturations_lower_upper = ( 0 1 )\nsaturations_z_lower_upper = ( 1 2 )\n",
       {},
       {}},
  };
  for (const Case& c : cases) {
    const Findings found = findingsOf(test::withBlockTags("INITIAL", c.tags));
    EXPECT_EQ(found.errors, c.errors) << c.tags;
    EXPECT_EQ(found.warnings, c.warnings) << c.tags;
  }
}

// A continued start takes its time from the results file. Validation fills in the last stored time
// if none is asked for, and otherwise checks the requested time against the stored ones.
TEST_F(PlaneBlocks, InitialContinuesFromAStoredSolution) {
  const std::string folder = korv::testing::testFolder();
  test::writeResultTimes(folder + "/two.h5", {0, 3600});
  // Eleven solutions are the smallest number at which a listing by name differs from the order of
  // time, because the entries run from 0 to 10.
  test::writeResultTimes(folder + "/eleven.h5",
                         {0, 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000});
  // Creates a file that exists but holds no solution, to tell this case apart from a missing file.
  h5io::openFile(folder + "/empty.h5", h5io::Truncate);
  const auto continuing = [](const std::string& tags) {
    return test::withBlockTags("INITIAL", "type = continue\n" + tags);
  };
  struct Case {
    std::string tags;
    Texts errors;
    double time;  // after validation
  };
  // A negative time down to -1 asks for the last solution, so -0.5 gives 1000 in the file of
  // eleven, while 0 is a real request for the first one. A request may miss a stored time
  // slightly: 0.0005 s off is accepted, 0.002 s off is refused. In both cases the requested value
  // is kept and not moved to the stored 3600. A time of -2 is out of range and leaves the -1 of a
  // time not given, as do a missing tag and a missing file.
  const Case cases[] = {
      {"file = two.h5\n", {}, 3600},
      {"file = eleven.h5\n", {}, 1000},  // "10" is listed before "9"
      {"file = eleven.h5\nrestart_solution_time = -0.5\n", {}, 1000},
      {"file = two.h5\nrestart_solution_time = 3600.0005\n", {}, 3600.0005},
      {"file = two.h5\nrestart_solution_time = 0\n", {}, 0},
      {"file = two.h5\nrestart_solution_time = 3600.002\n",
       {"Restart solution time '3600' does not exist within the file. Please choose a valid "
        "restart solution time. Valid times are: 0.000000 3600.000000 "},
       3600.002},
      {"file = two.h5\nrestart_solution_time = -2\n",
       {"Value '-2' is not in range x >= -1"},
       -1},
      {"", {"Tag 'file' is mandatory but missing."}, -1},
      {"file = gone.h5\n",
       {"Restart file '" + Korvella::resolvePath("gone.h5", "") +
        "' does not exist. Please give a valid file name for the restart file. Note: Relative "
        "path can be inserted manually, e.g. ../gridFolder/grid.2dm (not over the 'load file' "
        "botton)."},
       -1},
  };
  for (const Case& c : cases) {
    // The block is fetched before validation, since it is validation that replaces the -1 by a
    // stored time.
    IRic2d& initial = *parsed(continuing(c.tags)).hydr_ptr->ic_ptr;
    const Findings found = test::validated(root_);
    EXPECT_EQ(found.errors, c.errors) << c.tags;
    EXPECT_EQ(initial.restart_solution_time_, c.time) << c.tags;
  }
  // Reading the times of the empty file also writes a message to the error stream. It is captured
  // here, so that it can be checked in addition to the error in the findings.
  const test::Console console = test::consoleOf([&] {
    IRic2d& initial = *parsed(continuing("file = empty.h5\n")).hydr_ptr->ic_ptr;
    EXPECT_EQ(test::validated(root_).errors,
              Texts{"The restart file '" + Korvella::resolvePath("empty.h5", "") +
                    "' holds no stored solution to continue from. Please give the results file "
                    "of a run that wrote at least one solution."});
    EXPECT_EQ(initial.restart_solution_time_, -1.0);
  });
  EXPECT_NE(console.err.find("Determining the existing solution times failed"), std::string::npos);
}

// The eddy viscosity is either given as a constant or worked out dynamically, which is the
// default. The tags eddy_viscosity and turbulence_factor each belong to one of the two and are
// unused under the other.
TEST_F(PlaneBlocks, TurbulenceModelRules) {
  const IRturbulence2d& dynamic = *validPlane(planeModel).hydr_ptr->turbulence_ptr;
  EXPECT_EQ(dynamic.kinematic_viscosity_, 0.000001307);
  EXPECT_EQ(dynamic.eddy_viscosity_type_, "dynamic");
  EXPECT_EQ(dynamic.turbulence_factor_, 1.0);
  EXPECT_EQ(dynamic.boundary_gradient_, "zerogradient");
  // Not used under 'dynamic', so no default tag is entered and the number stays at -1. A given
  // value may be 0, which is why 0 could not mark its absence.
  EXPECT_EQ(dynamic.eddy_viscosity_, -1.0);
  EXPECT_EQ(dynamic.getNumTagsNamed("eddy_viscosity"), 0u);

  const std::string algebraic = "type = algebraic\n";
  struct Case {
    std::string tags;
    Texts errors;
    Texts warnings;
  };
  // With 'constant' the eddy viscosity becomes mandatory, and 0 is accepted. With 'dynamic' the
  // same tag is merely reported as unused, and the reverse holds for turbulence_factor. Both
  // viscosities may be 0 but not negative, while a turbulence_factor of -2 passes without a
  // finding.
  const Case cases[] = {
      {"kinematic_viscosity = 0.00001\n", {"Tag 'type' is mandatory but missing."}, {}},
      {"type = k-epsilon\n",
       {"Expression 'k-epsilon' is not a valid value for tag 'type'. Allowed values are "
        "'algebraic'"},
       {}},
      {algebraic + "eddy_viscosity_type = constant\n",
       {"Tag 'eddy_viscosity' is mandatory but missing."},
       {}},
      {algebraic + "eddy_viscosity_type = constant\neddy_viscosity = 0\n", {}, {}},
      {algebraic + "eddy_viscosity_type = constant\neddy_viscosity = -0.1\n",
       {"Value '-0.1' is not in range x >= 0"},
       {}},
      {algebraic + "eddy_viscosity = 0.1\n",
       {},
       {"The value for tag 'eddy_viscosity' will not be used as tag 'eddy_viscosity_type' != "
        "'constant'"}},
      {algebraic + "eddy_viscosity_type = constant\neddy_viscosity = 0.1\nturbulence_factor = 5\n",
       {},
       {"The value for tag 'turbulence_factor' will not be used as tag 'eddy_viscosity_type' != "
        "'dynamic'"}},
      {algebraic + "turbulence_factor = -2\n", {}, {}},
      {algebraic + "kinematic_viscosity = 0\n", {}, {}},
      {algebraic + "kinematic_viscosity = -1E-6\n",
       {"Value '-1E-6' is not in range x >= 0"},
       {}},
      {algebraic + "boundary_gradient = zerovelocity\n", {}, {}},
  };
  for (const Case& c : cases) {
    const Findings found = findingsOf(test::withBlockTags("TURBULENCE_MODEL", c.tags));
    EXPECT_EQ(found.errors, c.errors) << c.tags;
    EXPECT_EQ(found.warnings, c.warnings) << c.tags;
  }
}

}  // namespace
}  // namespace KORVparse
