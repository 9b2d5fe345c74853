// The outflow boundaries over a structure at the mesh's rim, one string each, whose level
// follows a series (or a controller through its series).
//
// GateBnd ("gate"): the series is the level of the gate's lower edge. Each step an edge is a
// wall where the gate is down to h_min above the edge's mean level, flows under the gate where
// the cell's water stands more than h_min above the gate's edge, and flows out freely (zero
// gradient) where it stands lower. In a two-way coupling the partner's level d above the cell
// throttles an outflowing edge: d > h/3 stops it, 0 < d <= h/3 scales all three fluxes by
// 1 - 3d/h (h the cell's depth).
// WeirBnd ("weir"): the series is the crest level. An edge beside a cell that is not fully wet
// is a wall; otherwise it flows over the weir where the cell's water stands above the crest
// (above the edge's mean level plus h_min where the crest lies below the edge). In a two-way
// coupling a partner level above the cell's stops the edge, a lower one reduces the flow by
// the weir's submergence factor.
#pragma once

#include "KORVplane/boundaries/KPBoundary.h"
#include "KORVplane/boundaries/KPGhostStateFluxes.h"
#include "KORVplane/boundaries/KPOutflowCoupling.h"
#include "KORVplane/boundaries/KPStructureFluxes.h"
#include "KORVroot/WeirCalc.h"

#include <memory>
#include <vector>

namespace KORVparse {
class IRbndr2d;
}

namespace KorvPlane {

class Grid;

// The three fluxes a structure edge chooses from each step.
struct StructureEdgeFluxes {
  std::unique_ptr<ZeroGradientFlux> free;
  std::unique_ptr<WallFlux> wall;
  std::unique_ptr<BoundaryFlux> structure;
};

class GateBnd : public Boundary {
public:
  // gateLevel: the series of the gate's lower edge (the block's file or a controller's).
  GateBnd(double hMin, RiemSolver* riemannSolver, const Grid& grid, const KORVparse::IRbndr2d& block,
          Korvella::BoundarySerie* gateLevel);
  void prepareStep() override;
  void adjustEdgeFlux(Edge& edge, const std::vector<double>& values) override;
  double getMy() const { return my_; }

protected:
  Korvella::BoundarySerie* receivedLevel_ = nullptr;  // two-way coupled only

private:
  double my_;
  std::vector<StructureEdgeFluxes> fluxes_;  // per edge of the string
};

class WeirBnd : public Boundary {
public:
  // crest: the series of the crest level (the block's file or a controller's).
  WeirBnd(double hMin, RiemSolver* riemannSolver, const Grid& grid, const KORVparse::IRbndr2d& block,
          Korvella::BoundarySerie* crest);
  void prepareStep() override;
  // values: the effective crest and h_min, as the weir flux passes them.
  void adjustEdgeFlux(Edge& edge, const std::vector<double>& values) override;
  const Korvella::WeirCalc& getWeirLaw() const { return law_; }

protected:
  Korvella::BoundarySerie* receivedLevel_ = nullptr;  // two-way coupled only

private:
  Korvella::WeirCalc law_;
  std::vector<StructureEdgeFluxes> fluxes_;  // per edge of the string
};

class GateBndCoupling : public OutflowCoupling<GateBnd> {
public:
  GateBndCoupling(double hMin, RiemSolver* riemannSolver, const Grid& grid, const KORVparse::IRbndr2d& block,
                  Korvella::BoundarySerie* gateLevel, Korvella::SeriesList& series)
      : OutflowCoupling({"GateBndCoupling", true, false}, series, hMin, riemannSolver, grid, block,
                        gateLevel) {}
};

class WeirBndCoupling : public OutflowCoupling<WeirBnd> {
public:
  WeirBndCoupling(double hMin, RiemSolver* riemannSolver, const Grid& grid, const KORVparse::IRbndr2d& block,
                  Korvella::BoundarySerie* crest, Korvella::SeriesList& series)
      : OutflowCoupling({"WeirBndCoupling", true, false}, series, hMin, riemannSolver, grid, block,
                        crest) {}
};

}  // namespace KorvPlane
