// The bed of a plane region in the plane model: BEDMATERIAL with its mixture and soil names,
// FIXED_BED, APPARENT_COHESION, and the MOVABLE_BED of the GEOMETRY block.
#include "PlaneMorphologySupport.h"

#include <gtest/gtest.h>

namespace KORVparse {
namespace {

using test::edited;
using test::Findings;
using test::planeModel;
using test::planeMorphology;
using test::planeWithMorphology;
using test::withInMorphology;
using Texts = std::vector<std::string>;

// The same line is written by bedMaterial() and given to withInMorphology() as the place where a
// FIXED_BED goes, so its indentation of nine spaces has to stay that of the morphology texts.
const std::string bedMaterialOpening = "         BEDMATERIAL {\n";

// A morphology without BEDLOAD whose BEDMATERIAL holds the grain classes, one MIXTURE per
// mixture name (the fractions given) and one SOIL_DEF per soil name.
std::string bedMaterial(const std::string& diameters, const std::string& fractions,
                        const Texts& mixtures, const Texts& soils) {
  // Both name lists need at least one entry: the layers use mixtures.front() and the assignment
  // uses soils.front(), and front() of an empty vector is undefined.
  std::string text = "      MORPHOLOGY {\n         PARAMETER {\n         }\n" + bedMaterialOpening +
                     "            GRAIN_CLASS {\n               diameters = " + diameters +
                     "\n            }\n";
  // A test case below removes the volume_fraction line by its exact text, so a change of the
  // indentation or the spacing here has to be made there too.
  for (const std::string& name : mixtures)
    text += "            MIXTURE {\n               name = " + name +
            "\n               volume_fraction = " + fractions + "\n            }\n";
  // The layer of each soil refers to the first mixture. Further mixtures are therefore defined but
  // not used by a soil, which keeps the cases on the names alone.
  for (const std::string& name : soils)
    text += "            SOIL_DEF {\n               name = " + name +
            "\n               LAYER {\n                  mixture = " + mixtures.front() +
            "\n                  bottom_elevation = -1.0\n               }\n            }\n";
  // Indices 1 and 2 both get the first soil. With the soils "bed" and "rock" the assignment reads
  // ( bed bed ), and "rock" exists only as a definition.
  return text + "            SOIL_ASSIGNMENT {\n               index = ( 1 2 )\n" +
         "               soil = ( " + soils.front() + " " + soils.front() +
         " )\n            }\n         }\n         INITIAL {\n            type = initial_mesh\n" +
         "         }\n      }\n";
}

class PlaneBedMaterialBlocks : public test::PlaneMorphologyModel {};

// Each case varies the number and the names of the mixtures and soils and expects the exact list
// of messages, so the number of repeated messages is part of what is tested.
TEST_F(PlaneBedMaterialBlocks, MixturesAndSoilsNeedTheirOwnNames) {
  const std::string three = "( 1 2 4 )";
  const std::string fractions = "( 50 30 20 )";
  const auto sameMixture = [](const std::string& name) {
    return "Mixture '" + name +
           "' has the same name as another mixture. Please change names to avoid a conflict.";
  };
  const auto sameSoil = [](const std::string& name) {
    return "Two SOIL_DEF blocks share the same name '" + name +
           "'. Every SOIL_DEF must have an unique name.";
  };
  struct Case {
    const char* what;
    std::string morphology;
    Texts errors;
  };
  // Mixtures are reported once per ordered pair of equal names: two give 2 * 1 = 2 messages, three
  // give 3 * 2 = 6. Soils are reported once per unordered pair: three give 3 * 2 / 2 = 3, two give
  // 1. The name "unnamed_mixture" may repeat, and letter case separates names. With a single grain
  // class the limit of one MIXTURE is reported in place of the name clash, and a missing mandatory
  // tag keeps the name checks from adding messages.
  const Case cases[] = {
      {"one class, one mixture", bedMaterial("( 2 )", "( 100 )", {"sand"}, {"bed"}), {}},
      {"one class, two mixtures of one name",
       bedMaterial("( 2 )", "( 100 )", {"sand", "sand"}, {"bed"}),
       {"2 MIXTUREs have been defined although a single grain size simulation is active. A "
        "single grain size simulation (exactly one diameter in GRAIN_CLASS defined) supports "
        "only one MIXTURE with 'volume_fraction = ( 1.0 )'"}},
      {"two mixtures of one name",
       bedMaterial(three, fractions, {"sand", "sand"}, {"bed"}),
       {sameMixture("sand"), sameMixture("sand")}},
      {"three mixtures of one name",
       bedMaterial(three, fractions, {"sand", "sand", "sand"}, {"bed"}),
       Texts(6, sameMixture("sand"))},
      {"two unnamed mixtures",
       bedMaterial(three, fractions, {"unnamed_mixture", "unnamed_mixture"}, {"bed"}),
       {}},
      {"three soils of one name", bedMaterial(three, fractions, {"sand"}, {"bed", "bed", "bed"}),
       Texts(3, sameSoil("bed"))},
      {"soil names differ in case", bedMaterial(three, fractions, {"sand"}, {"bed", "Bed"}), {}},
      {"both kinds add up",
       bedMaterial(three, fractions, {"sand", "sand"}, {"bed", "bed"}),
       {sameMixture("sand"), sameMixture("sand"), sameSoil("bed")}},
      {"an error below stops the checks",
       edited(bedMaterial(three, fractions, {"sand", "sand"}, {"bed"}),
              "               volume_fraction = ( 50 30 20 )\n", ""),
       {"Tag 'volume_fraction' is mandatory but missing."}},
  };
  // The warnings are compared unfiltered, which works because these morphologies have no BEDLOAD
  // and so do not get its recommendations.
  for (const Case& c : cases) {
    const Findings found = findingsOf(planeWithMorphology(c.morphology));
    EXPECT_EQ(found.errors, c.errors) << c.what;
    EXPECT_EQ(found.warnings, Texts{}) << c.what;
  }
  // The reference points into the parsed tree, so no other text is parsed while it is in use.
  const IRbedmat2d& material =
      *morphology(
           planeWithMorphology(bedMaterial(three, fractions, {"sand", "gravel"}, {"bed", "rock"})))
           .bedmat_ptr;
  // ASSERT_EQ ends the test on a wrong size, so that the element access after it cannot run past
  // the end of the vector.
  ASSERT_EQ(material.mixtr_ptrV.size(), 2u);
  EXPECT_EQ(material.mixtr_ptrV[1]->name, "gravel");
  ASSERT_EQ(material.soildef_ptrV.size(), 2u);
  EXPECT_EQ(material.soildef_ptrV[1]->name, "rock");
  // The soil carries the kind of its region, here the plane one.
  EXPECT_EQ(material.soildef_ptrV[1]->parentType, "2D");
  EXPECT_NE(material.soilass_ptr, nullptr);
}

// The two sources of a fixed bed are tested with their own tags, with tags of the other source,
// and with missing ones. Errors and warnings are listed apart because a tag of the other source
// can cause both.
TEST_F(PlaneBedMaterialBlocks, FixedBedFromNodesOrAMesh) {
  const std::string counts =
      "'node_ids' and 'zb_fix' have not the same number of entries in FIXED_BED block. Make "
      "sure, every index has a value for zb_fix assigned when using 'nodes' as input_type.";
  // The message holds the resolved path, so the expected text goes through resolvePath() as well
  // and does not depend on the directory in which the test runs.
  const auto missingMesh = [](const std::string& name) {
    return "meshfile file '" + Korvella::resolvePath(name, "") +
           "' does not exist. Please give a valid file name for the meshfile file. Note: "
           "Relative path can be inserted manually, e.g. ../gridFolder/grid.2dm (not over the "
           "'load file' botton).";
  };
  struct Case {
    std::string tags;
    Texts errors;
    Texts warnings;
  };
  // The number of entries is compared for either type. With type = meshfile a lone node_ids = ( 1
  // ) is 1 entry against 0 in zb_fix, which gives the count error on top of the warning that the
  // tag is not used; with neither tag it is 0 against 0 and passes. For type = nodes a missing
  // zb_fix is reported as missing only, not as a wrong count.
  const Case cases[] = {
      {"type = nodes\nnode_ids = ( 1 2 3 )\nzb_fix = ( 300 301 )\n", {counts}, {}},
      {"type = nodes\nnode_ids = ( 1 2 )\nzb_fix = ( -100 -250 )\n", {}, {}},
      {"type = nodes\nnode_ids = ( 1 2 )\n", {"Tag 'zb_fix' is mandatory but missing."}, {}},
      {"type = meshfile\nfile = delta.2dm\n", {}, {}},
      {"type = meshfile\nfile = delta.2dm\nnode_ids = ( 1 )\n",
       {counts},
       {"The value for tag 'node_ids' will not be used as tag 'type' != 'nodes'"}},
      {"type = meshfile\nfile = rock.2dm\n", {missingMesh("rock.2dm")}, {}},
      {"type = meshfile\nfile = rock.2dm\nzb_fix = ( 300 )\n",
       {counts, missingMesh("rock.2dm")},
       {"The value for tag 'zb_fix' will not be used as tag 'type' != 'nodes'"}},
      {"type = meshfile\n", {"Tag 'file' is mandatory but missing."}, {}},
      {"type = Nodes\n",
       {"Expression 'Nodes' is not a valid value for tag 'type'. Allowed values are 'meshfile', "
        "'nodes'"},
       {}},
  };
  // The minimal morphology has a BEDLOAD without DIRECTION and BOUNDARY; the warnings about these
  // are filtered out so that only those of the FIXED_BED remain.
  for (const Case& c : cases) {
    const Findings found =
        findingsOf(withInMorphology(bedMaterialOpening, "FIXED_BED {\n" + c.tags + "}\n"));
    EXPECT_EQ(found.errors, c.errors) << c.tags;
    EXPECT_EQ(test::withoutBedloadWarnings(found.warnings), c.warnings) << c.tags;
  }
  const IRfixbed2d& fixed =
      *morphology(withInMorphology(bedMaterialOpening,
                                   "FIXED_BED {\ntype = nodes\nnode_ids = ( 4 8 )\n"
                                   "zb_fix = ( 9.5 -100 )\n}\n"))
           .bedmat_ptr->fixbed_ptr;
  EXPECT_EQ(fixed.node_ids, (std::vector<int>{4, 8}));
  EXPECT_EQ(fixed.zb_fix, (std::vector<double>{9.5, -100}));
  // A bed given by nodes keeps the default file name, as no file tag was set.
  EXPECT_EQ(fixed.file, "UnnamedFixedBedFile");
}

// An empty block shows the defaults; after that each case sets tags at or just beyond a limit.
TEST_F(PlaneBedMaterialBlocks, ApparentCohesionDefaultsAndRanges) {
  const std::string initialOpening = "         INITIAL {\n";
  // The block is put in front of INITIAL by replacing the opening line of INITIAL with the block
  // followed by that same line. Empty tags give an empty APPARENT_COHESION, which is still created
  // and holds the defaults.
  const auto withCohesion = [&](const std::string& tags) {
    return planeWithMorphology(
        edited(planeMorphology, initialOpening,
               "         APPARENT_COHESION {\n" + tags + "         }\n" + initialOpening));
  };
  const IRapparentCohesion& cohesion = *morphology(withCohesion("")).apparentcohesion_ptr;
  EXPECT_EQ(cohesion.saturation_threshold_deposition, 0.0);
  EXPECT_EQ(cohesion.angle_deposition_delta, 2.0);
  EXPECT_EQ(cohesion.local_slope_angle_repose_cohesion, 30.0);
  EXPECT_EQ(cohesion.height_above_bed, 2.0);
  EXPECT_EQ(cohesion.factor_tau_suc, 0.1);
  EXPECT_EQ(cohesion.factor_tau_suc2, 0.1);
  EXPECT_EQ(cohesion.deposition_threshold, 1e-5);
  EXPECT_EQ(cohesion.inverse_apparent, "off");
  struct Case {
    std::string tags;
    Texts errors;
  };
  // The threshold has a half-open range: 0 and 0.999 pass, 1 does not. The height and the
  // deposition threshold exclude 0. The repose angle and both factors accept negative numbers, so
  // a limit added to one of them breaks the case with -5, -1 and -2.
  const Case cases[] = {
      {"saturation_threshold_deposition = 0.999\n", {}},
      {"saturation_threshold_deposition = 0\n", {}},
      {"saturation_threshold_deposition = 1\n", {"Value '1' is not in range 0 <= x < 1"}},
      {"saturation_threshold_deposition = -0.1\n",
       {"Value '-0.1' is not in range 0 <= x < 1"}},
      {"angle_deposition_delta = 0\n", {}},
      {"height_above_bed = 0\n", {"Value '0' is not in range x > 0"}},
      {"deposition_threshold = 0\n", {"Value '0' is not in range x > 0"}},
      {"local_slope_angle_repose_cohesion = -5\nfactor_tau_suc = -1\nfactor_tau_suc2 = -2\n", {}},
      {"inverse_apparent = yes\n",
       {"Expression 'yes' is not a valid value for tag 'inverse_apparent'. Allowed values are "
        "'off', 'on'"}},
  };
  for (const Case& c : cases) {
    const Findings found = findingsOf(withCohesion(c.tags));
    EXPECT_EQ(found.errors, c.errors) << c.tags;
    EXPECT_EQ(test::withoutBedloadWarnings(found.warnings), Texts{}) << c.tags;
  }
}

// The series is followed from the file into the rows of the block, then come a missing block, a
// missing or unreadable file, and a second block.
TEST_F(PlaneBedMaterialBlocks, AMovableBedReadsItsSeries) {
  test::writeFile("moving.txt", "0 1 2 3\n0 10 10 9.9\n3600 9.5 9.5 9.4\n");
  const std::string stringDefOpening = "         STRINGDEF {\n";
  const auto withMovableBed = [&](const std::string& tags) {
    return edited(planeModel, stringDefOpening,
                  "         MOVABLE_BED {\n" + tags + "         }\n" + stringDefOpening);
  };
  // The first line of the file is kept as a row like the others, so three lines of four numbers
  // give 3 rows of 4 columns. Row 2 is "3600 9.5 9.5 9.4": column 0 holds 3600 and column 3 holds
  // 9.4.
  IRkorvplane& region = validPlane(withMovableBed("file = moving.txt\n"));
  const IRgeombc2d& movable = *region.geom_ptr->geombc_ptr;
  EXPECT_EQ(movable.parent_, region.geom_ptr);
  ASSERT_EQ(movable.file_serie.size(), 3u);
  for (const auto& row : movable.file_serie) EXPECT_EQ(row.size(), 4u);
  EXPECT_EQ(movable.file_serie[2][0], 3600.0);
  EXPECT_EQ(movable.file_serie[2][3], 9.4);
  // Without a MOVABLE_BED the pointer stays null, so code that reads it has to test it first.
  EXPECT_EQ(parsed(planeModel).geom_ptr->geombc_ptr, nullptr);

  // An empty block passes the parsing; the missing file is found by the validation of root_, which
  // therefore has to follow parsed(). The default name stays and no rows are read.
  const IRgeombc2d& empty = *parsed(withMovableBed("")).geom_ptr->geombc_ptr;
  EXPECT_EQ(test::validated(root_).errors, Texts{"Tag 'file' is mandatory but missing."});
  EXPECT_EQ(empty.file, "UnspecifiedBoundaryFile");
  EXPECT_TRUE(empty.file_serie.empty());
  EXPECT_EQ(errorsOf(withMovableBed("file = still.txt\n")),
            Texts{"Can not open file '" + Korvella::resolvePath("still.txt", "") + "'"});
  // The tags close the first MOVABLE_BED and open a second one, whose closing brace comes from
  // withMovableBed(). The repeated block already fails in the parsing, before a validation, and a
  // root of its own keeps the half-read tree out of the fixture.
  KorvellaInputRoot root;
  EXPECT_THROW(test::parseThrowing(root, withMovableBed("file = moving.txt\n         }\n"
                                                        "         MOVABLE_BED {\n"
                                                        "file = moving.txt\n")),
               InputParseError);
}

}  // namespace
}  // namespace KORVparse
