// A one-region river-chain model through the real root: the blocks, their defaults, the
// round trip through the printed text, and broken variants with their messages.
#include "ChainModelSupport.h"

#include <gtest/gtest.h>

#include <sstream>

namespace KORVparse {
namespace {

using test::ChainModel;
using test::edited;
using test::hydrograph;
using test::model;
using test::weir;

// The members the river-chain model reads, as one text.
std::string membersOf(IRcalc1d& chain) {
  // Joins the members with '|' and one line per block, so two models are compared with a single
  // EXPECT_EQ and a difference shows up in the printed text. Numbers go through the stream's
  // default six significant digits, so a smaller difference between two models does not show here.
  std::ostringstream out;
  // The block pointers are followed unchecked from here on: the chain must have its geometry,
  // hydraulics, parameter, section computation, friction, initial, time step and output blocks.
  // The text in model gives all of them.
  const IRgeom1d& geometry = *chain.geom_ptr;
  out << chain.regionName << '|' << geometry.type_ << '|' << geometry.file_ << '|'
      << geometry.cross_section_order_.size() << '|' << geometry.dump_crosssections_ << '\n';
  const IRhydr1d& hydraulics = *chain.hydr_ptr;
  const IRparam1d& parameter = *hydraulics.param_ptr;
  out << parameter.minimum_water_depth_ << '|' << parameter.stretch_boundary_elem_ << '|'
      << parameter.riemann_solver_ << '|' << parameter.simulation_scheme_ << '|'
      << parameter.sect_comp_ptr->type_ << '|' << parameter.sect_comp_ptr->min_interval_ << '|'
      << parameter.sect_comp_ptr->max_interval_ << '|' << parameter.sect_comp_ptr->internal_levees_
      << '\n';
  out << hydraulics.friction_ptr->frictionType_ << '|' << hydraulics.friction_ptr->defaultFriction_
      << '|' << hydraulics.ic_ptr->initialType_ << '\n';
  // Boundaries are written in the order they are held, so a round trip that swapped inflow and
  // outlet would fail too. Of the series only the number of rows goes in (2 for inflow.txt); its
  // values are checked in the test itself.
  for (const IRbndr1d* boundary : hydraulics.bndr_ptrV)
    out << boundary->name << '|' << boundary->type << '|' << boundary->getSideCode() << '|'
        << boundary->file << '|' << boundary->file_serie.size() << '|' << boundary->slope << '|'
        << boundary->precision << '|' << boundary->number_of_iterations << '|' << boundary->width
        << '|' << boundary->weir_level << '|' << boundary->weir_my << '|'
        << boundary->embankement_slope << '|' << boundary->calculation_type << '\n';
  const IRtimestep1d& time = *chain.timestep_ptr;
  out << time.cfl_ << '|' << time.totalRunTime_ << '|' << time.maximumTimeStep_ << '|'
      << time.initialTimeStep_ << '|' << time.startTime_ << '\n';
  // The restart step is taken through its getter, the other two steps straight from their members.
  const IRoutput1d& output = *chain.out_ptr;
  out << output.outputTimeStep_ << '|' << output.consoleTimeStep_ << '|'
      << output.getRestartTimeStep() << '\n';
  // The lists go in by size: the monitor of the model has 2 cross sections and 2 entries for Q, so
  // a changed entry in a list of equal length would not be noticed here.
  for (const IRspecout1d* special : output.specout_ptrV)
    out << special->type_ << '|' << special->crossSections_.size() << '|'
        << special->valuesQ_.size() << '|' << special->outputTimeStep_ << '|'
        << special->outputSingleFile_ << '\n';
  return out.str();
}

// Runs one text through the whole path: parse, validate, look at values the text does not give,
// print, parse the printed text into a second root, and compare both roots. The base SetUp has
// already written river.krg and inflow.txt, which the model names.
TEST_F(ChainModel, ACompleteRegionPassesGetsItsDefaultsAndSurvivesPrinting) {
  KorvellaInputRoot root;
  test::parseReporting(root, model, "model.krc");
  std::ostringstream summary;
  // The return value and the text are checked separately: success also writes a message, so an
  // empty summary would not mean that all is well.
  EXPECT_TRUE(root.validateSummary(summary));
  EXPECT_EQ(summary.str(),
            "Input file has been successfully parsed and passed preliminary validation");

  IRcalc1d& chain = region(root);
  // The model text names no solver, so this value can only come from the defaults. The same holds
  // for the restart step below.
  EXPECT_EQ(chain.hydr_ptr->param_ptr->riemann_solver_, "roe");
  // The member and its getter are compared apart, because membersOf sees the getter alone. For a
  // restart step that is not given, both yield the same huge number.
  EXPECT_EQ(chain.out_ptr->restartTimeStep_, 1e32);
  EXPECT_EQ(chain.out_ptr->getRestartTimeStep(), 1e32);
  // Index 1 is the outlet because the boundaries keep the order of the BOUNDARY blocks in the
  // text: inflow first, outlet second. Reordering the blocks in model would break these lookups.
  const IRbndr1d& outlet = *chain.hydr_ptr->bndr_ptrV.at(1);
  EXPECT_EQ(outlet.weir_my, 0.65);
  EXPECT_EQ(outlet.embankement_slope, 999.0);
  EXPECT_EQ(outlet.weir_bottom_level, -100.0);  // not given: the start value
  const IRbndr1d& inflow = *chain.hydr_ptr->bndr_ptrV.at(0);
  EXPECT_EQ(inflow.number_of_iterations, 250);
  // The rows come from inflow.txt as SetUp wrote it, "0 10" and "3600 25", so this also shows that
  // the file was read and not just its name stored.
  EXPECT_EQ(inflow.file_serie, (Korvella::SerieTable{{0, 10}, {3600, 25}}));
  // A weir with a constant level names no file, and the member then holds this text and not an
  // empty string. Code that asks whether a file was given cannot go by emptiness.
  EXPECT_EQ(outlet.file, "unspecified_file.txt");
  // The model has no SOURCE block, and the pointer stays null: an optional block that is absent is
  // not created by the defaults.
  EXPECT_EQ(chain.hydr_ptr->src_ptr, nullptr);
  EXPECT_EQ(chain.timestep_ptr->startTime_, -1.0);
  EXPECT_EQ(chain.geom_ptr->type_, "korvella");

  std::ostringstream printed;
  root.print(printed, 0);
  // A second root is needed because chain still refers into the first one and is compared below.
  // The files of the test folder must still be there, as the second parse fills the series of the
  // inflow anew.
  KorvellaInputRoot again;
  test::parseReporting(again, printed.str(), "printed.krc");
  EXPECT_EQ(membersOf(region(again)), membersOf(chain));
  // Comparing the printed texts catches what membersOf leaves out: printing the reparsed model
  // must give the same text again, character by character.
  EXPECT_EQ(test::printed(again), printed.str());
}

// Each row changes the valid model in one place and lists the errors that change must cause. As
// the unchanged model passes in the test above, the errors of a row come from its edit alone.
TEST_F(ChainModel, BrokenVariantsAndTheirMessages) {
  // These two files serve the hqrelation row and the gate rows. They have to exist before the loop
  // runs, otherwise a missing file could add errors that the rows do not expect.
  test::writeFile("rating.txt", "400 0\n412 150\n");
  test::writeFile("width.txt", "0 12\n3600 14\n");
  struct Case {
    const char* what;
    // Built from model by replacing a passage, which has to match the model's text exactly,
    // indentation included. The constants hydrograph and weir repeat the inner lines of the two
    // BOUNDARY blocks for this purpose, so a change to the model must be made in them as well.
    std::string text;
    // The full list in the order of reporting, not a selection: an additional error fails the row.
    // An empty list means that the variant is valid, as for the gate that has only a width file.
    std::vector<std::string> errors;
  };
  // Several rows sit right at a limit. With both intervals at 0.2 the check 0.2 > 0.2 fails, so
  // equal values are refused; a CFL of 2.01 lies just above the inclusive limit 2. The inner gate
  // from CS3 to CS2 draws no complaint about neighbours, so the two sections may be given in
  // either direction. The inner weir between CS2 and CS3 refers to CS1 without an error about it:
  // the reference section must be in the chain, but need not be one of the two.
  const Case cases[] = {
      {"no downstream boundary",
       edited(model, std::string("         BOUNDARY {\n") + weir + "         }\n", ""),
       {"The 'downstream' boundary condition is missing"}},
      {"hydrograph without slope, file and name",
       edited(model, hydrograph, "            type = hydrograph\n            string = upstream\n"),
       {"Tag 'slope' is mandatory for boundary conditions of type 'hydrograph' and "
        "'hydrograph_coupling'",
        "Boundary condition 'hydrograph' needs a file (or coupling)"}},
      {"hqrelation with slope and file",
       edited(model, weir,
              "            type = hqrelation\n            string = downstream\n"
              "            file = rating.txt\n            slope = 1.2\n"),
       {"Boundary condition 'hqrelation' needs either slope or a file"}},
      {"min_interval = max_interval",
       edited(model, "min_interval = 0.05", "min_interval = 0.2"),
       {"The condition 'max_interval' ( = 0.2) > 'min_interval' ( = 0.2) fails!"}},
      {"CFL 2.01",
       edited(model, "CFL = 0.9", "CFL = 2.01"),
       {"Value '2.01' is not in range 0 < x <= 2"}},
      {"INITIAL Continue",
       edited(model, "type = dry", "type = Continue"),
       {"Expression 'Continue' is not a valid value for tag 'type'. Allowed values are 'dry', "
        "'continue', 'backwater'"}},
      {"grain-size friction without BEDMATERIAL",
       edited(model, "default_friction = 30",
              "default_friction = 30\n            grain_size_friction = yes"),
       {"Tag 'grain_size_friction' = 'yes' requires block '../../MORPHOLOGY/BEDMATERIAL'"}},
      {"qlateral on an unknown cross section",
       edited(model, "         INITIAL {",
              "         SOURCE {\n            EXTERNAL_SOURCE {\n               name = brook\n"
              "               type = qlateral\n               cross_section = CS9\n"
              "               file = inflow.txt\n            }\n         }\n"
              "         INITIAL {"),
       {"Cross section 'CS9' for qlateral EXTERNAL_SOURCE could not be found in the "
        "cross-section order.  Use the exact name of the cross section as defined in GEOMETRY "
        "'cross_section_order'"}},
      {"inner boundary between CS1 and CS3",
       edited(model, "         INITIAL {",
              "         INNER_BOUNDARY {\n            type = weir\n"
              "            cross_section_name_1 = CS1\n            cross_section_name_2 = CS3\n"
              "            ehead_reference_location = CS1\n            width = 5\n         }\n"
              "         INITIAL {"),
       {"The cross_section_name_1 'CS1' and the cross_section_name_2 'CS3' of the inner boundary (weir) between "
        "'CS1' and 'CS3' are no neighbours in the cross_section_order ('CS2' stands between them): a structure "
        "stands on the edge between two neighbouring cross sections of the chain. Is cross_section_name_2 = CS2 "
        "meant?"}},
      {"monitor without cross sections",
       edited(model, "cross_sections = ( CS2 CS3 )", ""),
       {"Tag 'cross_sections' is mandatory but missing."}},
      {"A = (sum)",
       edited(model, "Q = ( time max )", "A = (sum)"),
       {"List item nr. 1 'sum' is not a valid list entry. Valid entries are 'time', 'max', "
        "'min'"}},
      // A width of its own is what the weir and gate formulas need.
      {"weir without width",
       edited(model, "            width = 12.0\n", ""),
       {"Boundary condition 'weir' needs either a 'width' for constant width or a 'width_file' "
        "containing varying width in time. "}},
      {"gate with only a width file",
       edited(model, weir,
              "            type = gate\n            string = downstream\n"
              "            width_file = width.txt\n            gate_level = 410\n"
              "            gate_bottom_level = 408\n"),
       {}},
      {"gate with a width and a width file",
       edited(model, weir,
              "            type = gate\n            string = downstream\n"
              "            width = 12.0\n            width_file = width.txt\n"
              "            gate_level = 410\n            gate_bottom_level = 408\n"),
       {"Tag 'width' and tag 'width_file' are exclusive.",
        "Tag 'width_file' and tag 'width' are exclusive."}},
      {"gate without width and bottom level",
       edited(model, weir, "            type = gate\n            string = downstream\n"),
       {"Boundary condition 'gate' needs either a 'width' for constant width or a 'width_file' "
        "containing varying width in time. ",
        "Boundary condition 'gate' needs a 'gate_bottom_level'. "}},
      {"coupled weir without width",
       edited(model, weir,
              "            type = coupling_weir\n            string = downstream\n"
              "            weir_level = 401.5\n"),
       {"Boundary condition 'coupling_weir' needs either a 'width' for constant width or a "
        "'width_file' containing varying width in time. "}},
      {"inner weir without width",
       edited(model, "         INITIAL {",
              "         INNER_BOUNDARY {\n            type = weir\n"
              "            cross_section_name_1 = CS2\n            cross_section_name_2 = CS3\n"
              "            ehead_reference_location = CS1\n         }\n         INITIAL {"),
       {"Inner boundary of type 'weir' needs either a 'width' for constant width or a "
        "'width_file' containing varying width in time."}},
      {"inner gate with a reference location outside the chain",
       edited(model, "         INITIAL {",
              "         INNER_BOUNDARY {\n            type = gate\n"
              "            cross_section_name_1 = CS3\n            cross_section_name_2 = CS2\n"
              "            ehead_reference_location = CS0\n            width = 4\n         }\n"
              "         INITIAL {"),
       {"The ehead_reference_location 'CS0' of the inner boundary is not in the "
        "cross_section_order of the GEOMETRY block. Use the exact name of a cross section of "
        "the chain."}},
      {"side weir without its geometry",
       edited(model, "         INITIAL {",
              "         SOURCE {\n            EXTERNAL_SOURCE {\n               name = spill\n"
              "               type = sideweir\n               cross_section = CS2\n"
              "            }\n         }\n         INITIAL {"),
       {"Tag 'weir_crest_height' is mandatory but missing.",
        "Tag 'weir_crest_length' is mandatory but missing.",
        "Tag 'poleni' is mandatory but missing."}},
      {"bottom opening without width and contraction",
       edited(model, "         INITIAL {",
              "         SOURCE {\n            EXTERNAL_SOURCE {\n               name = drain\n"
              "               type = bottom_opening\n               cross_section = CS2\n"
              "            }\n         }\n         INITIAL {"),
       {"Tag 'opening_width' is mandatory but missing.",
        "Tag 'contraction_coeff' is mandatory but missing."}},
      {"frictionless default",
       edited(model, "default_friction = 30", "default_friction = 0"),
       {"Value '0' is not in range x > 0"}},
      {"a cross section listed twice",
       edited(model, "( CS1 CS2 CS3 CS4 )", "( CS1 CS2 CS3 CS2 CS4 )"),
       {"The cross section 'CS2' is listed more than once in 'cross_section_order'. Every cross "
        "section may form one element of the chain only."}},
  };
  // EXPECT lets the remaining rows run after a failure, and the label tells which row it was,
  // since the model texts differ in a few lines only.
  for (const Case& c : cases) EXPECT_EQ(errorsOf(c.text), c.errors) << c.what;
}

}  // namespace
}  // namespace KORVparse
