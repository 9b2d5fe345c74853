// The files a river chain leaves behind, through the multi-domain program: monitoring points,
// the hydraulic restart that a second run continues from (also in the folder of the run it
// continues, whose files it goes on with), and the set-up refusals of outputs.
#include "BedloadRunSupport.h"
#include "ChainProgramSupport.h"
#include "ReporterTestSupport.h"
#include "TecplotFileReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>

namespace KorvChain {
namespace {

using korv::testing::ProcessResult;
using test::ChainProgram;
using test::json;
using test::RiverSpec;
using test::steadyChannel;

// Lines of a text.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> all;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) all.push_back(line);
  return all;
}

// The tab-separated numbers of a line.
std::vector<double> numbers(const std::string& line) {
  std::vector<double> values;
  std::istringstream in(line);
  for (double value; in >> value;) values.push_back(value);
  return values;
}

// name -> (A, Q) of a restart file; its time.
struct RestartFile {
  double time = 0.0;
  std::map<std::string, std::pair<double, double>> state;
};
RestartFile readRestart(const std::string& path) {
  std::ifstream in(path);
  RestartFile file;
  std::string label;
  in >> label >> file.time;
  EXPECT_EQ(label, "#time:");
  std::string line;
  std::getline(in, line);
  std::getline(in, line);
  EXPECT_EQ(line,
            "#     cross section                   A                   Q                Qnum");
  while (std::getline(in, line) && line != "#end") {
    std::istringstream row(line);
    std::string name;
    double a = 0.0;
    double q = 0.0;
    row >> name >> a >> q;
    file.state[name] = {a, q};
  }
  EXPECT_EQ(line, "#end") << path;
  return file;
}

// The restart files of the region "river" in the folder by their number.
std::map<long, std::string> restartFiles(const std::string& folder) {
  std::map<long, std::string> files;
  const std::string prefix = "river_restart_";
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(prefix, 0) == 0)
      files[std::stol(name.substr(prefix.size()))] = entry.path().string();
  }
  return files;
}

TEST_F(ChainProgram, ASteadyChannelWritesMonitorsAndARestartThatASecondRunContinues) {
  const RiverSpec river = steadyChannel(folder);
  json region = river.region(folder);
  region["OUTPUT"]["restart_time_step"] = 200.0;
  region["OUTPUT"]["SPECIAL_OUTPUT"] = {
      {{"type", "monitor"}, {"cross_sections", {"CS05"}}, {"Q", {"time", "max", "sum"}},
       {"output_time_step", 50.0}},
      {{"type", "monitor"}, {"cross_sections", {"CS03", "CS05", "CS07"}}, {"v", {"time"}},
       {"output_single_file", "yes"}, {"output_time_step", 100.0}},
      {{"type", "matlab"}, {"output_time_step", 200.0}},
      {{"type", "matlab_flux"}, {"output_time_step", 200.0}}};
  ProcessResult result = run({{"KORVCHAIN_1D", {region}}});
  ASSERT_EQ(result.exitCode, 0) << result.err << result.out;

  // The restarts stand at the start and every 200 s after it, where the steps land (the times of
  // every other region of a Domain), the last one holding the final state of the result file.
  const auto files = restartFiles(folder);
  std::vector<double> times;
  for (const auto& [number, path] : files) times.push_back(readRestart(path).time);
  EXPECT_EQ(times, (std::vector<double>{0.0, 200.0, 400.0}));
  ASSERT_EQ(files.size(), 3u);
  const RestartFile last = readRestart(files.rbegin()->second);
  const auto areas = lastElementBlock("total_wetted_area_[m2]");
  const auto discharges = lastElementBlock("edge_avg'd_discharge_[m3/s]");
  ASSERT_EQ(last.state.size(), 20u);
  for (int i = 0; i < river.cells; ++i) {
    const auto& [a, q] = last.state.at(river.section(i));
    EXPECT_NEAR(a, areas[i], 1e-7 * areas[i]) << i;
    EXPECT_NEAR(q, discharges[i], 1e-7 * 5.0) << i;
  }

  // Monitors: the history every 50 s, the maximum and Q T, with their headers.
  const auto history = lines(text("MPCS05QHistory.dat"));
  ASSERT_GE(history.size(), 10u);
  EXPECT_EQ(history[0], "# cross_section->\tCS05");
  EXPECT_EQ(history[1], "# time\tdischarge_[m3/s]");
  double maximum = -1.0;
  for (std::size_t i = 2; i < history.size(); ++i) {
    const auto row = numbers(history[i]);
    ASSERT_EQ(row.size(), 2u) << history[i];
    if (i > 2) {
      EXPECT_EQ(row[0], 50.0 * static_cast<double>(i - 2)) << history[i];  // on its times
    }
    EXPECT_NEAR(row[1], 5.0, 0.05) << history[i];
    maximum = std::max(maximum, row[1]);
  }
  const auto max = lines(text("MPCS05QMax.dat"));
  EXPECT_EQ(max[1], "# time\tdischarge_[m3/s]");
  EXPECT_GE(numbers(max.back()).at(1), maximum);
  const auto integral = lines(text("MPCS05QInteg.dat"));
  EXPECT_EQ(integral[1], "# time\twater_volume_[m3]");
  const auto volume = numbers(integral.back());
  ASSERT_EQ(volume.size(), 2u);  // no grain classes: no class columns
  EXPECT_NEAR(volume[1], 5.0 * volume[0], 0.01 * 5.0 * volume[0]);

  // One file for the velocities of three cross sections.
  const auto velocities = lines(text("MPv_all.dat"));
  EXPECT_EQ(velocities[0], "# cross_section->\tCS03\tCS05\tCS07\t");
  EXPECT_EQ(velocities[1], "# time\tvelocity_[m/s]\tvelocity_[m/s]\tvelocity_[m/s]\t");
  ASSERT_GE(velocities.size(), 6u);
  for (std::size_t i = 2; i < velocities.size(); ++i) EXPECT_EQ(numbers(velocities[i]).size(), 4u);

  // The cross-section tables: the slices and the table rows of each cross section.
  const std::string tables = text("chain_tables.dat");
  EXPECT_EQ(tables.rfind("       -  number of cross-sections to treat (input-file):     .  .  "
                         ".   20\n",
                         0),
            0u)
      << tables;
  std::size_t sections = 0;
  const std::string tableStart = "      table of the function:";
  for (std::size_t at = 0; (at = tables.find(tableStart, at)) != std::string::npos; ++at)
    ++sections;
  EXPECT_EQ(sections, 20u);
  EXPECT_NE(tables.find("      cross-section name:   "), std::string::npos);

  // The profile: a block at the start, at 200 s and at 400 s, one line per element; the edge
  // fluxes: at the first step, 200 s later and at the end, one line per edge and a blank line.
  const auto profile = lines(text("riverMat.dat"));
  ASSERT_EQ(profile.size(), 2u + 3u * 20u);
  EXPECT_EQ(profile[0], "TITLE = \" Profile \" ");
  EXPECT_EQ(numbers(profile.back()).size(), 14u);
  EXPECT_NEAR(numbers(profile.back())[9], 5.0, 0.05);  // Q
  const auto fluxes = lines(text("riverMatFlux.dat"));
  ASSERT_EQ(fluxes.size(), 2u + 3u * 22u);
  EXPECT_EQ(fluxes[1].rfind("VARIABLES = \"Zone = T\", \"edgeNumber \", \"Q\"", 0), 0u);
  EXPECT_NEAR(numbers(fluxes[fluxes.size() - 2]).at(2), 5.0, 0.05);  // the last edge's Q

  // A second run from the middle restart reaches the first run's final state.
  const std::string middle = std::next(files.begin())->second;
  json second = river.region(folder);
  second["HYDRAULICS"]["INITIAL"] = {{"type", "continue"}, {"file", middle}};
  result = run({{"KORVCHAIN_1D", {second}}});
  ASSERT_EQ(result.exitCode, 0) << result.err << result.out;
  const auto areasAgain = lastElementBlock("total_wetted_area_[m2]");
  const auto dischargesAgain = lastElementBlock("edge_avg'd_discharge_[m3/s]");
  for (int i = 0; i < river.cells; ++i) {
    EXPECT_NEAR(areasAgain[i], areas[i], 1e-6 * areas[i]) << i;
    EXPECT_NEAR(dischargesAgain[i], discharges[i], 1e-6 * 5.0) << i;
  }
}

// The text of every file the run left in the folder but its inputs (the runfile, the geometry
// and the series), what the test captured of the programs and the lock file of their claims.
std::map<std::string, std::string> outputsIn(const std::string& at) {
  std::map<std::string, std::string> texts;
  for (const auto& entry : std::filesystem::directory_iterator(at)) {
    const std::string name = entry.path().filename().string();
    if (!entry.is_regular_file() || name == "sim.json" || name.rfind("run", 0) == 0 || name == "inflow.txt" ||
        name == "chain.krg" || name.front() == '.')
      continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    texts[name] = text.str();
  }
  return texts;
}

// A run continued from its restart of 200 s in the folder of the run it continues, after a first
// part of 200 s there or among the uninterrupted run's own files (which hold later records),
// ends with the files of the uninterrupted run to the byte: the result file, the monitors, the
// water volume, the profile and flux files, the Tecplot text and binary files (profile, fluxes,
// a cross section) and the restarts keep their header and records up to 200 s and go on after
// it. A bed fed with three classes (its restarts of the bed too, continued after a first part)
// does the same with its sediment volume, mixtures, transport diagram and the profile with its
// soils' fractions (its restarts, tables and topography restarts name the folder and the bed
// the continued run read); a weir steered by a controller with the controller's file; the same
// bed with a sediment source and a lateral sink (an opening in its bottom), each writing its file
// on its own clock, with those files. The binary cross section, which is due only past its times,
// holds one zone more after a first part: the end state of that part, which it wrote at 200 s.
TEST_F(ChainProgram, ARunContinuedInTheFolderOfItsRestartEndsWithTheFilesOfTheUninterruptedOne) {
  const json hydraulicOutputs = {
      {{"type", "monitor"}, {"cross_sections", {"CS05"}}, {"Q", {"time", "max", "sum"}}, {"output_time_step", 50.0}},
      {{"type", "monitor"}, {"cross_sections", {"CS03", "CS07"}}, {"v", {"time"}}, {"output_single_file", "yes"},
       {"output_time_step", 100.0}},
      {{"type", "delta_v_water"}, {"output_time_step", 50.0}},
      {{"type", "matlab"}, {"output_time_step", 100.0}},
      {{"type", "matlab_flux"}, {"output_time_step", 50.0}},
      {{"type", "tecplot_all"}, {"output_time_step", 100.0}},
      {{"type", "tecplot_flux"}, {"output_time_step", 100.0}},
      {{"type", "tecplot_all_bin"}, {"output_time_step", 50.0}},
      {{"type", "monitor"}, {"cross_sections", {"CS05"}}, {"geometry", {"time"}}, {"geometry_bin", {"time"}},
       {"output_time_step", 100.0}}};
  const json bedOutputs = {{{"type", "delta_v_sed"}, {"output_time_step", 50.0}},
                           {{"type", "mixtures"}, {"output_time_step", 100.0}},
                           {{"type", "transport_diagram"}, {"output_time_step", 100.0}},
                           {{"type", "matlab"}, {"output_time_step", 100.0}}};
  // A PID that steers the weir's crest by the level upstream, its rows every 50 s.
  const json controller = {{"name", "c"},
                           {"type", "PID"},
                           {"output", "yes"},
                           {"output_time_step", 50},
                           {"MONITORED_VARIABLE",
                            {{{"name", "wl"},
                              {"type", "wse"},
                              {"position", "river.C1"},
                              {"coefficients", {{{"tag", "crest"}, {"list", {-0.5, -0.01, -1.0}}}}}}}},
                           {"MANIPULATED_VARIABLE", {{{"name", "crest"}, {"position", "river.crest"}, {"start_value", 1.5}}}}};
  enum class Kind { channel, bed, controlled, sources };
  const struct {
    const char* what;
    Kind kind;
    std::vector<const char*> files;  // among those the run writes; with the bed the files compared
  } models[] = {
      {"a channel at uniform flow", Kind::channel,
       {"river_out.dat", "river_restart_200.dat", "MPCS05QHistory.dat", "MPCS05QMax.dat", "MPCS05QInteg.dat",
        "MPv_all.dat", "river_WaterVolume.dat", "riverMat.dat", "riverMatFlux.dat", "river_tec.dat",
        "rivertecFlux.dat", "riverTecBin.plt", "riverCS05_tec.dat", "riverCS05tecBin.plt"}},
      {"a bed fed with three classes", Kind::bed,
       {"river_out.dat", "river_SedimentVolume.dat", "riverSed.txt", "riverTransportDiagramm.txt", "riverMat.dat",
        "river_sedrestart.dat"}},
      {"a weir steered by a controller", Kind::controlled, {"river_out.dat", "controller_c.txt"}},
      {"a bed with a sediment source and a lateral sink", Kind::sources,
       {"river_out.dat", "river_sedrestart.dat", "source_sediment_discharge_C5.txt", "C3BottomOpeningSink.txt"}},
  };
  for (const auto& m : models) {
    const bool bed = m.kind == Kind::bed || m.kind == Kind::sources;
    // The region of the model, continued from the restarts of 200 s (in the folder `at`) when
    // `continued`.
    const auto model = [&](const std::string& at, double runTime, bool continued) {
      RiverSpec river = bed ? test::fedThreeClassChannel(at)
                        : m.kind == Kind::controlled ? test::weirRiver(at, 1.7, json::object())
                                                     : steadyChannel(at);
      river.runTime = runTime;
      river.outputTimeStep = 100.0;
      if (m.kind == Kind::sources) {
        std::ofstream(at + "/tip.txt") << "0 0.001\n1e7 0.001\n";
        river.morphology["SOURCE"] = {{"EXTERNAL_SOURCE",
                                       {{{"type", "sediment_discharge"}, {"cross_section", "C5"}, {"mixture", "gravel"},
                                         {"file", at + "/tip.txt"}, {"print_volumes", "yes"}}}}};
        river.hydraulics["SOURCE"] = {{"EXTERNAL_SOURCE",
                                       {{{"name", "hole"}, {"type", "bottom_opening"}, {"cross_section", "C3"},
                                         {"opening_width", 0.05}, {"contraction_coeff", 0.6}, {"correction_coeff", 1.0}}}}};
      }
      if (continued) river.initial = {{"type", "continue"}, {"file", at + "/river_restart_200.dat"}};
      json region = river.region(at);
      region["OUTPUT"]["restart_time_step"] = 200.0;
      region["OUTPUT"]["SPECIAL_OUTPUT"] =
          bed ? bedOutputs : m.kind == Kind::controlled ? json{{{"type", "delta_v_water"}, {"output_time_step", 50.0}}} : hydraulicOutputs;
      if (continued) {
        region["TIMESTEP"]["start_time"] = -1.0;
        if (bed) {
          region["GEOMETRY"]["file"] = at + "/river_topo_restart.krg";
          region["MORPHOLOGY"]["INITIAL"] = {{"type", "continue"}, {"file", at + "/river_sedrestart.dat"}};
        }
      }
      json domain = {{"KORVCHAIN_1D", {region}}};
      if (m.kind == Kind::controlled) domain["CONTROLLER"] = {controller};
      return domain;
    };
    const auto runIn = [](const std::string& at, const json& regions) {
      std::ofstream(at + "/sim.json") << R"({"SIMULATION": {}})";
      h5io::writeString(h5io::openFile(at + "/run.h5", h5io::Truncate), ".config/model",
                        Korvella::test::runfileModel(regions).dump());
      korv::testing::ProcessOptions options;
      options.workingFolder = at;
      return korv::testing::runProcess(test::worker, {"-f", at + "/sim.json", "-r", at + "/run.h5"}, at, options);
    };
    const std::string whole = folder + "/" + std::to_string(&m - models) + "whole";
    std::filesystem::create_directories(whole);
    ProcessResult result = runIn(whole, model(whole, 400.0, false));
    ASSERT_EQ(result.exitCode, 0) << m.what << "\n" << result.err << result.out;
    const std::map<std::string, std::string> expected = outputsIn(whole);
    for (const char* name : m.files) ASSERT_EQ(expected.count(name), 1u) << m.what << ": " << name;

    // A bed's restart of 200 s is gone among the uninterrupted run's files: it is continued after
    // a first part only.
    for (const bool firstPart : bed ? std::vector<bool>{true} : std::vector<bool>{true, false}) {
      const std::string what =
          std::string(m.what) + (firstPart ? ", after a first part of 200 s" : ", among the uninterrupted run's files");
      const std::string parts = folder + "/" + std::to_string(&m - models) + (firstPart ? "parts" : "among");
      if (firstPart) {
        std::filesystem::create_directories(parts);
        result = runIn(parts, model(parts, 200.0, false));
        ASSERT_EQ(result.exitCode, 0) << what << "\n" << result.err << result.out;
      } else {
        std::filesystem::copy(whole, parts, std::filesystem::copy_options::recursive);
      }
      result = runIn(parts, model(parts, 400.0, true));
      ASSERT_EQ(result.exitCode, 0) << what << "\n" << result.err << result.out;
      const std::map<std::string, std::string> left = outputsIn(parts);
      EXPECT_EQ(left.size(), expected.size()) << what;
      const std::string section = "riverCS05tecBin.plt";
      for (const auto& [name, text] : expected) {
        if (bed && std::find(m.files.begin(), m.files.end(), name) == m.files.end()) continue;
        ASSERT_EQ(left.count(name), 1u) << what << ": " << name;
        if (firstPart && name == section) continue;
        EXPECT_TRUE(left.at(name) == text) << what << ": " << name << " differs from the uninterrupted run's";
      }
      if (m.kind != Kind::channel || !firstPart) continue;
      std::vector<tecio::ReadZone> zones = tecio::readTecplotFile(parts + "/" + section).zones;
      const auto end = std::find_if(zones.begin(), zones.end(), [](const tecio::ReadZone& z) { return z.title == "200"; });
      ASSERT_NE(end, zones.end()) << what;
      zones.erase(end);
      const std::vector<tecio::ReadZone> uninterrupted = tecio::readTecplotFile(whole + "/" + section).zones;
      ASSERT_EQ(zones.size(), uninterrupted.size()) << what;
      for (std::size_t z = 0; z < zones.size(); ++z) {
        EXPECT_EQ(zones[z].title, uninterrupted[z].title) << what << ": zone " << z;
        EXPECT_EQ(zones[z].values, uninterrupted[z].values) << what << ": zone " << z;
      }
    }
  }
}

// A run continued in the folder whose files lack records before its restart's time ends at its
// start with exit 1 naming each of them and what it lacks, every file as it was: a water volume
// file cut after 200 s continued from the restart of 400 s (as an earlier version left it when a
// continue from 200 s was killed), a result file whose block of 200 s a kill cut short (two of
// its rows missing) continued from 200 s.
TEST_F(ChainProgram, AContinueThatWouldLeaveAFileWithoutRowsIsRefusedNamingIt) {
  const auto runIn = [&](const RiverSpec& river, double runTime, std::optional<double> from) {
    RiverSpec spec = river;
    spec.runTime = runTime;
    if (from) spec.initial = {{"type", "continue"}, {"file", folder + "/river_restart_" + std::to_string(int(*from)) + ".dat"}};
    json region = spec.region(folder);
    region["OUTPUT"]["restart_time_step"] = 200.0;
    region["OUTPUT"]["SPECIAL_OUTPUT"] = {{{"type", "delta_v_water"}, {"output_time_step", 50.0}}};
    if (from) region["TIMESTEP"]["start_time"] = -1.0;
    return run({{"KORVCHAIN_1D", {region}}});
  };
  RiverSpec river = steadyChannel(folder);
  river.outputTimeStep = 100.0;
  const struct {
    const char* what;
    double firstPart;  // the run time of the run in the folder
    double from;       // the restart the run continues from
    const char* file;
    std::function<std::string(const std::string&)> cut;  // what the file then holds
    std::string named;
  } cases[] = {
      {"rows cut after 200 s", 400.0, 400.0, "river_WaterVolume.dat",
       [](const std::string& text) {
         std::string kept;
         for (const std::string& line : lines(text))
           if (line.rfind("//", 0) == 0 || numbers(line).at(0) <= 200.0) kept += line + "\n";
         return kept;
       },
       "'./river_WaterVolume.dat' (its records end at 200 s, before 400 s)"},
      {"a block cut short", 200.0, 200.0, "river_out.dat",
       [](const std::string& text) {
         std::string cut = text.substr(0, text.size() - 1);  // (the blank line that ends the block)
         for (int row = 0; row < 2; ++row) cut.erase(cut.rfind('\n', cut.size() - 2) + 1);
         return cut;
       },
       "'./river_out.dat' (its record of 200 s was written only in part)"},
  };
  for (const auto& c : cases) {
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/sim.json") << R"({"SIMULATION": {}})";
    river = steadyChannel(folder);
    river.outputTimeStep = 100.0;
    ProcessResult result = runIn(river, c.firstPart, std::nullopt);
    ASSERT_EQ(result.exitCode, 0) << c.what << "\n" << result.err;
    const std::string cut = c.cut(text(c.file));
    std::ofstream(folder + "/" + c.file, std::ios::binary | std::ios::trunc) << cut;
    const std::map<std::string, std::string> before = outputsIn(folder);
    result = runIn(river, 400.0, c.from);
    EXPECT_EQ(result.exitCode, 1) << c.what << "\n" << result.out << result.err;
    const std::string error = Korvella::test::unwrapped(result.err);
    EXPECT_NE(error.find("The continued run cannot go on with the output file " + c.named), std::string::npos)
        << c.what << "\n" << result.err;
    const std::map<std::string, std::string> after = outputsIn(folder);
    for (const auto& [name, text] : before) EXPECT_TRUE(after.count(name) && after.at(name) == text) << c.what << ": " << name;
    EXPECT_EQ(after.size(), before.size()) << c.what;
  }
}

// A feed of 0.0075 m3/s in three classes (30, 40, 30 %) onto a gravel channel: at the first
// cross section the bed load is the feed, so its integral over the run (300 s and the part of
// the last step beyond) is 0.0075 m3/s times that time, split by the mixture; further down
// the bed load is the mean of the element's two edges as the result file prints them, and the
// transport capacity is the result file's.
TEST_F(ChainProgram, BedLoadMonitorsFollowTheFeedAndTheResultFile) {
  json region = test::fedThreeClassChannel(folder).region(folder);
  region["OUTPUT"]["SPECIAL_OUTPUT"] = {{{"type", "monitor"},
                                         {"cross_sections", {"C0", "C2"}},
                                         {"Qb", {"time", "sum"}},
                                         {"TC", {"time", "max"}},
                                         {"output_time_step", 100.0}}};
  const ProcessResult result = run({{"KORVCHAIN_1D", {region}}});
  ASSERT_EQ(result.exitCode, 0) << result.err << result.out;
  const auto last = [this](const std::string& name) { return numbers(lines(text(name)).back()); };

  const std::vector<double> fed = last("MPC0SInteg.dat");
  ASSERT_EQ(fed.size(), 5u);
  const double end = fed[0];
  EXPECT_GE(end, 300.0);
  const double volume = 0.0075 * end;
  const std::vector<double> expected = {volume, 0.3 * volume, 0.4 * volume, 0.3 * volume};
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_NEAR(fed[i + 1], expected[i], 1e-7 * volume) << i;
  // The header names every column: the total, then each class.
  EXPECT_EQ(lines(text("MPC0SInteg.dat"))[1], "# time\tsediment_volume_[m3]\tsediment_volume_class_1_[m3]\t"
                                               "sediment_volume_class_2_[m3]\tsediment_volume_class_3_[m3]");

  const std::vector<double> bedload = last("MPC2SHistory.dat");
  const std::vector<double> edges = lastEdgeBedload();
  ASSERT_EQ(bedload.size(), 5u);
  EXPECT_EQ(bedload[0], end);
  const double mean = 0.5 * (edges.at(2) + edges.at(3));
  EXPECT_GT(mean, 0.0);
  EXPECT_NEAR(bedload[1], mean, 1e-5 * mean);
  EXPECT_NEAR(bedload[2] + bedload[3] + bedload[4], bedload[1], 1e-9 * mean);

  const double capacity = lastElementBlock("transport_capacity_[m3/s]").at(2);
  EXPECT_NEAR(last("MPC2KHistory.dat").at(1), capacity, 1e-7 * capacity);
  EXPECT_GE(last("MPC2KMax.dat").at(1), last("MPC2KHistory.dat").at(1));
}

// A pollutant of 0.004 (classes 0.001 and 0.003) at rest in a flow of 0.5 m3/s, fed at the
// same concentration: every monitor reads it, and through the first cross section the run's
// time T carries 0.004 * 0.5 * T m3.
TEST_F(ChainProgram, ConcentrationMonitorsReadThePollutantAndIntegrateItsFlux) {
  RiverSpec river = test::uniformChannel(folder, 20.0, 1.0, 40.0);
  test::Pollutant pollutant;
  pollutant.inflowC = 0.004;
  pollutant.initial = [](double) { return 0.004; };
  json region = river.region(folder);
  region["MORPHOLOGY"] = pollutant.morphology(river, folder);
  region["OUTPUT"]["SPECIAL_OUTPUT"] = {{{"type", "monitor"},
                                         {"cross_sections", {"C0", "C10"}},
                                         {"c", {"time", "sum"}},
                                         {"output_time_step", 10.0}}};
  const ProcessResult result = run({{"KORVCHAIN_1D", {region}}});
  ASSERT_EQ(result.exitCode, 0) << result.err << result.out;
  const double end = numbers(lines(text("MPC0CInteg.dat")).back()).at(0);
  EXPECT_EQ(lines(text("MPC0CInteg.dat"))[1],
            "# time\tsediment_volume_[m3]\tsediment_volume_class_1_[m3]\tsediment_volume_class_2_[m3]");
  EXPECT_EQ(lines(text("MPC10CHistory.dat"))[1],
            "# time\tconcentration_[m3/m3]\tconcentration_class_1_[m3/m3]\tconcentration_class_2_[m3/m3]");
  EXPECT_GE(end, 40.0);
  const double volume = 0.002 * end;
  const struct {
    std::string file;
    std::vector<double> row;
  } cases[] = {
      {"MPC10CHistory.dat", {end, 0.004, 0.001, 0.003}},
      {"MPC0CInteg.dat", {end, volume, 0.25 * volume, 0.75 * volume}},
  };
  for (const auto& c : cases) {
    const std::vector<double> row = numbers(lines(text(c.file)).back());
    ASSERT_EQ(row.size(), c.row.size()) << c.file;
    for (std::size_t i = 0; i < row.size(); ++i)
      EXPECT_NEAR(row[i], c.row[i], 1e-6 * c.row[i]) << c.file << " " << i;
  }

  // MDPM moves volumes between its edges: no class flux there to integrate.
  pollutant.scheme = "mdpm";
  region["MORPHOLOGY"] = pollutant.morphology(river, folder);
  const ProcessResult mdpm = run({{"KORVCHAIN_1D", {region}}});
  EXPECT_EQ(mdpm.exitCode, 1);
  EXPECT_NE(Korvella::test::unwrapped(mdpm.err)
                .find("integrates 'c', which needs the class fluxes at the edges; the scheme "
                      "'mdpm' does not keep them"),
            std::string::npos)
      << mdpm.err;
}

// One output time of a file: the time and the rows of numbers written at it.
struct Block {
  double time = 0.0;
  std::vector<std::vector<double>> edges;     // per edge: its columns, from the first number
  std::vector<std::vector<double>> elements;  // per element: its numbers after the name
};

// The blocks of the suspension file "<region>Susp.txt" after the start state: per edge Flux_A,
// Flux_D (and the class columns), per element distance, C (and the class columns).
std::vector<Block> suspensionBlocks(const std::string& text) {
  std::vector<Block> blocks;
  std::vector<std::vector<double>>* rows = nullptr;
  for (const std::string& line : lines(text)) {
    if (line.rfind("Time [s]: ", 0) == 0) {
      blocks.emplace_back();
      blocks.back().time = std::stod(line.substr(10));
      rows = nullptr;
    } else if (blocks.empty() || line.empty()) {
      continue;
    } else if (line.rfind("Edge_number", 0) == 0) {
      rows = &blocks.back().edges;
    } else if (line.find("section distance") != std::string::npos) {
      rows = &blocks.back().elements;
    } else if (rows == &blocks.back().edges) {
      std::vector<double> row = numbers(line);
      rows->push_back(std::vector<double>(row.begin() + 1, row.end()));
    } else if (rows != nullptr) {
      std::istringstream fields(line);
      std::string name;
      fields >> name;
      rows->push_back(numbers(fields.str().substr(static_cast<std::size_t>(fields.tellg()))));
    }
  }
  return blocks;
}

// The blocks of "<region>_out.dat" after the start state: per edge its flux columns, per
// element its numbers after the name ("-" of a Froude number read as nothing follows).
std::vector<Block> resultBlocks(const std::string& text) {
  std::vector<Block> blocks;
  std::vector<std::vector<double>>* rows = nullptr;
  for (const std::string& line : lines(text)) {
    if (line.rfind("time_[s]:", 0) == 0) {
      blocks.emplace_back();
      blocks.back().time = numbers(line.substr(9)).at(0);
    } else if (blocks.empty() || line.empty()) {
      rows = nullptr;
    } else if (line.rfind("Edge_number", 0) == 0) {
      rows = &blocks.back().edges;
    } else if (line.rfind("cross_section", 0) == 0) {
      rows = &blocks.back().elements;
    } else if (rows == &blocks.back().edges) {
      std::vector<double> row = numbers(line);
      rows->push_back(std::vector<double>(row.begin() + 1, row.end()));
    } else if (rows != nullptr) {
      const std::size_t name = line.find('\t');
      rows->push_back(numbers(line.substr(name)));
    }
  }
  return blocks;
}

// The lines of "<region>MatFlux.dat" (time, edge, Q, Q2/A, bed load, classes, advective and
// diffusive suspended flux) grouped by time.
std::vector<Block> edgeFluxBlocks(const std::string& text) {
  std::vector<Block> blocks;
  for (const std::string& line : lines(text)) {
    const std::vector<double> row = numbers(line);
    if (line.rfind("TITLE", 0) == 0 || line.rfind("VARIABLES", 0) == 0 || row.empty()) continue;
    if (blocks.empty() || blocks.back().time != row[0]) {
      blocks.emplace_back();
      blocks.back().time = row[0];
    }
    blocks.back().edges.push_back(std::vector<double>(row.begin() + 1, row.end()));
  }
  return blocks;
}

// The block of the same output time (to the 8 digits the suspension file prints); null when
// the file has none.
const Block* atTime(const std::vector<Block>& blocks, double time) {
  for (const Block& block : blocks)
    if (std::fabs(block.time - time) <= 1e-7 * std::max(1.0, std::fabs(time))) return &block;
  return nullptr;
}

// A pollutant pulse spreading by diffusion down a steady channel: the result file's total
// concentration of every element and its advective and diffusive suspended flux of every edge,
// and the edge-flux file's suspended fluxes, are those the suspension file writes at the same
// time (to the 6 digits each file prints). The profile file shows the concentration too.
TEST_F(ChainProgram, ResultAndFluxFilesWriteTheSuspendedLoadOfTheSuspensionFile) {
  RiverSpec river = test::uniformChannel(folder, 20.0, 1.0, 12.0);
  river.outputTimeStep = 4.0;
  test::Pollutant pollutant;
  pollutant.diffusion = 0.2;
  pollutant.initial = [](double x) { return 0.001 * std::exp(-(x - 6.0) * (x - 6.0) / 4.0); };
  json region = river.region(folder);
  region["MORPHOLOGY"] = pollutant.morphology(river, folder);
  region["OUTPUT"]["SPECIAL_OUTPUT"] = {{{"type", "matlab"}, {"output_time_step", 4.0}},
                                        {{"type", "matlab_flux"}, {"output_time_step", 4.0}}};
  const ProcessResult result = run({{"KORVCHAIN_1D", {region}}});
  ASSERT_EQ(result.exitCode, 0) << result.err << result.out;

  const std::vector<Block> suspension = suspensionBlocks(text("riverSusp.txt"));
  const std::vector<Block> flo = resultBlocks(text("river_out.dat"));
  const std::vector<Block> edgeFluxes = edgeFluxBlocks(text("riverMatFlux.dat"));
  ASSERT_FALSE(suspension.empty());
  // Columns after the edge number: mass, momentum, bed load, 2 classes, advective, diffusive;
  // after the cross section: distance ... total concentration last.
  const auto close = [](double value, double expected, double scale) {
    return std::fabs(value - expected) <= 1e-5 * std::fabs(expected) + 1e-9 * scale;
  };
  int compared = 0;
  double largestDiffusive = 0.0;
  for (const Block& susp : suspension) {
    const Block* out = atTime(flo, susp.time);
    const Block* matFlux = atTime(edgeFluxes, susp.time);
    if (out == nullptr) continue;
    ASSERT_EQ(out->edges.size(), susp.edges.size());
    ASSERT_EQ(out->elements.size(), susp.elements.size());
    double scaleA = 0.0;
    double scaleD = 0.0;
    for (const auto& edge : susp.edges) {
      scaleA = std::max(scaleA, std::fabs(edge.at(0)));
      scaleD = std::max(scaleD, std::fabs(edge.at(1)));
    }
    largestDiffusive = std::max(largestDiffusive, scaleD);
    for (std::size_t e = 0; e < susp.edges.size(); ++e) {
      const std::vector<double>& row = out->edges[e];
      EXPECT_PRED3(close, row.at(5), susp.edges[e][0], scaleA) << "t " << susp.time << " edge " << e;
      EXPECT_PRED3(close, row.at(6), susp.edges[e][1], scaleD) << "t " << susp.time << " edge " << e;
      if (matFlux == nullptr) continue;
      const std::vector<double>& flux = matFlux->edges.at(e);
      EXPECT_PRED3(close, flux.at(flux.size() - 2), susp.edges[e][0], scaleA) << "edge " << e;
      EXPECT_PRED3(close, flux.back(), susp.edges[e][1], scaleD) << "edge " << e;
    }
    for (std::size_t i = 0; i < susp.elements.size(); ++i)
      EXPECT_PRED3(close, out->elements[i].back(), susp.elements[i].at(1), 0.001)
          << "t " << susp.time << " element " << i;
    compared += matFlux != nullptr ? 2 : 1;
  }
  EXPECT_GE(compared, 3);
  EXPECT_GT(largestDiffusive, 1e-6);
  // The start state and the profile file: the initial pulse, 0.001 at its centre.
  EXPECT_NEAR(firstElementBlock("total_concentration_[-]").at(6), 0.001 * std::exp(-0.0625),
              1e-9);
  const std::vector<std::string> profile = lines(text("riverMat.dat"));
  ASSERT_GT(profile.size(), 8u);
  EXPECT_NEAR(numbers(profile[2 + 6]).at(10), 0.001 * std::exp(-0.0625), 1e-9);
}

// The profile file's "theta_crit" is the element's critical Shields value: the configured one
// of the bed load, -1 in a chain without sediment.
TEST_F(ChainProgram, TheProfileFileWritesTheCriticalShieldsValue) {
  test::UniformChannel channel;
  channel.cells = 5;
  RiverSpec river = channel.river(folder);
  river.runTime = 20.0;
  river.outputTimeStep = 10.0;
  json region = river.region(folder);
  region["MORPHOLOGY"]["BEDLOAD"]["FORMULA"]["theta_critical"] = 0.052;
  const json profile = {{"type", "matlab"}, {"output_time_step", 10.0}};
  region["OUTPUT"]["SPECIAL_OUTPUT"] = {profile};
  const auto criticalValues = [this](const json& chain) {
    const ProcessResult result = run({{"KORVCHAIN_1D", {chain}}});
    EXPECT_EQ(result.exitCode, 0) << result.err << result.out;
    std::vector<double> values;
    const std::vector<std::string> all = lines(text("riverMat.dat"));
    for (std::size_t i = 2; i < all.size(); ++i) {
      const std::vector<double> row = numbers(all[i]);
      EXPECT_GT(row.size(), 13u) << all[i];
      if (row.size() <= 13u) continue;
      EXPECT_EQ(row[10], 0.0) << all[i];  // no suspended load
      values.push_back(row[13]);
    }
    EXPECT_FALSE(values.empty());
    return values;
  };
  for (double value : criticalValues(region)) EXPECT_EQ(value, 0.052);
  json clear = test::steadyChannel(folder).region(folder);
  clear["OUTPUT"]["SPECIAL_OUTPUT"] = {profile};
  for (double value : criticalValues(clear)) EXPECT_EQ(value, -1.0);
}

TEST_F(ChainProgram, OutputsThatWouldWriteOutsideTheFolderOrOverEachOtherAreRefused) {
  RiverSpec river;
  river.cells = 2;
  const json monitor = {{"type", "monitor"}, {"cross_sections", {"C0"}}, {"Q", {"time"}},
                        {"output_time_step", 1.0}};
  json outside = river.region(folder);
  json named = monitor;
  named["cross_sections"] = {"../x"};
  outside["OUTPUT"]["SPECIAL_OUTPUT"] = {named};
  json twice = river.region(folder);
  json single = monitor;
  single["output_single_file"] = "yes";
  twice["OUTPUT"]["SPECIAL_OUTPUT"] = {single, single};
  RiverSpec up = river;
  up.name = "../r";
  up.geometryName = "r";
  json climbing = up.region(folder);
  json bedload = river.region(folder);
  json sediment = monitor;
  sediment["Qb"] = {"time"};
  bedload["OUTPUT"]["SPECIAL_OUTPUT"] = {sediment};
  json twoGeometries = river.region(folder);
  json geometries = monitor;
  geometries["geometry"] = {"time", "max"};
  twoGeometries["OUTPUT"]["SPECIAL_OUTPUT"] = {geometries};
  json unknownSection = river.region(folder);
  json binary = monitor;
  binary.erase("Q");  // only the cross-section files name C9
  binary["cross_sections"] = {"C0", "C9"};
  binary["geometry_bin"] = {"time"};
  unknownSection["OUTPUT"]["SPECIAL_OUTPUT"] = {binary};
  const struct {
    json region;
    std::string message;
  } cases[] = {
      // A monitor's cross sections are those of the chain, refused otherwise before the run
      // makes a file of their names.
      {outside, "The monitor names the cross section '../x' in its cross_sections, which is not in the "
                "cross_section_order of the GEOMETRY block"},
      {twice, "The SPECIAL_OUTPUT nr. 2 ('monitor') of the region 'river' writes 'MPQ_all.dat', "
              "which another single-file monitor of the region writes already"},
      // Region names never reach a file name unchecked: the block allows [a-zA-Z0-9_-] only.
      {climbing, "/SETUP/KORVMD/KORVCHAIN_1D/0/region_name (error 10): The string does not "
                 "meet the restriction"},
      {bedload, "The SPECIAL_OUTPUT nr. 1 ('monitor') of the region 'river' monitors 'Qb', which "
                "needs a MORPHOLOGY block in the region."},
      {twoGeometries, "Double definition of cross section: C0in special output. Program can not "
                      "continue."},
      {unknownSection, "The monitor names the cross section 'C9' in its cross_sections, which is not in the "
                       "cross_section_order of the GEOMETRY block"},
  };
  for (const auto& c : cases) {
    const ProcessResult result = run({{"KORVCHAIN_1D", {c.region}}});
    EXPECT_EQ(result.exitCode, 1) << c.message;
    EXPECT_NE(Korvella::test::unwrapped(result.err).find(c.message), std::string::npos)
        << c.message << "\n" << result.err;
  }
  EXPECT_FALSE(std::filesystem::exists(folder + "/../MPxQHistory.dat"));
  EXPECT_FALSE(std::filesystem::exists(folder + "/../r_out.dat"));
  EXPECT_FALSE(std::filesystem::exists(folder + "/riverC0tecBin.plt"));
}

}  // namespace
}  // namespace KorvChain
