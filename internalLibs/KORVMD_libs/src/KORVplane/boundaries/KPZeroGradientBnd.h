// ZeroGradientBnd ("zero_gradient"): free outflow across one string. Its zero-gradient fluxes
// take the place of the sub-domain's default walls once, at construction (the walls stay with
// the sub-domain, which owns them). In a two-way coupling (ZeroGradientBndCoupling) the
// partner's level r above the cell's throttles the mass flux: with q a quarter of the cell's
// water over the edge's mean level, r >= q stops it and 0 < r < q scales it by 1 - r/q.
#pragma once

#include "KORVplane/boundaries/KPBoundary.h"
#include "KORVplane/boundaries/KPGhostStateFluxes.h"
#include "KORVplane/boundaries/KPOutflowCoupling.h"

#include <memory>
#include <vector>

namespace KORVparse {
class IRbndr2d;
}

namespace KorvPlane {

class Grid;

class ZeroGradientBnd : public Boundary {
public:
  ZeroGradientBnd(double hMin, RiemSolver* riemannSolver, const Grid& grid, const KORVparse::IRbndr2d& block);
  void prepareStep() override {}
  void adjustEdgeFlux(Edge& edge, const std::vector<double>& values) override;

protected:
  Korvella::BoundarySerie* receivedLevel_ = nullptr;  // two-way coupled only

private:
  std::vector<std::unique_ptr<ZeroGradientFlux>> fluxes_;  // per edge of the string
};

class ZeroGradientBndCoupling : public OutflowCoupling<ZeroGradientBnd> {
public:
  ZeroGradientBndCoupling(double hMin, RiemSolver* riemannSolver, const Grid& grid, const KORVparse::IRbndr2d& block,
                          Korvella::SeriesList& series)
      : OutflowCoupling({"ZeroGradientBndCoupling", false, true}, series, hMin, riemannSolver, grid,
                        block) {}
};

}  // namespace KorvPlane
