/*
 * Writes the command file of a plane simulation as text, runs the programs on it in a test folder
 * and reads back what they wrote. A PlaneRegion becomes nested blocks, commandFile joins the
 * regions into one text, and ProgramRun::run takes that text through converter, setup and solver.
 * The readers then fetch values from results.h5 or from text tables in the same folder. That
 * folder is the shared state: the readers open the files anew at each call, so they need a run
 * that has finished and succeeded. Further helpers start the desktop program and ParaView.
 */
#include "PlaneProgramSupport.h"

#include "PlaneTestSupport.h"

#include "TestFolder.h"
#include "h5io/PlaneResultsLayout.h"
#include "h5io/h5io.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

namespace planetest {

// Indents by three spaces per depth and puts every line of the tags one level deeper, so a
// finished block can itself be passed as tags. With depth 1, "x = 1" in block A gives "   A {", "
// x = 1" and "   }". A last line break in the tags makes no difference, and empty tags give an
// empty block.
std::string krcBlock(const std::string& name, const std::string& tags, int depth) {
  const std::string indent(3 * static_cast<std::size_t>(depth), ' ');
  std::ostringstream text;
  text << indent << name << " {\n";
  std::istringstream lines(tags);
  for (std::string line; std::getline(lines, line);) text << indent << "   " << line << '\n';
  text << indent << "}\n";
  return text.str();
}

// Reads the numbers of each line up to the first field that is not a number. Blank lines, comment
// lines and lines that start with text give no row, so every returned row has at least one value.
std::vector<std::vector<double>> textRows(const ProgramRun& run, const std::string& file) {
  std::istringstream lines(korv::testing::readTextFile(run.folder() + "/" + file));
  std::vector<std::vector<double>> rows;
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::vector<double> row;
    for (double value; fields >> value;) row.push_back(value);
    if (!row.empty()) rows.push_back(row);
  }
  return rows;
}

// The last row is the latest one written; a table without rows gives an empty vector, which a test
// should check before indexing.
std::vector<double> lastBalanceRow(const ProgramRun& run, const std::string& region) {
  const std::vector<std::vector<double>> rows = textRows(run, region + "_balance.dat");
  return rows.empty() ? std::vector<double>() : rows.back();
}

// Returns the first row whose first column is the time, within an absolute 1e-12 to allow for
// rounding, or an empty vector if there is none. Reading row[0] needs no check, as textRows drops
// empty rows.
std::vector<double> historyRowAt(const ProgramRun& run, const std::string& file, double time) {
  for (const std::vector<double>& row : textRows(run, file))
    if (std::fabs(row[0] - time) < 1e-12) return row;
  return {};
}

namespace {

namespace layout = h5io::plane;

std::string block(const std::string& name, const std::string& tags, int depth) { return krcBlock(name, tags, depth); }

// Inner blocks are built at depth 0 because each enclosing block indents them again; only the
// outermost gets depth 1, its place inside DOMAIN.
std::string region(const PlaneRegion& plane) {
  std::string geometry = "type = 2dm\nfile = " + plane.mesh + "\n";
  for (const std::string& name : plane.strings)
    geometry += "STRINGDEF {\n   name = " + name + "\n   upstream_direction = left\n}\n";
  // Free text goes last in its block, so it may come with or without a final line break.
  geometry += plane.geometry;
  std::string hydraulics = block("PARAMETER", plane.parameter, 0) + block("FRICTION", plane.friction, 0);
  for (const std::string& boundary : plane.boundaries) hydraulics += block("BOUNDARY", boundary, 0);
  hydraulics += block("INITIAL", plane.initial, 0) + plane.hydraulics;
  // Morphology and vegetation are left out when empty, whereas the other blocks are written even
  // without content.
  return block("KORVPLANE_2D",
               "region_name = " + plane.name + "\n" + block("GEOMETRY", geometry, 0) +
                   block("HYDRAULICS", hydraulics, 0) + block("TIMESTEP", plane.timestep, 0) +
                   block("OUTPUT", plane.output, 0) +
                   (plane.morphology.empty() ? "" : block("MORPHOLOGY", plane.morphology, 0)) +
                   (plane.vegetation.empty() ? "" : block("VEGETATION", plane.vegetation, 0)),
               1);
}

}  // namespace

namespace {

// With 17 significant digits a double survives the way through text unchanged; the stream's
// default of 6 would shift the start state and the times.
std::string exactly(double value) {
  std::ostringstream text;
  text.precision(17);
  text << value;
  return text.str();
}

}  // namespace

// Solves Q = 30 * b * h^(5/3) * sqrt(S) for the depth h, the uniform flow of a wide channel with
// the depth as hydraulic radius. The exponent 0.6 is the inverse of 5/3.
double channelNormalDepth() {
  return std::pow(channelInflow / (30.0 * channelWidth * std::sqrt(channelSlope)), 0.6);
}

// The bed falls linearly from 28 * channelSlope at x = 0 to zero at x = 28, which is 7 cells of
// 4.0. Mesh and node strings are joined before the node numbers get their gap, so both pass
// through the same renumbering.
std::string channelMesh() {
  const std::string mesh =
      mixedRectangleMesh(
          7, 3, 4.0, 2.0, [](int i, int j) { return i == 3 && j != 1; },
          [](double x, double) { return channelSlope * (28.0 - x); }) +
      rimNodestrings(7, 3) + columnNodestring(7, 3, 3, "middle");
  return withNodeNumberGap(mesh, 13, 100);
}

// Starts the channel in uniform flow: the normal depth h with the velocity Q / (b * h), so the
// start already carries the inflow. The west boundary reads inflow.txt, which neither this method
// nor ProgramRun::run writes, so a test has to put it in the folder first.
PlaneRegion channelRegion(double runTime, const std::string& outputs, double restartInterval) {
  PlaneRegion region;
  // These names have to match node strings of the mesh; "middle" is the one channelMesh adds
  // across the channel.
  region.strings = {"west", "east", "south", "north", "middle"};
  region.boundaries = {"type = hqrelation\nstring_name = east\nslope = 1\n",
                       "type = hydrograph\nstring_name = west\nfile = inflow.txt\nslope = 1\n"};
  const double depth = channelNormalDepth();
  region.initial = "type = index_table\nindex = ( 1 )\nh = ( " + exactly(depth) + " )\nu = ( " +
                   exactly(channelInflow / (channelWidth * depth)) + " )\nv = ( 0 )\n";
  // The first step as long as any other: a continued run steps as the uninterrupted one.
  region.timestep =
      "total_run_time = " + exactly(runTime) + "\nmaximum_time_step = 1\ninitial_time_step = 1\nCFL = 0.9\n";
  region.output = "console_time_step = 100\nrestart_time_step = " + exactly(restartInterval) + "\n" + outputs;
  return region;
}

// Puts the thread count, the regions and then the extra blocks into one DOMAIN. The extra blocks
// are expected without indentation, as each of their lines is moved in by one level here.
std::string commandFile(const std::vector<PlaneRegion>& regions, int threads, const std::string& domainBlocks) {
  std::string domain = block("PARALLEL", "number_threads = " + std::to_string(threads), 1);
  for (const PlaneRegion& plane : regions) domain += region(plane);
  std::istringstream lines(domainBlocks);
  for (std::string line; std::getline(lines, line);) domain += "   " + line + "\n";
  return "PROJECT {\n}\nDOMAIN {\n" + domain + "}\n";
}

// An existing folder is no error and keeps its files. A subfolder keeps several runs of one test
// apart.
ProgramRun::ProgramRun(const std::string& subfolder) : folder_(korv::testing::testFolder()) {
  if (!subfolder.empty()) folder_ += "/" + subfolder;
  std::filesystem::create_directories(folder_);
}

// Replaces a file of the same name. The stream is a temporary that closes at the end of its
// statement, so the file is complete when the path is returned.
std::string ProgramRun::write(const std::string& name, const std::string& text) const {
  const std::string path = folder_ + "/" + name;
  std::ofstream(path) << text;
  return path;
}

bool ProgramRun::exists(const std::string& name) const { return std::filesystem::exists(folder_ + "/" + name); }

// A name with a leading slash is used as a full path, any other is looked up in the build's
// program folder. The process works in the run's folder, so arguments can be plain file names.
korv::testing::ProcessResult ProgramRun::program(const std::string& name,
                                                 const std::vector<std::string>& arguments) const {
  korv::testing::ProcessOptions options;
  options.workingFolder = folder_;
  // Waiting OpenMP threads sleep instead of spinning, which matters when more threads run than
  // there are cores.
  options.extraEnvironment = {"OMP_WAIT_POLICY=passive"};
  const std::string path = !name.empty() && name.front() == '/' ? name : std::string(KORV_BIN_DIR) + "/" + name;
  return korv::testing::runProcess(path, arguments, folder_, options);
}

// Goes from model.krc to model.json to run.h5 to results.h5. The first step that fails ends the
// chain and its result is returned, so a nonzero exit code may come from any of the three
// programs.
korv::testing::ProcessResult ProgramRun::run(const std::string& krc, const std::vector<std::string>& arguments) const {
  write("sim.json", R"({"SIMULATION": {}})");
  const korv::testing::ProcessResult converted = program("KRv4_converter", {write("model.krc", krc), "-o", "model.json"});
  if (converted.exitCode != 0) return converted;
  const korv::testing::ProcessResult stored = program("KRv4_KORVMD_setup", {"-f", "model.json", "-o", "run.h5"});
  if (stored.exitCode != 0) return stored;
  std::vector<std::string> all = {"-f", "sim.json", "-r", "run.h5", "-o", "results.h5"};
  // The caller's arguments follow the fixed ones and reach the solver alone.
  all.insert(all.end(), arguments.begin(), arguments.end());
  return program("KRv4_KORVMD_omp", all);
}

namespace {

// The group selects cell or node values and the index the output within the quantity, counted from
// 0.
std::vector<double> readResult(const std::string& folder, const std::string& group, const std::string& region,
                               const std::string& quantity, unsigned index) {
  const h5io::File results = h5io::openFile(folder + "/results.h5", h5io::ReadOnly);
  std::vector<double> values;
  h5io::openDataset(results, std::string(layout::SubDomainsPath) + "/" + region +
                                 layout::resultPath(group, quantity, index))
      .readInto(values);
  return values;
}

// Each output is one dataset under its quantity, so the last state has the index count - 1.
unsigned countOutputs(const std::string& folder, const std::string& group, const std::string& region,
                      const std::string& quantity) {
  const h5io::File results = h5io::openFile(folder + "/results.h5", h5io::ReadOnly);
  return static_cast<unsigned>(
      h5io::listDatasets(results, std::string(layout::SubDomainsPath) + "/" + region +
                                      layout::quantityPath(group, quantity))
          .size());
}

}  // namespace

std::vector<double> ProgramRun::cells(const std::string& region, const std::string& quantity, unsigned index) const {
  return readResult(folder_, layout::CellResultsPath, region, quantity, index);
}

std::vector<double> ProgramRun::nodes(const std::string& region, const std::string& quantity, unsigned index) const {
  return readResult(folder_, layout::NodeResultsPath, region, quantity, index);
}

// The time is an attribute of the cell dataset, so the quantity has to be one stored for cells.
double ProgramRun::timeOf(const std::string& region, const std::string& quantity, unsigned index) const {
  const h5io::File results = h5io::openFile(folder_ + "/results.h5", h5io::ReadOnly);
  return h5io::readAttribute(results,
                             std::string(layout::SubDomainsPath) + "/" + region +
                                 layout::resultPath(layout::CellResultsPath, quantity, index),
                             layout::TimeAttribute);
}

unsigned ProgramRun::outputs(const std::string& region, const std::string& quantity) const {
  return countOutputs(folder_, layout::CellResultsPath, region, quantity);
}

unsigned ProgramRun::nodeOutputs(const std::string& region, const std::string& quantity) const {
  return countOutputs(folder_, layout::NodeResultsPath, region, quantity);
}

std::vector<std::vector<double>> ProgramRun::nodeCoordinates(const std::string& region) const {
  const h5io::File results = h5io::openFile(folder_ + "/results.h5", h5io::ReadOnly);
  std::vector<std::vector<double>> nodes;
  h5io::openDataset(results, std::string(layout::SubDomainsPath) + "/" + region + layout::CoordinatesPath)
      .readInto(nodes);
  return nodes;
}

// Rebuilds the cells from the flat topology list, in which each cell is a type code followed by
// the indices of its corners in the node table. The cells come out in stored order.
std::vector<ProgramRun::Cell> ProgramRun::cellGeometry(const std::string& region) const {
  const std::vector<std::vector<double>> nodes = nodeCoordinates(region);
  const h5io::File results = h5io::openFile(folder_ + "/results.h5", h5io::ReadOnly);
  std::vector<std::vector<std::int32_t>> topology;
  h5io::openDataset(results, std::string(layout::SubDomainsPath) + "/" + region + layout::TopologyPath)
      .readInto(topology);
  std::vector<Cell> cells;
  for (std::size_t k = 0; k < topology.size();) {
    // Any code other than the triangle's is read as four corners.
    const std::size_t corners = topology[k][0] == layout::TriangleCode ? 3 : 4;
    std::vector<std::vector<double>> corner;
    Cell cell{0.0, 0.0, 0.0, {}};
    for (std::size_t c = 1; c <= corners; ++c) {
      cell.corners.push_back(static_cast<std::size_t>(topology[k + c][0]));
      // The checked access throws on an index beyond the node table instead of reading stray
      // memory.
      corner.push_back(nodes.at(cell.corners.back()));
    }
    for (std::size_t c = 0; c < corners; ++c) {
      const std::vector<double>& a = corner[c];
      const std::vector<double>& b = corner[(c + 1) % corners];
      // The mean of the corners: the centroid of a triangle, but for a general quadrilateral not
      // the centre of its area.
      cell.x += a[0] / static_cast<double>(corners);
      cell.y += a[1] / static_cast<double>(corners);
      // Shoelace formula, positive for corners in counter-clockwise order. The unit square from
      // (0,0) adds 0 + 0.5 + 0.5 + 0 = 1.
      cell.area += 0.5 * (a[0] * b[1] - b[0] * a[1]);
    }
    cells.push_back(cell);
    // Steps over the code and the corners: 4 entries for a triangle, 5 for a quadrilateral.
    k += corners + 1;
  }
  return cells;
}

// The launcher's words go in front of the desktop command; with an empty launcher the desktop
// program itself is the first word and is started directly.
korv::testing::ProcessResult runDesktop(const ProgramRun& run, const std::string& commandFile,
                                        const std::vector<std::string>& launcher) {
  run.write("model.krc", commandFile);
  korv::testing::ProcessOptions options;
  options.workingFolder = run.folder();
  // Settings and cache go to the run's folder, so the user's own neither influence the run nor are
  // changed by it.
  options.extraEnvironment = {"XDG_CONFIG_HOME=" + run.folder() + "/config", "XDG_CACHE_HOME=" + run.folder() + "/cache",
                              "OMP_WAIT_POLICY=passive"};
  std::vector<std::string> command = launcher;
  command.insert(command.end(), {std::string(KORV_BIN_DIR) + "/KRv4_desktop", "-b", "-f", "model.krc"});
  return korv::testing::runProcess(command.front(), std::vector<std::string>(command.begin() + 1, command.end()),
                                   run.folder(), options);
}

// Returns the first candidate that exists, or an empty string, which a test has to check before it
// calls paraviewSummary.
std::string pvbatchPath() {
  for (const char* candidate : {"/usr/bin/pvbatch", "/usr/bin/pvbatch3.11"})
    if (std::filesystem::exists(candidate)) return candidate;
  return "";
}

// Runs the script in the folder of the file and parses the JSON behind the last "SUMMARY " in its
// output, so other messages before it do no harm. On failure the test is marked as failed but goes
// on, with a null value as the result.
nlohmann::json paraviewSummary(const std::string& kind, const std::string& file) {
  const std::string script =
      std::string(KORV_SOURCE_DIR) + "/internalLibs/KORVMD_libs/src/KORVplane/tests/paraview_summary.py";
  const std::string folder = std::filesystem::path(file).parent_path().string();
  const korv::testing::ProcessResult run = korv::testing::runProcess(pvbatchPath(), {script, kind, file}, folder);
  const std::size_t at = run.out.rfind("SUMMARY ");
  if (run.exitCode != 0 || at == std::string::npos) {
    ADD_FAILURE() << "pvbatch could not read " << file << "\n" << run.out << run.err;
    return nullptr;
  }
  // The 8 is the length of "SUMMARY ": found at 100 with the line break at 150, the text is the 42
  // characters from 108. Without a line break it runs to the end of the output.
  return nlohmann::json::parse(run.out.substr(at + 8, run.out.find('\n', at) - at - 8));
}

// Takes the number after the first equals sign that follows the last occurrence of the label. The
// added space keeps "Volume" from matching "Volume2". A missing label or sign gives NaN, which
// fails every equality or tolerance check, whereas text that is no number after the sign makes
// std::stod throw.
double lastConsoleValue(const std::string& console, const std::string& label) {
  const std::string key = label + " ";
  const std::size_t at = console.rfind(key);
  if (at == std::string::npos) return std::numeric_limits<double>::quiet_NaN();
  const std::size_t equals = console.find('=', at);
  if (equals == std::string::npos) return std::numeric_limits<double>::quiet_NaN();
  return std::stod(console.substr(equals + 1));
}

}  // namespace planetest
