// Euler: the explicit first-order step of the plane hydraulics. After computeEdgeFluxes,
// updateElements updates the cells in a parallel loop:
//
//   depth     h = h_old + dt/A sum F_h (a cell that was dry and stands higher than the cell
//             across an edge takes nothing through it); at or below h_min without an external
//             source the cell stops with zero velocity, its depth kept (even negative);
//   momentum  h_old u_old + dt/A sum F, then, for a cell wet at the step start, minus dt times
//             the bed-slope source, divided by 1 + dt k (semi-implicit friction), plus dt times
//             the internal friction;
//   source    the external source's rate times dt (a cell drained to h_min stops);
//   velocity  momentum over depth; a partly wet cell divides by the larger of its depth and
//             the depth of the water it holds over its wetted area; speeds above 200 m/s are
//             scaled to 200 (warned once per run), components below 1e-10 become 0.
// A depth, momentum or velocity that is no finite number is an error naming the cell: the run
// stops at the step whose state stops being finite.
//
// No cell falls below zero through the fluxes, on a steep reach neither: in a step where the loop
// leaves a cell below zero, no cell lets out more than the water it held at the step's start
// (ExpCalc::limitOutflows scales the outflows of those that would, with the momentum they
// carry), and the cells beside the scaled edges are updated again (their external sources as
// computed, not booked twice). A step in which every cell stays at or above zero is the scheme's
// own and costs no pass more.
//
// Then, when a cell became negative (or NaN) all the same (an extraction beyond the water it
// holds), on the calling thread after the loop, those cells take back the water their
// neighbours drained from them, in shares of the outflow rates, from neighbours that still hold
// water; each edge's mass flux is reduced by the volume taken over dt. What cannot be covered is
// made: the cell's depth becomes 0, a warning names it, and waterMadeByRepair counts it.
#pragma once

#include "KORVplane/hydraulics/KPExpCalc.h"
#include "KORVplane/hydraulics/KPSource.h"

#include <array>
#include <atomic>
#include <memory>

namespace KorvPlane {

class Euler : public ExpCalc {
public:
  Euler(double hMin, const SedParameters* sedParameters, Grid& grid, bool partialWetting)
      : ExpCalc(hMin, sedParameters, grid), partialWetting_(partialWetting) {}

  void updateElements(double dt);
  void correctNegativeDepths(double dt);
  // The water the repair of negative depths made in the last hydraulic step [m3].
  double waterMadeByRepair() const { return waterMadeByRepair_; }
  // The friction of the cells beside the mesh boundary, with their wetted closed walls.
  void setWallFriction(std::unique_ptr<WallFriction> walls);

private:
  // The cell of internal number c; gravity read once for the pass. The common cell (a triangle
  // without records, sources or wall friction) runs inline; the rest is out of line.
  void updateElement(std::size_t c, double dt, double gravity, bool again);
  // The water volume and wetted area of cell c under its water surface into the grid's values:
  // a triangle from its corner nodes and the arrays, a quadrilateral (and its part volumes) by
  // its object.
  double computeWaterVolume(std::size_t c, std::array<double, 4>& volumes);
  const Friction& frictionOf(std::size_t c) const;
  // The internal friction's source of cell c (into its record); hu and hv stay in registers.
  Korvella::Vector2 computeInternalFriction(std::size_t c, double dt, MonitoringElement* record);
  // again: the cell's step taken a second time, its sources already booked.
  void addExternalSources(std::size_t c, double dt, bool again);
  void reportSpeedLimit(std::size_t c, double speed);
  void failNotFinite(std::size_t c, double h) const;
  void failInfinite(std::size_t c, double h, double x, double y, double fh, double fx, double fy) const;

  Bed bed_;
  Friction friction_;
  std::unique_ptr<Friction> wallFriction_;  // none without wall friction
  IntFrict internalFriction_;

  bool partialWetting_;  // velocity_update_partial "volume_area"
  std::atomic<bool> speedLimitMessage_{true};
  // A cell of the current step became negative: only then does the repair walk the cells.
  std::atomic<bool> negativeDepth_{false};
  double waterMadeByRepair_ = 0.0;
};

}  // namespace KorvPlane
