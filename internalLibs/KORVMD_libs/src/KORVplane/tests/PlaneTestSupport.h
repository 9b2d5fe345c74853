// Test support of the plane model: small meshes written as `.2dm` text into the test case's own
// folder, read into a grid, and the reporter's console output captured around a call.
#pragma once

#include "KORVcore/BoundarySerie.h"
#include "KORVcore/ParallelLoop.h"
#include "KORVplane/boundaries/KPBoundary.h"
#include "KORVplane/grid/KPGrid.h"
#include "KORVplane/hydraulics/KPEuler.h"
#include "KORVplane/hydraulics/KPExactRiemann.h"
#include "KORVplane/hydraulics/KPExpCalc.h"
#include "KORVplane/hydraulics/KPFlux.h"
#include "KORVplane/hydraulics/KPSource.h"
#include "KORVroot/ResistanceCalc.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace planetest {

// Writes the text to <test folder>/<name> and returns the path.
std::string writeMesh(const std::string& name, const std::string& text);

// Reads the mesh text through InputSMS into a new grid with the default check limits
// (45, 0.06, 0.05).
std::unique_ptr<KorvPlane::Grid> readMesh(const std::string& name, const std::string& text);

// A rectangle of nx by ny cells of size dx by dy with its lower left corner at the origin, as
// `.2dm` text: nodes numbered row by row from 1, bed elevation z(x, y); each cell one
// quadrilateral or two triangles (split along the diagonal from its lower left corner).
std::string rectangleMesh(int nx, int ny, double dx, double dy, bool triangles,
                          const std::function<double(double, double)>& z = [](double, double) { return 0.0; });
// The same with a quadrilateral where quadAt(i, j) holds and two triangles elsewhere; cells
// numbered in order from 1, of material index material(i, j) (1 without).
std::string mixedRectangleMesh(int nx, int ny, double dx, double dy, const std::function<bool(int, int)>& quadAt,
                               const std::function<double(double, double)>& z,
                               const std::function<int(int, int)>& material = nullptr);
// Nodestring lines of such a rectangle: the nodes of column i (x = i dx) from south to north,
// and of row j (y = j dy) from west to east.
std::string columnNodestring(int nx, int ny, int i, const std::string& name);
std::string rowNodestring(int nx, int j, const std::string& name);
// Its rim as the nodestrings "west", "east", "south" and "north".
std::string rimNodestrings(int nx, int ny);
// The mesh text with every node number from `from` on raised by gap (in ND, E3T, E4Q and NS
// lines), which leaves a gap in the numbering.
std::string withNodeNumberGap(const std::string& mesh, int from, int gap);

// Flips one bit in the middle of the stored data of the dataset (its first chunk) in the HDF5
// file, as a damaged disk would.
void flipStoredBit(const std::string& file, const std::string& dataset);

// A text right-aligned in the 16 characters of a history file's column.
std::string historyColumn(const std::string& text);
// The rows of a history's table of accumulated values ("<prefix>_min_max_int_values.dat"):
// per item label its numbers, in the order of the header's columns.
std::map<std::string, std::vector<double>> accumulatedValues(const std::string& path);

// The depth of a frictionless dam break on a flat bed at distance x downstream of the dam, t
// after it broke, with hLeft against hRight: Ritter's fan on a dry bed (hRight = 0), Stoker's
// fan, middle state and bore otherwise (g = 9.81).
double damBreakDepth(double x, double t, double hLeft, double hRight);

enum class Solver { HLL, HLLC, Exact };
const char* name(Solver solver);

// The hydraulic objects of a grid as the plane set-up makes them: a first-order reconstruction
// on every edge, the Riemann solver on every inner edge, a wall on every boundary edge, and per
// cell the bed, friction and internal-friction sources over one friction law.
struct Hydraulics {
  Hydraulics(KorvPlane::Grid& grid, Solver solver, double hMin, double roughness = 1e7);

  KorvPlane::Grid& grid;
  Korvella::Strickler law{0, 21.1};
  KorvPlane::ExpCalc calc;
  std::vector<std::unique_ptr<KorvPlane::Flux>> fluxes;  // the inner edges' solver, the walls

  // Still water at level w: depth w - z of the cell's centre where that exceeds h_min, else 0;
  // the start-of-step values follow (updateDerivedValues).
  void setLevel(double w);
  // Every cell's h, u, v from its centre (x, y, z); the start-of-step values follow.
  void setState(const std::function<void(double x, double y, double z, double& h, double& u, double& v)>& state);
};

// While it lives, the plane's parallel loops run on that many threads in chunks of `chunk`
// cells or edges, so that the small grids of the tests spread over the threads.
class OnThreads {
public:
  explicit OnThreads(int threads, int chunk = 4);
  ~OnThreads();
  OnThreads(const OnThreads&) = delete;
  OnThreads& operator=(const OnThreads&) = delete;

private:
  int previous_;
  Korvella::SmallerChunks chunks_;
};

// The water of the grid's cells: depth times area summed [m3].
double volume(const KorvPlane::Grid& grid);

// How often the part occurs in the text (a console: how often a warning was shown).
int occurrences(const std::string& text, const std::string& part);

// A grid with its hydraulic objects and boundaries, run by the explicit step as the plane
// sub-domain runs it: the boundaries prepared, the edge fluxes, the update and the derived
// values shared by the threads, the time step by the CFL condition.
struct Flow {
  Flow(std::unique_ptr<KorvPlane::Grid> grid, Solver solver, double hMin, double roughness);

  KorvPlane::RiemSolver* solver() const;
  // A series of one value for all times, evaluated at 0.
  Korvella::BoundarySerie* constant(double value);
  template <class Kind> Kind& add(std::unique_ptr<Kind> boundary) {
    Kind& kind = *boundary;
    boundaries.push_back(std::move(boundary));
    return kind;
  }

  // Still water at level w.
  void start(double level) { hydraulics.setLevel(level); }
  // The steps up to the end time, at most maxSteps of them (none: no limit), on that many
  // threads; the number of steps.
  int run(double end, int threads = 1, int maxSteps = -1);
  double volume() const;
  // The mean depth (or level) of the cells whose centres lie in the column at x of width dx.
  double meanOver(double x, double dx, bool level) const;

  double minDepth;  // h_min
  std::unique_ptr<KorvPlane::Grid> grid;
  Hydraulics hydraulics;
  KorvPlane::Euler euler;
  std::vector<std::unique_ptr<Korvella::BoundarySerie>> series;
  std::vector<std::unique_ptr<KorvPlane::Boundary>> boundaries;
};

// A quad channel cut across at a structure: nUp columns of cells of dx by dy upstream of the cut
// and nDown columns downstream, ny rows, over the bed z(x, y, downstream) (downstream tells the
// two nodes of the doubled column apart). The node column at the cut is
// doubled, so that each side has its own rim there. Nodestrings (listed south to north, also
// in the mesh text): "west" and "east" at the channel's ends, "cut_up" and "cut_down" at the
// cut. With unequal spacing the inner nodes of "cut_down" move 0.3 dy north, so that its first
// edge is 1.3 dy long, its last 0.7 dy, and facing edges differ in length.
struct CutChannel {
  std::string mesh;  // `.2dm` text
  std::map<std::string, std::vector<int>> strings;
  // Makes the edge strings of the nodestrings in the grid.
  void addEdgeStrings(KorvPlane::Grid& grid) const;
};
using CutBed = std::function<double(double x, double y, bool downstream)>;
CutChannel cutChannel(int nUp, int nDown, int ny, double dx, double dy, bool unequalSpacing,
                      const CutBed& z = [](double, double, bool) { return 0.0; });

// The star state of two wet sides from the star equation f_L(h) + f_R(h) + u_R - u_L = 0,
// solved by bisection (200 halvings of 1e-12 to 100 m): an answer independent of the solver's
// Newton iteration.
KorvPlane::StarState starStateByBisection(const KorvPlane::NormalState& left, const KorvPlane::NormalState& right,
                                          double g);

// The unit square as two triangles: nodes 1 (0,0), 2 (1,0), 3 (1,1), 4 (0,1), cells 1 (1 2 3)
// and 2 (1 3 4), the nodestring "south" over 1 and 2.
extern const char* const unitSquareTriangles;

}  // namespace planetest
