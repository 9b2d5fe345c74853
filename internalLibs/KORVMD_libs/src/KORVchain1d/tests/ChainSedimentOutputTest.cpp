// The sediment files of a river chain in-process, on chains whose bed state the test sets (the
// sediment model writes the same fields while it runs): volumes, the transport diagram, the
// sediment restart read back and its faults, the topography restart as a geometry file.
#include "BedloadRunSupport.h"
#include "ChainRunSupport.h"
#include "FailureReport.h"
#include "ReporterTestSupport.h"

#include "KORVcore/KorvTools.h"
#include "KORVcore/Settings.h"
#include "KORVroot/SedParameters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <sstream>

namespace KorvChain {
namespace {

using Korvella::getSettings;
using test::json;
using test::RiverSpec;

std::string textOf(const std::string& path) {
  std::ifstream in(path);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

class ChainSedimentOutput : public Korvella::test::SettingsGuard {
protected:
  void SetUp() override {
    folder = korv::testing::testFolder();
    getSettings().workingDirectory = folder + "/";
    parameters.setGrainClasses({1.0, 8.0});
  }
  KORVchain_1d& start(const json& region) {
    auto& domain = domains.emplace_back();
    Korvella::test::consoleOf([&] {
      domain = Korvella::test::domainFromModel(
          Korvella::test::runfileModel({{"KORVCHAIN_1D", {region}}}), test::chainKinds(), 1);
      domain->startSimulation();
    });
    return dynamic_cast<KORVchain_1d&>(*domain->getSubDomains().front());
  }
  KORVchain_1d& startRiver(int cells) {
    river.cells = cells;
    river.initial = river.restingState(folder, [](double) { return 0.5; });
    return start(river.region(folder));
  }

  // Soil descriptions on every cross section: the first with two layers, a second one without
  // layers on the first cross section; levels that decimal digits cannot hold exactly.
  void setSoils(Grid& grid) {
    for (std::size_t i = 0; i < grid.getNumElements(); ++i) {
      CrossSection& section = *grid.getElement(i).getCrossSection();
      const std::size_t soils = i == 0 ? 2 : 1;
      for (std::size_t s = 0; s < soils; ++s) {
        SoilDescription& soil = section.addSoil(std::make_unique<SoilDescription>(), s);
        soil.addNode(&section.getNode(1));
        soil.addNode(&section.getNode(2));
        soil.computeWidth();
        const double base = static_cast<double>(i) / 3.0 + static_cast<double>(s) / 7.0;
        soil.bedLevel_ = base;
        soil.previousBedLevel_ = base + 1e-3 / 3.0;
        soil.fixedBottomLevel_ = base - 2.0 / 3.0;
        soil.initialBedLevel_ = base - 0.1 / 3.0;
        soil.thresholdExceeded_ = s == 1;
        volumes.push_back(Korvella::createBedloadContrVol(
            parameters, "constant", 0.1, 1.0, Korvella::GrainMixture(&parameters, {0.3, 0.7})));
        volumes.back()->setThickness(0.1 / 3.0, base);
        soil.controlVolume_ = volumes.back().get();
        for (int k = 0; k < (s == 0 ? 2 : 0); ++k) {
          auto layer = std::make_unique<Korvella::SoilLayer>(&parameters);
          layer->setValue(base - 0.5 * (k + 1) / 3.0);
          const double fine = 0.1 * (k + 1);
          layer->getMixture() = Korvella::GrainMixture(&parameters, {fine, 1.0 - fine});
          soil.layers_.push_back(std::move(layer));
        }
      }
    }
  }

  std::string folder;
  RiverSpec river;
  Korvella::SedParameters parameters;
  std::vector<std::unique_ptr<Korvella::BedloadContrVol>> volumes;
  std::vector<std::unique_ptr<Korvella::Domain>> domains;
};

TEST_F(ChainSedimentOutput, VolumesCountDepositsWithoutPoresAndTheDiagramTheTransportPast) {
  KORVchain_1d& chain = startRiver(4);
  Grid& grid = chain.getGrid();
  TimeStep& clock = chain.getTimeStepControl();
  const std::string prefix = folder + "/river";
  SedVolume volume(grid, clock, prefix, -1.0, 0.001, 0.37);
  // Due at the first step and at 30, 60 and 90 s: the end writes the last block.
  TransportDiagramm diagram(grid, clock, prefix, 30.0, 0.001, 0.37);
  // 0.01 m3/s of bed load enter for 100 s in steps of 1 s; 100 m3 deposit (bulk, with pores)
  // in the second and third elements.
  grid.getEdge(0).sediment_.total_ = 0.01;
  clock.setTimeStep(1.0);
  for (int step = 1; step <= 100; ++step) {
    clock.setTime(step);
    grid.getElement(1).tmpVar_.cumulativeVolumeChange_ = 0.6 * step * 0.01 / 0.63;
    grid.getElement(2).tmpVar_.cumulativeVolumeChange_ = 0.4 * step;
    diagram.accumulate();
    diagram.writeIfDue();
  }
  grid.getElement(1).tmpVar_.cumulativeVolumeChange_ = 60.0;
  grid.getElement(2).tmpVar_.cumulativeVolumeChange_ = 40.0;
  volume.write(0.0);
  diagram.finalize(100.0);
  volume.finalize(100.0);

  std::istringstream volumes(textOf(prefix + "_SedimentVolume.dat"));
  std::string header;
  std::getline(volumes, header);
  EXPECT_EQ(header, "// Time_[s]   \tDepositionVolume_[m3]   \tSedimentVolume_[m3]   \t"
                    "StructureVolume_[m3]   \tDeltaStructure_[m3]");
  double time, deposited, solids, structure, change;
  volumes >> time >> deposited >> solids >> structure >> change;
  EXPECT_DOUBLE_EQ(deposited, 100.0);
  EXPECT_NEAR(solids, 63.0, 1e-9);
  EXPECT_NEAR(change, 100.0, 1e-6);  // the first line: the deposit of that moment

  // The last block of the diagram: the last element passes on the inflow minus the solids.
  const std::string text = textOf(prefix + "TransportDiagramm.txt");
  EXPECT_EQ(text.rfind("// Transport Diagram\n", 0), 0u);
  const std::string last = text.substr(text.rfind("\n100\n") + 5);
  std::istringstream rows(last);
  std::string line;
  std::vector<double> transported;
  while (std::getline(rows, line) && !line.empty()) {
    std::istringstream fields(line);
    std::string name;
    double distance, value;
    fields >> name >> distance >> value;
    transported.push_back(value);
  }
  ASSERT_EQ(transported.size(), 4u);
  EXPECT_NEAR(transported[0], 1.0, 1e-9);                 // the inflow, 0.01 m3/s for 100 s
  EXPECT_NEAR(transported[3], 1.0 - 0.63 * 100.0, 1e-6);  // inflow minus deposited solids
}

TEST_F(ChainSedimentOutput, TheResultFileHasABedLoadColumnPerGrainClass) {
  KORVchain_1d& chain = startRiver(2);
  Grid& grid = chain.getGrid();
  grid.getEdge(1).sediment_.total_ = 0.25;
  grid.getElement(1).sediment_.totalCapacity_ = 0.5;
  {
    OutputFlo flo(grid, chain.getTimeStepControl(), folder + "/graded", 1.0, 0.001, &parameters);
    flo.initialize(0);
    flo.write(0.0);
    flo.finalize(0.0);
  }
  std::istringstream text(textOf(folder + "/graded_out.dat"));
  std::string line;
  while (std::getline(text, line) && line.rfind("Edge_number", 0) != 0) {
  }
  const auto fields = [](const std::string& row) {
    std::vector<std::string> all;
    std::istringstream in(row);
    for (std::string field; std::getline(in, field, '\t');) all.push_back(field);
    return all;
  };
  const auto names = fields(line);
  ASSERT_EQ(names.size(), 8u);
  EXPECT_EQ(names[4].substr(0, 24), "Bedload_flux_d=0.001_[m3");
  EXPECT_EQ(names[5].substr(0, 24), "Bedload_flux_d=0.008_[m3");
  std::getline(text, line);
  std::getline(text, line);
  const auto edge = fields(line);
  ASSERT_EQ(edge.size(), 8u) << line;
  EXPECT_EQ(std::stod(edge[3]), 0.25);
  EXPECT_EQ(std::stod(edge[4]), 0.0);  // no class fluxes computed
  const std::string all = textOf(folder + "/graded_out.dat");
  const std::string lastLine = all.substr(all.rfind("C1 "));
  EXPECT_EQ(std::stod(fields(lastLine).at(15)), 0.5);
}

TEST_F(ChainSedimentOutput, TheSedimentRestartReadsBackWhatItWrote) {
  KORVchain_1d& chain = startRiver(3);
  Grid& grid = chain.getGrid();
  setSoils(grid);
  for (std::size_t i = 0; i < grid.getNumElements(); ++i)
    grid.getElement(i).tmpVar_.cumulativeVolumeChange_ = 1.5 * static_cast<double>(i) - 2.0;
  SedRestart first(grid, chain.getTimeStepControl(), folder + "/first", 1.0, 0.001, parameters);
  chain.getTimeStepControl().setTime(3600.25);
  first.write(0.0);
  const std::string written = textOf(first.fileName());
  EXPECT_NE(written.find("\nend\ntime 3600.25\ndeposits\nC00 v -2\nC11 v -0.5\nC22 v 1\nend\ntables\n"),
            std::string::npos)
      << written;
  EXPECT_NE(written.find("C00 a "), std::string::npos);
  EXPECT_NE(written.find("C00 s1 "), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(KORVtools::temporaryName(first.fileName())));

  // Another chain of the same river, read from the file, writes the same file.
  KORVchain_1d& other = startRiver(3);
  Grid& otherGrid = other.getGrid();
  for (std::size_t i = 0; i < otherGrid.getNumElements(); ++i) {
    CrossSection& section = *otherGrid.getElement(i).getCrossSection();
    for (std::size_t s = 0; s < (i == 0 ? 2u : 1u); ++s) {
      SoilDescription& soil = section.addSoil(std::make_unique<SoilDescription>(), s);
      soil.addNode(&section.getNode(1));
      soil.addNode(&section.getNode(2));
    }
  }
  const auto read = readSedimentRestart(parameters, otherGrid, first.fileName(), {});
  EXPECT_EQ(read.controlVolumes.size(), 4u);
  EXPECT_EQ(read.time, 3600.25);
  SedRestart second(otherGrid, other.getTimeStepControl(), folder + "/second", 1.0, 0.001,
                    parameters);
  other.getTimeStepControl().setTime(3600.25);
  second.write(0.0);
  EXPECT_EQ(textOf(second.fileName()), written);
  const SoilDescription& unbroken = otherGrid.getElement(0).getCrossSection()->getSoil(0);
  EXPECT_FALSE(unbroken.thresholdExceeded_);
  EXPECT_EQ(unbroken.initialBedLevel_, -0.1 / 3.0);
  EXPECT_EQ(unbroken.layers_.size(), 2u);
  EXPECT_EQ(otherGrid.getElement(0).getCrossSection()->getSoil(1).layers_.size(), 0u);
  EXPECT_EQ(otherGrid.getElement(2).tmpVar_.cumulativeVolumeChange_, 1.0);

  // A file of an earlier version, whose descriptions do not count their layers and which holds
  // no time, reads the same soils.
  std::istringstream lines(written);
  std::ofstream earlier(folder + "/earlier_sedrestart.dat");
  for (std::string line; std::getline(lines, line) && line != "time 3600.25";)
    earlier << (line.find(" a ") != std::string::npos ? line.substr(0, line.rfind(' ')) : line)
            << "\n";
  earlier.close();
  const auto old =
      readSedimentRestart(parameters, otherGrid, folder + "/earlier_sedrestart.dat", {});
  EXPECT_EQ(old.controlVolumes.size(), 4u);
  EXPECT_FALSE(old.time.has_value());
  EXPECT_EQ(otherGrid.getElement(0).getCrossSection()->getSoil(0).layers_.size(), 2u);
}

TEST_F(ChainSedimentOutput, TheMixturesFileShowsLayersAndFractionsWithItsTimesInFull) {
  KORVchain_1d& chain = startRiver(2);
  Grid& grid = chain.getGrid();
  setSoils(grid);
  TimeStep& clock = chain.getTimeStepControl();
  OutputSedClasses mixtures(grid, clock, folder + "/river", -1.0, 0.001, parameters);
  clock.setTime(3600.0);
  mixtures.write(0.0);
  clock.setTime(36000.0);
  mixtures.write(0.0);
  mixtures.finalize(36000.0);
  const std::string text = textOf(folder + "/riverSed.txt");
  const std::string block = "\ncross section: C0\n"
                            "soil number             0                                  1\n"
                            "grain class           al      sl  0      sl  1           al\n"
                            "layerthick.    0.0333333     0.133333     0.166667    0.0333333\n"
                            "      0.001          0.3          0.1          0.2          0.3\n"
                            "      0.008          0.7          0.9          0.8          0.7\n";
  EXPECT_EQ(text.rfind("Time [s]:  3600" + block, 0), 0u) << text;
  EXPECT_NE(text.find("\nTime [s]:  36000" + block), std::string::npos) << text;
}

TEST_F(ChainSedimentOutput, AFaultySedimentRestartIsAnErrorNamingFileAndLine) {
  getSettings().continueOnError = true;
  KORVchain_1d& chain = startRiver(2);
  Grid& grid = chain.getGrid();
  setSoils(grid);
  SedRestart restart(grid, chain.getTimeStepControl(), folder + "/good", 1.0, 0.001, parameters);
  restart.write(0.0);
  std::vector<std::string> lines;
  {
    std::istringstream in(textOf(restart.fileName()));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
  }
  // C00 a, s0, s1, a; C11 a, s0, s1; end; time; deposits; C00 v; C11 v; end; tables; C00 z,
  // t0 .. t8; C11 z, t0 .. t8; end; its checksum, which the faults below go without (as a file
  // of an earlier version, or one whose checksum line was removed after an edit).
  ASSERT_EQ(lines.size(), 36u);
  const std::string checksum = lines.back() + "\n";
  ASSERT_EQ(checksum.rfind("checksum ", 0), 0u);
  lines.pop_back();
  const auto joined = [](const std::vector<std::string>& rows) {
    std::string text;
    for (const auto& l : rows) text += l + "\n";
    return text;
  };
  // Line at replaced by line, or the file cut before it when line is empty.
  const auto edited = [&](std::size_t at, const std::string& line) {
    auto copy = lines;
    if (line.empty()) copy.erase(copy.begin() + static_cast<long>(at), copy.end());
    else copy[at] = line;
    return joined(copy);
  };
  const auto without = [&](std::size_t at) {
    auto copy = lines;
    copy.erase(copy.begin() + static_cast<long>(at));
    return joined(copy);
  };
  // The levels of the first table with its first two swapped.
  std::istringstream levels(lines.at(15));
  std::vector<std::string> words{std::istream_iterator<std::string>(levels), {}};
  ASSERT_GT(words.size(), 4u);
  std::swap(words[2], words[3]);
  std::string descending;
  for (const std::string& word : words) descending += (descending.empty() ? "" : " ") + word;
  const struct {
    std::string file;
    std::string message;
  } cases[] = {
      {edited(7, ""), "line 8: the file ends early, without its closing 'end'"},
      {edited(4, "C12 a 0 0 0 0 0 0.5 0.5"),
       "line 5: expected the soil description 'C11 a', found 'C12 a'"},
      {edited(2, "C00 s3 0 0.5 0.5"), "line 3: expected the layer marker 's1', found 's3'"},
      {edited(1, "C00 s0 0 0.5"),
       "line 2: a soil layer holds its bottom level and 2 fractions, not 2 numbers"},
      {edited(4, "C11 a 0 0 0 0 0 0.5"), "line 5: a soil description holds 5 levels, 2 fractions"},
      {edited(4, "C11 a 0 0 x 0 0 0.5 0.5"), "line 5: 'x' is not a finite number"},
      {edited(1, "C00 s0 nan 0.5 0.5"), "line 2: 'nan' is not a finite number"},
      {edited(4, "C11 a 0 0 0 0 1e999 0.5 0.5"), "line 5: '1e999' is not a finite number"},
      // a layer line lost: the last of an element, the last of the file
      {without(2), "line 1: the soil description 'C00 a' gives its number of layers as 2, but 1 "
                   "layer lines follow"},
      {without(6), "line 5: the soil description 'C11 a' gives its number of layers as 2, but 1 "
                   "layer lines follow"},
      {edited(4, "C11 a 0 0 0 0 0 0.5 0.5 0 1 1.5"),
       "line 5: the number of layers '1.5' is not a whole number"},
      {edited(7, "more"), "line 8: expected 'end' after the last soil description, found 'more'"},
      {without(8), "line 9: expected the time of the state, 'time <t>', after 'end', found "
                   "'deposits'"},
      {edited(8, ""), "line 9: expected the time of the state, 'time <t>', after 'end', found "
                      "the end of the file"},
      {edited(8, "time inf"), "line 9: the line 'time' holds one number, the time of the state, "
                              "not 'inf'"},
      {edited(9, "charts"), "line 10: expected 'tables' after 'end', found 'charts'"},
      {edited(10, "C11 v 1"), "line 11: expected the deposited volume 'C00 v <volume>', found 'C11 v' and 1"},
      {edited(10, "C00 v 1 2"), "line 11: expected the deposited volume 'C00 v <volume>', found 'C00 v' and 2"},
      {edited(12, "tables"), "line 13: expected 'end' after the deposited volumes, found 'tables'"},
      {edited(14, "C11 z 0 1 2"), "line 15: expected the tables of 'C00 z', found 'C11 z'"},
      {edited(14, "C00 z 0 1"), "line 15: the bed change is followed by at least two significant "
                                "levels, strictly increasing"},
      {edited(14, "C00 z 0 2 1"), "line 15: the bed change is followed by at least two"},
      {edited(15, "C00 t3 1 2"), "line 16: expected the table column 'C00 t0', found 'C00 t3'"},
      {edited(15, descending), "line 16: the table of 'C00' has one level, or levels that do not "
                               "increase strictly"},
      {edited(16, "C00 t1 1"), "line 17: the table columns of 'C00' differ in length"},
      {edited(34, ""), "line 35: the file ends early, without its closing 'end'"},
      {edited(34, "done"), "line 35: expected 'end' after the tables, found 'done'"},
      {joined(lines) + "extras 1\n", "line 36: 'extras' is no section of a sediment restart"},
      // with the checksum: a section header misspelt, a digit changed, a section lost
      {edited(9, "depositz") + checksum, "line 36: what the file holds does not match its checksum"},
      {edited(10, lines[10] + "1") + checksum, "line 36: what the file holds does not match its checksum"},
      {without(10) + checksum, "line 35: what the file holds does not match its checksum"},
  };
  for (const auto& c : cases) {
    const std::string path = folder + "/faulty.dat";
    std::ofstream(path) << c.file;
    const auto console = Korvella::test::consoleOf(
        [&] { readSedimentRestart(parameters, grid, "faulty.dat", {}); });
    EXPECT_NE(Korvella::test::unwrapped(console.err)
                  .find("Sediment restart file 'faulty.dat', " + c.message),
              std::string::npos)
        << c.message << "\n" << console.err;
  }
}

// A chain whose sections are computed by iteration keeps no tables: it passes over the tables
// section of a file, and a line after its file's last section is refused by its own line, also
// as the last line of the file.
TEST_F(ChainSedimentOutput, ARestartOfSectionsByIterationRefusesALineAfterItsLastSection) {
  getSettings().continueOnError = true;
  river.sections = "iteration";
  KORVchain_1d& chain = startRiver(2);
  Grid& grid = chain.getGrid();
  setSoils(grid);
  SedRestart restart(grid, chain.getTimeStepControl(), folder + "/good", 1.0, 0.001, parameters);
  restart.write(0.0);
  // C00 a, s0, s1, a; C11 a, s0, s1; end; time; deposits; C00 v; C11 v; end; without its
  // checksum, as a file edited on purpose.
  std::string text = textOf(restart.fileName());
  text.erase(text.rfind("checksum "));
  ASSERT_EQ(std::count(text.begin(), text.end(), '\n'), 13);
  const std::string tables = "tables\nC00 z 0 1 2\nend\n";
  const struct {
    std::string file;
    std::string message;  // empty: read without a word
  } cases[] = {
      {text, ""},
      {text + tables, ""},
      {text + "tablez\n", "line 14: 'tablez' is no section of a sediment restart"},
      {text + "tablez\nC00 z 0 1 2\n", "line 14: 'tablez' is no section of a sediment restart"},
      {text + tables + "extras 1\n", "line 17: 'extras' is no section of a sediment restart"},
  };
  for (const auto& c : cases) {
    std::ofstream(folder + "/edited.dat") << c.file;
    const auto console = Korvella::test::consoleOf(
        [&] { readSedimentRestart(parameters, grid, "edited.dat", {}); });
    if (c.message.empty())
      EXPECT_EQ(console.err.find("Sediment restart file"), std::string::npos) << c.file << console.err;
    else
      EXPECT_NE(Korvella::test::unwrapped(console.err).find("Sediment restart file 'edited.dat', " + c.message),
                std::string::npos)
          << c.message << "\n" << console.err;
  }
}

TEST_F(ChainSedimentOutput, TheTopographyRestartIsTheGeometryOfTheUsedSectionsInChainOrder) {
  river.cells = 4;
  river.initial = river.restingState(folder, [](double) { return 0.5; });
  json region = river.region(folder);
  region["GEOMETRY"]["cross_section_order"] = {"C0", "C1", "C3"};
  KORVchain_1d& chain = start(region);
  Grid& grid = chain.getGrid();
  // The bed of the middle section rises by a third of a metre.
  CrossSection& middle = *grid.getElement(1).getCrossSection();
  for (std::size_t n = 1; n + 1 < middle.getNumNodes(); ++n) middle.getNode(n).z += 1.0 / 3.0;
  TopoRestartKRG restart(grid, chain.getTimeStepControl(), 1.0, 0.001,
                         static_cast<InputTopoKRG&>(chain.getTopography()), folder + "/river.KRG", "river.krg");
  restart.initialize(0);
  restart.write(0.0);
  EXPECT_EQ(restart.fileName(), folder + "/river_topo_restart.krg");
  EXPECT_FALSE(std::filesystem::exists(KORVtools::temporaryName(restart.fileName())));

  // A chain on the restart as its geometry file has the three sections and the raised bed.
  json next = river.region(folder);
  next["GEOMETRY"] = {{"file", restart.fileName()}, {"cross_section_order", {"C0", "C1", "C3"}}};
  KORVchain_1d& continued = start(next);
  ASSERT_EQ(continued.getTopography().getNumCrossSections(), 3u);
  CrossSection* raised = continued.getTopography().getCrossSection("C1");
  ASSERT_NE(raised, nullptr);
  for (std::size_t n = 0; n < middle.getNumNodes(); ++n)
    EXPECT_EQ(raised->getNode(n).z, middle.getNode(n).z) << n;
  const std::string text = textOf(restart.fileName());
  EXPECT_EQ(text.rfind("// topology at ", 0), 0u);
  EXPECT_LT(text.find("C0"), text.find("C1"));
  EXPECT_LT(text.find("C1"), text.find("C3"));
  EXPECT_EQ(text.find("C2"), std::string::npos);
}


// What a cross section is built of: its nodes, its slices (their nodes by position, flags and
// friction) and its soils (index, nodes by position, bed-load soils by position and the
// neighbour widths beside them).
struct SectionLayout {
  std::vector<std::pair<double, double>> nodes;  // y, z
  struct Slice {
    std::size_t left, right;
    bool mainChannel, bottom, flowing;
    double friction;
    bool operator==(const Slice& o) const {
      return left == o.left && right == o.right && mainChannel == o.mainChannel &&
             bottom == o.bottom && flowing == o.flowing && friction == o.friction;
    }
  };
  std::vector<Slice> slices;
  std::vector<std::pair<int, std::vector<std::size_t>>> soils;
  std::vector<std::size_t> bedloadSoils;
  std::vector<double> neighbourWidths;

  explicit SectionLayout(CrossSection& section) {
    const auto position = [&section](const Korvella::Node* node) {
      std::size_t n = 0;
      while (&section.getNode(n) != node) ++n;
      return n;
    };
    for (std::size_t n = 0; n < section.getNumNodes(); ++n)
      nodes.emplace_back(section.getNode(n).y, section.getNode(n).z);
    for (std::size_t k = 0; k < section.getNumSlices(); ++k) {
      const CrossSectionSlice& slice = section.getSlice(k);
      slices.push_back({position(slice.leftPoint_), position(slice.rightPoint_),
                        slice.isMainChannel_, slice.bottom_, slice.flownThrough_, slice.kValue_});
    }
    for (std::size_t s = 0; s < section.getNumSoils(); ++s) {
      SoilDescription& soil = section.getSoil(s);
      std::vector<std::size_t> at;
      for (std::size_t n = 0; n < soil.getNumNodes(); ++n) at.push_back(position(soil.getNode(n)));
      soils.emplace_back(soil.getSoilIndex(), at);
      for (const SoilDescription* bedload : section.getBedloadSoils())
        if (bedload == &soil) {
          bedloadSoils.push_back(s);
          neighbourWidths.insert(neighbourWidths.end(),
                                 {soil.leftNeighbourWidth_, soil.rightNeighbourWidth_});
        }
    }
  }
};

// A chain on its topography restart as the geometry file has the cross sections of the run
// that wrote it, node for node, slice for slice and soil for soil, though the restart holds the
// nodes that run split where two soils met (the beds of the soils moved apart before the
// write, so that the steps between them stand): walls beside a bed that exchanges with the
// suspended load (soils of their own), two soils in one bottom under bed load, and a section
// with a floodplain beyond its active part, its ranges and frictions by position, a reference
// height and fix points.
TEST_F(ChainSedimentOutput, AChainOnItsTopographyRestartHasTheSectionsOfTheRunThatWroteIt) {
  const test::SandChannel sand;
  const std::string floodplain =
      "CROSS_SECTION {\n name = %s\n distance_coord = %g\n reference_height = 0.5\n"
      " node_coords = ((0,%g),(5,%g),(10,%g),(10,%g),(20,%g),(20,%g),(25,%g))\n"
      " interpolation_fixpoints = (1,3,5,7)\n active_range = (5,25)\n"
      " main_channel_range = (10,20)\n bottom_range = (10,20)\n water_flow_range = (5,25)\n"
      " default_friction = 25\n friction_ranges = ((5,10),(10,20))\n"
      " friction_coefficients = (20,35)\n SOIL_DEF {\n index = 1\n range = (10,20)\n }\n}\n";
  const struct {
    std::string name;
    std::string sectionTags;  // of RiverSpec; its KRG when krg is set
    int bottomSlices;
    bool exchange;  // suspended load exchanging with the bed, else bed load
    std::string krg;  // a CROSS_SECTION block with name, distance and 7 elevations to fill in
  } cases[] = {
      {"walls beside an exchanging bed",
       " bottom_slice_indexes = (2,2)\n SOIL_DEF {\n index = 1\n slice_indexes = (2,2)\n }\n", 1,
       true, ""},
      {"two soils in one bottom",
       " bottom_slice_indexes = (2,3)\n SOIL_DEF {\n index = 1\n slice_indexes = (2,2)\n }\n"
       " SOIL_DEF {\n index = 2\n slice_indexes = (3,3)\n }\n",
       2, false, ""},
      {"a floodplain, ranges by position, reference height", "", 1, true, floodplain},
  };
  for (const auto& c : cases) {
    RiverSpec river = sand.channel.river(folder);
    river.cells = 3;
    river.sectionTags = c.sectionTags;
    river.bottomSlices = c.bottomSlices;
    river.name = "river";
    json region = river.region(folder);
    if (!c.krg.empty()) {
      std::ostringstream krg;
      for (int i = 0; i < river.cells; ++i) {
        const double z = river.bed(river.x(i)) - 0.5;
        char block[1024];
        std::snprintf(block, sizeof block, c.krg.c_str(), river.section(i).c_str(),
                      river.x(i) / 1000.0, z + 3, z + 1, z + 1, z, z, z + 1, z + 3);
        krg << block;
      }
      std::ofstream(folder + "/river.krg") << krg.str();
    }
    region["MORPHOLOGY"] = c.exchange ? sand.sand(0.0).morphology(river, folder)
                                      : sand.channel.morphology(
                                            {{"type", "IOUp"}, {"string", "upstream"}},
                                            {{"type", "IODown"}, {"string", "downstream"}});
    if (!c.exchange)
      region["MORPHOLOGY"]["BEDMATERIAL"]["SOIL_ASSIGNMENT"] = {{"index", {1, 2}},
                                                               {"soil", {"bed", "bed"}}};
    KORVchain_1d& chain = start(region);
    Grid& grid = chain.getGrid();
    std::vector<SectionLayout> written;
    for (std::size_t i = 0; i < grid.getNumElements(); ++i) {
      CrossSection& section = *grid.getElement(i).getCrossSection();
      ASSERT_GT(section.getNumSoils(), 1u) << c.name;
      // Every soil's bed moves by its own amount.
      for (std::size_t s = 0; s < section.getNumSoils(); ++s)
        section.getSoil(s).applyLevelChange((1.0 + static_cast<double>(s)) / 3.0);
      written.emplace_back(section);
    }
    TopoRestartKRG restart(grid, chain.getTimeStepControl(), 1.0, 0.001,
                           static_cast<InputTopoKRG&>(chain.getTopography()), folder + "/river",
                           chain.getTopography().getInitialGeometryFile());
    restart.initialize(0);
    restart.write(0.0);
    json next = region;
    next["GEOMETRY"]["file"] = restart.fileName();
    KORVchain_1d& continued = start(next);
    ASSERT_EQ(continued.getGrid().getNumElements(), written.size()) << c.name;
    for (std::size_t i = 0; i < written.size(); ++i) {
      const SectionLayout read(*continued.getGrid().getElement(i).getCrossSection());
      const SectionLayout& expected = written[i];
      ASSERT_EQ(read.nodes.size(), expected.nodes.size()) << c.name << " " << i;
      for (std::size_t n = 0; n < read.nodes.size(); ++n) {
        EXPECT_EQ(read.nodes[n].first, expected.nodes[n].first) << c.name << " " << i << " " << n;
        EXPECT_NEAR(read.nodes[n].second, expected.nodes[n].second, 1e-12)
            << c.name << " " << i << " " << n;
      }
      EXPECT_TRUE(read.slices == expected.slices) << c.name << " " << i;
      EXPECT_EQ(read.soils, expected.soils) << c.name << " " << i;
      EXPECT_EQ(read.bedloadSoils, expected.bedloadSoils) << c.name << " " << i;
      EXPECT_EQ(read.neighbourWidths, expected.neighbourWidths) << c.name << " " << i;
    }
    // Written again, the restart is the same file: the steps it names stay its own.
    const std::string first = textOf(restart.fileName());
    TopoRestartKRG again(continued.getGrid(), continued.getTimeStepControl(), 1.0, 0.001,
                         static_cast<InputTopoKRG&>(continued.getTopography()), folder + "/again",
                         continued.getTopography().getInitialGeometryFile());
    again.initialize(0);
    again.write(0.0);
    EXPECT_EQ(textOf(again.fileName()).substr(first.find('\n')), first.substr(first.find('\n')))
        << c.name;
  }
}

// The bed's restarts of a time replace those of the time before, which stay as the previous
// ones, so that a run killed while the restarts of several chains are replaced leaves a time
// every chain has; one that cannot be written leaves both as they were. The topography restart
// names the geometry the bed began from, after which a chain continued from it names its tables
// file (in its own folder, not in the folder of the restart); a restart of an earlier version
// names none: then the region's name.
TEST_F(ChainSedimentOutput, TheBedRestartsKeepTheTimeBeforeAndNameTheGeometryTheBedBeganFrom) {
  KORVchain_1d& chain = startRiver(3);
  Grid& grid = chain.getGrid();
  setSoils(grid);
  TimeStep& clock = chain.getTimeStepControl();
  TopoRestartKRG topography(grid, clock, 100.0, 0.001,
                            static_cast<InputTopoKRG&>(chain.getTopography()), folder + "/river", "first.krg");
  SedRestart sediment(grid, clock, folder + "/river", 100.0, 0.001, parameters, &topography);
  topography.initialize(0);
  sediment.initialize(0);
  EXPECT_EQ(sediment.previousFileName(), folder + "/river_sedrestart_previous.dat");
  EXPECT_EQ(topography.previousFileName(), folder + "/river_topo_restart_previous.krg");
  EXPECT_FALSE(std::filesystem::exists(sediment.previousFileName()));
  const auto writeAt = [&](double time, double bed) {
    clock.setTime(time);
    grid.getElement(1).getCrossSection()->getSoil(0).bedLevel_ = bed;
    CrossSection& section = *grid.getElement(1).getCrossSection();
    for (std::size_t n = 1; n + 1 < section.getNumNodes(); ++n) section.getNode(n).z = bed;
    topography.writeIfDue();
    sediment.writeIfDue();
  };
  const auto times = [&] {
    return std::vector<std::optional<double>>{
        readSedimentRestartStamp(sediment.fileName()).time, readTopographyStamp(topography.fileName()).time,
        readSedimentRestartStamp(sediment.previousFileName()).time,
        readTopographyStamp(topography.previousFileName()).time};
  };
  writeAt(100.0, 0.25);
  const std::vector<std::optional<double>> kept{100.0, 100.0, 0.0, 0.0};
  EXPECT_EQ(times(), kept);
  const std::string current = textOf(sediment.fileName());

  // A disk that takes no sediment restart: the error names it, both restarts stay those of 100 s
  // and 0 s, no temporary is left.
  const std::string temporary = KORVtools::temporaryName(sediment.fileName());
  std::filesystem::create_symlink("/dev/full", temporary);
  const std::string report = korv::testing::failureReport([&] { writeAt(200.0, 0.5); });
  EXPECT_NE(report.find("Sediment restart file '" + sediment.fileName() + "' could not be written"),
            std::string::npos)
      << report;
  EXPECT_EQ(times(), kept);
  EXPECT_EQ(textOf(sediment.fileName()), current);
  EXPECT_FALSE(std::filesystem::exists(temporary));
  EXPECT_FALSE(std::filesystem::exists(KORVtools::temporaryName(topography.fileName())));
  writeAt(300.0, 0.75);
  EXPECT_EQ(times(), (std::vector<std::optional<double>>{300.0, 300.0, 100.0, 100.0}));

  // A chain continued from the restart of 100 s: its tables file is named after the geometry the
  // bed began from and lies in its own folder.
  EXPECT_EQ(readTopographyStamp(topography.previousFileName()).initialGeometry, "first.krg");
  json continued = river.region(folder);
  continued["GEOMETRY"]["file"] = topography.previousFileName();
  KORVchain_1d& next = start(continued);
  EXPECT_EQ(next.getTopography().getInitialGeometryFile(), "first.krg");
  EXPECT_EQ(Funout(next.getGrid(), next.getTopography()).fileName(), folder + "/first_tables.dat");
  std::ifstream in(topography.fileName());
  std::ofstream earlier(folder + "/old_topo_restart.krg");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("// geometry ", 0) != 0) earlier << line << "\n";
  earlier.close();
  EXPECT_EQ(readTopographyStamp(folder + "/old_topo_restart.krg").initialGeometry, "old.krg");
}

}  // namespace
}  // namespace KorvChain
