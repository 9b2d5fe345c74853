/*
 * Produces `.2dm` meshes as text, reads them into grids and runs the plane's explicit scheme on
 * them without a Domain. The mesh builders share one node numbering, row by row from 1, which the
 * nodestring builders repeat, so both must change together. Hydraulics attaches fluxes and
 * friction to an existing grid, and Flow owns such a grid and steps it with its boundaries. Beside
 * these stand reference solutions for dam breaks and star states, and helpers that damage HDF5
 * files or read history tables.
 */
#include "PlaneTestSupport.h"

#include "KORVplane/grid/KPInputSMS.h"
#include "KORVplane/grid/KPStrings.h"
#include "KORVplane/hydraulics/KPTimeStep.h"
#include "KORVplane/hydraulics/KPBoundaryFlux.h"
#include "KORVplane/hydraulics/KPReconstruction.h"
#include "KORVplane/hydraulics/KPRiemann.h"
#include "TestFolder.h"

#include <gtest/gtest.h>
#include <hdf5.h>
#include <omp.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace planetest {

const char* const unitSquareTriangles =
    "MESH2D\n"
    "ND 1 0 0 0\n"
    "ND 2 1 0 0\n"
    "ND 3 1 1 0\n"
    "ND 4 0 1 0\n"
    "E3T 1 1 2 3 1\n"
    "E3T 2 1 3 4 1\n"
    "NS 1 -2 south\n";

// The flag is inverted into quadAt, and the material function stays empty, which gives index 1 to
// the cells.
std::string rectangleMesh(int nx, int ny, double dx, double dy, bool triangles,
                          const std::function<double(double, double)>& z) {
  return mixedRectangleMesh(nx, ny, dx, dy, [triangles](int, int) { return !triangles; }, z);
}

std::string mixedRectangleMesh(int nx, int ny, double dx, double dy, const std::function<bool(int, int)>& quadAt,
                               const std::function<double(double, double)>& z,
                               const std::function<int(int, int)>& material) {
  std::ostringstream text;
  // 17 significant digits let a double survive the way through text unchanged, so the grid gets
  // the very coordinates computed here.
  text.precision(17);
  text << "MESH2D\n";
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i <= nx; ++i)
      text << "ND " << j * (nx + 1) + i + 1 << ' ' << i * dx << ' ' << j * dy << ' ' << z(i * dx, j * dy) << '\n';
  int cell = 0;
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      // The corners run counter-clockwise from the lower left. With nx = 2 the nodes of the first
      // rows are 1 2 3 and 4 5 6, so cell (0, 0) has a = 1, b = 2, c = 5 and d = 4.
      const int a = j * (nx + 1) + i + 1;
      const int b = a + 1;
      const int c = a + nx + 2;
      const int d = a + nx + 1;
      const int index = material ? material(i, j) : 1;
      if (!quadAt(i, j)) {
        text << "E3T " << cell + 1 << ' ' << a << ' ' << b << ' ' << c << ' ' << index << "\nE3T " << cell + 2 << ' '
             << a << ' ' << c << ' ' << d << ' ' << index << '\n';
        // Two triangles use up two cell numbers, which keeps the numbering free of gaps when
        // triangles and quadrilaterals mix.
        cell += 2;
      } else {
        text << "E4Q " << ++cell << ' ' << a << ' ' << b << ' ' << c << ' ' << d << ' ' << index << '\n';
      }
    }
  return text.str();
}

namespace {

// The last node is written negative, which ends the string in the `.2dm` format: nodes 1, 4, 7
// named west give "NS 1 4 -7 west".
std::string nodestring(const std::vector<int>& nodes, const std::string& name) {
  std::ostringstream line;
  line << "NS";
  for (std::size_t k = 0; k < nodes.size(); ++k) line << ' ' << (k + 1 == nodes.size() ? -nodes[k] : nodes[k]);
  line << ' ' << name << '\n';
  return line.str();
}

// The velocity change across the wave on one side for a star depth h: a shock where h exceeds the
// side's depth, else a rarefaction. With side.c = sqrt(g side.h) both branches give 0 at h =
// side.h and grow with h, which the bisection relies on. The side must be wet, as its depth stands
// in a denominator.
double starFunction(const KorvPlane::NormalState& side, double h, double g) {
  if (h > side.h) return (h - side.h) * std::sqrt(0.5 * g * (h + side.h) / (h * side.h));
  return 2.0 * (std::sqrt(g * h) - side.c);
}

}  // namespace

// Uses the numbering of mixedRectangleMesh: for nx = 2, ny = 2 and i = 0 the nodes are 1, 4 and 7.
std::string columnNodestring(int nx, int ny, int i, const std::string& name) {
  std::vector<int> nodes;
  for (int j = 0; j <= ny; ++j) nodes.push_back(j * (nx + 1) + i + 1);
  return nodestring(nodes, name);
}

std::string rowNodestring(int nx, int j, const std::string& name) {
  std::vector<int> nodes;
  for (int i = 0; i <= nx; ++i) nodes.push_back(j * (nx + 1) + i + 1);
  return nodestring(nodes, name);
}

std::string rimNodestrings(int nx, int ny) {
  return columnNodestring(nx, ny, 0, "west") + columnNodestring(nx, ny, nx, "east") + rowNodestring(nx, 0, "south") +
         rowNodestring(nx, ny, "north");
}

// Asks HDF5 where the data lies in the file, closes every handle, and then changes the byte with
// plain file access, so that the library has no part in the change and cannot renew a checksum.
void flipStoredBit(const std::string& file, const std::string& dataset) {
  haddr_t address = HADDR_UNDEF;
  hsize_t size = 0;
  const hid_t opened = H5Fopen(file.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT);
  const hid_t set = opened >= 0 ? H5Dopen2(opened, dataset.c_str(), H5P_DEFAULT) : -1;
  if (set >= 0) {
    const hid_t properties = H5Dget_create_plist(set);
    if (H5Pget_layout(properties) == H5D_CHUNKED) {
      // One offset per dimension: the dataset is expected to have at most two.
      hsize_t offset[2] = {0, 0};
      unsigned mask = 0;
      const hid_t space = H5Dget_space(set);
      H5Dget_chunk_info(set, space, 0, offset, &mask, &address, &size);
      H5Sclose(space);
    } else {
      address = H5Dget_offset(set);
      size = H5Dget_storage_size(set);
    }
    H5Pclose(properties);
    H5Dclose(set);
  }
  if (opened >= 0) H5Fclose(opened);
  // The address is still undefined when the file or the dataset did not open, or when no storage
  // was allocated for the data.
  ASSERT_NE(address, HADDR_UNDEF) << dataset << " in " << file;
  std::fstream bytes(file, std::ios::in | std::ios::out | std::ios::binary);
  // For five doubles stored contiguously, 40 bytes, this is byte 20, inside the third value.
  const std::streamoff at = static_cast<std::streamoff>(address + size / 2);
  bytes.seekg(at);
  const char byte = static_cast<char>(bytes.get());
  // A file stream needs a seek between reading and writing; it also returns to the byte that get()
  // has just passed.
  bytes.seekp(at);
  bytes.put(static_cast<char>(byte ^ 0x04));
  ASSERT_TRUE(bytes.good()) << file;
}

// Text of 16 characters or more comes back unchanged, without truncation; "Depth" gets 11 blanks
// in front.
std::string historyColumn(const std::string& text) {
  return std::string(text.size() < 16 ? 16 - text.size() : 0, ' ') + text;
}

std::map<std::string, std::vector<double>> accumulatedValues(const std::string& path) {
  std::ifstream file(path);
  // An EXPECT, as ASSERT cannot be used in a function that returns a value; a file that does not
  // open then yields an empty map.
  EXPECT_TRUE(file.good()) << path;
  std::map<std::string, std::vector<double>> rows;
  std::string line;
  std::getline(file, line);  // the header
  while (std::getline(file, line)) {
    std::istringstream fields(line);
    std::string item;
    // Blank lines are skipped. Lines that repeat a label append to the same vector, and a line's
    // numbers end at the first field that does not parse as one.
    if (!(fields >> item)) continue;
    std::vector<double>& values = rows[item];
    for (double value; fields >> value;) values.push_back(value);
  }
  return rows;
}

// The solution depends on x and t only through xi = x / t, so t must be positive. A wet right side
// must be shallower than the left one, or the bracket of the bisection below is not valid.
double damBreakDepth(double x, double t, double hLeft, double hRight) {
  const double g = 9.81;
  const double c0 = std::sqrt(g * hLeft);
  const double xi = x / t;
  // At xi = -c0 this gives (3 c0)^2 / (9 g) = hLeft, so the fan joins the undisturbed water
  // without a jump; at xi = 2 c0 it reaches 0, the dry front.
  const auto fan = [&] { return (2 * c0 - xi) * (2 * c0 - xi) / (9 * g); };
  if (xi < -c0) return hLeft;
  if (hRight <= 0.0) return xi > 2 * c0 ? 0.0 : fan();
  // The middle state: the fan's velocity 2 (c0 - cm) equals the bore's.
  const auto mismatch = [&](double cm) {
    const double hm = cm * cm / g;
    return 2 * (c0 - cm) - (hm - hRight) * std::sqrt(0.5 * g * (hm + hRight) / (hm * hRight));
  };
  // At cm = sqrt(g hRight) the bore term vanishes and the mismatch is positive; at cm = c0 the
  // fan's velocity is 0 and the mismatch is negative. The root lies between, and a positive value
  // moves the lower bound up.
  double low = std::sqrt(g * hRight), high = c0;
  for (int i = 0; i < 200; ++i) {
    const double mid = 0.5 * (low + high);
    (mismatch(mid) > 0 ? low : high) = mid;
  }
  const double cm = 0.5 * (low + high);
  const double hm = cm * cm / g;
  const double um = 2 * (c0 - cm);
  if (xi < um - cm) return fan();
  // The bore's speed follows from mass conservation across it: with hm = 1.5, um = 2 and hRight =
  // 0.5 it is 1.5 * 2 / (1.5 - 0.5) = 3.
  if (xi < hm * um / (hm - hRight)) return hm;
  return hRight;
}

// Both star functions grow with h, so a positive sum means that the depth is too large and the
// upper bound comes down. The star depth must lie inside the starting bracket.
KorvPlane::StarState starStateByBisection(const KorvPlane::NormalState& l, const KorvPlane::NormalState& r, double g) {
  double lo = 1e-12, hi = 100.0;
  for (int i = 0; i < 200; ++i) {
    const double mid = 0.5 * (lo + hi);
    (starFunction(l, mid, g) + starFunction(r, mid, g) + r.un - l.un > 0.0 ? hi : lo) = mid;
  }
  KorvPlane::StarState star;
  star.h = 0.5 * (lo + hi);
  // The velocities seen from the left and the right wave agree at the exact root; their mean
  // spreads what remains of the rounding.
  star.u = 0.5 * (l.un + r.un) + 0.5 * (starFunction(r, star.h, g) - starFunction(l, star.h, g));
  return star;
}

CutChannel cutChannel(int nUp, int nDown, int ny, double dx, double dy, bool unequalSpacing, const CutBed& z) {
  CutChannel channel;
  std::ostringstream text;
  text.precision(17);
  text << "MESH2D\n";
  // Downstream nodes are numbered after all upstream ones. With nUp = 2 and ny = 1 there are 6
  // upstream nodes, so up(2, 0) = 3 and down(0, 0) = 7 lie at the same place as separate nodes.
  const int downFirst = (nUp + 1) * (ny + 1);
  const auto up = [&](int i, int j) { return j * (nUp + 1) + i + 1; };
  const auto down = [&](int i, int j) { return downFirst + j * (nDown + 1) + i + 1; };
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i <= nUp; ++i) text << "ND " << up(i, j) << ' ' << i * dx << ' ' << j * dy << ' ' << z(i * dx, j * dy, false) << '\n';
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i <= nDown; ++i) {
      const double x = (nUp + i) * dx;
      // The end nodes stay in place so that both rims cover the same width. With ny = 4 and dy = 1
      // the nodes lie at 0, 1.3, 2.3, 3.3 and 4; with ny = 1 there is no inner node and nothing
      // moves.
      const double shift = unequalSpacing && i == 0 && j > 0 && j < ny ? 0.3 * dy : 0.0;
      const double y = j * dy + shift;
      text << "ND " << down(i, j) << ' ' << x << ' ' << y << ' ' << z(x, y, true) << '\n';
    }
  int cell = 0;
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nUp; ++i)
      text << "E4Q " << ++cell << ' ' << up(i, j) << ' ' << up(i + 1, j) << ' ' << up(i + 1, j + 1) << ' ' << up(i, j + 1) << " 1\n";
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nDown; ++i)
      text << "E4Q " << ++cell << ' ' << down(i, j) << ' ' << down(i + 1, j) << ' ' << down(i + 1, j + 1) << ' '
           << down(i, j + 1) << " 1\n";
  for (int j = 0; j <= ny; ++j) {
    channel.strings["west"].push_back(up(0, j));
    channel.strings["cut_up"].push_back(up(nUp, j));
    channel.strings["cut_down"].push_back(down(0, j));
    channel.strings["east"].push_back(down(nDown, j));
  }
  // The map hands out the strings sorted by name, so the mesh text lists cut_down, cut_up, east
  // and west in that order. The numbers kept in the map stay positive; the closing minus exists
  // only in the text.
  for (const auto& [name, nodes] : channel.strings) text << nodestring(nodes, name);
  channel.mesh = text.str();
  return channel;
}

void CutChannel::addEdgeStrings(KorvPlane::Grid& grid) const {
  for (const auto& [name, nodes] : strings)
    grid.addEdgeString(name, std::make_unique<KorvPlane::EdgeString>(name, grid, nodes, ""));
}

std::string withNodeNumberGap(const std::string& mesh, int from, int gap) {
  // The sign is kept because it marks the end of a nodestring: with from = 4 and gap = 10, 5
  // becomes 15, -5 becomes -15 and 3 stays.
  const auto moved = [&](long number) { return std::abs(number) >= from ? (number < 0 ? number - gap : number + gap) : number; };
  std::istringstream lines(mesh);
  std::ostringstream text;
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string card;
    words >> card;
    // The fields that hold node numbers: ND its own, E3T and E4Q their corners, NS all.
    std::size_t first = 0, count = 0;
    // Positions count from the field after the card. In E3T and E4Q field 0 is the cell's own
    // number and the field behind the corners its material, and neither may move.
    if (card == "ND") first = 0, count = 1;
    else if (card == "E3T") first = 1, count = 3;
    else if (card == "E4Q") first = 1, count = 4;
    else if (card == "NS") first = 0, count = std::string::npos;
    else {
      text << line << '\n';
      continue;
    }
    text << card;
    std::string word;
    for (std::size_t k = 0; words >> word; ++k) {
      // The test for k >= first comes before the unsigned subtraction, which would otherwise wrap.
      // The digit test leaves a nodestring's name alone, as its count has no limit.
      const bool node = k >= first && k - first < count && word.find_first_not_of("-0123456789") == std::string::npos;
      text << ' ' << (node ? std::to_string(moved(std::stol(word))) : word);
    }
    text << '\n';
  }
  return text.str();
}

const char* name(Solver solver) {
  switch (solver) {
    case Solver::HLL: return "HLL";
    case Solver::HLLC: return "HLLC";
    case Solver::Exact: return "Exact";
  }
  return "";
}

namespace {

std::unique_ptr<KorvPlane::RiemSolver> makeSolver(Solver solver) {
  switch (solver) {
    case Solver::HLL: return std::make_unique<KorvPlane::HLL>();
    case Solver::HLLC: return std::make_unique<KorvPlane::HLLC>();
    case Solver::Exact: return std::make_unique<KorvPlane::Exact>(1e-10);
  }
  return nullptr;
}

}  // namespace

Hydraulics::Hydraulics(KorvPlane::Grid& grid, Solver solver, double hMin, double roughness)
    : grid(grid), calc(hMin, nullptr, grid) {
  // The list of fluxes owns the solver; the wall flux and the edges get bare pointers to it. The
  // grid also keeps the address of the member `law`, so this object must stay where it is for as
  // long as the grid is computed with.
  auto* shared = makeSolver(solver).release();
  fluxes.emplace_back(shared);
  fluxes.push_back(std::make_unique<KorvPlane::WallFlux>(shared, nullptr));
  KorvPlane::Flux* walls = fluxes.back().get();
  for (std::size_t e = 0; e < grid.getNumEdges(); ++e) {
    KorvPlane::Edge& edge = grid.getEdge(e);
    edge.setFlux(edge.isBoundaryEdge() ? walls : shared);
  }
  for (std::size_t c = 0; c < grid.getNumElements(); ++c) {
    KorvPlane::Element& cell = grid.getElement(c);
    cell.setFrictionLaw(&law);
    cell.setRoughness(roughness);
  }
}

// A depth equal to h_min counts as dry: with h_min = 0.01, level 1 and bed 0.995 the cell gets 0
// instead of 0.005.
void Hydraulics::setLevel(double w) {
  const double hMin = calc.getMinimumWaterDepth();
  setState([w, hMin](double, double, double z, double& h, double& u, double& v) {
    h = w - z > hMin ? w - z : 0.0;
    u = v = 0.0;
  });
}

void Hydraulics::setState(const std::function<void(double, double, double, double&, double&, double&)>& state) {
  for (std::size_t c = 0; c < grid.getNumElements(); ++c) {
    KorvPlane::Element& cell = grid.getElement(c);
    const Korvella::Node& centre = cell.getCenter();
    // The callback writes straight into the cell through the references; a value it does not
    // assign keeps what the cell held before.
    state(centre.x, centre.y, centre.z, cell.consVar_.h_, cell.consVar_.u_, cell.consVar_.v_);
  }
  calc.updateDerivedValues(0.0);
}

// Members are initialized in the order of their declaration: the grid has to come before the
// hydraulics and the Euler step, which both refer to it. The moved-from parameter must not be used
// here.
Flow::Flow(std::unique_ptr<KorvPlane::Grid> grid_, Solver solver, double hMin, double roughness)
    : minDepth(hMin), grid(std::move(grid_)), hydraulics(*grid, solver, hMin, roughness), euler(hMin, nullptr, *grid, true) {}

// The cast relies on the Hydraulics constructor putting the solver first in the list and the walls
// second.
KorvPlane::RiemSolver* Flow::solver() const {
  return static_cast<KorvPlane::RiemSolver*>(hydraulics.fluxes.front().get());
}

// Two equal points at 0 and 1e9 hold the value constant between them. The series are held by
// pointer, so the returned address stays valid when later calls make the vector grow.
Korvella::BoundarySerie* Flow::constant(double value) {
  series.push_back(std::make_unique<Korvella::BoundarySerie>(Korvella::SerieTable{{0.0, value}, {1e9, value}}, true, 1e9));
  series.back()->getValue(0.0, 0.0);
  return series.back().get();
}

// The previous thread count is read in the initializer list, before the body replaces it, and the
// destructor puts it back. The integer quotient is the factor by which the chunks shrink.
OnThreads::OnThreads(int threads, int chunk)
    : previous_(omp_get_max_threads()), chunks_(KorvPlane::cellsPerChunk / chunk) {
  omp_set_num_threads(threads);
}

OnThreads::~OnThreads() { omp_set_num_threads(previous_); }

int Flow::run(double end, int threads, int maxSteps) {
  KorvPlane::TimeStep step(1e-4, 2.0, 0.01, end, 0.9);
  int steps = 0;
  const OnThreads team(threads);
  // The tolerance keeps a rounding remainder in the summed time from causing one more tiny step. A
  // limit of 0 steps does nothing; a negative one means no limit.
  while (step.currentTime_ < end - 1e-12 && (maxSteps < 0 || steps < maxSteps)) {
    // The step length must be known before the update, the boundaries prepared before the edge
    // fluxes, and the discharges are taken after the new state is derived. The bound keeps the
    // step from passing the end time.
    step.hydsynctime(*grid, minDepth, step.boundForOutput(end));
    for (auto& boundary : boundaries) boundary->prepareStep();
    euler.computeEdgeFluxes();
    euler.updateElements(step.timeStep_);
    euler.updateDerivedValues(step.timeStep_);
    for (auto& boundary : boundaries) boundary->updateDischarge();
    step.currentTime_ += step.timeStep_;
    ++steps;
  }
  // Failures kept by the time step and the Euler object are raised here, after the loop, outside
  // the parallel work.
  step.rethrowFailure();
  euler.rethrowFailure();
  return steps;
}

double volume(const KorvPlane::Grid& grid) {
  double sum = 0.0;
  for (std::size_t c = 0; c < grid.getNumElements(); ++c) sum += grid.getElement(c).consVar_.h_ * grid.getElement(c).getArea();
  return sum;
}

double Flow::volume() const { return planetest::volume(*grid); }

int occurrences(const std::string& text, const std::string& part) {
  int count = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// Centres exactly half a width away still count. At least one centre must lie in the column, as
// the mean of none is 0 / 0. The level comes from the start-of-step values, the depth from the
// current state.
double Flow::meanOver(double x, double dx, bool level) const {
  double sum = 0.0;
  int count = 0;
  for (std::size_t c = 0; c < grid->getNumElements(); ++c) {
    const KorvPlane::Element& cell = grid->getElement(c);
    if (std::fabs(cell.getCenter().x - x) > 0.5 * dx) continue;
    sum += level ? cell.startState().wse_ : cell.consVar_.h_;
    ++count;
  }
  return sum / count;
}

std::string writeMesh(const std::string& name, const std::string& text) {
  const std::string path = korv::testing::testFolder() + "/" + name;
  // The temporary stream closes at the end of this statement, so the text is complete on disk
  // before a reader opens the path.
  std::ofstream(path) << text;
  return path;
}

std::unique_ptr<KorvPlane::Grid> readMesh(const std::string& name, const std::string& text) {
  auto grid = std::make_unique<KorvPlane::Grid>();
  // The limits are set before the read, so that they are in place while the mesh is taken in.
  grid->setGeometryLimits(45.0, 0.06, 0.05);
  KorvPlane::InputSMS().read(writeMesh(name, text), *grid);
  grid->keepEdgeStates();
  return grid;
}

}  // namespace planetest
