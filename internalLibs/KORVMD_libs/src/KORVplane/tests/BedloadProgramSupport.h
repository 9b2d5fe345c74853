// Test support of the bed load through the programs: a closed flume of triangles with a
// MORPHOLOGY block as a PlaneRegion of the program runs (PlaneProgramSupport.h), its mesh, and
// the control-volume areas of its nodes.
#pragma once

#include "PlaneProgramSupport.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace planetest {

// What a bed-load model of a rectangular flume of triangles (or rectangles) with walls all round
// differs in; its mesh has the nodestrings "west", "east", "south", "north" and "mid".
struct Flume {
  std::string name = "flume";
  int nx = 20, ny = 2;          // cells along x and y
  double dx = 2.0, dy = 2.0;    // cell size [m]
  bool triangles = true;        // each cell two triangles, else one rectangle
  double slope = 0.0;           // the bed falls by slope per metre in x, to 0 at the east end
  double crossSlope = 0.0;      // and by crossSlope per metre in y, from 0 at the south rim
  std::function<double(double)> dip;  // lowers the bed at x by dip(x) when given
  double wse = 0.5, u = 1.0;    // the initial level and speed of every cell
  std::string parameter = PlaneRegion().parameter;  // the hydraulic PARAMETER block's tags
  double depth = -1.0;          // when positive: the initial depth instead of the level
  double runTime = 60.0;
  double initialStep = 0.1;     // [s]
  double restartStep = 1e32;
  std::string diameters = "1";  // [mm]
  // The BEDMATERIAL blocks after GRAIN_CLASS (mixtures, soils, assignment, fixed bed).
  std::string bedMaterial;
  std::string formula = "bedload_formula = mpm\ntheta_critical = ( 0.047 )\ntheta_critical_index = ( 1 )\n"
                        "local_slope_correction = no_local_slope\n";
  std::string bedloadParameter;
  std::string bedloadExtra;     // blocks in BEDLOAD after its PARAMETER
  bool bedload = true;          // false: no BEDLOAD block
  std::string morphologyParameter;
  std::string morphologyInitial = "type = initial_mesh\n";
  std::string morphologyExtra;  // blocks in MORPHOLOGY after BEDLOAD
  std::string geometry;         // further blocks of GEOMETRY (MOVABLE_BED)
  std::string vegetation;       // the VEGETATION block's content; none when empty
  // With hydraulic boundaries: the STRINGDEFs "west", "east" and "mid" (the column at the
  // middle of the flume) and the BOUNDARY blocks' tags; output: SPECIAL_OUTPUT blocks.
  std::vector<std::string> boundaries;
  std::vector<std::string> strings;  // STRINGDEFs without boundaries (of the mesh's nodestrings)
  std::string output;

  std::string mesh() const;
  PlaneRegion region() const;
};

// The uniform channel: 200 m x 10 m of triangles, 2 per mill, Strickler 30, 20 m3/s at normal
// depth from a hydrograph to an h-Q outflow whose table is the channel's normal flow, 5 mm sand
// ("sand") under Meyer-Peter and Mueller, 5 min with a Qsed history of the mid string; its
// series files are written into the run's folder with writeChannelSeries.
Flume uniformChannelFlume();
void writeChannelSeries(const ProgramRun& run);
// The uniform channel made two-dimensional: six cells across a bed that falls 20 cm to its
// north bank, with a pool 30 cm deep halfway down, so that the deeper side carries more.
void poolAndTiltChannel(Flume& channel);

// One grain class, a single layer down to bottom (relative to the ground) on index 1; soilTags
// go into its SOIL_DEF (armour).
std::string singleClassBed(double bottom = -1.0, const std::string& soilTags = "");
// Three classes (0.5, 1 and 2 mm) in two layers on index 1, 30/40/30 % down to 0.1 m and
// 10/30/60 % below to 1 m, under the multi-class Meyer-Peter and Mueller formula.
void useThreeClassBed(Flume& flume);

// Writes the flume's mesh into the run's folder and runs it with the number of threads.
korv::testing::ProcessResult runFlume(const ProgramRun& run, const Flume& flume, int threads = 1);

// The control-volume areas of the flume's nodes (a third of every triangle at the node).
std::vector<double> nodeAreas(const Flume& flume);
// (1 - p) sum A dz over the flume's nodes between its first and last output, with the default
// porosity of 37 %.
double bedSolidsGained(const ProgramRun& run, const Flume& flume);

}  // namespace planetest
