// The MORPHOLOGY blocks of a river-chain region in the one-region model: four complete
// morphologies with their defaults, the messages of broken ones, the soil checks under a 2D
// parent (a stand-in BEDMATERIAL), and the lookups and links the sediment model reads.
#include "FailureReport.h"
#include "MorphologySupport.h"

#include <gtest/gtest.h>

namespace KORVparse {
namespace {

using test::edited;
using test::morphologyMembers;
using test::withMorphology;
using Texts = std::vector<std::string>;

// Tests a morphology as part of a whole river-chain model, since many rules compare it with the
// geometry, the boundaries or the monitors outside its block.
class MorphologyBlocks : public test::ChainModel {
protected:
  void SetUp() override {
    ChainModel::SetUp();
    // An empty file is enough, as the tests here expect no finding about its content.
    test::writeFile("initialC.txt", "");
  }

  // Embeds the block in the text of the full model, parses it and returns the morphology of the
  // chain. The pointer is dereferenced without a check, so the text must contain a MORPHOLOGY
  // block that parses.
  IRmorph1d& morphology(const std::string& block) {
    return *parsed(withMorphology(block)).morph_ptr;
  }
};

TEST_F(MorphologyBlocks, FourMorphologiesPassWithTheirDefaults) {
  for (const std::string& block : {test::oneClassMorphology, test::threeClassMorphology,
                                   test::pollutantMorphology, test::suspendedMorphology}) {
    // Validates the complete model, so a finding from outside the morphology would fail the test
    // too. Warnings must be empty as well as errors.
    const test::Findings findings = findingsOf(withMorphology(block));
    EXPECT_EQ(findings.errors, Texts{}) << block;
    EXPECT_EQ(findings.warnings, Texts{}) << block;
  }
  // These members are not taken from the block text but are defaults; they are compared one by one
  // so that a change is easy to spot.
  const IRbedloadFormula1d& mpm = *morphology(test::oneClassMorphology).bedload_ptr->formula_ptr;
  EXPECT_EQ(mpm.bedloadExponent, 1.5);
  EXPECT_EQ(mpm.thetaCritical, -1.0);
  EXPECT_EQ(mpm.localSlope, "on");
  // Compares all dumped members at once. Values from the text, such as the upwind factor 0.6,
  // stand next to defaults such as NoBoundaryFile.txt, so a changed default, a new member or
  // another order of members shows up here and needs an update of this text.
  EXPECT_EQ(morphologyMembers(morphology(test::oneClassMorphology)),
            "PARAMETER 37|0.1|2650|constant|0.1|2|0.1|off|0.5|0.02\n"
            "INITIAL initial_mesh|unspecified_file\n"
            "GRAIN_CLASS (20 )|\n"
            "MIXTURE gravel|(100 )|\n"
            "SOIL_DEF bed|-1|-1|1D\n"
            " LAYER gravel|-1|1\n"
            "SOIL_ASSIGNMENT index_table|(1 )|(bed )|\n"
            "BEDLOAD PARAMETER 0.6|off|1|general\n"
            "FORMULA mpm|1|1.5|-1|theta_critical_vanrijn|mean|1|-1e+10|1|1|1.05|-1|-1|30|1|on|on\n"
            "BOUNDARY unspecified_name|IOUp|upstream|NoBoundaryFile.txt|NoMixtureDefined|1|\n"
            "BOUNDARY unspecified_name|IODown|downstream|NoBoundaryFile.txt|NoMixtureDefined|1|\n");
}

TEST_F(MorphologyBlocks, SoilsFindTheirIndicesAndLayersTheirThickness) {
  // The index and soil lists are parallel: index 1 goes to bed, 2 to rock and the added 3 to bed
  // again. This gives one soil two indices, which the original text lacks.
  IRmorph1d& three = morphology(
      edited(test::threeClassMorphology, "index = ( 1 2 )\n               soil = ( bed rock )",
             "index = ( 1 2 3 )\n               soil = ( bed rock bed )"));
  const IRbedmat1d& material = *three.bedmat_ptr;
  const IRsoildef& bed = *material.soildef_ptrV.at(0);
  // Collects the indices whose soil name matches, in the order of the list, which gives 1 and 3
  // for bed.
  EXPECT_EQ(bed.getAssignedIndices(*three.parent_), (std::vector<int>{1, 3}));
  EXPECT_EQ(material.soildef_ptrV.at(1)->getAssignedIndices(*three.parent_), std::vector<int>{2});
  // Thickness is the distance from the bottom of the layer above, or from 0 for the uppermost one.
  // The bottoms at -0.5 and -2.0 give 0 - (-0.5) = 0.5 and -0.5 - (-2.0) = 1.5.
  EXPECT_EQ(bed.sublay_ptrV.at(0)->getThickness(bed), 0.5);
  EXPECT_EQ(bed.sublay_ptrV.at(1)->getThickness(bed), 1.5);
  // The layer belongs to the second soil but is asked for within bed; the answer is 0 and not a
  // failure.
  EXPECT_EQ(material.soildef_ptrV.at(1)->sublay_ptrV.at(0)->getThickness(bed), 0.0);

  // The position 2 follows the order in which the bed material adds its logical blocks, so it has
  // to change if that order does.
  InputBlock* soilDefinition = material.getLogicalMaster()->getLogicalBlock(2);
  // An actual soil needs a bed material as its parent. Creating it under the bed-load block has to
  // trip the assertion instead of leaving a soil without a usable parent.
  EXPECT_TRUE(korv::testing::failsWith([&] { soilDefinition->createActual(three.bedload_ptr); },
                                       "parent1d_ptr_ != nullptr"));
  // The expected text is a regular expression, hence the escaped bars. The parent type is checked
  // in the constructor, which accepts just the two spellings.
  EXPECT_TRUE(korv::testing::failsWith([&] { IRsoildef(nullptr, "3D"); },
                                       "parent_type == \"1D\" \\|\\| parent_type == \"2D\""));
}

// A BEDMATERIAL of the plane (2D) model, standing in for that model's block: the shared grain
// class, mixture and soil blocks below a parent whose soils have the parent type "2D".
class PlaneBedMaterial : public LinkedBlock, public BedMaterialParent {
public:
  // Builds the logical block, the definition of what may stand in the input. Its three child
  // definitions are added here; an actual block refers to them through its logical master and adds
  // none itself.
  explicit PlaneBedMaterial(InputBlock* logicalParent)
      : LinkedBlock("BEDMATERIAL", logicalParent, true, false) {
    addLogicalBlock(std::make_unique<IRgrainclass>(this));
    addLogicalBlock(std::make_unique<IRmixtr>(this));
    addLogicalBlock(std::make_unique<IRsoildef>(this, "2D"));
    link();
  }
  // Builds the block for parsed input. It has to call link() again, as the links refer to the
  // members of one object and those of the logical master would not fill this one.
  PlaneBedMaterial(InputBlock* logicalMaster, InputBlock* actualParent)
      : LinkedBlock(logicalMaster, actualParent) {
    link();
  }
  std::string getShortDescription() const override { return "bed material of a plane"; }
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override {
    return makeActual<PlaneBedMaterial>(actualParent);
  }
  void defineTags() override {}
  // Null as long as no GRAIN_CLASS block has been linked, because the pointer starts as null.
  const IRgrainclass* grainClass() const override { return grains; }
  const std::vector<IRmixtr*>& mixtures() const override { return mixtures_; }

  IRgrainclass* grains = nullptr;
  std::vector<IRsoildef*> soils;

private:
  // Ties block names to the members that receive the child blocks: one pointer for GRAIN_CLASS, a
  // vector for the blocks that may be repeated. The names must equal those of the blocks added in
  // the constructor, or the members would stay empty.
  void link() {
    links_.single("GRAIN_CLASS", grains, "grains");
    links_.list("MIXTURE", mixtures_, "mixtures_");
    links_.list("SOIL_DEF", soils, "soils");
  }
  std::vector<IRmixtr*> mixtures_;
};

// The smallest root that can hold the bed material, so the soil rules are tested without the other
// blocks of a plane model.
class PlaneRoot : public InputBlock {
public:
  PlaneRoot() : InputBlock("PLANE", nullptr, true, false) {
    addLogicalBlock(std::make_unique<PlaneBedMaterial>(this));
  }
  PlaneRoot(InputBlock* logicalMaster, InputBlock* actualParent)
      : InputBlock(logicalMaster, actualParent) {}
  std::string getShortDescription() const override { return "a plane"; }
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override {
    return makeActual<PlaneRoot>(actualParent);
  }
  // Builds a new logical root through the default constructor, which adds the whole definition
  // again, instead of copying the existing one.
  std::unique_ptr<InputBlock> logicalClone() const override {
    return std::make_unique<PlaneRoot>();
  }
  void defineTags() override {}
};

TEST_F(MorphologyBlocks, SoilsOfAPlaneHaveTheirOwnRules) {
  // Composes the input for one row. The fractions follow the grain classes, 100 for one class and
  // 50 50 for two, so the mixture itself raises no finding and the expected messages come from the
  // soil alone.
  const auto material = [](const std::string& diameters, const std::string& soil) {
    return "BEDMATERIAL {\n GRAIN_CLASS {\n  diameters = " + diameters +
           "\n }\n MIXTURE {\n  name = sand\n  volume_fraction = " +
           (diameters == "( 2 )" ? "( 100 )" : "( 50 50 )") + "\n }\n SOIL_DEF {\n  name = s\n" +
           soil + " }\n}\n";
  };
  // One valid layer; rows vary it by replacing the mixture name or by repeating it.
  const std::string layer = "  LAYER {\n   mixture = sand\n   bottom_elevation = -1\n  }\n";
  // With one grain class, d90_armored_layer and tau_erosion_start exclude each other; with two,
  // the first is an error and the second just a warning. The value 0.005 passes because it is
  // dropped as too small, whereas 6.8 counts. Mixture names are compared with their case, so
  // "Sand" is unknown when "sand" is defined. In the last row both layers end at -1, and the
  // second is refused as it must end strictly below the first.
  const struct {
    std::string diameters;
    std::string soil;
    Texts errors;
    Texts warnings;
  } cases[] = {
      {"( 2 )", "", {}, {}},  // no fixed-bed warning, unlike a chain's soil
      {"( 2 )", "  d90_armored_layer = 0.005\n", {}, {}},
      {"( 2 )",
       "  d90_armored_layer = 6.8\n  tau_erosion_start = 50\n",
       {"In SOIL_DEF 's', d90_armored_layer and tau_erosion_start have been defined. To avoid "
        "conflicts, choose either d90_armored_layer or tau_erosion_start or none of them"},
       {}},
      {"( 2 4 )",
       "  tau_erosion_start = 50\n" + layer,
       {},
       {"In SOIL_DEF 's', 'tau_erosion_start' has been given a non-zero value. Be aware that "
        "tau_erosion_start is used for multi grain size simulation."}},
      {"( 2 4 )",
       "  d90_armored_layer = 6.8\n" + layer,
       {"In SOIL_DEF 's', d90_armored_layer has been given a non-zero value. Using multi grain "
        "size simulations, the definition of d90_armored_layer is not permitted."},
       {}},
      {"( 2 4 )",
       edited(layer, "mixture = sand", "mixture = Sand"),
       {"In LAYER block: The mixture 'Sand' (tag 'mixture') is not defined in the BEDMATERIAL "
        "block; its mixtures are: 'sand'."},
       {}},
      {"( 2 )",
       edited(layer, "mixture = sand", "mixture = gravel"),
       {"In a LAYER block, the 'mixture' has been set to 'gravel'. For single grain size "
        "simulations, only one mixture definition is allowed. Try using the correct mixture, "
        "e.g. 'mixture = sand'"},
       {}},
      {"( 2 )",
       layer + layer,
       {"In SOIL_DEF 's', LAYER nr. 2 has its bottom_elevation at -1, not below the "
        "bottom_elevation -1 of the LAYER above it. LAYER blocks are given from the uppermost "
        "layer down, each reaching deeper than the one before."},
       {}},
  };
  for (const auto& c : cases) {
    // A new root per row keeps the blocks and findings of one row out of the next.
    PlaneRoot root;
    test::parseWithDefaults(root, material(c.diameters, c.soil));
    const test::Findings findings = test::validated(root);
    EXPECT_EQ(findings.errors, c.errors) << c.soil;
    EXPECT_EQ(findings.warnings, c.warnings) << c.soil;
  }
  PlaneRoot root;
  test::parseWithDefaults(root, material("( 2 )", "  d90_armored_layer = 0.005\n"));
  // The findings are not needed here, but validation runs before the members are read, so that
  // they are compared in their final state.
  test::validated(root);
  // The cast is not checked; it holds because the root defines BEDMATERIAL as its one child block.
  const auto& soil = *static_cast<PlaneBedMaterial*>(root.getBlock(0))->soils.at(0);
  EXPECT_EQ(soil.d90ArmoredLayer, -1.0);  // too small to be an armour: none
  // The type given to the logical soil in the constructor of the bed material has to reach the
  // actual soil, which was created from it.
  EXPECT_EQ(soil.parentType, "2D");
}

// A change of one of the four morphologies and what validation then finds.
struct Broken {
  // Points to one of the shared texts and does not own it. A row does not change that text, so
  // rows can use the same morphology in any order.
  const std::string* morphology;
  // The passage to replace, quoted with its line breaks and indentation where a row spans several
  // lines. An empty replacement removes the passage.
  std::string from;
  std::string to;
  // The complete list in the order of reporting: a missing, additional or reordered message fails
  // the row.
  Texts errors;
  Texts warnings;
};

TEST_F(MorphologyBlocks, BrokenMorphologiesAndTheirMessages) {
  const std::string* one = &test::oneClassMorphology;
  const std::string* three = &test::threeClassMorphology;
  const std::string* pollutant = &test::pollutantMorphology;
  const std::string* suspended = &test::suspendedMorphology;
  // The end of one mixture block, used as an anchor: rows replace it by itself plus another
  // MIXTURE, which inserts a block at this place.
  const std::string coarse = "               volume_fraction = ( 10 30 60 )\n            }\n";
  // Anchor for the dredge source, needed because the cross section line alone could also match
  // another source.
  const std::string dredge = "               type = dredge\n";
  const std::string sources = "         SOURCE {\n";
  // Returns the opening of SOURCE with one more EXTERNAL_SOURCE in it and leaves SOURCE open. The
  // result replaces the opening line of the existing block, whose own sources and closing brace
  // then follow.
  const auto source = [](const std::string& tags) {
    return "         SOURCE {\n            EXTERNAL_SOURCE {\n" + tags + "            }\n";
  };
  const std::string rangeAbove0 = "Value '0' is not in range x > 0";
  // Reported once per neighbouring pair in the wrong order: the diameters 2, 1, 0.5 contain two
  // such pairs, so that row expects the message twice.
  const std::string ascending = "Grain sizes must be in strictly ascending order";
  const std::string notInGeometry = "'cross section' 'CS9' could not be found within the geometry";
  const Broken cases[] = {
      // what a morphology must hold
      {one,
       "         INITIAL {\n            type = initial_mesh\n         }\n",
       "",
       {"Block 'INITIAL' is mandatory but missing.",
        "The 'INITIAL' block must be defined for morphological simulations."},
       {}},
      // the formula against the grain classes
      {one,
       "( 20 )\n            }\n            MIXTURE {\n               name = gravel\n"
       "               volume_fraction = ( 100 )",
       "( 20 40 )\n            }\n            MIXTURE {\n               name = gravel\n"
       "               volume_fraction = ( 50 50 )",
       {"'diameters' in GRAIN_CLASS block has more than one grain class defined, which is not "
        "compatible with the single grain bedload formula 'mpm'. Please change bedload formula "
        "or grain classes!"},
       {}},
      {one,
       "= mpm",
       "= wu",
       {"'diameters' in GRAIN_CLASS block has less than two grain classes defined, which is not "
        "compatible with the multi-grain bedload formula 'wu'. Please change bedload formula or "
        "grain classes!"},
       {}},
      // bed load
      {one,
       "type = IODown",
       "type = wall\n               string = downstream\n            }\n            BOUNDARY {\n"
       "               type = IODown",
       {"Exactly two 'BOUNDARY' blocks are required. One 'upstream' and one 'downstream' "},
       {}},
      {one,
       "string = downstream",
       "string = upstream",
       {"Both 'BOUNDARY' blocks are defined on boundary 'upstream'"},
       {}},
      {one,
       "upwind = 0.6",
       "upwind = 0.49",
       {"Value '0.49' is not in range 0.5 <= x <= 1"},
       {}},
      {one,
       "bedload_formula = mpm",
       "bedload_formula = mpm\n               d90 = 0",
       {rangeAbove0},
       {}},
      {one,
       "type = IOUp\n               string = upstream\n            }\n            BOUNDARY {\n"
       "               type = IODown",
       "type = IODown\n               string = upstream\n            }\n            BOUNDARY {\n"
       "               type = IOUp",
       {"The bed-load BOUNDARY of type 'IODown' on the 'upstream' end: this type acts only at the "
        "downstream end.",
        "The bed-load BOUNDARY of type 'IOUp' on the 'downstream' end: this type acts only at the "
        "upstream end."},
       {}},
      // bed material, soils and layers
      {three,
       coarse,
       coarse + "            MIXTURE {\n               name = fine\n"
                "               volume_fraction = ( 20 30 50 )\n            }\n",
       {"Mixture 'fine' has the same name as another mixture. Please change names to avoid a "
        "conflict."},
       {}},
      {three,
       "( 50 30 20 )",
       "( 50 30 19.99 )",
       {"All volume fractions of MIXTURE 'fine' should add up to 100.0 percent but I get 99.99"},
       {}},
      {three, "( 1 8 32 )", "( 2 1 0.5 )", {ascending, ascending}, {}},
      {three,
       "bottom_elevation = -2.0",
       "bottom_elevation = -0.5",
       {"In SOIL_DEF 'bed', LAYER nr. 2 has its bottom_elevation at -0.5, not below the "
        "bottom_elevation -0.5 of the LAYER above it. LAYER blocks are given from the uppermost "
        "layer down, each reaching deeper than the one before."},
       {}},
      // morphology parameters and initial state
      {one,
       "type = initial_mesh",
       "type = continue",
       {"No restart file was specified. To 'continue' a simulation a restart file must be "
        "given!"},
       {}},
      {three,
       "max_layer_thickness = 0.4",
       "max_layer_thickness = 0.05",
       {"The 'max_layer_thickness' is smaller than the thickness of the bed-load control volume "
        "'control_volume_thickness'. This is not permitted. Please correct the input."},
       {}},
      {one,
       "porosity = 37",
       "porosity = 85.1",
       {},
       {"Your defined porosity = 85.1 seems to be out of range of common values. Are you really "
        "sure the input is correct?"}},
      // slope failures: angles below 90 degrees
      {three,
       "failure_angle = 32",
       "failure_angle = 90",
       {"Value '90' is not in range 0 <= x < 90"},
       {}},
      {three,
       "failure_angle = 32",
       "failure_angle = 32\n            threshold_angle = 95",
       {"Value '95' is not in range 0 <= x < 90"},
       {}},
      // morphological sources
      {three,
       dredge + "               cross_section = CS2",
       dredge + "               cross_section = CS9",
       {notInGeometry},
       {}},
      {three,
       sources,
       source("               type = bed_load_function\n               cross_section = CS9\n"
              "               file = inflow.txt\n               mixture = fine\n"),
       {notInGeometry,
        "Cross section 'CS9' for qlateral EXTERNAL_SOURCE could not be found in the "
        "cross-section order.  Use the exact name of the cross section as defined in GEOMETRY "
        "'cross_section_order'"},
       {}},
      {three,
       "( 0 1 1 )",
       "( 0 1 )",
       {"The dredge EXTERNAL_SOURCE at cross section 'CS2' has 2 entries in 'grain_classes' but "
        "GRAIN_CLASS has 3 diameters defined. Give one entry per grain class: 1 where the class "
        "may be dredged, 0 where not."},
       {}},
      {three,
       "( 0 1 1 )",
       "( 0 1 2 )",
       {"List item nr. 3 '2' is not a valid list entry. Valid entries are '0', '1'"},
       {}},
      {three,
       sources,
       source("               type = coupling_sediment_discharge\n"
              "               cross_section = CS2\n"),
       {"Cross section 'CS2' has more than one EXTERNAL_SOURCE of type 'sediment_discharge' or "
        "'coupling_sediment_discharge'. A cross section takes one source of each kind: merge "
        "them into one source."},
       {}},
      {three,
       sources,
       source(dredge + "               cross_section = CS2\n"
                       "               grain_classes = ( 1 1 1 )\n"
                       "               dredge_level = 400\n"
                       "               dredge_trigger_height = 0\n"),
       {"Cross section 'CS2' has more than one EXTERNAL_SOURCE of type 'dredge'. A cross section "
        "takes one source of each kind: merge them into one source."},
       {}},
      // suspended load
      {pollutant,
       "mixture = silt\n            }\n         }",
       "mixture = clay\n            }\n         }",
       {"In block INITIAL (on line 84): The mixture 'clay' (tag 'mixture') is not defined in the "
        "BEDMATERIAL block; its mixtures are: 'silt'."},
       {}},
      {pollutant,
       "string = downstream",
       "string = upstream",
       {"Both BOUNDARY blocks of SUSPENDED_LOAD are defined on boundary 'upstream'. One "
        "'upstream' and one 'downstream' boundary are required, else the other end has none."},
       {}},
      {suspended,
       "scheme = quickest",
       "scheme = holly",
       {"The chosen scheme 'holly' works for pollutant transport only! If you would like to take "
        "sediment exchange into account, please switch to the QUICK or QUICKEST scheme. If "
        "sediment exchange can be neglected, deactivate sediment exchange, i.e. set "
        "'sediment_exchange' to 'off'."},
       {}},
      {suspended,
       "( 5 30 )",
       "( 5 )",
       {"A settling velocity has to be assigned to each grain class (even if it is not "
        "transported in suspension). The number of grain classes and the number of settling "
        "velocities do not correspond."},
       {}},
      // the shear-stress exchange needs its three factors
      {suspended, "               tk = 0.0018\n", "", {"Tag 'tk' is mandatory but missing."}, {}},
      {suspended, "tk = 0.0018", "tk = 0", {rangeAbove0}, {}},
      {suspended,
       "factor_m = 0.0001",
       "factor_m = -1",
       {"Value '-1' is not in range x >= 0"},
       {}},
      {suspended, "factor_n = 2", "factor_n = 0", {rangeAbove0}, {}},
  };
  for (const Broken& c : cases) {
    // Starts from the unchanged text in each pass, so changes do not add up and the findings
    // belong to this row alone.
    const test::Findings findings = findingsOf(withMorphology(edited(*c.morphology, c.from, c.to)));
    // Prints the replacement on failure, as the rows carry no name of their own.
    EXPECT_EQ(findings.errors, c.errors) << c.from << " -> " << c.to;
    EXPECT_EQ(findings.warnings, c.warnings) << c.from << " -> " << c.to;
  }
  // Edits the full model text and keeps it, because the same input is checked twice: without the
  // restart file and with it.
  const std::string continued = edited(withMorphology(*one), "type = initial_mesh",
                                       "type = continue\n            file = old_sedrestart.dat");
  // The relative file name is resolved against the test folder, so the expected message has to be
  // built from that path at run time.
  EXPECT_EQ(errorsOf(continued),
            Texts{"Restart file '" + korv::testing::testFolder() +
                  "/old_sedrestart.dat' does not exist. Please give a valid file name for the "
                  "restart file."});
  // Creating the file is all that changes between the two checks. It is empty, so validation asks
  // for its existence and not for its content.
  test::writeFile("old_sedrestart.dat", "");
  EXPECT_EQ(errorsOf(continued), Texts{});
  const std::size_t bedload = one->find("         BEDLOAD {");
  // Cuts the bed load out by joining the text before BEDLOAD to the text from INITIAL on. This
  // relies on INITIAL following BEDLOAD in the morphology, and the blanks in the search texts
  // match the indentation of the blocks.
  const std::string noTransport =
      one->substr(0, bedload) + one->substr(one->find("         INITIAL {"));
  EXPECT_EQ(errorsOf(withMorphology(noTransport)),
            Texts{"At least block 'BEDLOAD' or 'SUSPENDED_LOAD' must be defined."});
  // The end kinds take their flux from the end cell's neighbour; the monitors of the cut
  // sections name sections the chain no longer has.
  const auto monitorOffTheChain = [](const std::string& name) {
    // The range from 'CS1' to 'CS1' is fixed in the text, so this helper fits just the chain of
    // one section used below.
    return "The monitor names the cross section '" + name + "' in its cross_sections, which is not in the "
           "cross_section_order of the GEOMETRY block (it runs from 'CS1' to 'CS1'): the run would stop at its start, "
           "as it finds no element of the chain there. Use the exact names of cross sections of the chain.";
  };
  // Shortens the chain to its first section and leaves the boundaries and monitors as they are, so
  // they now refer to neighbours or sections that no longer exist.
  const std::string oneSection = edited(withMorphology(*one), "( CS1 CS2 CS3 CS4 )", "( CS1 )");
  // The order of the five messages is part of the check: first the weir at the outlet, then the
  // two bed-load boundaries, then the monitors for CS2 and CS3. CS4 does not appear, as no monitor
  // message is expected for it.
  EXPECT_EQ(errorsOf(oneSection),
            (Texts{"The boundary 'outlet' (weir, downstream) stands on a chain of one cross section ('CS1'): a "
                   "weir takes its approach velocity from the cross section upstream of its own, so the chain "
                   "needs at least two cross sections in its cross_section_order.",
                   "The bed-load BOUNDARY of type 'IOUp' on the 'upstream' end needs a chain of at "
                   "least two cross sections in 'cross_section_order'.",
                   "The bed-load BOUNDARY of type 'IODown' on the 'downstream' end needs a chain "
                   "of at least two cross sections in 'cross_section_order'.",
                   monitorOffTheChain("CS2"), monitorOffTheChain("CS3")}));
}

}  // namespace
}  // namespace KORVparse
