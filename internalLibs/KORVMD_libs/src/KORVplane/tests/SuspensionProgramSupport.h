// Test support of the suspended load through the programs: the SUSPENDED_LOAD block of a model,
// a flume (BedloadProgramSupport.h) of suspension without bed load, the uniform channel of
// quadrilaterals, and what the results file holds of the suspension.
#pragma once

#include "BedloadProgramSupport.h"

#include <string>
#include <vector>

namespace planetest {

// The PARAMETER tags of a pollutant of one class ("sand") with the upwind scheme, diffusion not
// yet set.
extern const char* const pollutantParameter;

// A SUSPENDED_LOAD block: its PARAMETER and INITIAL tags, its BOUNDARY and SOURCE >
// EXTERNAL_SOURCE blocks' tags.
struct Suspension {
  std::string parameter = std::string(pollutantParameter) + "diffusion = off\n";
  std::string initial = "type = clear_water\n";
  std::vector<std::string> boundaries;
  std::vector<std::string> sources;

  std::string block() const;
};

// A flume of the suspension without bed load over one layer of sand 1 m deep.
Flume suspendedFlume(const std::string& name, const Suspension& suspension);

// The uniform channel "channel" of 20 m3/s, 10 m wide, 2 per mill, Strickler 30 at normal
// depth, of nx by 2 quadrilaterals of dx by 5 m (cell (i, j) numbered j nx + i + 1), the
// hydrograph at the west end and an h-Q outflow of the 2D normal flow at the east end; its
// flow is steady (over triangles the depth breathes by 1e-3 of itself). The strings "west",
// "east" and "mid" (the middle column).
struct QuadChannel {
  Flume model;

  std::string mesh() const;
  // Writes the mesh and the series into the run's folder and runs the channel.
  korv::testing::ProcessResult run(const ProgramRun& run, int threads = 1) const;
};
QuadChannel quadChannel(int nx, double dx, const Suspension& suspension);

// The sum of the values.
double sum(const std::vector<double>& values);
// The volume concentration of every cell at an output: Vs / (Vs + h A) of class 0.
std::vector<double> concentrations(const ProgramRun& run, const std::string& region, unsigned index);

}  // namespace planetest
