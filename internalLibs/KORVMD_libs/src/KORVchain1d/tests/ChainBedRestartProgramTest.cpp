// A morphological river chain continued through the multi-domain program from the three
// restarts of an earlier run: the hydraulic state, the sediment state of every soil and the
// topography.
#include "BedloadRunSupport.h"
#include "ChainProgramSupport.h"
#include "KORVparse/chain/GeometryFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace KorvChain {
namespace {

using korv::testing::ProcessResult;
using test::ChainProgram;
using test::json;
using test::RiverSpec;

// Bed level of every soil description of a sediment restart file, by key.
std::map<std::string, double> bedLevels(const std::string& path) {
  std::map<std::string, double> levels;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    std::istringstream row(line);
    std::string key;
    std::string marker;
    double level = 0.0;
    if (row >> key >> marker >> level && marker == "a") levels[key] = level;
  }
  return levels;
}

// The hydraulic restarts of the region "river" in the folder by their time.
std::map<long, std::filesystem::path> restarts(const std::string& folder) {
  std::map<long, std::filesystem::path> files;
  const std::string prefix = "river_restart_";
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(prefix, 0) == 0) files[std::stol(name.substr(prefix.size()))] = entry.path();
  }
  return files;
}

// The discharge of every cross section in the last hydraulic restart of the folder (its rows
// end with "#end"; what the run kept for a continued one follows).
std::map<std::string, double> discharges(const std::map<long, std::filesystem::path>& files) {
  std::map<std::string, double> q;
  if (files.empty()) return q;
  std::ifstream in(files.rbegin()->second);
  for (std::string line; std::getline(in, line) && line != "#end";) {
    std::istringstream row(line);
    std::string name;
    double area = 0.0;
    double discharge = 0.0;
    if (line.rfind('#', 0) != 0 && row >> name >> area >> discharge) q[name] = discharge;
  }
  return q;
}

// The multi-domain setup and the run of the regions in the folder: both end with the exit code
// and say the messages; the setup writes its runfile only for a model it takes.
void expectSetUpAndRun(const std::string& folder, const json& regions,
                       const std::function<ProcessResult(const json&)>& run, int exitCode,
                       const std::vector<std::string>& messages, const std::string& label) {
  namespace fs = std::filesystem;
  std::ofstream(folder + "/model.json") << Korvella::test::runfileModel(regions).dump();
  korv::testing::ProcessOptions inFolder;
  inFolder.workingFolder = folder;
  const ProcessResult setup = korv::testing::runProcess(
      std::string(KORV_BIN_DIR) + "/KRv4_KORVMD_setup", {"-f", "model.json", "-o", "setup.h5"}, folder, inFolder);
  const ProcessResult result = run(regions);
  for (const ProcessResult* program : {&setup, &result}) {
    EXPECT_EQ(program->exitCode, exitCode) << label << "\n" << program->err;
    for (const std::string& message : messages)
      EXPECT_NE(Korvella::test::unwrapped(program->err).find(message), std::string::npos)
          << label << "\n" << program->err;
  }
  EXPECT_EQ(fs::exists(folder + "/setup.h5"), exitCode == 0) << label;
  fs::remove(folder + "/setup.h5");
}

void expectSetUpAndRun(const std::string& folder, const json& regions,
                       const std::function<ProcessResult(const json&)>& run, int exitCode,
                       const std::string& message, const std::string& label) {
  expectSetUpAndRun(folder, regions, run, exitCode, std::vector<std::string>{message}, label);
}

std::vector<std::string> linesOf(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

void writeLines(const std::string& path, const std::vector<std::string>& lines) {
  std::ofstream out(path);
  for (const std::string& line : lines) out << line << "\n";
}

// The index of the first line that starts with (or, contains) the text.
std::size_t lineStarting(const std::vector<std::string>& lines, const std::string& text, bool anywhere = false) {
  for (std::size_t k = 0; k < lines.size(); ++k)
    if (anywhere ? lines[k].find(text) != std::string::npos : lines[k].rfind(text, 0) == 0) return k;
  ADD_FAILURE() << "no line with '" << text << "'";
  return 0;
}

// The line with its last digit changed (9 to 0, else one up).
std::string digitChanged(std::string line) {
  const std::size_t at = line.find_last_of("0123456789");
  line[at] = line[at] == '9' ? '0' : static_cast<char>(line[at] + 1);
  return line;
}

// Run A stops at 300 s, run B continues from A's three restarts (hydraulic state, soils with the
// tables, topography) to 600 s, run C goes to 600 s in one; B ends on C's bed, with cross
// sections computed by iteration and with tables. Tables lag the bed by up to max_dz_table
// (5 mm here, so that they are rebuilt during both halves): run B computes with those of run A
// rather than with tables of its moved bed.
//  - One class under clear water on an armour of 15 mm, which blocks erosion until the flow,
//    rising from 2 to 5 m3/s after the restart, exceeds its critical Shields value: run B
//    knows the armour only from the soil's definition.
//  - Three classes fed above capacity: the upstream bed is buried and sorted; run B takes the
//    control volumes and layers from the sediment restart.
TEST_F(ChainProgram, ABedContinuedFromItsRestartsMatchesTheUninterruptedRun) {
  const struct {
    std::vector<double> diametersMm;
    std::vector<double> fractions;
    std::string formula;
    double armourMm;  // 0: none
    double feed;      // [m3/s]; 0: clear water
    std::string inflow;
  } cases[] = {{{5.0}, {100.0}, "mpm", 15.0, 0.0, "0 2\n300 2\n400 5\n1e5 5\n"},
               {{2.0, 5.0, 10.0}, {30.0, 40.0, 30.0}, "mpm_multi", 0.0, 0.0075, "0 5\n1e5 5\n"}};
  namespace fs = std::filesystem;
  for (const char* sections : {"iteration", "table"}) {
    for (const auto& c : cases) {
      test::UniformChannel channel;
      channel.cells = 20;
      channel.diametersMm = c.diametersMm;
      channel.fractions = c.fractions;
      channel.formula = c.formula;
      if (c.armourMm > 0.0) channel.soil["d90_armored_layer"] = c.armourMm;
      channel.discharge = std::stod(c.inflow.substr(2));
      RiverSpec river = channel.river(folder);
      std::ofstream(folder + "/inflow.txt") << c.inflow;
      const json wall = {{"type", "wall"}, {"string", "upstream"}};
      river.morphology = channel.morphology(c.feed > 0.0 ? channel.feed(folder, c.feed) : wall,
                                            {{"type", "IODown"}, {"string", "downstream"}});
      river.outputTimeStep = 300.0;
      river.sections = sections;
      std::map<std::string, double> q;  // of the last run
      const auto runTo = [&](double end, const json& region) {
        json timed = region;
        timed["TIMESTEP"]["total_run_time"] = end;
        const ProcessResult result = run({{"KORVCHAIN_1D", {timed}}});
        EXPECT_EQ(result.exitCode, 0) << result.err << result.out;
        q = discharges(restarts(folder));
        return bedLevels(folder + "/river_sedrestart.dat");
      };
      const json region = river.region(folder);
      for (const auto& [time, path] : restarts(folder)) fs::remove(path);  // of the last case
      runTo(300.0, region);
      // The hydraulic restart at the end of run A (its last step ends just past 300 s).
      const auto written = restarts(folder);
      ASSERT_FALSE(written.empty()) << c.formula;
      fs::copy_file(written.rbegin()->second, folder + "/half_restart.dat",
                    fs::copy_options::overwrite_existing);
      for (const char* kind : {"sedrestart.dat", "topo_restart.krg"})
        fs::copy_file(folder + "/river_" + kind, folder + "/half_" + kind,
                      fs::copy_options::overwrite_existing);
      json continued = region;
      continued["GEOMETRY"]["file"] = folder + "/half_topo_restart.krg";
      continued["HYDRAULICS"]["INITIAL"] = {{"type", "continue"},
                                            {"file", folder + "/half_restart.dat"}};
      continued["MORPHOLOGY"]["INITIAL"] = {{"type", "continue"},
                                            {"file", folder + "/half_sedrestart.dat"}};
      const auto resumed = runTo(600.0, continued);
      const std::map<std::string, double> resumedQ = q;
      const auto straight = runTo(600.0, region);

      ASSERT_EQ(straight.size(), 20u);
      ASSERT_EQ(resumed.size(), 20u);
      EXPECT_GT(std::fabs(straight.at("C00") - river.bed(river.x(0))), 0.005) << c.formula;
      for (const auto& [key, level] : straight)
        EXPECT_NEAR(resumed.at(key), level, 1e-6) << sections << " " << c.formula << " " << key;
      ASSERT_EQ(q.size(), 20u);
      for (const auto& [name, discharge] : q)
        EXPECT_NEAR(resumedQ.at(name), discharge, 1e-6 * discharge) << sections << " " << name;
    }
  }
}

// The topography restart of cross sections given on a reference_height of 1 m holds their bed
// as the run left it: read back as a geometry file, each section's lowest node lies on the bed
// level of its bottom soil in the sediment restart of the time (it lay 1 m higher before, and a
// continued run started from that bed).
TEST_F(ChainProgram, ATopographyRestartOfSectionsOnAReferenceHeightHoldsTheirBed) {
  test::UniformChannel channel;
  channel.cells = 10;
  RiverSpec river = channel.river(folder);
  river.sectionTags += " reference_height = 1.0\n";
  river.bed = [bed = river.bed](double x) { return bed(x) - 1.0; };
  // Clear water: the bed erodes.
  river.morphology = channel.morphology({{"type", "wall"}, {"string", "upstream"}},
                                        {{"type", "IODown"}, {"string", "downstream"}});
  json region = river.region(folder);
  region["TIMESTEP"]["total_run_time"] = 200.0;
  // What a killed run left beside the bed restarts (a pid no process has) goes when the run starts.
  const std::vector<std::string> left = {"river_sedrestart.dat.2147483646.tmp", "river_topo_restart.krg.2147483646.tmp",
                                         "river_sedrestart_previous.dat.2147483646.tmp"};
  for (const std::string& name : left) std::ofstream(folder + "/" + name) << name;
  ASSERT_EQ(run({{"KORVCHAIN_1D", {region}}}).exitCode, 0);
  for (const std::string& name : left) EXPECT_FALSE(std::filesystem::exists(folder + "/" + name)) << name;
  const KORVparse::GeometryFile topography = KORVparse::readGeometryFile(folder + "/river_topo_restart.krg");
  ASSERT_TRUE(topography.faults.empty()) << topography.faults.front();
  const std::map<std::string, double> levels = bedLevels(folder + "/river_sedrestart.dat");
  ASSERT_EQ(topography.sections.size(), 10u);
  for (const KORVparse::GeometrySection& section : topography.sections)
    EXPECT_NEAR(section.lowestBed, levels.at(section.name + std::to_string(&section - topography.sections.data())),
                1e-9)
        << section.name;
  EXPECT_GT(std::fabs(levels.at("C00") - (river.bed(river.x(0)) + 1.0)), 1e-4) << "the bed moved";
}

// A bed continued from restarts that do not hold one state is refused naming the files and
// their times, by the multi-domain setup (which then writes no runfile) as by the run: the
// sediment restart with the original geometry (which left the continued bed 0.3 m off its run),
// a hydraulic restart of an earlier time, a topography restart of another time. A sediment
// restart of an earlier version, which holds no time, still continues when the other two agree.
TEST_F(ChainProgram, AContinuedBedWhoseRestartsHoldDifferentTimesIsRefused) {
  namespace fs = std::filesystem;
  test::UniformChannel channel;
  channel.cells = 10;
  RiverSpec river = channel.river(folder);
  json region = river.region(folder);
  region["TIMESTEP"]["total_run_time"] = 200.0;
  region["OUTPUT"]["restart_time_step"] = 100.0;
  ASSERT_EQ(run({{"KORVCHAIN_1D", {region}}}).exitCode, 0);
  const auto written = restarts(folder);
  ASSERT_EQ(written.count(100), 1u);
  const std::string last = written.rbegin()->second.string();
  for (const char* kind : {"sedrestart.dat", "topo_restart.krg"})
    fs::copy_file(folder + "/river_" + kind, folder + "/old_" + kind);
  // A sediment restart without time (and without the checksum, which an earlier version did
  // not write either), and a topography restart that says 100 s (edited: its checksum line
  // removed).
  {
    std::ifstream in(folder + "/old_sedrestart.dat");
    std::ofstream out(folder + "/untimed_sedrestart.dat");
    for (std::string line; std::getline(in, line);)
      if (line.rfind("time ", 0) != 0 && line.rfind("checksum ", 0) != 0)
        out << (line.find(" a ") != std::string::npos ? line.substr(0, line.rfind(' ')) : line)
            << "\n";
    std::ifstream krg(folder + "/old_topo_restart.krg");
    std::ofstream earlier(folder + "/earlier_topo_restart.krg");
    std::string line;
    std::getline(krg, line);  // replaced
    earlier << "// topology at 100 s\n";
    while (std::getline(krg, line))
      if (line.rfind("// checksum ", 0) != 0) earlier << line << "\n";
  }
  const std::string oldSediment = folder + "/old_sedrestart.dat";
  const std::string oldTopography = folder + "/old_topo_restart.krg";
  const struct {
    std::string geometry;
    std::string hydraulic;
    std::string sediment;
    int exitCode;
    std::string message;
  } cases[] = {
      {folder + "/river.krg", last, oldSediment, 1,
       "The region 'river' continues its bed from the sediment restart '" + oldSediment +
           "' (200 s), but its GEOMETRY file '" + folder +
           "/river.krg' is no topography restart"},
      {oldTopography, written.at(100).string(), oldSediment, 1,
       "The region 'river' continues from restarts of different times: the hydraulic restart '" +
           written.at(100).string() + "' (100 s), the sediment restart '" + oldSediment +
           "' (200 s), the topography restart '" + oldTopography + "' (200 s)."},
      {folder + "/earlier_topo_restart.krg", last, oldSediment, 1,
       "the topography restart '" + folder + "/earlier_topo_restart.krg' (100 s)."},
      {oldTopography, written.at(100).string(), folder + "/untimed_sedrestart.dat", 1,
       "the sediment restart '" + folder + "/untimed_sedrestart.dat' (no time: an earlier "
       "version wrote it)"},
      {oldTopography, last, folder + "/untimed_sedrestart.dat", 0, ""},
  };
  for (const auto& c : cases) {
    json continued = region;
    continued["TIMESTEP"]["total_run_time"] = 300.0;
    continued["GEOMETRY"]["file"] = c.geometry;
    continued["HYDRAULICS"]["INITIAL"] = {{"type", "continue"}, {"file", c.hydraulic}};
    continued["MORPHOLOGY"]["INITIAL"] = {{"type", "continue"}, {"file", c.sediment}};
    expectSetUpAndRun(folder, {{"KORVCHAIN_1D", {continued}}}, [this](const json& regions) { return run(regions); },
                      c.exitCode, c.message, c.message);
  }
}

// Every restart a chain continues from must have been written for the cross sections it reads,
// by the multi-domain setup (no runfile then) as by the run. Run A and run B of a moving bed
// (B with 8 instead of 5 m3/s) stop at 200 s, so do a fixed-bed run F and a fixed-bed run G of
// a chain half a metre higher. Refused: a sediment, a topography or a hydraulic restart of B
// beside A's other two, G's hydraulic restart for F's chain. Taken: A's three restarts with B's
// inflow, F's restart with B's inflow (hot starts), G's hydraulic and A's sediment restart
// written before the digest existed; A's water on the cross sections A read, with a fresh bed,
// is warned of.
TEST_F(ChainProgram, ARestartOfAnotherChainOrRunIsRefusedAndAHotStartTaken) {
  namespace fs = std::filesystem;
  test::UniformChannel channel;
  channel.cells = 10;
  const RiverSpec river = channel.river(folder);
  json a = river.region(folder);
  a["TIMESTEP"]["total_run_time"] = 200.0;
  a["OUTPUT"]["restart_time_step"] = 100.0;
  const std::string otherInflow = folder + "/inflow_b.txt";
  std::ofstream(otherInflow) << "0 8\n100000 8\n";
  RiverSpec riverB = river;
  riverB.upstream["file"] = otherInflow;
  json b = riverB.region(folder);
  b["TIMESTEP"] = a["TIMESTEP"];
  b["OUTPUT"] = a["OUTPUT"];
  json f = a;
  f.erase("MORPHOLOGY");
  RiverSpec raised = river;
  raised.geometryName = "raised";
  raised.bed = [bed = river.bed](double x) { return bed(x) + 0.5; };
  json g = raised.region(folder);
  g.erase("MORPHOLOGY");
  g["TIMESTEP"] = a["TIMESTEP"];
  g["OUTPUT"] = a["OUTPUT"];
  // The restarts each run left at 200 s, as <run>_<kind>.
  const auto keep = [&](const char* run, const json& region, bool bed) {
    ASSERT_EQ(this->run({{"KORVCHAIN_1D", {region}}}).exitCode, 0) << run;
    fs::copy_file(folder + "/river_restart_200.dat", folder + "/" + run + "_restart.dat");
    if (bed)
      for (const char* kind : {"sedrestart.dat", "topo_restart.krg"})
        fs::copy_file(folder + "/river_" + kind, folder + "/" + run + "_" + kind);
  };
  keep("a", a, true);
  keep("b", b, true);
  keep("f", f, false);
  keep("g", g, false);
  // Restarts written before they said for which cross sections (nor held a checksum).
  for (const auto& [from, to] :
       {std::pair{"g_restart.dat", "old_restart.dat"}, std::pair{"a_sedrestart.dat", "old_sedrestart.dat"}}) {
    std::ifstream in(folder + "/" + from);
    std::ofstream out(folder + "/" + to);
    for (std::string line; std::getline(in, line);)
      if (line.find("geometry_digest") > 1 && line.find("checksum ") > 1) out << line << "\n";
  }
  const std::string at = folder + "/";
  const std::string geometry = at + "river.krg";
  const struct {
    const char* name;
    std::string geometry, hydraulic, sediment;  // no sediment: the fixed bed
    bool otherInflow;
    int exitCode;
    std::string message;
  } cases[] = {
      {"sediment_of_another_run", at + "a_topo_restart.krg", at + "a_restart.dat", at + "b_sedrestart.dat", false, 1,
       "The region 'river' would continue from the sediment restart '" + at +
           "b_sedrestart.dat', which was written for another geometry than the cross sections of its GEOMETRY file '" +
           at + "a_topo_restart.krg' (geometry digest "},
      {"topography_of_another_run", at + "b_topo_restart.krg", at + "a_restart.dat", at + "a_sedrestart.dat", false, 1,
       "The region 'river' would continue from the sediment restart '" + at +
           "a_sedrestart.dat', which was written for another geometry than the cross sections of its GEOMETRY file '" +
           at + "b_topo_restart.krg'"},
      {"hydraulic_of_another_run", at + "a_topo_restart.krg", at + "b_restart.dat", at + "a_sedrestart.dat", false, 1,
       "The region 'river' would continue from the hydraulic restart '" + at + "b_restart.dat', which was written "
       "for another geometry than the cross sections of its GEOMETRY file '" + at + "a_topo_restart.krg'"},
      {"own_bed_other_inflow", at + "a_topo_restart.krg", at + "a_restart.dat", at + "a_sedrestart.dat", true, 0, ""},
      {"another_chain", geometry, at + "g_restart.dat", "", false, 1,
       "The region 'river' would continue from the hydraulic restart '" + at + "g_restart.dat', which was written "
       "for another geometry than the cross sections of its GEOMETRY file '" + geometry + "'"},
      {"own_chain_other_inflow", geometry, at + "f_restart.dat", "", true, 0, ""},
      {"another_chain_before_digests", geometry, at + "old_restart.dat", "", false, 0, ""},
      {"sediment_before_digests", at + "a_topo_restart.krg", at + "a_restart.dat", at + "old_sedrestart.dat", false, 0,
       ""},
      {"water_of_a_moved_bed_on_the_start_geometry", geometry, at + "a_restart.dat", "initial_mesh", false, 0,
       "The region 'river' continues the water of the hydraulic restart '" + at + "a_restart.dat' on the cross "
       "sections of its GEOMETRY file '" + geometry + "', which its run read, but from which its bed had moved"},
  };
  for (const auto& c : cases) {
    json continued = c.sediment.empty() ? f : a;
    continued["TIMESTEP"]["total_run_time"] = 300.0;
    continued["GEOMETRY"]["file"] = c.geometry;
    continued["HYDRAULICS"]["INITIAL"] = {{"type", "continue"}, {"file", c.hydraulic}};
    if (c.sediment != "initial_mesh" && !c.sediment.empty())
      continued["MORPHOLOGY"]["INITIAL"] = {{"type", "continue"}, {"file", c.sediment}};
    if (c.otherInflow) {
      std::string text = continued.dump();
      const std::string inflow = folder + "/inflow.txt";
      text.replace(text.find(inflow), inflow.size(), otherInflow);
      continued = json::parse(text);
    }
    expectSetUpAndRun(folder, {{"KORVCHAIN_1D", {continued}}}, [this](const json& regions) { return run(regions); },
                      c.exitCode, c.message, c.name);
  }
}


// A chain continued from its three restarts (hydraulic state, sediment, topography) at 100 s,
// each changed in one of three ways while the other two stay as written: a section's header
// misspelt by one letter, a section deleted, one digit changed. Every change is refused naming
// the file and the line of its checksum, by the multi-domain setup (no runfile) as by the run.
// The restarts as an earlier version wrote them, without checksum, are continued as before: to
// the bit as from the written ones; a kept state whose name was changed there is warned of,
// naming its line.
TEST_F(ChainProgram, AChangedRestartIsRefusedNamingFileAndLineAndOneWithoutChecksumContinuedAsBefore) {
  namespace fs = std::filesystem;
  test::UniformChannel channel;
  channel.cells = 10;
  json region = channel.river(folder).region(folder);
  region["TIMESTEP"]["total_run_time"] = 100.0;
  region["OUTPUT"]["restart_time_step"] = 100.0;
  ASSERT_EQ(run({{"KORVCHAIN_1D", {region}}}).exitCode, 0);
  const std::string at = folder + "/";
  const std::map<std::string, std::string> written = {{"hydraulic", at + "river_restart_100.dat"},
                                                     {"sediment", at + "river_sedrestart.dat"},
                                                     {"topography", at + "river_topo_restart.krg"}};
  std::map<std::string, std::vector<std::string>> kept;
  for (const auto& [kind, path] : written) {
    kept[kind] = linesOf(path);
    ASSERT_NE(kept[kind].back().find("checksum "), std::string::npos) << path;
    fs::copy_file(path, at + kind + "_written", fs::copy_options::overwrite_existing);
  }
  using Lines = std::vector<std::string>;
  const std::map<std::string, std::function<void(Lines&)>> misspelt = {
      {"hydraulic", [](Lines& l) { l[lineStarting(l, "#coupling region:output schedule")].back() = 'f'; }},
      {"sediment", [](Lines& l) { l[lineStarting(l, "deposits")] = "depositz"; }},
      {"topography", [](Lines& l) { l[lineStarting(l, "CROSS_SECTION")].replace(12, 1, "M"); }}};
  const std::map<std::string, std::function<void(Lines&)>> deleted = {
      {"hydraulic",
       [](Lines& l) {
         const auto first = l.begin() + static_cast<long>(lineStarting(l, "#coupling region:step rules"));
         l.erase(first, first + 2);
       }},
      {"sediment",
       [](Lines& l) {
         const auto first = l.begin() + static_cast<long>(lineStarting(l, "deposits"));
         l.erase(first, std::find(first, l.end(), "end") + 1);
       }},
      {"topography", [](Lines& l) {
         const auto first = std::find_if(l.rbegin(), l.rend(), [](const std::string& line) {
                              return line.rfind("CROSS_SECTION", 0) == 0;
                            }).base() - 1;
         l.erase(first, std::find(first, l.end(), "}") + 1);
       }}};
  const std::map<std::string, std::function<void(Lines&)>> digit = {
      {"hydraulic", [](Lines& l) { l[2] = digitChanged(l[2]); }},
      {"sediment", [](Lines& l) { l[0] = digitChanged(l[0]); }},
      {"topography", [](Lines& l) {
         std::string& nodes = l[lineStarting(l, "node_coords", true)];
         nodes = digitChanged(nodes.substr(0, nodes.rfind(','))) + nodes.substr(nodes.rfind(','));
       }}};
  // The three restarts, one of them changed; the checksums removed from all (kept: not).
  const auto restartsWith = [&](const std::string& name, const std::string& changedKind,
                                const std::function<void(Lines&)>& change, bool checksums) {
    std::map<std::string, std::string> files;
    for (const auto& [kind, lines] : kept) {
      Lines copy = lines;
      if (!checksums) copy.pop_back();
      if (kind == changedKind) change(copy);
      files[kind] = at + name + "_" + kind + (kind == "topography" ? ".krg" : ".dat");
      writeLines(files[kind], copy);
    }
    return files;
  };
  const auto continuing = [&](const std::map<std::string, std::string>& files) {
    json continued = region;
    continued["TIMESTEP"]["total_run_time"] = 200.0;
    continued["GEOMETRY"]["file"] = files.at("topography");
    continued["HYDRAULICS"]["INITIAL"] = {{"type", "continue"}, {"file", files.at("hydraulic")}};
    continued["MORPHOLOGY"]["INITIAL"] = {{"type", "continue"}, {"file", files.at("sediment")}};
    return json{{"KORVCHAIN_1D", {continued}}};
  };
  const auto runs = [this](const json& regions) { return run(regions); };
  for (const auto& [how, changes] :
       {std::pair{"misspelt", &misspelt}, std::pair{"deleted", &deleted}, std::pair{"digit", &digit}})
    for (const auto& [kind, change] : *changes) {
      const std::string name = std::string(how) + "_" + kind;
      const auto files = restartsWith(name, kind, change, true);
      const std::size_t checksumLine = linesOf(files.at(kind)).size();
      expectSetUpAndRun(folder, continuing(files), runs, 1,
                        {"'" + files.at(kind) + "'",
                         "line " + std::to_string(checksumLine) + ": what the file holds does not match its checksum"},
                        name);
    }
  // As written and without checksums: the same run, to the last digit of its restarts at 200 s.
  std::map<std::string, Lines> ended[2];
  for (const bool checksums : {true, false}) {
    const auto files = restartsWith(checksums ? "as_written" : "earlier_version", "", {}, checksums);
    const ProcessResult result = run(continuing(files));
    ASSERT_EQ(result.exitCode, 0) << result.err;
    ended[checksums] = {{"hydraulic", linesOf(at + "river_restart_200.dat")},
                        {"sediment", linesOf(written.at("sediment"))},
                        {"topography", linesOf(written.at("topography"))}};
  }
  for (const auto& [kind, lines] : ended[true]) {
    EXPECT_GT(lines.size(), 5u) << kind;
    EXPECT_EQ(lines, ended[false].at(kind)) << kind << ": continued as from the written restarts";
  }
  const auto renamed = restartsWith("renamed", "hydraulic", misspelt.at("hydraulic"), false);
  const ProcessResult warned = run(continuing(renamed));
  EXPECT_EQ(warned.exitCode, 0) << warned.err;
  const std::size_t line = lineStarting(linesOf(renamed.at("hydraulic")), "#coupling region:output schedulf") + 1;
  EXPECT_NE(Korvella::test::unwrapped(warned.out + warned.err)
                .find("The restart '" + renamed.at("hydraulic") + "', line " + std::to_string(line) +
                      ", keeps what 'region:output schedulf' held, but the region 'river' has no coupled interface"),
            std::string::npos)
      << warned.out << warned.err;
}

// The numbers a restart keeps under a key ("#coupling <key>", then one line of numbers).
std::vector<double> keptNumbers(const std::string& path, const std::string& key) {
  std::ifstream in(path);
  std::vector<double> numbers;
  for (std::string line; std::getline(in, line);)
    if (line == "#coupling " + key && std::getline(in, line)) {
      std::istringstream row(line);
      for (double value; row >> value;) numbers.push_back(value);
    }
  return numbers;
}

// The rows of a text file that start with a time after t.
std::vector<std::string> rowsAfter(const std::string& path, double t) {
  std::ifstream in(path);
  std::vector<std::string> rows;
  for (std::string line; std::getline(in, line);) {
    std::istringstream row(line);
    double time = 0.0;
    if (row >> time && time > t + 1e-9) rows.push_back(line);
  }
  return rows;
}

// A bed continued from the restarts of a time in the middle of a dredging spell, in the middle
// of a cycle of the gravitational transport (every 51st sediment step) or between two hydraulic
// steps (hydro_step 5: every 4th pass), ends as the uninterrupted run: bed levels and
// discharges (between hydraulic steps bit for bit), and the dredge's file of dredged volumes
// after the restart. The feed above capacity raises the first cross section past the dredge's
// trigger; a bed 1 m higher above 50 m steeper than the failure angle slides on as the flow
// moves it; clear water erodes the bed below a wall.
TEST_F(ChainProgram, ABedContinuedInTheMiddleOfADredgingSpellOrOfAGravitationalOrHydraulicCycleEndsAsTheUninterruptedRun) {
  namespace fs = std::filesystem;
  test::UniformChannel channel;
  channel.cells = 20;
  const double level = channel.river(folder).bed(channel.river(folder).x(0));
  const struct {
    std::string name;
    std::function<void(RiverSpec&)> build;
    std::string kept;  // the key of the cycles in the restart
    // Whether the region's kept cycles (the restart's numbers) lie in the middle of one.
    std::function<bool(const std::vector<double>&)> inTheMiddle;
    double bound;  // of the bed levels [m] and discharges [m3/s]
  } cases[] = {
      {"dredging",
       [&](RiverSpec& river) {
         river.morphology = channel.morphology(channel.feed(folder, 0.0075),
                                               {{"type", "IODown"}, {"string", "downstream"}});
         river.morphology["SOURCE"] = {{"EXTERNAL_SOURCE",
                                        {{{"type", "dredge"},
                                          {"cross_section", "C00"},
                                          {"grain_classes", {1}},
                                          {"dredge_level", level},
                                          {"dredge_trigger_height", 0.05},
                                          {"maximum_dredge_rate", 0.01},
                                          {"print_volumes", "yes"}}}}};
       },
       "region:bed cycles",
       // no gravitational transport; the dredge: volume, clock, last output, spell, tolerance
       [](const std::vector<double>& kept) { return kept.size() == 12 && kept[9] == 1.0; }, 1e-9},
      {"gravitational transport",
       [&](RiverSpec& river) {
         const RiverSpec::Bed bed = river.bed;
         river.bed = [bed](double x) { return bed(x) + (x < 50.0 ? 1.0 : 0.0); };
         river.morphology["GRAVITATIONAL_TRANSPORT"] = {
             {"failure_angle", 3.0}, {"threshold_angle", 0.1}, {"cycle_step", 50}};
       },
       "region:bed cycles",
       // the sediment steps since the last gravitational transport; no lateral source
       [](const std::vector<double>& kept) { return kept.size() == 3 && kept[2] > 0.0; }, 1e-9},
      {"hydraulic cycle",
       [&](RiverSpec& river) {
         river.morphology = channel.morphology({{"type", "wall"}, {"string", "upstream"}},
                                               {{"type", "IODown"}, {"string", "downstream"}});
         river.morphology["BEDLOAD"]["PARAMETER"]["hydro_step"] = 5;
       },
       "region:hydraulic cycle",
       // the passes since the last hydraulic step, as the next pass compares them (4 makes it
       // one), then what that step left
       [](const std::vector<double>& kept) { return kept.size() > 3 && kept[2] >= 1.0 && kept[2] < 4.0; },
       0.0},
  };
  const double end = 3000.0;
  for (const auto& c : cases) {
    RiverSpec river = channel.river(folder);
    river.sectionDigits = 2;
    river.outputTimeStep = 100.0;
    c.build(river);
    const double h = channel.normalDepth();
    const RiverSpec::Bed bed = river.bed;
    river.initial = river.restingState(folder, [bed, h](double x) { return bed(x) + h; },
                                       channel.discharge);
    json region = river.region(folder);
    region["OUTPUT"]["restart_time_step"] = 100.0;
    const auto runTo = [&](double time, const json& block) {
      json timed = block;
      timed["TIMESTEP"]["total_run_time"] = time;
      const ProcessResult result = run({{"KORVCHAIN_1D", {timed}}});
      EXPECT_EQ(result.exitCode, 0) << c.name << result.err << result.out;
    };
    for (const auto& [time, path] : restarts(folder)) fs::remove(path);  // of the last case
    runTo(end, region);
    const auto straight = bedLevels(folder + "/river_sedrestart.dat");
    const auto straightQ = discharges(restarts(folder));
    const std::string volumes = folder + "/source_dredge_C00.txt";
    const bool dredges = fs::exists(volumes);
    if (dredges) fs::copy_file(volumes, folder + "/straight_dredge.txt", fs::copy_options::overwrite_existing);
    // The first restart time in the middle of a spell or a cycle.
    double restart = -1.0;
    for (const auto& [time, path] : restarts(folder))
      if (time > 0 && time < end &&
          c.inTheMiddle(keptNumbers(path.string(), c.kept))) {
        restart = static_cast<double>(time);
        break;
      }
    ASSERT_GT(restart, 0.0) << c.name << ": no restart in the middle of a cycle";
    for (const auto& [time, path] : restarts(folder)) fs::remove(path);
    runTo(restart, region);
    for (const char* kind : {"sedrestart.dat", "topo_restart.krg"})
      fs::copy_file(folder + "/river_" + kind, folder + "/half_" + kind,
                    fs::copy_options::overwrite_existing);
    fs::copy_file(restarts(folder).at(static_cast<long>(restart)), folder + "/half_restart.dat",
                  fs::copy_options::overwrite_existing);
    json continued = region;
    continued["GEOMETRY"]["file"] = folder + "/half_topo_restart.krg";
    continued["HYDRAULICS"]["INITIAL"] = {{"type", "continue"}, {"file", folder + "/half_restart.dat"}};
    continued["MORPHOLOGY"]["INITIAL"] = {{"type", "continue"},
                                          {"file", folder + "/half_sedrestart.dat"}};
    runTo(end, continued);
    const auto resumed = bedLevels(folder + "/river_sedrestart.dat");
    ASSERT_EQ(resumed.size(), straight.size()) << c.name;
    double moved = 0.0;
    for (const auto& [key, z] : straight) {
      EXPECT_NEAR(resumed.at(key), z, c.bound) << c.name << " " << key;
      moved = std::max(moved, std::fabs(z - river.bed(river.x(std::stoi(key.substr(3))))));
    }
    EXPECT_GT(moved, 0.01) << c.name;
    const auto resumedQ = discharges(restarts(folder));
    for (const auto& [name, q] : straightQ) EXPECT_NEAR(resumedQ.at(name), q, c.bound) << c.name << name;
    if (dredges) {
      const auto dredged = rowsAfter(volumes, restart);
      EXPECT_FALSE(dredged.empty());
      EXPECT_EQ(dredged, rowsAfter(folder + "/straight_dredge.txt", restart)) << c.name;
    }
  }
}

}  // namespace
}  // namespace KorvChain
