/*
 * Turns a description of suspended sediment into the command text of a flume, runs the
 * quadrilateral channel with it and evaluates the cell results. The block text is stored in the
 * model when the flume is built, so later changes to the Suspension need a new block() call.
 */
#include "SuspensionProgramSupport.h"

#include "PlaneTestSupport.h"

#include <numeric>

namespace planetest {

const char* const pollutantParameter = "number_susp_fractions = 1\nscheme = upwind\nsediment_exchange = off\n";

std::string Suspension::block() const {
  std::string text = krcBlock("PARAMETER", parameter) + krcBlock("INITIAL", initial);
  for (const std::string& boundary : boundaries) text += krcBlock("BOUNDARY", boundary);
  // Without sources the SOURCE block is left out; otherwise one SOURCE encloses an EXTERNAL_SOURCE
  // per entry.
  if (!sources.empty()) {
    std::string inner;
    for (const std::string& source : sources) inner += krcBlock("EXTERNAL_SOURCE", source);
    text += krcBlock("SOURCE", inner);
  }
  return krcBlock("SUSPENDED_LOAD", text);
}

Flume suspendedFlume(const std::string& name, const Suspension& suspension) {
  Flume model;
  model.name = name;
  model.bedload = false;
  model.bedMaterial = singleClassBed();
  model.morphologyExtra = suspension.block();
  return model;
}

QuadChannel quadChannel(int nx, double dx, const Suspension& suspension) {
  QuadChannel channel{uniformChannelFlume()};
  Flume& model = channel.model;
  model.nx = nx;
  model.dx = dx;
  model.bedload = false;
  model.bedMaterial = singleClassBed();
  model.morphologyExtra = suspension.block();
  model.output.clear();
  return channel;
}

// The ground falls linearly from slope * length at x = 0 to 0 at the far end; "mid" takes column
// nx / 2, rounded down for odd nx.
std::string QuadChannel::mesh() const {
  const double length = model.nx * model.dx, slope = model.slope;
  return rectangleMesh(model.nx, model.ny, model.dx, model.dy, false,
                       [&](double x, double) { return slope * (length - x); }) +
         rimNodestrings(model.nx, model.ny) + columnNodestring(model.nx, model.ny, model.nx / 2, "mid");
}

// Series and mesh must be in the run's folder before the program starts; files named in the
// boundaries, such as clear.txt, are the caller's to write first.
korv::testing::ProcessResult QuadChannel::run(const ProgramRun& run, int threads) const {
  writeChannelSeries(run);
  run.write(model.name + ".2dm", mesh());
  return run.run(commandFile({model.region()}, threads));
}

// The start value 0.0 keeps the sum in double; an integer 0 would truncate each step.
double sum(const std::vector<double>& values) { return std::accumulate(values.begin(), values.end(), 0.0); }

// Sediment volume over sediment plus water: 0.04 m3 in a 40 m2 cell 1 m deep gives 0.04 / 40.04 =
// 0.000999.
std::vector<double> concentrations(const ProgramRun& run, const std::string& region, unsigned index) {
  const std::vector<double> volumes = run.cells(region, "suspended_volume0", index);
  const std::vector<double> depths = run.cells(region, "Depth", index);
  const std::vector<ProgramRun::Cell> cells = run.cellGeometry(region);
  std::vector<double> c(volumes.size());
  for (std::size_t i = 0; i < c.size(); ++i) c[i] = volumes[i] / (volumes[i] + depths[i] * cells[i].area);
  return c;
}

}  // namespace planetest
