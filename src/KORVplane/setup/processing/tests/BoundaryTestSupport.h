// Test support of the boundary, region, series and source contents: a small mesh, command files
// built from a base document, and the content graph of a command file processed in the writing
// pass as the setup program does it, so that temporary contents can be inspected.
#pragma once

#include "ContentCatalogue.h"
#include "IContent.h"
#include "ProcessRun.h"
#include "Setup.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace boundarytest {

namespace fs = std::filesystem;

// 3 x 2 unit squares, each cut into two triangles along its rising diagonal:
//   9 -- 10 -- 11 -- 12      material 1 left of x = 1, 2 right of it
//   5 --  6 --  7 --  8      node strings walking in +y: "upstream" x = 0, "weir" x = 1
//   1 --  2 --  3 --  4      (inside the mesh), "downstream" x = 3
inline const char* const gridMesh =
    "MESH2D\n"
    "ND 1 0 0 10.0\nND 2 1 0 10.0\nND 3 2 0 10.0\nND 4 3 0 10.0\n"
    "ND 5 0 1 10.0\nND 6 1 1 10.0\nND 7 2 1 10.0\nND 8 3 1 10.0\n"
    "ND 9 0 2 10.0\nND 10 1 2 10.0\nND 11 2 2 10.0\nND 12 3 2 10.0\n"
    "E3T 1 1 2 6 1 10.0\nE3T 2 1 6 5 1 10.0\n"
    "E3T 3 2 3 7 2 10.0\nE3T 4 2 7 6 2 10.0\n"
    "E3T 5 3 4 8 2 10.0\nE3T 6 3 8 7 2 10.0\n"
    "E3T 7 5 6 10 1 10.0\nE3T 8 5 10 9 1 10.0\n"
    "E3T 9 6 7 11 2 10.0\nE3T 10 6 11 10 2 10.0\n"
    "E3T 11 7 8 12 2 10.0\nE3T 12 7 12 11 2 10.0\n"
    "NS 1 5 -9 upstream\n"
    "NS 4 8 -12 downstream\n"
    "NS 2 6 -10 weir\n";

// nx x ny rectangles of dx x dy, each cut into two counter-clockwise triangles along
// alternating diagonals; the bed falls along x from z0 by slope. The elements of column i carry
// material materialOf(i). Node strings "upstream" and "downstream" across the channel at both
// ends, walking in +y. Elements are numbered column by column, from y = 0 up.
std::string channelMesh(int nx, int ny, double dx, double dy, double slope, double z0,
                        const std::function<int(int column)>& materialOf);
// Material 2 for the columns i >= eastFrom, 1 for the others.
std::string channelMesh(int nx, int ny, double dx, double dy, double slope, double z0, int eastFrom);

// A hydraulic command file for the channel mesh, read from "channel.2dm": region "channel"
// (material 1), the node strings at both ends, Manning's n = 0.03, a uniform inflow at
// "upstream" and a uniform outflow at "downstream" on a slope of 1 per mille. The tests add the
// initial state and the inflow's discharge.
nlohmann::json channelCommand();

// A folder of its own for the running test (test name and process id).
fs::path testFolder();

void writeText(const fs::path& path, const std::string& text);

// A hydraulic command file on the grid mesh (written to the test folder): regions "west" (1) and
// "east" (2), the three node strings with upstream side "left", dry start, Manning friction.
nlohmann::json gridCommand();

// The value at a JSON pointer of the document, created when missing.
nlohmann::json& at(nlohmann::json& document, const std::string& pointer);

// Writes the command file into the test folder and returns its path.
std::string writeCommand(const nlohmann::json& command);

// The contents of a command file after the writing pass (the model-definition file goes to
// the test folder). valid is false when a process function refused the command file.
struct ProcessedGraph {
  std::unique_ptr<setup::Setup> setup;
  std::unique_ptr<api::ICommandFileReader> reader;
  std::map<std::int32_t, api::IContent*> contents;
  bool valid = true;

  api::IContent* content(std::int32_t id) const;
};
ProcessedGraph processGraph(const nlohmann::json& command);

// The nodes (as mesh coordinates x, y) of an edge of the mesh of a processed graph.
struct EdgeEnds {
  double x0, y0, x1, y1;
};
EdgeEnds edgeEnds(const ProcessedGraph& graph, std::int32_t edge);

// Runs setup with the command file in the writing pass; returns what it wrote on the error
// stream and whether it failed (KorvException).
struct SetupRun {
  bool failed;
  std::string errors;
  std::string output;
};
SetupRun runSetup(const nlohmann::json& command, std::int32_t logLevel = 0);

// Writes the command file into folder as "command.json" and runs the setup program there
// (model-definition file "setup.h5").
korv::testing::ProcessResult runSetupProgram(const fs::path& folder, const nlohmann::json& command);

}  // namespace boundarytest
