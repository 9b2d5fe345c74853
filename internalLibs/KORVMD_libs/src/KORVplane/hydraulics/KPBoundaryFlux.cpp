#include "KORVplane/hydraulics/KPBoundaryFlux.h"

#include "KORVplane/grid/KPEdge.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace KorvPlane {

namespace {

// The cells that give a wall cell the slope of its water surface: the wet ones across its
// sides, each once; where those do not span the plane (a corner cell with one side inside, or
// whose other neighbours are dry), also the wet ones across their sides.
struct SurfaceStencil {
  std::array<const Element*, 20> cells{};
  std::size_t count = 0;

  void add(const Element* candidate, const Element& self, double hMin) {
    if (candidate == nullptr || candidate == &self || candidate->startState().hOld_ <= hMin) return;
    if (std::find(cells.begin(), cells.begin() + count, candidate) != cells.begin() + count) return;
    if (count < cells.size()) cells[count++] = candidate;
  }
  void addNeighbours(const Element& of, const Element& self, double hMin) {
    for (std::size_t k = 0; k < of.getNumEdges(); ++k) add(of.getNeighbour(k), self, hMin);
  }
};

// The least-squares sums of the stencil's centres (dx, dy) and levels (dh) relative to the cell.
struct SlopeFit {
  double xx = 0.0, xy = 0.0, yy = 0.0, xh = 0.0, yh = 0.0;
  double lowest = 0.0, highest = 0.0;

  SlopeFit(const Element& cell, const SurfaceStencil& stencil) {
    const Korvella::Node& c = cell.getCenter();
    const double level = cell.startState().wse_;
    lowest = highest = level;
    for (std::size_t s = 0; s < stencil.count; ++s) {
      const Element& other = *stencil.cells[s];
      const double dx = other.getCenter().x - c.x, dy = other.getCenter().y - c.y, dh = other.startState().wse_ - level;
      xx += dx * dx;
      xy += dx * dy;
      yy += dy * dy;
      xh += dx * dh;
      yh += dy * dh;
      lowest = std::min(lowest, other.startState().wse_);
      highest = std::max(highest, other.startState().wse_);
    }
  }
  double determinant() const { return xx * yy - xy * xy; }
  bool spansThePlane() const { return determinant() > 1e-12 * xx * yy; }
};

// The level of the cell's water surface beside the wall's midpoint: the cell's level moved along
// the wall by the slope of the plane that fits the stencil's levels best (least squares through
// the cell's level, exact for a plane surface), limited to the levels of the cell and the
// stencil. Only the slope along the wall counts: across it the cell's level holds, so a wall
// does not stiffen the waves that run against it. The cell's level where no stencil spans the
// plane, and so for still water.
double levelBesideWall(const Element& cell, const Edge& wall, double hMin) {
  const double level = cell.startState().wse_;
  SurfaceStencil stencil;
  stencil.addNeighbours(cell, cell, hMin);
  SlopeFit fit(cell, stencil);
  if (!fit.spansThePlane()) {
    const std::size_t sides = stencil.count;
    for (std::size_t s = 0; s < sides; ++s) stencil.addNeighbours(*stencil.cells[s], cell, hMin);
    fit = SlopeFit(cell, stencil);
    if (!fit.spansThePlane()) return level;
  }
  const double determinant = fit.determinant();
  const double slopeX = (fit.yy * fit.xh - fit.xy * fit.yh) / determinant;
  const double slopeY = (fit.xx * fit.yh - fit.xy * fit.xh) / determinant;
  const Korvella::Node& c = cell.getCenter();
  const Korvella::Node& p1 = wall.getFirstNode();
  const Korvella::Node& p2 = wall.getSecondNode();
  const double tx = wall.getDx() / wall.getLength(), ty = wall.getDy() / wall.getLength();
  const double along = tx * (0.5 * (p1.x + p2.x) - c.x) + ty * (0.5 * (p1.y + p2.y) - c.y);
  const double moved = level + (slopeX * tx + slopeY * ty) * along;
  return std::min(fit.highest, std::max(fit.lowest, moved));
}

}  // namespace

void WallFlux::computeFlux(Edge& edge, Reconstruction&, double hMin) {
  const Element& cell = *edge.leftCell();
  const StartState& state = cell.startState();
  FluxValues& flux = edge.getFluxValues();
  flux.fluxH_ = 0.0;
  MonitoringEdge* record = edge.getMonitoring();
  // The history of a wall: the depth beside it and the velocity along it; nothing crosses it.
  if (record != nullptr) record->setState(std::max(0.0, state.hOld_), 0.0, 0.0, 0.0, 0.0, 0.0);
  if (state.hOld_ > hMin) {
    const Korvella::Vector2 force = edge.hydrostaticForce(levelBesideWall(cell, edge, hMin));
    flux.fluxX_ = force.x;
    flux.fluxY_ = force.y;
    if (record != nullptr) {
      record->gh2 = std::hypot(force.x, force.y);
      record->vTang = state.vOld_ * edge.getNormal().x - state.uOld_ * edge.getNormal().y;
    }
  } else {
    flux.fluxX_ = flux.fluxY_ = 0.0;
  }
}

}  // namespace KorvPlane
