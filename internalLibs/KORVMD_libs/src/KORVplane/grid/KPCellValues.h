// CellValues: the per-cell values that the step's cell passes read and write, one array per
// field by the cell's internal number, owned by the grid beside the cells' states. A cell reaches
// its entries through its accessors (KPElement.h); a cell made alone owns arrays of one entry.
//
// The passes walk the arrays they need: the edge pass, the time-step limit and the update read the
// start-of-step states of the cells on both sides of an edge; the time-step limit the areas; the
// update the corners' elevations; the derived values the centre elevations, the friction laws
// and values and write the Chezy factors; the update the areas, bed slopes, friction,
// water volumes and writes whether a cell is fully wet, and only for the cells
// whose flags say so their records and sources; the bed-geometry update writes the centre
// elevations, slopes and lowest beds.
#pragma once

#include "KORVcore/KorvVector.h"
#include "KORVplane/grid/KPCellState.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Korvella {
class ResistanceCalc;
}

namespace KorvPlane {

class Edge;

// The most corners (and so edges and neighbours) a cell has: a quadrilateral's.
constexpr std::size_t maxCellCorners = 4;

// A cell's corner nodes in its corner order (not owned); a triangle's fourth is none.
using CellCorners = std::array<Korvella::Node*, maxCellCorners>;

struct CellValues {
  // Room for n cells, so that appending never moves the arrays while cells are made.
  void reserve(std::size_t n);
  // The entry of the next cell, with the defaults of a cell before its geometry; its number.
  std::uint32_t append();
  std::size_t size() const { return area.size(); }
  // 1 / area, computed where read: the same number a stored copy would hold.
  double inverseAreaOf(std::size_t cell) const { return 1.0 / area[cell]; }
  // Gives every cell an eddy viscosity entry (0), once: only a region with turbulence has them.
  void keepEddyViscosities();

  std::vector<StartState> start;  // the start-of-step depth, velocities and water surface
  std::vector<CellCorners> corners;  // the only list of the cell's corners
  Edge* edges = nullptr;  // the grid's edge array, which the cells' edge lists index
  std::vector<double> area;
  std::vector<double> centreX;  // the centre's position (a quadrilateral's: its area centroid)
  std::vector<double> centreY;
  std::vector<double> centreElevation;  // the centre bed elevation [m]
  std::vector<double> lowestBedElevation;
  std::vector<double> bedSlopeX;  // dz/dx, dz/dy
  std::vector<double> bedSlopeY;
  // The cells' friction laws (not owned) as entries of a short list: a region has its law and the
  // frictionless one. Entry 0 is no law, that of a cell before the region's set-up.
  std::vector<const Korvella::ResistanceCalc*> frictionLaws{nullptr};
  std::vector<std::uint8_t> frictionLaw;  // the cell's entry in frictionLaws
  const Korvella::ResistanceCalc* frictionLawOf(std::size_t cell) const { return frictionLaws[frictionLaw[cell]]; }
  // The entry of a law, added to the list when new: only outside the step's parallel loops.
  std::uint8_t entryOfFrictionLaw(const Korvella::ResistanceCalc* law);
  std::vector<double> roughness;            // friction value of the law (Strickler, Manning n, height)
  std::vector<double> frictionCoefficient;  // dimensionless Chezy factor c_f of the friction law
  std::vector<double> eddyViscosity;  // empty without turbulence, where every cell's is 0
  std::vector<double> waterVolume;  // under the water surface, as last computed
  std::vector<std::uint8_t> fullyWet;  // every corner node lies under the water surface
  // What few cells have and the update must visit their object for (set when they get it).
  static constexpr std::uint8_t hasBalanceRecord = 1;
  static constexpr std::uint8_t hasExternalSources = 2;
  std::vector<std::uint8_t> flags;
  // The centres as nodes of their own, whose z follows the centre bed elevation: made only for
  // the bed-load grid, which takes them as its nodes (Grid::makeCentreNodes); else empty.
  std::vector<Korvella::Node> centreNodes;
};

}  // namespace KorvPlane
