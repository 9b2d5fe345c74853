// Particles end to end: the setup, simulation and results programs on a straight channel, 100 m
// by 10 m (20 x 2 squares of 5 m, 80 cells) on a slope of 1 per mille with Manning's n = 0.03,
// flowing at normal depth h = 0.5 m from the start (u = h^(2/3) sqrt(S) / n = 0.664 m/s), fed
// upstream by a uniform inflow and drained downstream by a uniform outflow.
//  - one particle per cell moves u t within one cell length along x and keeps its y within 5 %
//    of a cell (the discrete flow crosses the channel at below 1 % of u near the walls); the
//    particles whose path leaves through the outflow are parked (marker row), the others stay
//    active, and active plus parked rows are every row at every output;
//  - with "locate_kernel_mode" 3 the step driver locates in steps 0, 3, 6, ... and never
//    computes a particle time step;
//  - an inflow of r particles per second has brought r t of them (within r times the interval,
//    plus 2) at every output, all inside the channel;
//  - with inertia, random walk, vertical motion and an inflow, 1 and 15 threads give identical
//    particles, the emulated device the same particles within 1e-9;
//  - a re-run from a stored output goes on with every particle as the uninterrupted run, and
//    one from a file that keeps no state of the particles says what starts anew; one from a
//    damaged file (any dataset zeroed, flips in the loop's state and in a type) is refused
//    naming file and dataset, or goes on exactly;
//  - the results program writes one point cloud of all rows per output, which ParaView opens;
//  - command files that the particle setup cannot build end with a message and exit code 1.
#include "BoundaryTestSupport.h"
#include "FileDamage.h"
#include "ProcessRun.h"

#include "h5io/Dataset.h"
#include "h5io/File.h"
#include "model/ModelContracts.h"

#include <gtest/gtest.h>
#include <hdf5.h>
#include <pugixml.hpp>

#include <cmath>
#include <functional>
#include <map>
#include <random>
#include <set>

namespace {

using namespace boundarytest;
namespace particle = model::particles;

constexpr int Columns = 20, Rows = 2, Cells = 2 * Columns * Rows;
constexpr double Dx = 5.0, Length = Columns * Dx, Width = Rows * Dx, Slope = 0.001, Manning = 0.03, Depth = 0.5;
const double Speed = std::pow(Depth, 2.0 / 3.0) * std::sqrt(Slope) / Manning;
const std::string bin = KORV_BIN_DIR;

// The channel at normal depth from the start, with the particle block.
nlohmann::json particleCommand(const nlohmann::json& particles) {
  nlohmann::json command = channelCommand();
  const std::string hydraulics = "/SETUP/KORVHPC/KORVPLANE_2D/HYDRAULICS";
  at(command, hydraulics + "/INITIAL") = {
      {"type", "region_defined"},
      {"regions", {{{"region_name", "channel"}, {"h", Depth}, {"u", Speed}, {"v", 0.0}}}}};
  at(command, hydraulics + "/BOUNDARY/STANDARD/0/discharge") = Speed * Depth * Width;
  at(command, "/SETUP/KORVHPC/KORVPLANE_2D/LAGRANGIAN") = particles;
  return command;
}

using korv::testing::ProcessResult;

// Runs a program of the build in folder. Threads that wait sleep rather than spin, so that runs
// with many threads stay quick on a busy machine; the results do not depend on it.
ProcessResult run(const std::string& program, const std::vector<std::string>& arguments, const fs::path& folder) {
  korv::testing::ProcessOptions options;
  options.workingFolder = folder.string();
  options.extraEnvironment = {"OMP_WAIT_POLICY=passive"};
  return korv::testing::runProcess(bin + "/" + program, arguments, folder.string(), options);
}

struct Chain {
  fs::path folder;
  ProcessResult setup, simulation;

  std::string printed() const { return setup.out + setup.err + simulation.out + simulation.err; }
};

// Writes the mesh and the files into the test folder (or `subfolder` of it), runs the setup and
// the simulation program (OpenMP unless named) with `threads` threads.
Chain runChain(const nlohmann::json& command, double end, double out, int threads = 2,
               const std::string& subfolder = "", const std::string& program = "KRv4_KORVHPC_omp") {
  Chain chain;
  chain.folder = testFolder() / subfolder;
  fs::create_directories(chain.folder);
  writeText(chain.folder / "channel.2dm", channelMesh(Columns, Rows, Dx, Dx, Slope, 10.0, Columns));
  writeText(chain.folder / "command.json", command.dump(2));
  nlohmann::json simulation = {
      {"SIMULATION",
       {{"TIME", {{"start", 0}, {"end", end}, {"out", out}}},
        {"TIMESTEP", {{"init", 0.1}, {"minimum", 0.0001}}},
        {"OUTPUT", {"water_depth", "lag_position", "lag_id", "lag_cellid", "lag_age", "lag_velocity"}}}}};
  writeText(chain.folder / "simulation.json", simulation.dump(2));
  chain.setup = run("KRv4_KORVHPC_setup", {"-f", "command.json"}, chain.folder);
  if (chain.setup.exitCode != 0) return chain;
  chain.simulation =
      run(program, {"-f", "simulation.json", "-r", "setup.h5", "-n", std::to_string(threads)}, chain.folder);
  return chain;
}

// The particle rows stored at output k.
struct Stored {
  std::vector<std::vector<double>> position, velocity;
  std::vector<std::vector<double>> age;
  std::vector<std::vector<std::int32_t>> ids;

  Stored(const fs::path& folder, int k) {
    const h5io::File results = h5io::openFile((folder / "results.h5").string(), H5F_ACC_RDONLY);
    char index[16];
    std::snprintf(index, sizeof index, "%07d", k);
    h5io::openDataset(results, std::string("RESULTS/Particle/LagPosi/") + index).readInto(position);
    h5io::openDataset(results, std::string("RESULTS/Particle/LagVelo/") + index).readInto(velocity);
    h5io::openDataset(results, std::string("RESULTS/Particle/LagAge/") + index).readInto(age);
    h5io::openDataset(results, std::string("RESULTS/Particle/LagIds/") + index).readInto(ids);
  }
  int count(int marker) const {
    int n = 0;
    for (const auto& row : ids) n += row[particle::ids::marker] == marker;
    return n;
  }
  // The marker row of a parked particle; the search grid starts at (-0.5, -0.5).
  bool parkedRow(std::size_t row) const {
    return position[row] == std::vector<double>{-1.5, -1.5, 0.0} &&
           velocity[row] == std::vector<double>(5, 0.0) && age[row][0] == particle::parkedAge &&
           ids[row][particle::ids::id] == particle::parkedId;
  }
};

TEST(ParticleRun, OneParticlePerCellTravelsWithTheNormalFlow) {
  const nlohmann::json particles = nlohmann::json::parse(R"({
    "PARAMETER": {"max_active_particles": 80}, "INITIAL": {"type": "one_per_cell", "water_depth_threshold": 0.1}})");
  const Chain chain = runChain(particleCommand(particles), 60.0, 20.0);
  ASSERT_EQ(chain.setup.exitCode, 0) << chain.printed();
  ASSERT_EQ(chain.simulation.exitCode, 0) << chain.printed();

  const Stored start(chain.folder, 0);
  for (int k = 0; k <= 3; ++k) {
    SCOPED_TRACE("output " + std::to_string(k));
    const double t = 20.0 * k;
    const Stored now(chain.folder, k);
    ASSERT_EQ(now.ids.size(), static_cast<std::size_t>(Cells));
    EXPECT_EQ(now.count(particle::Active) + now.count(particle::Parked), Cells) << "none lost";
    std::vector<bool> seen(Cells, false);
    for (std::size_t row = 0; row < now.ids.size(); ++row) {
      if (now.ids[row][particle::ids::marker] == particle::Parked) {
        EXPECT_TRUE(now.parkedRow(row)) << "row " << row;
        continue;
      }
      const int id = now.ids[row][particle::ids::id];
      ASSERT_TRUE(id >= 0 && id < Cells && !seen[id]) << "id " << id;
      seen[id] = true;
      const double x0 = start.position[id][0], y0 = start.position[id][1];
      EXPECT_NEAR(now.position[row][0], x0 + Speed * t, Dx) << "particle " << id;
      EXPECT_NEAR(now.position[row][1], y0, 0.05 * Dx) << "particle " << id;
      EXPECT_LT(x0 + Speed * t, Length + Dx) << "particle " << id << " should have left the channel";
    }
    // Every particle whose path stays a cell length inside the channel is still there.
    for (int id = 0; id < Cells; ++id) EXPECT_TRUE(seen[id] || start.position[id][0] + Speed * t >= Length - Dx) << id;
  }
  EXPECT_GT(Stored(chain.folder, 3).count(particle::Parked), 10) << "the last 40 m have left";
}

// The calls of a loop in the simulation's closing timing table (0 when it never ran).
int loopCalls(const std::string& output, const std::string& loop) {
  const std::size_t at = output.find("  " + loop + " ");
  return at == std::string::npos ? 0 : std::stoi(output.substr(at + loop.size() + 2));
}

TEST(ParticleRun, TheDriverLocatesEveryThirdStepInLocateModeThree) {
  const nlohmann::json particles = nlohmann::json::parse(R"({
    "PARAMETER": {"max_active_particles": 80, "locate_kernel_mode": 3}, "INITIAL": {"type": "one_per_cell"}})");
  const Chain chain = runChain(particleCommand(particles), 20.0, 20.0);
  ASSERT_EQ(chain.simulation.exitCode, 0) << chain.printed();
  const int steps = loopCalls(chain.simulation.out, "LagrangianTransport");
  EXPECT_GT(steps, 10) << chain.simulation.out;
  EXPECT_EQ(loopCalls(chain.simulation.out, "LagrangianLocate"), (steps + 2) / 3) << "steps 0, 3, 6, ...";
  EXPECT_EQ(loopCalls(chain.simulation.out, "LagrangianTimestep"), 0) << "no particle step in this mode";
}

TEST(ParticleRun, AnInflowBringsItsRateOfParticles) {
  const double rate = 3.0;  // particles per second over the two inflow edges
  const nlohmann::json particles = nlohmann::json::parse(R"({
    "PARAMETER": {"max_active_particles": 300, "injection_interval": 1}, "INITIAL": {"type": "empty"},
    "BOUNDARY": {"STANDARD": [{"name": "seed", "string_name": "upstream", "type": "particle_in", "data": 3}]}})");
  const Chain chain = runChain(particleCommand(particles), 60.0, 10.0);
  ASSERT_EQ(chain.setup.exitCode, 0) << chain.printed();
  ASSERT_EQ(chain.simulation.exitCode, 0) << chain.printed();
  for (int k = 0; k <= 6; ++k) {
    SCOPED_TRACE("output " + std::to_string(k));
    const Stored now(chain.folder, k);
    EXPECT_NEAR(now.count(particle::Active), rate * 10.0 * k, rate * 1.0 + 2.0);
    for (std::size_t row = 0; row < now.ids.size(); ++row) {
      if (now.ids[row][particle::ids::marker] != particle::Active) continue;
      EXPECT_TRUE(now.position[row][0] >= 0.0 && now.position[row][0] <= Length) << row;
      EXPECT_TRUE(now.position[row][1] >= 0.0 && now.position[row][1] <= Width) << row;
    }
  }
}

nlohmann::json everyProcess() {
  return nlohmann::json::parse(R"({
    "PARAMETER": {"max_active_particles": 400, "injection_interval": 2},
    "INITIAL": {"type": "uniform", "density": 0.3},
    "INERTIAL": {"particle_diameter": 0.005, "particle_density": 1050, "particle_dcoef": 0.47, "enable_2DH": true,
                 "enable_1DV": true, "vertical_param_a": 1.0, "vertical_param_b": 1.5, "vertical_param_c": 0.0001},
    "TURBULENCE": {"particle_tcoef": 1.0},
    "BOUNDARY": {"STANDARD": [{"name": "seed", "string_name": "upstream", "type": "particle_in", "data": 1.7}]}})");
}

// Rows of two runs within `tolerance` times 1 + the value's magnitude.
void expectNear(const std::vector<std::vector<double>>& actual, const std::vector<std::vector<double>>& expected,
                double tolerance, const std::string& what) {
  ASSERT_EQ(actual.size(), expected.size()) << what;
  for (std::size_t row = 0; row < actual.size(); ++row) {
    ASSERT_EQ(actual[row].size(), expected[row].size()) << what;
    for (std::size_t c = 0; c < actual[row].size(); ++c)
      ASSERT_NEAR(actual[row][c], expected[row][c], tolerance * (1 + std::fabs(expected[row][c])))
          << what << ", row " << row << ", column " << c;
  }
}

TEST(ParticleRun, OneAndFifteenThreadsAndTheEmulatedDeviceMoveEveryParticleAlike) {
  const Chain one = runChain(particleCommand(everyProcess()), 30.0, 10.0, 1, "one");
  const Chain fifteen = runChain(particleCommand(everyProcess()), 30.0, 10.0, 15, "fifteen");
  const Chain device = runChain(particleCommand(everyProcess()), 30.0, 10.0, 1, "device", "korv_gpu_test_worker");
  ASSERT_EQ(one.simulation.exitCode, 0) << one.printed();
  ASSERT_EQ(fifteen.simulation.exitCode, 0) << fifteen.printed();
  ASSERT_EQ(device.simulation.exitCode, 0) << device.printed();
  for (int k = 0; k <= 3; ++k) {
    const Stored a(one.folder, k), b(fifteen.folder, k), d(device.folder, k);
    EXPECT_EQ(a.position, b.position) << "output " << k;
    EXPECT_EQ(a.velocity, b.velocity) << "output " << k;
    EXPECT_EQ(a.age, b.age) << "output " << k;
    EXPECT_EQ(a.ids, b.ids) << "output " << k;
    const std::string output = "device, output " + std::to_string(k);
    expectNear(d.position, a.position, 1e-9, output + " positions");
    expectNear(d.velocity, a.velocity, 1e-9, output + " velocities");
    expectNear(d.age, a.age, 1e-9, output + " ages");
    EXPECT_EQ(d.ids, a.ids) << output;
  }
  const Stored last(one.folder, 3);
  EXPECT_GT(last.count(particle::Active), 50) << "seeded and injected particles move";
  double spread = 0.0;  // the random walk and the inertia: velocities differ from the flow's
  for (std::size_t row = 0; row < last.ids.size(); ++row)
    if (last.ids[row][particle::ids::marker] == particle::Active)
      spread = std::max(spread, std::fabs(last.velocity[row][particle::velocity::u] - last.velocity[row][particle::velocity::flowU]));
  EXPECT_GT(spread, 1e-3);
}

// A copy of a run's model and results files in a new folder, whose outputs after output k are
// taken out, so that what a re-run from output k writes is all its own.
fs::path copyUpToOutput(const fs::path& from, const std::string& name, int k) {
  const fs::path folder = testFolder() / name;
  fs::create_directories(folder);
  for (const char* file : {"setup.h5", "results.h5"})
    fs::copy_file(from / file, folder / file, fs::copy_options::overwrite_existing);
  const h5io::File results = h5io::openFile((folder / "results.h5").string(), H5F_ACC_RDWR);
  for (const std::string& set : h5io::listGroups(results, "/RESULTS"))
    for (const std::string& quantity : h5io::listGroups(results, "/RESULTS/" + set))
      for (const std::string& index : h5io::listDatasets(results, "/RESULTS/" + set + "/" + quantity))
        if (std::stoi(index) > k)
          H5Ldelete(results.id(), ("/RESULTS/" + set + "/" + quantity + "/" + index).c_str(), H5P_DEFAULT);
  return folder;
}

// Runs the folder's model from its results file at `start` to `end`, output every `out` seconds.
ProcessResult rerun(const fs::path& folder, double start, double end, double out, int threads) {
  const nlohmann::json simulation = {
      {"SIMULATION",
       {{"TIME", {{"start", start}, {"end", end}, {"out", out}}},
        {"TIMESTEP", {{"init", 0.1}, {"minimum", 0.0001}}},
        {"OUTPUT", {"water_depth", "lag_position", "lag_id", "lag_cellid", "lag_age", "lag_velocity"}}}}};
  writeText(folder / "rerun.json", simulation.dump(2));
  return run("KRv4_KORVHPC_omp", {"-f", "rerun.json", "-r", "setup.h5", "-n", std::to_string(threads)}, folder);
}

std::vector<std::vector<double>> storedCells(const fs::path& folder, int k) {
  char index[16];
  std::snprintf(index, sizeof index, "%07d", k);
  std::vector<std::vector<double>> rows;
  h5io::openDataset(h5io::openFile((folder / "results.h5").string(), H5F_ACC_RDONLY),
                    std::string("RESULTS/CellsAll/HydState/") + index)
      .readInto(rows);
  return rows;
}

// Every process of the particles and an inflow on a module that starts at 4 s and injects every
// 2 s, re-run from the results file at 15 s (on neither grid) on 15 threads: every particle row
// at 20, 25 and 30 s equals the uninterrupted run's to the bit. The re-run goes on with the
// particles' and the inflow edges' random states, the rows a shift keeps, the ids, the module's
// steps (its sorts), its owed particles and its plans (the injections at 16, 18, ... s).
TEST(ParticleRun, ARerunFromAStoredOutputGoesOnWithEveryParticle) {
  nlohmann::json particles = everyProcess();
  particles["PARAMETER"]["lagrangian_start"] = 4.0;
  const Chain whole = runChain(particleCommand(particles), 30.0, 5.0, 1, "whole");
  ASSERT_EQ(whole.simulation.exitCode, 0) << whole.printed();
  const fs::path again = copyUpToOutput(whole.folder, "again", 3);
  const ProcessResult rerun15 = rerun(again, 15.0, 30.0, 5.0, 15);
  ASSERT_EQ(rerun15.exitCode, 0) << rerun15.out << rerun15.err;
  EXPECT_NE(rerun15.out.find(" -> Re-run properly set at 15 [s]"), std::string::npos) << rerun15.out;
  EXPECT_EQ(rerun15.out.find("warning"), std::string::npos) << rerun15.out;
  for (int k = 4; k <= 6; ++k) {
    const Stored a(whole.folder, k), b(again, k);
    EXPECT_EQ(b.position, a.position) << "output " << k;
    EXPECT_EQ(b.velocity, a.velocity) << "output " << k;
    EXPECT_EQ(b.age, a.age) << "output " << k;
    EXPECT_EQ(b.ids, a.ids) << "output " << k;
    EXPECT_EQ(storedCells(again, k), storedCells(whole.folder, k)) << "output " << k;
  }
  const auto largestId = [](const Stored& stored) {
    int largest = -1;
    for (const auto& row : stored.ids)
      if (row[particle::ids::marker] == particle::Active) largest = std::max(largest, row[particle::ids::id]);
    return largest;
  };
  EXPECT_GT(largestId(Stored(whole.folder, 6)), largestId(Stored(whole.folder, 3)))
      << "the inflow brings particles after the re-run's start";
}

// A results file written before it kept the particles' random states and the loop's state (here
// with them taken out) still re-runs: the hydraulics go on to the bit, and the re-run says what
// starts anew.
TEST(ParticleRun, ARerunFromAFileWithoutTheParticleStateSaysWhatStartsAnew) {
  const Chain whole = runChain(particleCommand(everyProcess()), 20.0, 10.0, 1, "whole");
  ASSERT_EQ(whole.simulation.exitCode, 0) << whole.printed();
  const fs::path older = copyUpToOutput(whole.folder, "older", 1);
  {
    const h5io::File results = h5io::openFile((older / "results.h5").string(), H5F_ACC_RDWR);
    for (const char* group : {"/RESULTS/Particle/LagAttr", "/RESULTS/EdgLagBC/LagBType", "/RESULTS/TimeLoop"})
      ASSERT_GE(H5Ldelete(results.id(), group, H5P_DEFAULT), 0) << group;
  }
  const ProcessResult rerun10 = rerun(older, 10.0, 20.0, 10.0, 1);
  ASSERT_EQ(rerun10.exitCode, 0) << rerun10.out << rerun10.err;
  for (const char* said : {"keeps no 'Particle/LagAttr'", "keeps no 'EdgLagBC/LagBType'",
                           "keeps no state of the particle module at t = 10 s"})
    EXPECT_NE(rerun10.out.find(said), std::string::npos) << said << "\n" << rerun10.out;
  EXPECT_EQ(storedCells(older, 2), storedCells(whole.folder, 2));
}

// Every value a results file holds at an output index, by dataset path.
std::map<std::string, std::vector<double>> outputAt(const fs::path& folder, int k) {
  char index[16];
  std::snprintf(index, sizeof index, "/%07d", k);
  std::map<std::string, std::vector<double>> values;
  const h5io::File results = h5io::openFile((folder / "results.h5").string(), H5F_ACC_RDONLY);
  for (const std::string& path : h5io::testing::datasetPaths((folder / "results.h5").string()))
    if (path.size() > 8 && path.compare(path.size() - 8, 8, index) == 0)
      h5io::openDataset(results, path).readInto(values[path]);
  return values;
}

// The re-run of the particle model from 15 s (output 3) to 20 s out of a damaged results file:
//  - every dataset of the file (those of the restart output and those written once) zeroed whole,
//    its Fletcher-32 checksum too, one at a time; the outputs of other times, which no re-run
//    from 15 s reads, are left out;
//  - seeded bit flips in the stored bytes of the time loop's plans and particle counters;
//  - seeded bit flips in the datatype message of the water state (no checksum covers object
//    headers in the earliest format);
//  - plans and counters rewritten without checksums (as a file of no digest holds them) with times
//    that no run reaches.
// Each is refused before the first step naming the file and the dataset, or (where nothing the
// re-run reads changed) the re-run ends on the uninterrupted run's output at 20 s, to the bit.
// Every dataset the re-run reads is among the refused ones, the copies of the model (mesh, set
// sizes) that the results program reads too.
TEST(ParticleRun, AReRunFromADamagedResultsFileIsRefusedNamingFileAndDatasetOrGoesOnExactly) {
  nlohmann::json particles = everyProcess();
  particles["PARAMETER"]["lagrangian_start"] = 4.0;
  const Chain whole = runChain(particleCommand(particles), 20.0, 5.0, 1, "whole");
  ASSERT_EQ(whole.simulation.exitCode, 0) << whole.printed();
  const std::map<std::string, std::vector<double>> expected = outputAt(whole.folder, 4);
  ASSERT_GE(expected.size(), 10u);
  namespace damage = h5io::testing;
  const std::string plans = "/RESULTS/TimeLoop/Plans/0000003", counters = "/RESULTS/TimeLoop/Particles/0000003";
  const std::string water = "/RESULTS/CellsAll/HydState/0000003";
  struct Case {
    std::string what;
    std::function<void(const std::string& results)> damage;
    std::string dataset;  // the dataset damaged, which a refusal names
  };
  std::vector<Case> cases;
  for (const std::string& path : damage::datasetPaths((whole.folder / "results.h5").string())) {
    const bool once = path.rfind("/RESULTS/", 0) != 0;
    if (!once && path.compare(path.size() - 8, 8, "/0000003") != 0) continue;
    // The copies of the model are named by their paths in the model ("CellsAll/Topology").
    cases.push_back({path + " zeroed", [path](const std::string& results) {
                       damage::zeroBytes(results, damage::storedBytes(results, path));
                     }, once ? path.substr(1) : path});
  }
  std::mt19937 random(109);
  for (const std::string& path : {plans, counters}) {
    const std::vector<damage::ByteRange> stored = damage::storedBytes((whole.folder / "results.h5").string(), path);
    ASSERT_EQ(stored.size(), 1u) << path << " in one chunk with its checksum";
    for (int flip = 0; flip < 4; ++flip) {
      const std::uint64_t at = stored[0].offset + std::uniform_int_distribution<std::uint64_t>(0, stored[0].size - 1)(random);
      const int bit = std::uniform_int_distribution<int>(0, 7)(random);
      cases.push_back({path + ": bit " + std::to_string(bit) + " at " + std::to_string(at),
                       [at, bit](const std::string& results) { damage::flipBit(results, at, bit); }, path});
    }
  }
  const std::uint64_t typeBytes = damage::datatypeMessage((whole.folder / "results.h5").string(), water).size;
  for (int flip = 0; flip < 6; ++flip) {
    const std::uint64_t byte = std::uniform_int_distribution<std::uint64_t>(0, typeBytes - 1)(random);
    const int bit = std::uniform_int_distribution<int>(0, 7)(random);
    cases.push_back({water + ": bit " + std::to_string(bit) + " of byte " + std::to_string(byte) + " of its type",
                     [=](const std::string& results) {
                       damage::flipBit(results, damage::datatypeMessage(results, water).offset + byte, bit);
                     }, water});
  }
  // Rewritten plain with one value changed (column c of row r).
  const auto rewritten = [](const std::string& path, std::size_t value, double changed) {
    return [=](const std::string& results) {
      const h5io::File file = h5io::openFile(results, H5F_ACC_RDWR);
      h5io::Dataset stored = h5io::openDataset(file, path);
      const h5io::Dimensions dims = stored.readDimensions();
      std::vector<double> values;
      stored.readInto(values);
      values.at(value) = changed;
      H5Ldelete(file.id(), path.c_str(), H5P_DEFAULT);
      h5io::write(file, path, values.data(), dims).setAttribute("t", 15.0);
    };
  };
  cases.push_back({"a plan's next event beyond its interval", rewritten(plans, 3, 1e295), plans});
  cases.push_back({"a plan that begins after the re-run", rewritten(plans, 1, 40.0), plans});
  cases.push_back({"the particles' next step far ahead", rewritten(counters, 1, 1e295), counters});

  std::set<std::string> refused;
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path folder = copyUpToOutput(whole.folder, "case" + std::to_string(number++), 3);
    c.damage((folder / "results.h5").string());
    const ProcessResult result = rerun(folder, 15.0, 20.0, 5.0, 1);
    if (result.exitCode == 0) {
      EXPECT_EQ(outputAt(folder, 4), expected) << "re-run, so exactly";
      continue;
    }
    EXPECT_EQ(result.exitCode, 1) << result.out << result.err;
    EXPECT_NE(result.err.find("'results.h5'"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("'" + c.dataset + "'"), std::string::npos) << result.err;
    EXPECT_EQ(result.out.find("simulation started"), std::string::npos) << "refused before the first step";
    refused.insert(c.dataset);
  }
  for (const std::string quantity : {"CellsAll/HydState", "Particle/LagPosi", "Particle/LagVelo", "Particle/LagAge",
                                     "Particle/LagIds", "Particle/LagAttr", "EdgLagBC/LagBType", "TimeLoop/Plans",
                                     "TimeLoop/Particles"})
    EXPECT_EQ(refused.count("/RESULTS/" + quantity + "/0000003"), 1u) << quantity << " is read by the re-run";
  for (const std::string copy : {"CellsAll/Topology", "NodesAll/Coordnts", "CellsAll/set"})
    EXPECT_EQ(refused.count(copy), 1u) << copy << ", a copy of the model, is checked by the re-run";
}

std::string pvbatch() {
  for (const char* candidate : {"/usr/bin/pvbatch", "/usr/bin/pvbatch3.11"})
    if (fs::exists(candidate)) return candidate;
  return "";
}

TEST(ParticleRun, TheResultsProgramWritesOnePointCloudOfAllRowsPerOutput) {
  const nlohmann::json particles = nlohmann::json::parse(R"({
    "PARAMETER": {"max_active_particles": 120, "injection_interval": 1}, "INITIAL": {"type": "one_per_cell"},
    "BOUNDARY": {"STANDARD": [{"name": "seed", "string_name": "upstream", "type": "particle_in", "data": 2}]}})");
  const Chain chain = runChain(particleCommand(particles), 20.0, 10.0);
  ASSERT_EQ(chain.simulation.exitCode, 0) << chain.printed();
  writeText(chain.folder / "results.json", R"({"RESULTS": {"EXPORT": [{"format": "particle_xdmf"}]}})");
  const ProcessResult results = run("KRv4_KORVHPC_results", {"-f", "results.json", "-r", "results.h5"}, chain.folder);
  ASSERT_EQ(results.exitCode, 0) << results.out << results.err;

  pugi::xml_document document;
  ASSERT_TRUE(document.load_file((chain.folder / "results.particles.xdmf").c_str()));
  const pugi::xpath_node_set grids = document.select_nodes("/Xdmf/Domain/Grid[@CollectionType='Temporal']/Grid");
  ASSERT_EQ(grids.size(), 3u);
  for (std::size_t k = 0; k < grids.size(); ++k) {
    const pugi::xml_node grid = grids[k].node();
    EXPECT_EQ(grid.child("Time").attribute("Value").as_double(), 10.0 * k);
    EXPECT_EQ(grid.child("Topology").attribute("NumberOfElements").as_int(), 120);
    EXPECT_EQ(std::string(grid.child("Geometry").child("DataItem").child_value()),
              "results.h5:/RESULTS/Particle/LagPosi/000000" + std::to_string(k));
    for (const char* name : {"lag_age", "lag_id", "lag_cellid", "lag_velocity"})
      EXPECT_TRUE(grid.find_child_by_attribute("Attribute", "Name", name)) << name;
  }

  // ParaView reads the points and the ids of every output as the results file holds them.
  const std::string batch = pvbatch();
  if (batch.empty()) GTEST_SKIP() << "ParaView's pvbatch is not installed";
  nlohmann::json expected = {{"times", {0.0, 10.0, 20.0}}, {"cells", 120}, {"arrays", nlohmann::json::array()}};
  for (int k = 0; k <= 2; ++k) {
    const Stored now(chain.folder, k);
    nlohmann::json ids = nlohmann::json::array();
    for (const auto& row : now.ids) ids.push_back({row[particle::ids::id]});
    expected["arrays"].push_back({{"time", 10.0 * k}, {"name", "lag_id"}, {"values", ids}});
    expected["pointsAt"].push_back({{"time", 10.0 * k}, {"points", now.position}});
  }
  writeText(chain.folder / "expected.json", expected.dump());
  korv::testing::ProcessOptions options;
  options.workingFolder = chain.folder.string();
  const ProcessResult check = korv::testing::runProcess(
      batch, {std::string(KORV_SOURCE_DIR) + "/src/results/tests/check_xdmf.py", "results.particles.xdmf", "expected.json"},
      chain.folder.string(), options);
  EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
  EXPECT_NE(check.out.find("checked"), std::string::npos) << check.out << check.err;
}

TEST(ParticleRun, CommandFilesThatCannotBeBuiltAreRefused) {
  struct Case {
    const char* what;
    const char* pointer;  // below LAGRANGIAN
    nlohmann::json value;
    const char* message;
  };
  const Case cases[] = {
      {"no particles", "/PARAMETER/max_active_particles", 0, "max_active_particles"},
      {"a leaf size of zero", "/QTREE_CONFIG", {{"base_res", 0.0}}, "base_res"},
      {"a grid too large", "/QTREE_CONFIG", {{"base_res", 0.1}}, ""},
      {"an injection interval of 2.5 s", "/PARAMETER/injection_interval", 2.5,
       "injection_interval: 2.5 is not a whole number of seconds"},
  };
  int number = 0;
  for (const Case& c : cases) {
    nlohmann::json particles = nlohmann::json::parse(R"({"PARAMETER": {"max_active_particles": 10}, "INITIAL": {"type": "empty"}})");
    particles[nlohmann::json::json_pointer(c.pointer)] = c.value;
    nlohmann::json command = particleCommand(particles);
    const fs::path folder = testFolder() / std::to_string(number++);
    fs::create_directories(folder);
    std::string message = c.message;
    if (message.empty()) {  // a channel a million times larger, at a leaf size of 0.1 m
      writeText(folder / "huge.2dm", channelMesh(Columns, Rows, 5e4, 5e4, Slope, 10.0, Columns));
      at(command, "/SETUP/KORVHPC/KORVPLANE_2D/GEOMETRY/mesh_file") = "huge.2dm";
      message = "are too many for the particle search grid";
    }
    writeText(folder / "command.json", command.dump(2));
    writeText(folder / "channel.2dm", channelMesh(Columns, Rows, Dx, Dx, Slope, 10.0, Columns));
    const ProcessResult setup = run("KRv4_KORVHPC_setup", {"-f", "command.json"}, folder);
    EXPECT_EQ(setup.exitCode, 1) << c.what;
    EXPECT_NE((setup.out + setup.err).find(message), std::string::npos) << c.what << ":\n" << setup.out << setup.err;
    EXPECT_FALSE(fs::exists(folder / "setup.h5")) << c.what;
  }
}

}  // namespace
