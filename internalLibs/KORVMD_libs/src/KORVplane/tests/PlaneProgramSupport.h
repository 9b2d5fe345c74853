// Plane models run by the programs as users run them: a command file written as KRC text goes
// through KRv4_converter, KRv4_KORVMD_setup and KRv4_KORVMD_omp in a folder of its own, and
// what the run leaves is read back: the console, and the regions' results through the run's
// results file "results.h5" and its links "/Domain/<region>".
#pragma once

#include "ProcessRun.h"

#include <nlohmann/json.hpp>

#include <cstddef>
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
  std::string vegetation;               // the VEGETATION block's content; none when empty
};

// The channel of the output tests: 7 by 3 squares of 4 by 2 m over a bed falling 1 per mill, the
// squares (3, 0) and (3, 2) quadrilaterals and the others two triangles each (40 cells), the
// nodes from 13 on numbered 100 higher; the rims and the cross string "middle" at x = 12 m as
// nodestrings. Its region takes 1 m3/s in at the west ("inflow.txt") and lets it out by an h-Q
// relation at the east (listed first), started at the normal depth (Strickler 30, 6 m wide).
constexpr double channelInflow = 1.0, channelSlope = 0.001, channelWidth = 6.0;
double channelNormalDepth();
std::string channelMesh();
// The region over `runTime` s with the OUTPUT block's special outputs and restart interval.
PlaneRegion channelRegion(double runTime, const std::string& outputs = "", double restartInterval = 100.0);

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

  // The command file through the converter and the multi-domain setup, then KRv4_KORVMD_omp
  // with the results file "results.h5" and the further arguments; the result of the first
  // that fails (the converter and the setup refuse what the command file's validation finds).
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
  // Each cell's centre (x, y: the mean of its corners), area and corners (positions in the node
  // list), from the mesh in the results.
  struct Cell {
    double x, y, area;
    std::vector<std::size_t> corners;
  };
  std::vector<Cell> cellGeometry(const std::string& region) const;
  // The mesh's nodes in the results: x, y, z each.
  std::vector<std::vector<double>> nodeCoordinates(const std::string& region) const;

private:
  std::string folder_;
};

// KRv4_desktop -b on the command file (written as model.krc) in the run's folder, with XDG folders
// of its own; started by `launcher` (a program and its first arguments: prlimit --fsize=...)
// when one is given.
korv::testing::ProcessResult runDesktop(const ProgramRun& run, const std::string& commandFile,
                                        const std::vector<std::string>& launcher = {});

// ParaView's pvbatch; empty when it is not installed.
std::string pvbatchPath();
// What a ParaView reader ("legacy" VTK, "tecplot", "cgns") reads of the file: its points and cells
// and its arrays by name with their tuple and component counts (the first zone or block of a
// multi-block file), as paraview_summary.py prints them:
//   {"points": 32, "cells": 40, "pointArrays": {}, "cellArrays": {"depth": [40, 1]}}
// Null when pvbatch failed; the failure is reported to the test.
nlohmann::json paraviewSummary(const std::string& kind, const std::string& file);

// A KRC block of the tag lines, indented for the given depth.
std::string krcBlock(const std::string& name, const std::string& tags, int depth = 0);

// The rows of numbers of a text file of the run (a history or balance file: time first), its
// comment lines ("#") left out.
std::vector<std::vector<double>> textRows(const ProgramRun& run, const std::string& file);

// The last row of a region's balance file "<region>_balance.dat" as numbers (time first).
std::vector<double> lastBalanceRow(const ProgramRun& run, const std::string& region);

// The row of a history file of the run at the time, as numbers (time first); none when it has
// no such row.
std::vector<double> historyRowAt(const ProgramRun& run, const std::string& file, double time);

// The value printed after "<label> = " in the last line of the console that holds the label
// (" Qin[1]", " Qout[2]", ...); NaN when there is none.
double lastConsoleValue(const std::string& console, const std::string& label);

}  // namespace planetest
