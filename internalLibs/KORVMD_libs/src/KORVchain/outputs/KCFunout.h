// Funout: the cross-section table file of a river chain, "<geometry file stem>_tables.dat"
// beside the geometry file (for a run continued from a topography restart, the geometry file
// its bed began from: the file name of the run it continues), written once after the grid is
// built: per cross section its
// slices with their flags, friction values and soil codes, then its hydraulic table (level,
// area, reduced area, conveyance, width, perimeter, beta per level). A file that cannot be
// created is a warning naming it; one that does not take all of it (a full disk), an error.
#pragma once

#include <string>

namespace KorvChain {

class Grid;
class InputTopo;

class Funout {
public:
  Funout(Grid& grid, const InputTopo& topo) : grid_(grid), topo_(topo) {}
  // The file name: the geometry file's folder and stem, "_tables.dat" ("a.b.c" gives
  // "a.b_tables.dat", a name without extension keeps it whole).
  std::string fileName() const;
  void write();

private:
  Grid& grid_;
  const InputTopo& topo_;
};

}  // namespace KorvChain
