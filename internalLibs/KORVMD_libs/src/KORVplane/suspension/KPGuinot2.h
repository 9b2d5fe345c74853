// The edge flux of the "mdpm" scheme (a discontinuous-profile method on the plane's grid).
//
// Guinot2 holds the parcels (KPAdvectionEntity.h) that its edge's computeFlux made in the step
// and, at the end of the step, turns them into the edge's record (updateCobenFromEntities): one
// row of end states per parcel, for the parcels of the next step with the same number, and the
// upper concentration of every class from the states the parcels leave at the edge
// (edgeConcentration, KORVplane/mdpm/KPFlowTubes.h); then it deletes them. On an edge of the rim
// (an "out_down" boundary's outflow) the upper concentration starts from the cell's
// concentrations, on an inner edge from the mean of its two cells.
//
// Guinot2Old::computeFlux: the water that crosses the edge comes from the upstream cell (the left
// one for Q > 0); with |Q| at most 1e-5, or a cell at rest, or an edge along the flow, nothing
// is advected. Otherwise every flow tube of the cell's other edges that are no walls
// (traceFlowTubes) becomes a parcel, whose weight times its volume adds to the edge's advective
// volume of each class (negative from the right cell); a parcel registers with its cell's
// exchange term when that is a SourceSkGuinot. The diffusive rates follow as on every inner edge;
// an edge of the rim has none.
#pragma once

#include "KORVplane/suspension/KPAdvectionDiffusionFlux.h"

#include <memory>
#include <vector>

namespace KorvPlane {

class AdvectionEntity;

class Guinot2 : public AdvecDiffInternal {
public:
  explicit Guinot2(const AdvecDiffCalc& calculus);
  ~Guinot2() override;

  void initCoben(Edge& edge) override;
  // Keeps the parcel to the end of the step.
  AdvectionEntity& addEntity(std::unique_ptr<AdvectionEntity> parcel);
  void updateCobenFromEntities(Edge& edge);
  void deleteEntities();
  const std::vector<std::unique_ptr<AdvectionEntity>>& getEntities() const { return entities_; }

private:
  std::vector<std::unique_ptr<AdvectionEntity>> entities_;
};

class Guinot2Old : public Guinot2 {
public:
  using Guinot2::Guinot2;

  void computeFlux(Edge& edge) override;
};

}  // namespace KorvPlane
