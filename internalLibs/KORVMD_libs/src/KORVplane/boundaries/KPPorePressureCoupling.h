// The plane side of the coupling with a subsurface sub-domain (BOUNDARY type
// "pore_pressures_coupling"): a boundary without hydraulic effect that sets, for every cell, the
// water content and pore pressure of its subsurface state from the subsurface lattice.
//
// What it reads of the subsurface model is the contract below: the lattice (spacing, origin,
// sizes, solid or boundary nodes), the flow-variable field over the lattice (layer index
// fastest; negative values do not count), and per cell the lattice columns under it with their
// positions and heads. A cell's water content is the mean of the field over three layers around
// its centre bed elevation in those columns, at most 1; its pore pressure the retention curve's
// pressure head of it times the water density and g, within +-1e6 Pa.
//
// A column outside the lattice or a centre bed below the lattice's lowest layer is an error
// naming the cell; a saturated column (head >= 0) is a warning.
#pragma once

#include "KORVcoupling/CouplingInterface.h"
#include "KORVplane/boundaries/KPBoundary.h"

#include <cstddef>
#include <map>
#include <vector>

namespace Korvella {
class RetentionCurve;
}

namespace KorvPlane {

class Element;
class SedParameters;

class SubsurfaceLattice {
public:
  virtual ~SubsurfaceLattice() = default;
  virtual double getSpacing() const = 0;          // dx [m]
  virtual double getOriginX() const = 0;          // x and y of the node (0, 0) [m]
  virtual double getOriginY() const = 0;
  virtual double getLowestElevation() const = 0;  // z0 [m]
  virtual std::size_t getXSize() const = 0;
  virtual std::size_t getYSize() const = 0;
  virtual std::size_t getZSize() const = 0;  // layers
  virtual bool isSolidOrBoundary(std::size_t i, std::size_t j, std::size_t layer) const = 0;
};

// Values over the lattice, (i, j, layer) at (i * ySize + j) * zSize + layer.
struct LatticeField {
  std::size_t xSize = 0;
  std::size_t ySize = 0;
  std::size_t zSize = 0;
  std::vector<double> values;
};

struct LatticeColumn {
  double x = 0.0;
  double y = 0.0;
  double hs = 0.0;  // head of the column [m]
};

using ElementColumns = std::map<const Element*, std::vector<LatticeColumn>>;

class BoundaryPorePressureCoupling : public Boundary, public Korvella::CouplingInterfaceHydr {
public:
  // Gives every cell without one a subsurface state.
  BoundaryPorePressureCoupling(double hMin, RiemSolver* riemannSolver, Grid& grid, SedParameters* sedParameters);

  void updatePorePressures(const LatticeField* flowVariables, const SubsurfaceLattice* lattice,
                           const ElementColumns& columns, const Korvella::RetentionCurve& retention);

  void prepareStep() override {}
  int getType() const override { return 0; }

  void updateInterface(Korvella::SubDomain*) override {}
  int getNumSerieValues() const override { return 0; }
  void printCouplingSerie(const std::string&) override {}
  void configureCoupling(bool, bool, int, Korvella::SubDomain*) override {}

private:
  // The water content of the cell from its columns.
  double waterContent(const Element& cell, const std::vector<LatticeColumn>& columns) const;

  const LatticeField* flowVariables_ = nullptr;  // not owned
  const SubsurfaceLattice* lattice_ = nullptr;   // not owned
  Grid* grid_;                                   // not owned
  SedParameters* sedParameters_;  // not owned, may be absent
};

}  // namespace KorvPlane
