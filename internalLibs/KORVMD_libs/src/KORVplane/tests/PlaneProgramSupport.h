// Plane models run by the programs as users run them: a command file written as KRC text goes
// through KRv4_converter, KRv4_KORVMD_setup and KRv4_KORVMD_omp in a folder of its own, and
// what the run leaves is read back: the console, and the regions' results through the run's
// results file "results.h5" and its links "/Domain/<region>".
#pragma once

#include "ProcessRun.h"

#include <string>
#include <vector>

namespace planetest {

// One KORVPLANE_2D region of a command file, its blocks as KRC tag lines.
struct PlaneRegion {
  std::string name = "channel";
  std::string mesh = "channel.2dm";
  std::vector<std::string> strings;     // the STRINGDEF names
  std::string geometry;                 // further blocks of GEOMETRY (MOVABLE_BED)
  std::string parameter = "minimum_water_depth = 0.01\nriemann_solver = hllc\n";
  std::string friction = "type = strickler\ndefault_friction = 30\nwall_friction = off\n";
  std::vector<std::string> boundaries;  // the tag lines of each BOUNDARY
  std::string initial = "type = dry\n";
  std::string hydraulics;               // further blocks of HYDRAULICS (SOURCE, ...)
  std::string timestep = "total_run_time = 100\n";
  std::string output = "console_time_step = 1e6\n";  // OUTPUT's tags and SPECIAL_OUTPUT blocks
  std::string morphology;               // the MORPHOLOGY block's content; none when empty
};

// The command file of the regions, run with the number of threads; domainBlocks go into DOMAIN
// beside the regions (controllers).
std::string commandFile(const std::vector<PlaneRegion>& regions, int threads, const std::string& domainBlocks = "");

class ProgramRun {
public:
  // Runs in <test folder>/<subfolder>.
  explicit ProgramRun(const std::string& subfolder = "");

  // Writes a file of the run's folder; its path.
  std::string write(const std::string& name, const std::string& text) const;
  bool exists(const std::string& name) const;
  const std::string& folder() const { return folder_; }

  // The command file through the converter and the multi-domain setup (both must succeed),
  // then KRv4_KORVMD_omp with the results file "results.h5" and the further arguments.
  korv::testing::ProcessResult run(const std::string& krc, const std::vector<std::string>& arguments = {}) const;
  // One program of the build (or at an absolute path) with its arguments, in the run's folder.
  korv::testing::ProcessResult program(const std::string& name, const std::vector<std::string>& arguments) const;

  // A cell quantity of the region at an output index, through the results file's link, and
  // that output's time.
  std::vector<double> cells(const std::string& region, const std::string& quantity, unsigned index) const;
  double timeOf(const std::string& region, const std::string& quantity, unsigned index) const;
  // A node quantity (the bed) of the region at an output index.
  std::vector<double> nodes(const std::string& region, const std::string& quantity, unsigned index) const;
  // The number of outputs of the cell (or node) quantity.
  unsigned outputs(const std::string& region, const std::string& quantity) const;
  unsigned nodeOutputs(const std::string& region, const std::string& quantity) const;
  // Each cell's centre (x, y: the mean of its corners) and area, from the mesh in the results.
  struct Cell {
    double x, y, area;
  };
  std::vector<Cell> cellGeometry(const std::string& region) const;

private:
  std::string folder_;
};

// The value printed after "<label> = " in the last line of the console that holds the label
// (" Qin[1]", " Qout[2]", ...); NaN when there is none.
double lastConsoleValue(const std::string& console, const std::string& label);

}  // namespace planetest
