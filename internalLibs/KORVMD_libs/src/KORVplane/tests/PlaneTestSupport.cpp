#include "PlaneTestSupport.h"

#include "KORVplane/grid/KPInputSMS.h"
#include "KORVplane/hydraulics/KPBoundaryFlux.h"
#include "KORVplane/hydraulics/KPReconstruction.h"
#include "KORVplane/hydraulics/KPRiemann.h"
#include "TestFolder.h"

#include <cmath>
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

std::string rectangleMesh(int nx, int ny, double dx, double dy, bool triangles,
                          const std::function<double(double, double)>& z) {
  return mixedRectangleMesh(nx, ny, dx, dy, [triangles](int, int) { return !triangles; }, z);
}

std::string mixedRectangleMesh(int nx, int ny, double dx, double dy, const std::function<bool(int, int)>& quadAt,
                               const std::function<double(double, double)>& z,
                               const std::function<int(int, int)>& material) {
  std::ostringstream text;
  text.precision(17);
  text << "MESH2D\n";
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i <= nx; ++i)
      text << "ND " << j * (nx + 1) + i + 1 << ' ' << i * dx << ' ' << j * dy << ' ' << z(i * dx, j * dy) << '\n';
  int cell = 0;
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      const int a = j * (nx + 1) + i + 1;
      const int b = a + 1;
      const int c = a + nx + 2;
      const int d = a + nx + 1;
      const int index = material ? material(i, j) : 1;
      if (!quadAt(i, j)) {
        text << "E3T " << cell + 1 << ' ' << a << ' ' << b << ' ' << c << ' ' << index << "\nE3T " << cell + 2 << ' '
             << a << ' ' << c << ' ' << d << ' ' << index << '\n';
        cell += 2;
      } else {
        text << "E4Q " << ++cell << ' ' << a << ' ' << b << ' ' << c << ' ' << d << ' ' << index << '\n';
      }
    }
  return text.str();
}

namespace {

std::string nodestring(const std::vector<int>& nodes, const std::string& name) {
  std::ostringstream line;
  line << "NS";
  for (std::size_t k = 0; k < nodes.size(); ++k) line << ' ' << (k + 1 == nodes.size() ? -nodes[k] : nodes[k]);
  line << ' ' << name << '\n';
  return line.str();
}

}  // namespace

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

double damBreakDepth(double x, double t, double hLeft, double hRight) {
  const double g = 9.81;
  const double c0 = std::sqrt(g * hLeft);
  const double xi = x / t;
  const auto fan = [&] { return (2 * c0 - xi) * (2 * c0 - xi) / (9 * g); };
  if (xi < -c0) return hLeft;
  if (hRight <= 0.0) return xi > 2 * c0 ? 0.0 : fan();
  // The middle state: the fan's velocity 2 (c0 - cm) equals the bore's.
  const auto mismatch = [&](double cm) {
    const double hm = cm * cm / g;
    return 2 * (c0 - cm) - (hm - hRight) * std::sqrt(0.5 * g * (hm + hRight) / (hm * hRight));
  };
  double low = std::sqrt(g * hRight), high = c0;
  for (int i = 0; i < 200; ++i) {
    const double mid = 0.5 * (low + high);
    (mismatch(mid) > 0 ? low : high) = mid;
  }
  const double cm = 0.5 * (low + high);
  const double hm = cm * cm / g;
  const double um = 2 * (c0 - cm);
  if (xi < um - cm) return fan();
  if (xi < hm * um / (hm - hRight)) return hm;
  return hRight;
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
  auto* shared = makeSolver(solver).release();
  fluxes.emplace_back(shared);
  for (std::size_t e = 0; e < grid.getNumEdges(); ++e) {
    KorvPlane::Edge& edge = grid.getEdge(e);
    edge.setReconstruction(std::make_unique<KorvPlane::FirstOrder>());
    if (edge.isBoundaryEdge()) fluxes.push_back(std::make_unique<KorvPlane::WallFlux>(shared, nullptr));
    else fluxes.push_back(makeSolver(solver));
    edge.setFlux(fluxes.back().get());
  }
  for (std::size_t c = 0; c < grid.getNumElements(); ++c) {
    KorvPlane::Element& cell = grid.getElement(c);
    cell.frictionLaw_ = &law;
    cell.roughness_ = roughness;
    sources.push_back(std::make_unique<KorvPlane::Bed>());
    cell.addSource(sources.back().get());
    sources.push_back(std::make_unique<KorvPlane::Friction>());
    cell.addSource(sources.back().get());
    sources.push_back(std::make_unique<KorvPlane::IntFrict>());
    cell.addSource(sources.back().get());
  }
}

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
    state(centre.x, centre.y, centre.z, cell.consVar_.h_, cell.consVar_.u_, cell.consVar_.v_);
  }
  calc.updateDerivedValues(0.0);
}

std::string writeMesh(const std::string& name, const std::string& text) {
  const std::string path = korv::testing::testFolder() + "/" + name;
  std::ofstream(path) << text;
  return path;
}

std::unique_ptr<KorvPlane::Grid> readMesh(const std::string& name, const std::string& text) {
  auto grid = std::make_unique<KorvPlane::Grid>();
  grid->setGeometryLimits(45.0, 0.06, 0.05);
  KorvPlane::InputSMS().read(writeMesh(name, text), *grid);
  return grid;
}

}  // namespace planetest
