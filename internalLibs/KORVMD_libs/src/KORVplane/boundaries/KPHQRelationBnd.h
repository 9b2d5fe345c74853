// HQRelationBnd: the outflow across one string (type "hqrelation"), read as a 1D section
// (Boundary1D). The outflow Q follows the block's h-Q table at the mean level of the wet cells
// along the string, or normal flow Q = K sqrt(S) with the block's slope (a dynamic
// hydrograph's slope with dynamic_slope) and the conveyance of the whole section at that level
// ("tables") or the sum of the wetted edges' conveyances ("edge"). A string wet over part of
// its length passes only what its wet parts (the runs of wet edges) carry, each at the mean
// level of its own edges: "tables" takes their conveyances, a table its discharge times their
// share of the whole section's conveyance at the mean level. Every step, before the edge
// fluxes, it sets the edges beside fully wet cells wetted, gives them the h-Q flux and the
// others a wall (wall_flux, or an h-Q table) or a zero-gradient flux, forms the weights and
// evaluates Q once; the edge loop only reads them.
//
// HQRelationBndCoupling ("coupling_hqrelation") offers its outflow to a partner and, in a
// two-way coupling, receives the partner's level, which throttles the mass flux of an edge
// when it stands above the cell by part of the cell's depth (see adjustEdgeFlux).
#pragma once

#include "KORVplane/boundaries/KPBoundary1D.h"
#include "KORVplane/boundaries/KPDischargeFluxes.h"
#include "KORVplane/boundaries/KPOutflowCoupling.h"

#include <memory>
#include <vector>

namespace KORVparse {
class IRbndr2d;
}

namespace KorvPlane {

class Grid;
struct SharedSlope;

class HQRelationBnd : public Boundary1D {
public:
  // table: the block's h-Q pairs as a series (none: normal flow by the slope).
  HQRelationBnd(double hMin, RiemSolver* riemannSolver, const Grid& grid, const KORVparse::IRbndr2d& block,
                bool movableBed, const Korvella::ResistanceCalc* law, const SharedSlope* sharedSlope,
                Korvella::BoundarySerie* table);

  void prepareStep() override;
  double getWseAtEdge(const Edge& edge) const override { return computeWseAtEdge(edge, method_); }
  // Two-way coupled: d = received level - cell level, c = (cell level - edge mean level) / 4;
  // d >= c stops the edge's mass flux, 0 < d < c scales it by 1 - d/c.
  void adjustEdgeFlux(Edge& edge, const std::vector<double>& values) override;

  // The conveyance of the normal-flow outflow.
  double getConveyance();
  // The step's outflow Q and the mean level of the wet cells (-1e32 without any).
  double getOutflow() const { return outflow_; }
  double getMeanLevel() const { return meanLevel_; }

protected:
  Korvella::BoundarySerie* receivedLevel_ = nullptr;  // two-way coupled only

private:
  enum class ConveyanceType { tables, edge };

  void updateWetEdges();
  // The sum of the conveyances of the wet parts of the string, each part's slices alone at the
  // mean level of its edges.
  double wetPartsConveyance();
  // That sum's share of the whole section's conveyance at the mean level (at most 1).
  double wetShareOfTheSection();

  std::vector<std::unique_ptr<HQRelationFlux>> outflows_;  // per edge of the string
  std::vector<std::unique_ptr<BoundaryFlux>> others_;      // wall or zero gradient
  double meanLevel_ = -1e32;
  double slope_ = -100.0;
  double outflow_ = 0.0;
  bool wholeStringWet_ = true;  // in the step
  LevelMethod method_;
  ConveyanceType conveyanceType_;
  bool dynamicSlope_;
  const SharedSlope* sharedSlope_;  // the sub-domain's, not owned
};

class HQRelationBndCoupling : public OutflowCoupling<HQRelationBnd> {
public:
  HQRelationBndCoupling(double hMin, RiemSolver* riemannSolver, const Grid& grid, const KORVparse::IRbndr2d& block,
                        bool movableBed, const Korvella::ResistanceCalc* law, const SharedSlope* sharedSlope,
                        Korvella::BoundarySerie* table, Korvella::SeriesList& series)
      : OutflowCoupling({"HQRelationBndCoupling", false, false}, series, hMin, riemannSolver,
                        grid, block, movableBed, law, sharedSlope, table) {}
};

}  // namespace KorvPlane
