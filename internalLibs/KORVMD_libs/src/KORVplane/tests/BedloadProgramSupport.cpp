/*
 * Turns a flume's settings into the input of a program run and measures the bed afterwards. A
 * caller adjusts a Flume, directly or through the preset functions; mesh() and region() then
 * render it as mesh text and as a region's blocks, and runFlume writes the first and passes the
 * second on in a command file. A flume with the channel's boundaries also needs writeChannelSeries
 * before the run, since its blocks refer to those two files. After the run, bedSolidsGained
 * weights the change of the node levels with nodeAreas.
 */
#include "BedloadProgramSupport.h"

#include "PlaneTestSupport.h"

#include <cmath>
#include <sstream>

namespace planetest {

std::string singleClassBed(double bottom, const std::string& soilTags) {
  std::ostringstream text;
  text << "MIXTURE {\n   name = sand\n   volume_fraction = ( 100 )\n}\nSOIL_DEF {\n   name = bed\n";
  std::istringstream tags(soilTags);
  // Empty soilTags yield no line here, so SOIL_DEF goes straight from its name to its LAYER.
  for (std::string line; std::getline(tags, line);) text << "   " << line << "\n";
  text << "   LAYER {\n"
       << "      mixture = sand\n      bottom_elevation = " << bottom << "\n   }\n}\n"
       << "SOIL_ASSIGNMENT {\n   index = ( 1 )\n   soil = ( bed )\n}\n";
  return text.str();
}

void useThreeClassBed(Flume& flume) {
  // The three diameters and the three fractions of each mixture go by position, and each mixture
  // adds up to 100.
  flume.diameters = "0.5 1 2";
  flume.bedMaterial =
      "MIXTURE {\n   name = top\n   volume_fraction = ( 30 40 30 )\n}\n"
      "MIXTURE {\n   name = below\n   volume_fraction = ( 10 30 60 )\n}\n"
      "SOIL_DEF {\n   name = bed\n   LAYER {\n      mixture = top\n      bottom_elevation = -0.1\n   }\n"
      "   LAYER {\n      mixture = below\n      bottom_elevation = -1.0\n   }\n}\n"
      "SOIL_ASSIGNMENT {\n   index = ( 1 )\n   soil = ( bed )\n}\n";
  flume.formula = "bedload_formula = mpm_multi\ntheta_critical = ( 0.047 )\ntheta_critical_index = ( 1 )\n"
                  "local_slope_correction = no_local_slope\n";
}

std::string Flume::mesh() const {
  const double s = slope, across = crossSlope, length = nx * dx;
  // An empty std::function throws when called, so the dip is tested before use. In the uniform
  // channel the bed falls from 0.002 * 200 = 0.4 m at the west end to 0 at the east end.
  const std::function<double(double)> lowered = dip;
  return rectangleMesh(nx, ny, dx, dy, triangles,
                       [&](double x, double y) { return s * (length - x) - across * y - (lowered ? lowered(x) : 0.0); }) +
         rimNodestrings(nx, ny) + columnNodestring(nx, ny, nx / 2, "mid");
}

PlaneRegion Flume::region() const {
  std::ostringstream initial, timestep, output;
  initial << "type = index_table\nindex = ( 1 )\n" << (depth > 0.0 ? "h = ( " : "wse = ( ") << (depth > 0.0 ? depth : wse)
          << " )\nu = ( " << u << " )\nv = ( 0 )\n";
  timestep << "total_run_time = " << runTime << "\ninitial_time_step = " << initialStep << "\nmaximum_time_step = 1\n";
  // this->output is the member with the SPECIAL_OUTPUT blocks; the local stream of the same name
  // hides it.
  output << "console_time_step = " << runTime << "\nrestart_time_step = " << restartStep << "\n" << this->output;
  PlaneRegion plane;
  plane.name = name;
  plane.mesh = name + ".2dm";
  plane.geometry = geometry;
  plane.parameter = parameter;
  plane.vegetation = vegetation;
  if (!boundaries.empty()) plane.strings = {"west", "east", "mid"};
  // Strings given explicitly replace the three set for the boundaries, so they must then include
  // those the boundaries name.
  if (!strings.empty()) plane.strings = strings;
  plane.boundaries = boundaries;
  plane.initial = initial.str();
  plane.timestep = timestep.str();
  plane.output = output.str();
  const auto block = [](const std::string& title, const std::string& tags) { return krcBlock(title, tags); };
  plane.morphology = block("PARAMETER", morphologyParameter) +
                     block("BEDMATERIAL", block("GRAIN_CLASS", "diameters = ( " + diameters + " )\n") + bedMaterial) +
                     block("INITIAL", morphologyInitial) +
                     (bedload ? block("BEDLOAD", block("FORMULA", formula) + block("PARAMETER", bedloadParameter) +
                                                     bedloadExtra)
                              : "") +
                     morphologyExtra;
  return plane;
}

Flume uniformChannelFlume() {
  const double q = 20.0, width = 10.0, slope = 0.002, k = 30.0;
  Flume model;
  model.name = "channel";
  model.nx = 20;
  model.ny = 2;
  model.dx = 10.0;
  model.dy = 5.0;
  model.slope = slope;
  // Strickler's law for a wide channel, q = k width h^(5/3) sqrt(slope), solved for h: (20 /
  // 13.42)^0.6 = 1.27 m, which gives u = 2 / 1.27 = 1.57 m/s. The rating table repeats width, k
  // and slope as numbers, so change them together.
  model.depth = std::pow(q / (k * width * std::sqrt(slope)), 0.6);
  model.u = q / width / model.depth;
  model.runTime = 300.0;
  model.diameters = "5";
  model.bedMaterial = singleClassBed();
  model.boundaries = {"type = hydrograph\nstring_name = west\nfile = inflow.txt\nslope = 2\n",
                      "type = hqrelation\nstring_name = east\nfile = rating.txt\n"};
  model.output = "SPECIAL_OUTPUT {\n   type = stringdef_history\n   stringdefs = ( mid )\n"
                 "   stringdef_values = ( Qsed )\n   output_time_step = 60\n}\n";
  return model;
}

void poolAndTiltChannel(Flume& channel) {
  channel.ny = 6;
  // Six cells of 10/6 m keep the width at 10 m, on which the discharge and the rating rest.
  channel.dy = 10.0 / 6.0;
  channel.crossSlope = 0.02;
  // Half a sine wave, zero at 80 and 120 m so that the bed has no step, and 0.3 m deep at 100 m.
  channel.dip = [](double x) { return x > 80.0 && x < 120.0 ? 0.3 * std::sin(M_PI * (x - 80.0) / 40.0) : 0.0; };
}

void writeChannelSeries(const ProgramRun& run) {
  run.write("inflow.txt", "0 20\n1e6 20\n");
  // Level over the east end's bed (0) against the discharge of uniform flow in the 10 m channel.
  std::ostringstream rating;
  // Levels from 0 to 2 m enclose the normal depth: 20 m3/s lies between the rows at 1.25 m (19.5)
  // and 1.30 m (20.8).
  for (int i = 0; i <= 40; ++i) {
    const double h = 0.05 * i;
    rating << h << ' ' << 10.0 * 30.0 * std::pow(h, 5.0 / 3.0) * std::sqrt(0.002) << '\n';
  }
  run.write("rating.txt", rating.str());
}

korv::testing::ProcessResult runFlume(const ProgramRun& run, const Flume& flume, int threads) {
  run.write(flume.name + ".2dm", flume.mesh());
  return run.run(commandFile({flume.region()}, threads));
}

std::vector<double> nodeAreas(const Flume& flume) {
  std::vector<double> areas(static_cast<std::size_t>((flume.nx + 1) * (flume.ny + 1)), 0.0);
  // Holds for cells split into two triangles; the triangles flag is not consulted.
  const double third = flume.dx * flume.dy / 2.0 / 3.0;
  const std::size_t row = static_cast<std::size_t>(flume.nx) + 1;
  for (int j = 0; j < flume.ny; ++j)
    for (int i = 0; i < flume.nx; ++i) {
      const std::size_t a = static_cast<std::size_t>(j) * row + static_cast<std::size_t>(i);
      // Both triangles share the diagonal from a to a + row + 1, so those two corners collect two
      // thirds and the others one. With 2 m cells an inner node gets six shares of 0.667, 4 m2 in
      // total. The numbering, row by row from the south-west corner, must match that of the node
      // outputs.
      for (std::size_t node : {a, a + 1, a + row + 1}) areas[node] += third;
      for (std::size_t node : {a, a + row + 1, a + row}) areas[node] += third;
    }
  return areas;
}

double bedSolidsGained(const ProgramRun& run, const Flume& flume) {
  const std::vector<double> start = run.nodes(flume.name, "z_bed", 0);
  const std::vector<double> end = run.nodes(flume.name, "z_bed", run.nodeOutputs(flume.name, "z_bed") - 1);
  const std::vector<double> areas = nodeAreas(flume);
  double volume = 0.0;
  // Signed, so scour and deposit cancel: a node of 4 m2 that rises by 0.01 m adds 0.0252 m3.
  for (std::size_t n = 0; n < areas.size(); ++n) volume += 0.63 * areas[n] * (end[n] - start[n]);
  return volume;
}

}  // namespace planetest
