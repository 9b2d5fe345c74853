// The CGNS restart file of a plane region written at every step: the wall time per solution
// around the 10th, 100th, 500th (and every further 500th) solution (the mean over the ten
// solutions up to each),
// so that a cost that grows with the solutions already written shows as a rising column.
//
//   cgns_restart_bench [cells (20000)] [solutions (500)] [folder]
//
// The plane is a square of n x n squares of 1 m, each split into two triangles (n = the root of
// half the cells), under 0.5 m of water at 0.2 m/s; hydraulics only (Depth, velocities, held
// depths, fully-wet flags per solution). Prints milliseconds per solution and the file's size.
#include "KORVcore/MessageReporter.h"
#include "KORVcore/Settings.h"
#include "KORVplane/KORVplane.h"
#include "KORVplane/output/KPRestartCGNS.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string squareMesh(int n) {
  std::ostringstream mesh;
  mesh << "MESH2D\n";
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i) mesh << "ND " << j * (n + 1) + i + 1 << " " << i << " " << j << " 0\n";
  int cell = 1;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      const int a = j * (n + 1) + i + 1, b = a + 1, c = b + n + 1, d = a + n + 1;
      mesh << "E3T " << cell++ << " " << a << " " << b << " " << c << " 1\n";
      mesh << "E3T " << cell++ << " " << a << " " << c << " " << d << " 1\n";
    }
  return mesh.str();
}

}  // namespace

int main(int argc, char** argv) {
  const int cells = argc > 1 ? std::atoi(argv[1]) : 20000;
  const int solutions = argc > 2 ? std::atoi(argv[2]) : 500;
  const std::string folder = argc > 3 ? argv[3] : "cgns_restart_bench";
  const int n = static_cast<int>(std::lround(std::sqrt(cells / 2.0)));
  std::filesystem::create_directories(folder);
  Korvella::getSettings().verbosity = 0;
  Korvella::getSettings().workingDirectory = folder;
  std::ofstream(folder + "/square.2dm") << squareMesh(n);

  KorvPlane::Grid grid;
  KorvPlane::InputSMS().read(folder + "/square.2dm", grid);
  for (std::size_t c = 0; c < grid.getNumElements(); ++c) {
    KorvPlane::Element& cell = grid.getElement(c);
    KorvPlane::setStateAt(cell.consVar_, cell.startState(), 0.5, 0.2, 0.0, cell.getCenter().z);
  }
  const std::string path = folder + "/square_restart.cgns";
  const double end = solutions - 1.0;
  std::vector<double> seconds;
  {
    KorvPlane::RestartCGNS restart(&grid, nullptr, nullptr, 0.0, 1.0, 0.01, "square", path);
    restart.initialize({0.0, 1.0, end});
    for (int s = 0; s < solutions; ++s) {
      const auto start = std::chrono::steady_clock::now();
      restart.writeIfDue({static_cast<double>(s), 1.0, end});
      seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    restart.finalize({});
  }
  std::printf("%zu cells, %d solutions, file %.1f MB\n", grid.getNumElements(), solutions,
              static_cast<double>(std::filesystem::file_size(path)) / 1e6);
  std::printf("%12s %18s\n", "solution", "ms per solution");
  std::vector<int> marks = {10, 100};
  for (int at = 500; at <= solutions; at += 500) marks.push_back(at);
  for (const int at : marks) {
    if (at > solutions) continue;
    double sum = 0.0;
    for (int s = at - 10; s < at; ++s) sum += seconds[static_cast<std::size_t>(s)];
    std::printf("%12d %18.1f\n", at, 100.0 * sum);
  }
  return 0;
}
