#include "WholeDomainTestSupport.h"

#include "KORVplane/grid/KPElement.h"
#include "TestFolder.h"

#include <cmath>

namespace planetest {

const char* const mixedMesh =
    "MESH2D\n"
    "ND 1 0 0 0\n"
    "ND 2 1 0 0\n"
    "ND 3 2 0 0.5\n"
    "ND 5 0 1 0\n"
    "ND 6 1 1 0\n"
    "E4Q 4 1 2 6 5 1\n"
    "E3T 2 2 3 6 1\n";

void setCell(KorvPlane::Grid& grid, int number, double h, double u, double v) {
  KorvPlane::ConsVar& state = grid.getElementByExternIdx(number).consVar_;
  state.h_ = h;
  state.u_ = u;
  state.v_ = v;
  state.speed_ = std::hypot(u, v);
}

KorvPlane::OutputAllSetup wholeDomain(KorvPlane::Grid& grid, bool nodeCentered, std::vector<std::string> values,
                                      double interval) {
  KorvPlane::OutputAllSetup setup;
  setup.grid = &grid;
  setup.interval = interval;
  setup.regionName = "plane";
  setup.prefix = korv::testing::testFolder() + "/P";
  setup.nodeCentered = nodeCentered;
  setup.values = std::move(values);
  return setup;
}

void runOutput(KorvPlane::Output2& output, const std::vector<double>& times, double endTime) {
  KorvPlane::OutputTime time;
  time.endTime = endTime;
  time.time = times.front();
  output.initialize(time);
  for (const double t : times) {
    time.time = t;
    output.writeIfDue(time);
  }
  output.finalize(time);
}

}  // namespace planetest
