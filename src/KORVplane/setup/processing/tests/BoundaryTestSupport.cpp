/*
 * Builds meshes and command files as text and JSON, and runs the setup on them in three ways.
 * processGraph works through the contents in this process and hands back the graph for inspection,
 * runSetup runs the whole setup in this process with both output streams captured, and
 * runSetupProgram starts the real executable in a folder. The first two write the command through
 * writeCommand into the running test's folder, under one fixed name, so a later call in the same
 * test replaces the earlier file. Tests usually take a base document, change it through at() and
 * pass it to one of the three.
 */
#include "BoundaryTestSupport.h"

#include "KorvException.h"
#include "TestFolder.h"
#include "dataio/JSONReader.h"
#include "mesh/MeshKP.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <sstream>

namespace boundarytest {

// Writes (nx + 1) * (ny + 1) nodes, then 2 * nx * ny triangles, then the two node strings.
// Triangles and strings refer to nodes by the number that node() computes, so all three parts
// depend on the same numbering.
std::string channelMesh(int nx, int ny, double dx, double dy, double slope, double z0,
                        const std::function<int(int column)>& materialOf) {
  std::ostringstream mesh;
  // The default of six significant digits would round an elevation such as 100.0005.
  mesh.precision(12);
  mesh << "MESH2D\n";
  // Numbers start at 1 and run up a column before moving to the next. With ny = 4, node(0, 0) is
  // 1, node(0, 4) is 5 and node(1, 0) is 6.
  auto node = [&](int i, int j) { return i * (ny + 1) + j + 1; };
  for (int i = 0; i <= nx; ++i)
    for (int j = 0; j <= ny; ++j) mesh << "ND " << node(i, j) << " " << i * dx << " " << j * dy << " " << z0 - slope * i * dx << "\n";
  int element = 1;
  for (int i = 0; i < nx; ++i) {
    for (int j = 0; j < ny; ++j) {
      // Both triangles of a rectangle get the bed elevation at the middle of their column. With z0
      // = 100, slope = 0.001 and dx = 10, column 0 lies at 99.995.
      const double z = z0 - slope * (i + 0.5) * dx;
      const int material = materialOf(i);
      // The corners run counter-clockwise from the lower left: a, b to its right, c above b, d
      // above a.
      const int a = node(i, j), b = node(i + 1, j), c = node(i + 1, j + 1), d = node(i, j + 1);
      // Rectangles alternate like a chessboard. A rising one is cut along a-c into a b c and a c
      // d, the others along b-d into a b d and b c d; either way both triangles keep the
      // counter-clockwise order.
      const bool rising = (i + j) % 2 == 0;
      const int triangles[2][3] = {{a, b, rising ? c : d}, {rising ? a : b, c, d}};
      for (const auto& t : triangles) {
        mesh << "E3T " << element++ << " " << t[0] << " " << t[1] << " " << t[2] << " " << material << " " << z << "\n";
      }
    }
  }
  for (const auto& [name, i] : {std::pair<const char*, int>{"upstream", 0}, {"downstream", nx}}) {
    mesh << "NS";
    // The minus sign on the last node marks the end of the string in the mesh format. With ny = 4,
    // "upstream" is written as 1 2 3 4 -5.
    for (int j = 0; j <= ny; ++j) mesh << " " << (j == ny ? -node(i, j) : node(i, j));
    mesh << " " << name << "\n";
  }
  return mesh.str();
}

// With eastFrom = nx no column reaches the limit, so the whole channel has material 1.
std::string channelMesh(int nx, int ny, double dx, double dy, double slope, double z0, int eastFrom) {
  return channelMesh(nx, ny, dx, dy, slope, z0, [eastFrom](int column) { return column >= eastFrom ? 2 : 1; });
}

nlohmann::json channelCommand() {
  return nlohmann::json::parse(R"({
    "SETUP": {
      "simulation_name": "channel",
      "KORVHPC": {
        "PHYSICAL_PROPERTIES": {"gravity": 9.81},
        "KORVPLANE_2D": {
          "GEOMETRY": {
            "mesh_file": "channel.2dm",
            "REGIONDEF": [{"name": "channel", "index": [1]}],
            "STRINGDEF": [
              {"name": "upstream", "upstream_direction": "left"},
              {"name": "downstream", "upstream_direction": "left"}
            ]
          },
          "HYDRAULICS": {
            "PARAMETER": {"CFL": 0.9, "minimum_water_depth": 0.01, "fluid_density": 1000, "max_time_step": 100},
            "FRICTION": {"type": "manning", "default_friction": 0.03},
            "BOUNDARY": {
              "STANDARD": [
                {"name": "inflow", "string_name": "upstream", "type": "uniform_in", "slope": 0.001},
                {"name": "outflow", "string_name": "downstream", "type": "uniform_out", "slope": 0.001}
              ]
            }
          }
        }
      }
    }
  })");
}

fs::path testFolder() { return korv::testing::testFolder(); }

// Binary mode keeps the line ends as given on every platform. The temporary stream is closed at
// the end of the statement, so the file can be read as soon as the function returns.
void writeText(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

nlohmann::json gridCommand() {
  const fs::path mesh = testFolder() / "grid.2dm";
  writeText(mesh, gridMesh);
  return nlohmann::json::parse(R"({
    "SETUP": {
      "simulation_name": "grid",
      "KORVHPC": {
        "PHYSICAL_PROPERTIES": {"gravity": 9.81},
        "KORVPLANE_2D": {
          "GEOMETRY": {
            "mesh_file": ")" + mesh.string() + R"(",
            "REGIONDEF": [{"name": "west", "index": [1]}, {"name": "east", "index": [2]}],
            "STRINGDEF": [
              {"name": "upstream", "upstream_direction": "left"},
              {"name": "downstream", "upstream_direction": "left"},
              {"name": "weir", "upstream_direction": "left"}
            ]
          },
          "HYDRAULICS": {
            "PARAMETER": {"CFL": 0.9, "minimum_water_depth": 0.01, "fluid_density": 1000, "max_time_step": 100},
            "INITIAL": {"type": "dry"},
            "FRICTION": {"type": "manning", "default_friction": 0.03}
          }
        }
      }
    }
  })");
}

// The reference points into the document, so changes through it take effect there.
nlohmann::json& at(nlohmann::json& document, const std::string& pointer) {
  return document[nlohmann::json::json_pointer(pointer)];
}

std::string writeCommand(const nlohmann::json& command) {
  const fs::path path = testFolder() / "command.json";
  writeText(path, command.dump(2));
  return path.string();
}

// Throws for an absent id, so a test that expects a content to be missing has to ask
// contents.count() instead.
api::IContent* ProcessedGraph::content(std::int32_t id) const {
  const auto found = contents.find(id);
  if (found == contents.end()) throw std::out_of_range("content " + std::to_string(id) + " is not in the graph");
  return found->second;
}

// Sweeps over the pending contents, processing those that are ready, until none is left or a
// process function refuses the input. After a refusal the remaining contents stay unprocessed, so
// callers check valid before reading any of them.
ProcessedGraph processGraph(const nlohmann::json& command) {
  const std::string file = writeCommand(command);
  ProcessedGraph graph;
  graph.setup = std::make_unique<setup::Setup>(file, 0);
  graph.reader = std::make_unique<dataio::JSONReader>(file);
  graph.contents = graph.setup->getContents(true);
  const auto& functions = setup::registeredContents().processFunctions;
  // A copy to consume, so graph.contents still lists everything afterwards.
  std::map<std::int32_t, api::IContent*> pending = graph.contents;
  while (!pending.empty() && graph.valid) {
    bool progress = false;
    for (auto it = pending.begin(); it != pending.end() && graph.valid;) {
      if (!it->second->isReady()) {
        ++it;
        continue;
      }
      // This call is the one place where valid can change; both loop conditions watch it. at()
      // throws if no process function is registered for the id.
      functions.at(it->first)(it->second, graph.reader.get(), graph.valid, true);
      it->second->finish(1);
      it = pending.erase(it);
      progress = true;
    }
    // A sweep that processes nothing would repeat forever. A refusal does not end here, because
    // the refusing content is erased and counted as progress first.
    if (!progress) throw std::logic_error("contents wait for parents that never finish");
  }
  return graph;
}

// Which end comes first depends on the direction of the edge's half-edge 0, so callers should not
// rely on the order of the two points.
EdgeEnds edgeEnds(const ProcessedGraph& graph, std::int32_t edge) {
  const setup::MeshKP& mesh = *graph.content(0)->getMesh();
  const auto half = mesh.halfedge_handle(setup::MeshKP::EdgeHandle(edge), 0);
  const auto& a = mesh.point(mesh.from_vertex_handle(half));
  const auto& b = mesh.point(mesh.to_vertex_handle(half));
  return {a[0], a[1], b[0], b[1]};
}

SetupRun runSetup(const nlohmann::json& command, std::int32_t logLevel) {
  const std::string file = writeCommand(command);
  SetupRun run{false, "", ""};
  ::testing::internal::CaptureStderr();
  ::testing::internal::CaptureStdout();
  try {
    // The object lives inside the try block, so it is destroyed before the captured text is
    // collected.
    setup::Setup setup(file, logLevel);
    setup.process(1, (testFolder() / "setup.h5").string());
  } catch (const KorvException& failure) {
    run.failed = true;
    // Reported while the capture is still active, so the message ends up in run.errors.
    std::cerr << korv::reportLines(failure);
  }
  run.output = ::testing::internal::GetCapturedStdout();
  run.errors = ::testing::internal::GetCapturedStderr();
  return run;
}

// The folder has to exist already. It is also the program's working folder, which is why the bare
// name "command.json" is enough.
korv::testing::ProcessResult runSetupProgram(const fs::path& folder, const nlohmann::json& command) {
  writeText(folder / "command.json", command.dump(2));
  korv::testing::ProcessOptions options;
  options.workingFolder = folder.string();
  return korv::testing::runProcess(std::string(KORV_BIN_DIR) + "/KRv4_KORVHPC_setup", {"-f", "command.json", "-p", "1"},
                                   folder.string(), options);
}

}  // namespace boundarytest
