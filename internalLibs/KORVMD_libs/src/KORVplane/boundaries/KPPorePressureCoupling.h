// The plane side of the coupling with a subsurface sub-domain (BOUNDARY type
// "pore_pressures_coupling"): a boundary without hydraulic effect that sets, for every cell, the
// water content and pore pressure of its subsurface state from the subsurface lattice.
//
// What it reads of the subsurface model is the contract of KORVcoupling/SubsurfaceInterfaces.h
// (the lattice, its water contents, per cell the lattice columns under it with their air-entry
// heads); the external coupling hands it the subsurface's depths boundary at every exchange. A
// cell's water content is the mean of the contents of three layers around its centre bed
// elevation in those columns, at most 1; its pore pressure the retention curve's pressure head of
// it times the water density and g, within +-1e6 Pa.
//
// A column outside the lattice or a centre bed below the lattice's lowest layer is an error
// naming the cell; a saturated column (head >= 0) is a warning.
#pragma once

#include "KORVcoupling/CouplingInterface.h"
#include "KORVcoupling/SubsurfaceInterfaces.h"
#include "KORVplane/boundaries/KPBoundary.h"

#include <vector>

namespace KorvPlane {

class SedParameters;

using Korvella::ElementColumns;
using Korvella::LatticeColumn;
using Korvella::LatticeField;
using Korvella::SubsurfaceLattice;

class BoundaryPorePressureCoupling : public Boundary,
                                     public Korvella::CouplingInterfaceHydr,
                                     public Korvella::PorePressureBoundary {
public:
  // Gives every cell without one a subsurface state.
  BoundaryPorePressureCoupling(double hMin, RiemSolver* riemannSolver, Grid& grid, SedParameters* sedParameters);

  void updatePorePressures(const LatticeField* flowVariables, const SubsurfaceLattice* lattice,
                           const ElementColumns& columns, const Korvella::RetentionCurve& retention);
  // The same from the subsurface's depths boundary, whose curve it takes.
  void updatePorePressures(const Korvella::SubsurfaceDepthsBoundary& subsurface) override;

  void prepareStep() override {}
  int getType() const override { return 0; }

  void updateInterface(Korvella::SubDomain*) override {}
  int getNumSerieValues() const override { return 0; }
  void printCouplingSerie(const std::string&) override {}
  void configureCoupling(bool, bool, int, Korvella::SubDomain*) override {}

private:
  // The water content of the cell from its columns.
  double waterContent(const Element& cell, const std::vector<LatticeColumn>& columns) const;

  LatticeField flowVariables_;                   // the values not owned
  const SubsurfaceLattice* lattice_ = nullptr;   // not owned
  Grid* grid_;                                   // not owned
  SedParameters* sedParameters_;  // not owned, may be absent
};

}  // namespace KorvPlane
