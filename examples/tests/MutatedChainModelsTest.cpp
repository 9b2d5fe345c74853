// Damaged and implausible river-chain models through the real programs: a KRC command file of
// five cross sections (a hydrograph upstream, normal flow downstream) converted, set up and run
// through the fronts and the multi-domain workers, with one fault put into the command file,
// the geometry, a series or an initial-condition file. Every row must end with a message that
// names what is wrong, exit code 1 (no signal, no sanitizer report) and nothing written outside
// the run folder. A stopped run and a run that cannot advance end the same way.
#include "ProcessRun.h"
#include "ReporterTestSupport.h"
#include "TestFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using korv::testing::ProcessResult;
using korv::testing::readTextFile;

// KORV_BIN_DIR must be defined at compile time as text that a string can be made from; run()
// appends "/" and a program name to it.
const std::string bin = KORV_BIN_DIR;

// The rows damage this text by searching for exact pieces of it, spaces and line ends included, so
// a change of indentation or of a value here also needs a change in the edits that look for it.
// Some pieces stand here twice, such as "slope = 1.0" in both boundaries, and an edit then hits
// the upper one unless its search text takes in a neighbouring line.
const char* const model = R"(PROJECT {
   title = mutated
}
DOMAIN {
   KORVCHAIN_1D {
      region_name = river
      GEOMETRY {
         file = river.krg
         cross_section_order = ( CS1 CS2 CS3 CS4 CS5 )
      }
      HYDRAULICS {
         PARAMETER {
            minimum_water_depth = 0.01
            SECTION_COMPUTATION {
               type = table
               min_interval = 0.05
               max_interval = 0.2
            }
         }
         FRICTION {
            default_friction = 30
         }
         BOUNDARY {
            name = inflow
            type = hydrograph
            string = upstream
            file = inflow.txt
            slope = 1.0
         }
         BOUNDARY {
            name = outlet
            type = hqrelation
            string = downstream
            slope = 1.0
         }
         INITIAL {
            type = dry
         }
      }
      TIMESTEP {
         CFL = 0.9
         total_run_time = 600
      }
      OUTPUT {
         output_time_step = 60
      }
   }
}
)";

// Trapezoids 10 m wide at the bed, 3 m deep, every 100 m, the bed falling 1 per mille.
std::string geometry() {
  // std::to_string writes six decimals, and the geometry edits rely on that: they look for
  // "distance_coord = 0.100000" and "(20,103.000000)". For i = 0 the bed z is 100, so CS1 gets the
  // nodes (0,103), (5,100), (15,100) and (20,103). For i = 3 it is 99.7, which gives CS4 the
  // highest point 102.7 that the backwater message quotes. The distance grows by 0.1 for each 100
  // m, so distance_coord counts in kilometres.
  std::string text;
  for (int i = 0; i < 5; ++i) {
    const double z = 100.0 - 0.1 * i;
    text += "CROSS_SECTION {\n   name = CS" + std::to_string(i + 1) + "\n   distance_coord = " +
            std::to_string(0.1 * i) + "\n   node_coords = ( (0," + std::to_string(z + 3) + "),(5," +
            std::to_string(z) + "),(15," + std::to_string(z) + "),(20," + std::to_string(z + 3) + ") )\n}\n";
  }
  return text;
}

// Blocks that rows put into the model.
const char* const morphology = R"(      MORPHOLOGY {
         PARAMETER {
            porosity = 35
            density = 2650
         }
         BEDMATERIAL {
            GRAIN_CLASS {
               diameters = ( 8 )
            }
            MIXTURE {
               name = gravel
               volume_fraction = ( 100 )
            }
            SOIL_DEF {
               name = alluvium
               LAYER {
                  mixture = gravel
                  bottom_elevation = -1.0
               }
            }
            SOIL_ASSIGNMENT {
               index = ( 1 )
               soil = ( alluvium )
            }
         }
         BEDLOAD {
            PARAMETER {
               upwind = 1.0
            }
            FORMULA {
               bedload_formula = mpm
            }
            BOUNDARY {
               name = feed
               type = IOUp
               string = upstream
            }
            BOUNDARY {
               name = outlet
               type = IODown
               string = downstream
            }
         }
         INITIAL {
            type = initial_mesh
         }
      }
      TIMESTEP {)";

// Goes in at the "TIMESTEP {" line of the model and therefore ends with that line again; without
// it the block after it would lose its head. The density of 1000 is the value refused in the row
// bed_load_as_heavy_as_water, but this block has suspended load and no BEDLOAD. Rows that change a
// value in here must insert the block first and edit it afterwards.
const char* const pollutant = R"(      MORPHOLOGY {
         PARAMETER {
            porosity = 40
            density = 1000
         }
         BEDMATERIAL {
            GRAIN_CLASS {
               diameters = ( 0.001 )
            }
            MIXTURE {
               name = pollutant
               volume_fraction = ( 100 )
            }
            SOIL_DEF {
               name = bed
               LAYER {
                  mixture = pollutant
                  bottom_elevation = -1.0
               }
            }
            SOIL_ASSIGNMENT {
               index = ( 1 )
               soil = ( bed )
            }
         }
         INITIAL {
            type = initial_mesh
         }
         SUSPENDED_LOAD {
            PARAMETER {
               scheme = quickest
               sediment_exchange = off
               diffusion_factor = 0.5
            }
            BOUNDARY {
               name = outflow
               type = out_down
               string = downstream
            }
            BOUNDARY {
               name = closed
               type = wall
               string = upstream
            }
            INITIAL {
               type = global_value
               concentration = 0.0
               mixture = pollutant
            }
         }
      }
      TIMESTEP {)";

// Replaces the head of the hydraulic INITIAL block and closes with the same head, so that the tags
// of that block still have their opening line. The crest at 101.0 m lies 1.2 m above the bed of
// CS3, which is at 99.8 m. The line "cross_section = CS3" is what the two rows with bad section
// names rewrite after inserting the block.
const char* const sideWeir = R"(         SOURCE {
            EXTERNAL_SOURCE {
               name = spill
               type = sideweir
               cross_section = CS3
               weir_crest_height = 101.0
               weir_crest_length = 10.0
               poleni = 0.5
            }
         }
         INITIAL {)";



// The INITIAL block's tags of a backwater start at the outflow with the discharge.
std::string backwater(const std::string& discharge) {
  // Takes the place of the whole line "type = dry" and so brings its own indentation and line end.
  // The discharge is passed as text so that the command file holds it as the row wrote it, for
  // example 1e308. The level 101 m is 1.4 m above the bed of the last section, CS5, at 99.6 m, so
  // the fault lies in the discharge.
  return "            type = backwater\n            q_out = " + discharge + "\n            WSE_out = 101\n";
}

// One complete sound model in memory. Each test makes a fresh object and damages that copy, so a
// fault cannot carry over into the next row. Nothing reaches the disk before write() is called.
struct Files {
  std::string krc = model;
  std::string krg = geometry();
  // A constant 10 over 3600 s, which covers the 600 s of the undamaged model. Two rows are the
  // least a series may have, as the rows inflow_single_row and inflow_empty show.
  std::string inflow = "0 10\n3600 10\n";
  std::vector<std::pair<std::string, std::string>> extra;  // further files: name, content

  // The first occurrence of `from` in the command file becomes `to`.
  Files& edit(const std::string& from, const std::string& to) { return replaceIn(krc, from, to); }
  Files& editGeometry(const std::string& from, const std::string& to) { return replaceIn(krg, from, to); }

private:
  // Returns the object so that edits can be chained; each one searches the text the one before it
  // left behind, which makes their order matter. A search text that is not found fails the test
  // and leaves the text as it was. The check is an EXPECT because the ASSERT macros need a
  // function that returns void.
  Files& replaceIn(std::string& text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return *this;
  }
};

// The model in <test folder>/<name>/run, the folder the programs run in; its parent holds
// nothing else, so that a file written outside the run folder shows there.
std::string write(const std::string& name, const Files& files) {
  // The name becomes a folder, so two cases with the same name would share their files and see
  // each other's leftovers. The folders are created first because a stream does not create them.
  // Each stream is a temporary that closes at the end of its statement, so the files are complete
  // before a program starts.
  const std::string folder = korv::testing::testFolder() + "/" + name + "/run";
  fs::create_directories(folder);
  std::ofstream(folder + "/model.krc", std::ios::binary) << files.krc;
  std::ofstream(folder + "/river.krg", std::ios::binary) << files.krg;
  std::ofstream(folder + "/inflow.txt") << files.inflow;
  // The first argument of KRv4_simulation, with an empty SIMULATION block; the model itself
  // reaches that program through setup.h5.
  std::ofstream(folder + "/simulation.json") << R"({"SIMULATION": {}})";
  for (const auto& [file, content] : files.extra) std::ofstream(folder + "/" + file, std::ios::binary) << content;
  return folder;
}

ProcessResult run(const std::string& folder, const std::string& program, const std::vector<std::string>& arguments,
                  std::function<void(int)> whileRunning = {}) {
  korv::testing::ProcessOptions options;
  options.workingFolder = folder;
  options.whileRunning = std::move(whileRunning);
  return korv::testing::runProcess(bin + "/" + program, arguments, folder, options);
}

// Converter, setup and simulation, up to the first that fails; the error streams of all.
ProcessResult throughThePrograms(const std::string& folder) {
  // Each stage needs the file the one before it wrote: model.json, then setup.h5. A nonzero exit
  // code skips the rest and stays in the result, so a row need not say which program refuses its
  // model.
  ProcessResult result = run(folder, "KRv4_converter", {"model.krc", "-o", "model.json"});
  std::string errors = result.err;
  if (result.exitCode == 0) {
    result = run(folder, "KRv4_setup", {"model.json"});
    errors += result.err;
  }
  if (result.exitCode == 0) {
    result = run(folder, "KRv4_simulation", {"simulation.json", "setup.h5", "-n", "1"});
    errors += result.err;
  }
  // The exit code and the standard output are those of the last program started, but the error
  // text is that of all of them. This way a sanitizer report from a converter that itself ended
  // with 0 still reaches the checks.
  result.err = errors;
  return result;
}

// Exit 1 with the message, no sanitizer report, nothing beside the run folder and no file at
// `outside` (an absolute path the fault pointed at).
void expectRefused(const std::string& name, const std::string& folder, const ProcessResult& result,
                   const std::string& message, const std::string& outside = "") {
  // All checks here are EXPECTs, so one wrong row shows everything wrong with it and the table
  // goes on to the next row. The standard output is cut to 3000 characters to keep a failure
  // readable.
  EXPECT_EQ(result.exitCode, 1) << name << "\n" << result.out.substr(0, 3000) << result.err;
  // The message is searched in the text that unwrapped() returns, not in the raw stream, so the
  // expected strings are written without regard to where the programs break their lines.
  EXPECT_NE(Korvella::test::unwrapped(result.err).find(message), std::string::npos) << name << ": " << result.err;
  // The exit code alone would not do: the undefined-behaviour sanitizer by default prints its
  // "runtime error:" line and lets the program go on, which could then still end with 1 and the
  // right message.
  for (const char* report : {"ERROR: AddressSanitizer", "runtime error:", "ERROR: LeakSanitizer"}) {
    EXPECT_EQ(result.err.find(report), std::string::npos) << name << ": " << result.err;
  }
  // Lists the parent of the run folder, one level deep. A section named "../escape" would lead
  // file names built from it to this place. Files inside the run folder are not looked at.
  std::vector<std::string> beside;
  for (const auto& entry : fs::directory_iterator(fs::path(folder).parent_path())) {
    if (entry.path().filename() != "run") beside.push_back(entry.path().string());
  }
  EXPECT_TRUE(beside.empty()) << name << ": " << (beside.empty() ? "" : beside.front());
  // An absolute path leads past the parent folder checked above, so it needs a check of its own.
  // Callers without such a path leave it empty.
  if (!outside.empty()) {
    EXPECT_FALSE(fs::exists(outside)) << name << ": " << outside;
  }
}

TEST(MutatedChainModels, SoundModelRunsThrough) {
  // The control for the tables below: the unchanged model must pass all three programs and leave
  // its result file. If this test fails too, a failing row says little about its own fault.
  const std::string folder = write("sound", Files());
  const ProcessResult result = throughThePrograms(folder);
  EXPECT_EQ(result.exitCode, 0) << result.out.substr(0, 3000) << result.err;
  EXPECT_TRUE(fs::exists(folder + "/river_out.dat"));
}

TEST(MutatedChainModels, EveryFaultEndsWithItsMessageAndNothingOutsideTheRunFolder) {
  // The name serves as the folder name as well and must be unique in the table. The damage is a
  // std::function because one row captures a local variable. The message is searched as a
  // substring, so a row may give just the part that matters, down to a single tag name.
  struct Row {
    const char* name;
    std::function<void(Files&)> damage;
    const char* message;  // part of the error streams
  };
  // Lies directly in the test folder, beside the folders of the rows and not in one of them, so
  // the listing of a row's parent folder would not show a file written there.
  const std::string absolute = korv::testing::testFolder() + "/absolute_name";
  const Row rows[] = {
      {"project_only", [](Files& f) { f.krc = "PROJECT {\n   title = x\n}\n"; }, "Parsing the input file failed."},
      {"non_utf8_file_name",
       [](Files& f) { f.edit("            type = dry\n", "            type = continue\n            file = r\x80.dat\n"); },
       "holds the byte 0x80, which is not UTF-8 text"},
      {"section_name_leaves_the_folder",
       [](Files& f) {
         // The name is changed in the section order, the side weir and the geometry alike, so that
         // the model stays consistent and the name itself is what gets refused. The weir must be
         // inserted before "= CS3" is replaced, since the command file has no such line until
         // then.
         f.edit("CS1 CS2 CS3", "CS1 CS2 ../escape").edit("         INITIAL {", sideWeir).edit("= CS3\n", "= ../escape\n");
         f.editGeometry("name = CS3", "name = ../escape");
       },
       "must not hold '/'"},
      {"absolute_section_name",
       [&](Files& f) {
         f.edit("CS1 CS2 CS3", "CS1 CS2 " + absolute).edit("         INITIAL {", sideWeir).edit("= CS3\n", "= " + absolute + "\n");
         f.editGeometry("name = CS3", "name = " + absolute);
       },
       "must not hold '/'"},
      {"two_sections_at_one_distance", [](Files& f) { f.editGeometry("distance_coord = 0.100000", "distance_coord = 0.000000"); },
       "stand at the same distance_coord"},
      {"density_in_tonnes", [](Files& f) { f.edit("      TIMESTEP {", morphology).edit("density = 2650", "density = 2.65"); },
       "The 'density' of the sediment is 2.65 kg/m3"},
      {"bed_load_as_heavy_as_water",
       [](Files& f) { f.edit("      TIMESTEP {", morphology).edit("density = 2650", "density = 1000"); },
       "moves bed load, but its MORPHOLOGY PARAMETER 'density' is 1000 kg/m3"},
      {"porosity_100", [](Files& f) { f.edit("      TIMESTEP {", morphology).edit("porosity = 35", "porosity = 100"); },
       "Tag-Error in porosity"},
      {"friction_1e308", [](Files& f) { f.edit("default_friction = 30", "default_friction = 1e308"); }, "friction"},
      {"discharge_1e308", [](Files& f) { f.inflow = "0 1e308\n3600 1e308\n"; },
       "inflow.txt on line 1: the value '1e308' lies beyond 1e300 in"},
      {"inflow_word", [](Files& f) { f.inflow = "0 10\n3600 ten\n"; }, "inflow.txt on line 2: 'ten' is not a number."},
      {"inflow_short_line", [](Files& f) { f.inflow = "0 10\n3600\n"; },
       "inflow.txt on line 2: I expected a line with 2 numbers"},
      {"inflow_single_row", [](Files& f) { f.inflow = "0 10\n"; },
       "inflow.txt' holds a single row of numbers, but a series needs at least two rows"},
      {"inflow_empty", [](Files& f) { f.inflow = ""; },
       "inflow.txt' holds no row of numbers, but a series needs at least two rows"},
      {"zweir_fac_a_1e308",
       [](Files& f) {
         // The search text begins at "type = hqrelation" because "slope = 1.0" alone would first
         // match the inflow boundary. The row hqrelation_slope_1e308 reaches the same outlet from
         // the other side, through the INITIAL block that follows it.
         f.edit("            type = hqrelation\n            string = downstream\n            slope = 1.0\n",
                "            type = weir\n            string = downstream\n            weir_level = 100.0\n"
                "            width = 10.0\n            zweir_fac_a = 1e308\n");
       },
       "zweir_fac_a"},
      {"pollutant_concentration_1e308",
       [](Files& f) { f.edit("      TIMESTEP {", pollutant).edit("concentration = 0.0", "concentration = 1e308"); },
       "concentration"},
      {"pollutant_diffusion_1e308",
       [](Files& f) { f.edit("      TIMESTEP {", pollutant).edit("diffusion_factor = 0.5", "diffusion_factor = 1e308"); },
       "diffusion_factor"},
      {"hqrelation_slope_1e308",
       [](Files& f) { f.edit("            slope = 1.0\n         }\n         INITIAL", "            slope = 1e308\n         }\n         INITIAL"); },
       "is no longer a finite number at t = "},
      {"initial_area_1e-308",
       [](Files& f) {
         // The start type and the file name must agree with the file added below. An area of
         // 1e-308 with a discharge of 1 means a velocity of 1e308, whose square is beyond the
         // range of a double.
         f.edit("            type = dry\n", "            type = continue\n            file = start.dat\n");
         f.extra.push_back({"start.dat", "#time: 0\n# name A Q Qnum\nCS1 1e-308 1 1\nCS2 1e-308 1 1\nCS3 1e-308 1 1\n"
                                         "CS4 1e-308 1 1\nCS5 1e-308 1 1\n#end\n"});
       },
       "the cross section 'CS1' starts with the wetted area 1e-308 m2 and the discharge 1 m3/s"},
      {"torn_restart",
       [](Files& f) {
         f.edit("            type = dry\n", "            type = continue\n            file = river_restart_60.dat\n");
         f.extra.push_back({"river_restart_60.dat", "#time: 60\n# name A Q Qnum\nCS1 5 10 10\nCS2 5 10 10\nCS3 5 10 10\n"
                                                    "CS4 5 10 10\nCS5 5 1"});
       },
       "river_restart_60.dat' ends after line 7 without its closing line \"#end\""},
      {"inflow_is_a_device", [](Files& f) { f.edit("file = inflow.txt", "file = /dev/zero"); },
       "the path is no regular file but a folder, a device or a pipe, which cannot be read as a file (series file "
       "</dev/zero>)"},
      {"start_file_is_a_device",
       [](Files& f) { f.edit("            type = dry\n", "            type = continue\n            file = /dev/zero\n"); },
       "the path is no regular file but a folder, a device or a pipe, which cannot be read as a file (initial "
       "condition file </dev/zero>)"},
      {"pollutant_file_is_a_device",
       [](Files& f) {
         // The device /dev/zero delivers bytes without end, so a program that read it to its end
         // would not come back. The pollutant block has to be in the text before its INITIAL tags
         // can be exchanged for a file.
         f.edit("      TIMESTEP {", pollutant)
             .edit("type = global_value\n               concentration = 0.0\n               mixture = pollutant\n",
                   "type = file\n               file = /dev/zero\n");
       },
       "the path is no regular file but a folder, a device or a pipe, which cannot be read as a file (initial "
       "concentration file </dev/zero>)"},
      {"geometry_is_a_device", [](Files& f) { f.edit("file = river.krg", "file = /dev/zero"); },
       "the path is no regular file but a folder, a device or a pipe, which cannot be read as a file (geometry file "
       "</dev/zero>)"},
      {"backwater_outflow_1e308", [](Files& f) { f.edit("            type = dry\n", backwater("1e308")); },
       "The backwater start cannot be computed for the discharge INITIAL q_out = 1e+308 m3/s: in the cross section "
       "'CS4' it would flow critical only above the section's highest point, 102.7 m."},
      {"backwater_outflow_1e20", [](Files& f) { f.edit("            type = dry\n", backwater("1e20")); },
       "The backwater start cannot be computed for the discharge INITIAL q_out = 1e+20 m3/s"},
      {"backwater_outflow_minus_1e308", [](Files& f) { f.edit("            type = dry\n", backwater("-1e308")); },
       "The backwater start cannot be computed for the discharge INITIAL q_out = -1e+308 m3/s"},
      {"total_run_time_1e308", [](Files& f) { f.edit("total_run_time = 600", "total_run_time = 1e308"); },
       "The total_run_time 1e+308 s of the river chain 'river' cannot be run: so far out the clock no longer resolves "
       "its steps of 100 s (maximum_time_step)"},
      {"pollutant_file_concentration_1e308",
       [](Files& f) {
         f.edit("      TIMESTEP {", pollutant)
             .edit("type = global_value\n               concentration = 0.0\n               mixture = pollutant\n",
                   "type = file\n               file = start_concentration.txt\n");
         f.extra.push_back({"start_concentration.txt", "#time: 0\nname C mixture\nCS1 0 pollutant\nCS2 0 pollutant\n"
                                                       "CS3 1e308 pollutant\nCS4 0 pollutant\nCS5 0 pollutant\nend\n"});
       },
       "start_concentration.txt', line 5: the concentration '1e308' is no volume concentration (m3 sediment per m3 "
       "water) from 0 to 1."},
      {"restart_with_a_cut_coupled_series",
       [](Files& f) {
         f.edit("            type = dry\n", "            type = continue\n            file = river_restart_60.dat\n");
         f.extra.push_back({"river_restart_60.dat", "#time: 60\n# name A Q Qnum\nCS1 5 10 10\nCS2 5 10 10\nCS3 5 10 10\n"
                                                    "CS4 5 10 10\nCS5 5 10 10\n#end\n#coupling downstream\n3 0 1 60\n"});
       },
       "river_restart_60.dat', line 10 holds the coupled series in a list of 4 numbers that does not end with its rows."},
      {"restart_of_a_chain_with_other_boundaries",
       [](Files& f) {
         f.edit("            type = dry\n", "            type = continue\n            file = river_restart_60.dat\n");
         f.extra.push_back({"river_restart_60.dat", "#time: 60\n# name A Q Qnum\nCS1 5 10 10\nCS2 5 10 10\nCS3 5 10 10\n"
                                                    "CS4 5 10 10\nCS5 5 10 10\n#end\n#coupling region:step rules\n"
                                                    "1 0 0.5 0 0 0\n"});
       },
       "river_restart_60.dat' holds step rules that do not fit the boundaries of its river chain: the run continued "
       "from it is another model."},
      {"gravity_1e30",
       [](Files& f) { f.edit("DOMAIN {\n", "DOMAIN {\n   PHYSICAL_PROPERTIES {\n      gravity = 1e30\n   }\n"); },
       "gravity = 1e+30 m/s2: the gravity lies far outside the values a model can be run with (0.1 to 1000 m/s2"},
      {"node_elevation_1e20",
       [](Files& f) { f.editGeometry("(20,103.000000)", "(20,99999999999999999999)"); },
       "The cross section 'CS1' reaches from 100 m to 1e+20 m: its table, in steps of 0.15 m (max_interval - "
       "min_interval of SECTION_COMPUTATION), would need 6.66667e+20 water levels, more than the 1e+06 a cross "
       "section's table can hold. Is one of its node elevations typed wrong? (CROSS_SECTION on line 1 of the "
       "geometry file './river.krg')"},
  };
  // The path outside is checked after each row although just one row points at it, so a file left
  // there by that row would fail the rows after it as well.
  for (const Row& row : rows) {
    Files files;
    row.damage(files);
    const std::string folder = write(row.name, files);
    const ProcessResult result = throughThePrograms(folder);
    expectRefused(row.name, folder, result, row.message, absolute + "SideweirSink.txt");
  }
}

// The setup reads the model as the run will, also what changed after the conversion: a
// hydrograph cut to one row, a node elevation typed wrong, an absurd gravity are refused there,
// naming the file, the boundary or the tag and the value, and no runfile is written.
TEST(MutatedChainModels, TheSetupRefusesWhatChangedAfterTheConversion) {
  // The damage takes the folder and not a Files object, because it changes files on disk after the
  // converter has read them.
  struct Row {
    const char* name;
    std::function<void(const std::string& folder)> damage;
    const char* message;
  };
  // Reads the whole file before opening it again with trunc, which empties it. The ASSERT leaves
  // this lambda but not the test; the file then stays unchanged, and the checks on the setup run
  // that follows fail too.
  const auto rewrite = [](const std::string& path, const std::string& from, const std::string& to) {
    std::string text = readTextFile(path);
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text.replace(at, from.size(), to);
  };
  const Row rows[] = {
      {"series_cut", [](const std::string& folder) { std::ofstream(folder + "/inflow.txt", std::ios::trunc) << "0 10\n"; },
       "/KORVCHAIN_1D/0/HYDRAULICS/BOUNDARY/0/file (error 10): The series file './inflow.txt' holds a single row of "
       "numbers"},
      {"node_elevation",
       [&](const std::string& folder) { rewrite(folder + "/river.krg", "(20,103.000000)", "(20,99999999999999999999)"); },
       "The cross section 'CS1' reaches from 100 m to 1e+20 m"},
      {"gravity",
       [&](const std::string& folder) {
         // The command file sets no gravity, so the value is changed in the converter's output.
         // The search text must match the spelling there exactly, with the space after the colon.
         rewrite(folder + "/model.json", "\"gravity\": 9.81", "\"gravity\": 1e20");
       },
       "gravity = 1e+20 m/s2: the gravity lies far outside"},
  };
  for (const Row& row : rows) {
    const std::string folder = write(std::string("after_conversion_") + row.name, Files());
    // The model is still sound here, so the conversion has to succeed; its model.json is also what
    // the gravity row edits.
    ASSERT_EQ(run(folder, "KRv4_converter", {"model.krc", "-o", "model.json"}).exitCode, 0);
    row.damage(folder);
    const ProcessResult result = run(folder, "KRv4_setup", {"model.json"});
    expectRefused(row.name, folder, result, row.message);
    // A setup.h5 left behind by a refused setup could be handed to the simulation as if it were
    // good.
    EXPECT_FALSE(fs::exists(folder + "/setup.h5")) << row.name;
  }
}

// A result or restart file deleted while the run goes on took what was written into it along: the
// run must not end as successfully processed. The run is long enough (a second or more) for the
// deletion right after the file's first lines.
TEST(MutatedChainModels, AFileDeletedDuringTheRunIsNoSuccess) {
  for (const char* file : {"river_out.dat", "river_restart_60.dat"}) {
    Files files;
    // 36000 s with output each 60 s gives 600 output times, which leaves the run much to do after
    // the deletion. The restart_time_step is added because the second case deletes
    // river_restart_60.dat, the restart file of t = 60 s.
    files.edit("total_run_time = 600", "total_run_time = 36000")
        .edit("output_time_step = 60\n", "output_time_step = 60\n         restart_time_step = 60\n");
    const std::string folder = write(std::string("deleted_") + file, files);
    ASSERT_EQ(run(folder, "KRv4_converter", {"model.krc", "-o", "model.json"}).exitCode, 0);
    ASSERT_EQ(run(folder, "KRv4_setup", {"model.json"}).exitCode, 0);
    bool deleted = false;
    const ProcessResult result = run(folder, "KRv4_simulation", {"simulation.json", "setup.h5", "-n", "1"}, [&](int) {
      deleted = korv::testing::deleteOnceWritten(folder + "/" + file, 100);  // once it holds its first lines
    });
    // Must hold before the outcome is judged: if the file did not appear or was not deleted, the
    // run was undisturbed and its exit code says nothing about this case.
    ASSERT_TRUE(deleted) << file;
    // The expected text stops at the opening quote before the path. The check after it looks for
    // the file name followed by the closing quote, so the message must name the file that was
    // deleted and not just some file.
    expectRefused(file, folder, result,
                  "The run ended, but files it wrote were deleted or replaced while it ran, and what it wrote into "
                  "them is lost:\n -> '");
    EXPECT_NE(result.err.find(std::string(file) + "'"), std::string::npos) << result.err;
    EXPECT_EQ(result.out.find("successfully processed"), std::string::npos) << file;
  }
}

// SIGTERM to the simulation front reaches the worker, which ends its step, closes its files and
// fails as stopped: the result file ends with a whole line.
TEST(MutatedChainModels, SigtermStopsTheRunWithWholeFilesAndExitOne) {
  Files files;
  // With 1e9 s to run, the signal arrives long before the end, while a double still resolves the
  // time steps at that size, unlike the 1e308 refused above. Output each 0.5 s fills the result
  // file quickly, so the wait is short.
  files.edit("total_run_time = 600", "total_run_time = 1e9").edit("output_time_step = 60", "output_time_step = 0.5");
  const std::string folder = write("sigterm", files);
  ASSERT_EQ(run(folder, "KRv4_converter", {"model.krc", "-o", "model.json"}).exitCode, 0);
  ASSERT_EQ(run(folder, "KRv4_setup", {"model.json"}).exitCode, 0);
  // The wait ends after 600 turns of 50 ms, about 30 s, and the signal is then sent in any case.
  // The file's existence is tested before its size because file_size throws for a missing file.
  const ProcessResult result = run(folder, "KRv4_simulation", {"simulation.json", "setup.h5", "-n", "1"}, [&](int front) {
    // Bounded wait for the first lines of the result file.
    for (int i = 0; i < 600 && !(fs::exists(folder + "/river_out.dat") && fs::file_size(folder + "/river_out.dat") > 2000); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The signal goes to the front process alone, so the worker can stop in order only if the
    // front passes it on.
    kill(front, SIGTERM);
  });
  // The text ends before the time, which differs from run to run.
  expectRefused("sigterm", folder, result, "The run was stopped by SIGTERM at t = ");
  const std::string out = readTextFile(folder + "/river_out.dat");
  // An ASSERT, because back() on an empty string is undefined.
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out.back(), '\n');
}

}  // namespace
