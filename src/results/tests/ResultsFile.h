// Test support: small results files of the high-performance simulation, written with h5io in
// the results-file layout, with the values each stored quantity has.
//
// The mesh has four nodes and two triangles; cell c at output k (time `times[k]`) has the bed
// elevation bed(c), the water depth depth(c, k) and the discharges qx(c, k), qy(c, k). Particle
// runs add three particle slots with positions, ages, ids and velocities.
#pragma once

#include "ProcessRun.h"
#include "TestFolder.h"
#include "dataio/ResultReader.h"
#include "h5io/h5io.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace results::test {

const char* const hydraulicModel =
    R"({"SETUP":{"KORVHPC":{"KORVPLANE_2D":{"HYDRAULICS":{"PARAMETER":{"minimum_water_depth":0.01}}}}}})";
const char* const particleModel =
    R"({"SETUP":{"KORVHPC":{"KORVPLANE_2D":{"HYDRAULICS":{"PARAMETER":{"minimum_water_depth":0.01}},"LAGRANGIAN":{"count":3}}}}})";

constexpr double minWaterDepth = 0.01;
// Node coordinates far from the origin: single-precision reading would round them.
const double nodes[4][3] = {{512345.125, 5401234.375, 0.0},
                            {512346.125, 5401234.375, 0.0},
                            {512345.125, 5401235.375, 0.0},
                            {512346.125, 5401235.375, 0.0}};
const int triangles[2][3] = {{0, 1, 2}, {1, 3, 2}};

inline double bed(int cell) { return 100.0 + 0.5 * cell; }
// Cell 1 is dry (below the minimum water depth) at the first output.
inline double depth(int cell, int k) { return cell == 0 ? 0.5 + 0.123456789 * k : 0.005 + 0.75 * k; }
inline double qx(int cell, int k) { return 0.1 * (cell + 1) * (k + 1); }
inline double qy(int cell, int k) { return -0.2 * (cell + 1) * (k + 1) + 0.01; }

struct RunSetup {
  const char* model = hydraulicModel;
  std::vector<std::string> outputs;
  std::vector<double> times = {0.0, 3600.0};
  bool singlePrecision = false;
  bool withResults = true;
  bool particles = false;
  // Writes further datasets into the open results file.
  std::function<void(const h5io::File&)> extra;
};

template <typename Real>
void writeTable(const h5io::File& file, const std::string& path, const std::vector<Real>& values,
                std::uint64_t columns, double time = -1.0) {
  const h5io::DatasetHandle handle =
      h5io::write(file, path, values.data(), {values.size() / columns, columns});
  if (time >= 0.0) handle.setAttribute("t", time);
}

template <typename Real>
void writeRun(const std::string& path, const RunSetup& run) {
  const h5io::File file = h5io::openFile(path, h5io::Truncate);
  std::string outputs;
  for (const std::string& name : run.outputs) outputs += (outputs.empty() ? "\"" : ",\"") + name + "\"";
  h5io::writeString(file, ".config/model", run.model);
  h5io::writeString(file, ".config/simulation",
                    R"({"SIMULATION":{"TIME":{"start":0,"end":3600,"out":3600},"OUTPUT":[)" +
                        outputs + "]}}");
  writeTable(file, "NodesAll/Coordnts", std::vector<Real>(&nodes[0][0], &nodes[0][0] + 12), 3);
  writeTable(file, "CellsAll/Topology", std::vector<std::int32_t>(&triangles[0][0], &triangles[0][0] + 6), 3);
  writeTable(file, "CellsAll/BottomEl", std::vector<Real>{Real(bed(0)), Real(bed(1))}, 1);
  writeTable(file, "Parameters/MinWaterDepth", std::vector<Real>{Real(minWaterDepth)}, 1);
  if (!run.withResults) return;
  for (int k = 0; k < static_cast<int>(run.times.size()); ++k) {
    std::vector<Real> state;
    for (int c = 0; c < 2; ++c)
      for (double value : {bed(c) + depth(c, k), qx(c, k), qy(c, k)}) state.push_back(Real(value));
    writeTable(file, dataio::resultDatasetPath("CellsAll/HydState", k), state, 3, run.times[k]);
    if (!run.particles) continue;
    std::vector<Real> positions, ages, velocities;
    std::vector<std::int32_t> ids;
    for (int p = 0; p < 3; ++p) {
      for (double v : {nodes[0][0] + 0.1 * p + k, nodes[0][1] + 0.2 * p, 0.0}) positions.push_back(Real(v));
      ages.push_back(Real(10.0 * k + p));
      for (double v : {0.5 * p, -0.25 * k, 0.0, 0.0, 0.0}) velocities.push_back(Real(v));
      for (int v : {100 + p, 0, p % 2}) ids.push_back(v);
    }
    writeTable(file, dataio::resultDatasetPath("Particle/LagPosi", k), positions, 3, run.times[k]);
    writeTable(file, dataio::resultDatasetPath("Particle/LagAge", k), ages, 1, run.times[k]);
    writeTable(file, dataio::resultDatasetPath("Particle/LagVelo", k), velocities, 5, run.times[k]);
    writeTable(file, dataio::resultDatasetPath("Particle/LagIds", k), ids, 3, run.times[k]);
  }
  if (run.particles) writeTable(file, "Parameters/LagParameters", std::vector<std::int32_t>{3, 0, 0, 0, 0}, 5);
  if (run.extra) run.extra(file);
}

inline void writeResultsFile(const std::string& path, const RunSetup& run) {
  if (run.singlePrecision)
    writeRun<float>(path, run);
  else
    writeRun<double>(path, run);
}

// A fresh folder for the running test.
inline std::filesystem::path freshFolder() { return korv::testing::testFolder(); }

inline void writeText(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

using Outcome = korv::testing::ProcessResult;

// Runs the program with its arguments in the folder, capturing both streams beside it.
inline Outcome runIn(const std::filesystem::path& folder, const std::string& program,
                     const std::vector<std::string>& arguments) {
  korv::testing::ProcessOptions options;
  options.workingFolder = folder.string();
  return korv::testing::runProcess(program, arguments, folder.string(), options);
}

}  // namespace results::test
