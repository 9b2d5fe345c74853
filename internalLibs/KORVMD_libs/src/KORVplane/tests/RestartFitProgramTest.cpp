// A hot start of a plane region from the restart of a warmed-up run onto a mesh that is not the
// one that run read, through the programs (KRv4_converter, KRv4_KORVMD_setup, KRv4_KORVMD_omp):
// the same mesh with its bed dredged is taken with a warning of how many nodes differ and by how
// much, the same mesh with its nodes listed and numbered otherwise (its cells in the same order)
// is taken, its state put cell by cell and node by node where it belongs, and another mesh is
// refused saying what differs. Each program says what it found once, also where two INITIAL
// blocks (the water and the bed) continue from the file.
#include "BedloadProgramSupport.h"
#include "ReporterTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using planetest::Flume;
using planetest::ProgramRun;

// The mesh with the elevation of every node changed by dz(x, y).
std::string withBed(const std::string& mesh, const std::function<double(double, double)>& dz) {
  std::istringstream lines(mesh);
  std::ostringstream text;
  text.precision(17);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string card, number;
    double x = 0.0, y = 0.0, z = 0.0;
    if (words >> card >> number >> x >> y >> z && card == "ND")
      text << "ND " << number << ' ' << x << ' ' << y << ' ' << z + dz(x, y) << '\n';
    else
      text << line << '\n';
  }
  return text.str();
}

// The mesh with its node cards in reverse order and every node n numbered 1000 - n, in the node
// cards, the cells' corners and the nodestrings (whose last number keeps its sign).
std::string renumberedBackwards(const std::string& mesh) {
  std::istringstream lines(mesh);
  std::vector<std::string> nodes, others;
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string card;
    words >> card;
    std::size_t first = 0, count = 0;  // the fields that hold node numbers
    if (card == "ND") count = 1;
    else if (card == "E3T") first = 1, count = 3;
    else if (card == "E4Q") first = 1, count = 4;
    else if (card == "NS") count = std::string::npos;
    std::string out = card;
    std::string word;
    for (std::size_t k = 0; words >> word; ++k) {
      const bool node = k >= first && k - first < count && word.find_first_not_of("-0123456789") == std::string::npos;
      const long n = node ? std::stol(word) : 0;
      out += " " + (node ? std::to_string(n < 0 ? -(1000 + n) : 1000 - n) : word);
    }
    (card == "ND" ? nodes : others).push_back(card.empty() || (count == 0 && card != "MESH2D") ? line : out);
  }
  std::string text = others.front() + "\n";  // MESH2D
  for (auto node = nodes.rbegin(); node != nodes.rend(); ++node) text += *node + "\n";
  for (std::size_t k = 1; k < others.size(); ++k) text += others[k] + "\n";
  return text;
}

// How often the text stands in the programs' console.
int timesSaid(const korv::testing::ProcessResult& result, const std::string& text) {
  const std::string said = Korvella::test::unwrapped(result.out + result.err);
  int times = 0;
  for (std::size_t at = said.find(text); at != std::string::npos; at = said.find(text, at + 1)) ++times;
  return times;
}

TEST(PlaneRestartFitProgram, AHotStartOntoADredgedOrRenumberedMeshIsTakenAndOntoAnotherRefusedSayingWhichOnce) {
  Flume warm;
  warm.u = 1.0;
  warm.runTime = 30.0;
  warm.restartStep = 30.0;
  warm.bedMaterial = planetest::singleClassBed();
  const ProgramRun warmed("warm");
  ASSERT_EQ(planetest::runFlume(warmed, warm).exitCode, 0);
  const std::string restart = warmed.folder() + "/flume_restart.h5";
  const std::vector<double> depths = warmed.cells("flume", "Depth", 1);
  const std::vector<double> bed = warmed.nodes("flume", "z_bed", 1);
  const std::vector<std::vector<double>> places = warmed.nodeCoordinates("flume");
  ASSERT_EQ(warmed.timeOf("flume", "Depth", 1), 30.0);

  const std::string continued = "type = continue\nfile = " + restart + "\nrestart_solution_time = 30\n";
  const std::string said = "The region 'flume' continues from the restart file '" + restart + "', written for the mesh '";
  const auto dredged = [](double x, double) { return x >= 16.0 && x <= 24.0 ? -0.3 : 0.0; };
  const struct Case {
    const char* name;
    std::string mesh;
    bool bedContinued;  // the MORPHOLOGY INITIAL continues too (else the bed is the mesh's)
    int exitCode;
    std::vector<std::string> texts;  // said once by each program that gets to it
  } cases[] = {
      {"dredged", withBed(warm.mesh(), dredged), false, 0,
       {said, "with another bed: 15 of its 63 nodes lie at other elevations, the mesh's lower by up to 0.3 m; a hot "
              "start takes the cells' water depths onto the mesh's bed, a continued bed takes the restart's."}},
      {"renumbered", renumberedBackwards(warm.mesh()), true, 0,
       {said, "with its nodes numbered otherwise: the same nodes and cells, its cells in the same order, so its state "
              "is taken cell by cell and node by node."}},
      {"stretched", [&] {
         Flume longer = warm;
         longer.dx = 2.02;
         return longer.mesh();
       }(), true, 1,
       {"The region 'flume' would continue from the restart file '" + restart +
        "', which was written for another mesh than the mesh '",
        "': 60 of the mesh's 63 nodes lie where it has no node (or several), the first the node 2 at x = 2.02, y = 0."}},
  };
  for (const Case& c : cases) {
    const ProgramRun run(c.name);
    Flume hot = warm;
    hot.runTime = 10.0;
    if (c.bedContinued) hot.morphologyInitial = continued;
    planetest::PlaneRegion region = hot.region();
    region.initial = continued;
    run.write(region.mesh, c.mesh);
    run.write("sim.json", R"({"SIMULATION": {}})");
    std::vector<korv::testing::ProcessResult> programs = {
        run.program("KRv4_converter", {run.write("model.krc", planetest::commandFile({region}, 1)), "-o", "model.json"})};
    if (c.exitCode == 0) {
      programs.push_back(run.program("KRv4_KORVMD_setup", {"-f", "model.json", "-o", "run.h5"}));
      programs.push_back(run.program("KRv4_KORVMD_omp", {"-f", "sim.json", "-r", "run.h5", "-o", "results.h5"}));
    }
    for (const korv::testing::ProcessResult& program : programs) {
      EXPECT_EQ(program.exitCode, c.exitCode) << c.name << program.out << program.err;
      for (const std::string& text : c.texts)
        EXPECT_EQ(timesSaid(program, text), 1) << c.name << ": " << text << "\n" << program.out << program.err;
    }
    if (c.exitCode != 0) continue;
    EXPECT_EQ(run.cells("flume", "Depth", 0), depths) << c.name << ": the water of the warm run's cells";
    // The bed by place: the restart's where it continues, else the mesh's.
    const std::vector<double> started = run.nodes("flume", "z_bed", 0);
    const std::vector<std::vector<double>> at = run.nodeCoordinates("flume");
    ASSERT_EQ(at.size(), places.size());
    std::map<std::pair<double, double>, double> warmBed;
    for (std::size_t n = 0; n < places.size(); ++n) warmBed[{places[n][0], places[n][1]}] = bed[n];
    for (std::size_t n = 0; n < at.size(); ++n)
      EXPECT_EQ(started[n], c.bedContinued ? warmBed.at({at[n][0], at[n][1]}) : dredged(at[n][0], at[n][1]))
          << c.name << " node " << n;
  }
}

}  // namespace
