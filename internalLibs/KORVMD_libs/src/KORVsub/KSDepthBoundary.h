// The boundary of a subsurface region fed by the water depths of a 2D plane over it (BOUNDARY
// type "coupling_korvplane"), and the set of such boundaries of one region.
//
// BoundaryDepths2DMesh is a hydraulic coupling interface, registered under its block's name,
// that carries no values: an external coupling configures it once with the plane sub-domain
// (its grid is mapped onto the lattice's columns) and refreshes it at every exchange. At the
// next step of the subsurface the lattice follows the plane's bed (nodes above it switched off,
// nodes below it switched on again) and the top of the soil takes the plane's water: a ponded
// column (depth above depth_min) a pressure head of its depth, a dry one (also a column
// without a wet cell) a seepage face. The plane's pore-pressure boundary reads the lattice, its
// water contents (theta) and the columns under each cell through it.
//
// Only the plane's cells of the block's material_index (1 without it) take part: the columns
// under the others lie outside the plane.
//
// DepthBoundaries: the region's boundaries of this kind. Columns that no configured boundary
// maps lie outside the plane; a column takes the depth and depth_min of the first boundary
// that maps it. A boundary that no coupling configured, or whose plane has no cell of its
// material indices over the lattice, is refused before the first step.
#pragma once

#include "KORVsub/KSBoundary.h"
#include "KORVsub/KSLattice.h"

#include "KORVcoupling/CouplingInterface.h"
#include "KORVcoupling/SubsurfaceInterfaces.h"

#include <memory>
#include <string>
#include <vector>

namespace KORVparse {
class IRbndrSub;
}

namespace KORVsub {

class LatticeModel;

class BoundaryDepths2DMesh : public Korvella::CouplingInterfaceHydr,
                             public Korvella::SubsurfaceDepthsBoundary {
public:
  BoundaryDepths2DMesh(const KORVparse::IRbndrSub& block, LatticeModel& model);

  void updateInterface(Korvella::SubDomain*) override {}
  int getNumSerieValues() const override { return 0; }
  void printCouplingSerie(const std::string&) override {}
  // Maps the partner plane's grid (its cells of the material indices) onto the lattice's
  // columns. A partner that is no plane is an input error naming both.
  void configureCoupling(bool twoWay, bool printSeries, int averageSteps,
                         Korvella::SubDomain* partner) override;

  const Korvella::RetentionCurve* getRetentionCurve() const override { return retention_; }
  // Takes the plane's current grid; the lattice follows it at the next update.
  void refreshDepthsFrom(Korvella::SubDomain& plane) override;
  const Korvella::SubsurfaceLattice& getLattice() const override { return latticeReading_; }
  Korvella::LatticeField getWaterContents() const override;
  const Korvella::ElementColumns& getElementColumns() const override { return elementColumns_; }

  // After a refresh: the lattice follows the bed of the plane; true when it did.
  bool update();
  // The 2D water depth over a column node: that of the first wet cell that contains the column's
  // point, else the mean of the wet cells of its list, else -1. False when the column is not
  // mapped by this boundary.
  bool columnDepth(const LatticeNode& columnNode, double& depth) const;

  bool isConfigured() const { return grid_ != nullptr; }
  // Where the plane's cells that take part lie and which material indices its cells have, for
  // the refusal of a lattice under none of them.
  std::string describePlane() const;
  double getDepthMin() const { return depthMin_; }
  const std::string& getLabel() const { return label_; }
  const NodeElements& getNodeElements() const { return nodeElements_; }
  const ElementNodes& getElementNodes() const { return elementNodes_; }

private:
  // The lattice's nodes as the plane reads them.
  class LatticeReading : public Korvella::SubsurfaceLattice {
  public:
    explicit LatticeReading(const Lattice3DQ15& lattice) : lattice_(lattice) {}
    double getSpacing() const override { return lattice_.getCellSize(); }
    double getLowestElevation() const override { return lattice_.getReference()[2]; }
    std::size_t getXSize() const override { return lattice_.getXSize() + 1; }
    std::size_t getYSize() const override { return lattice_.getYSize() + 1; }
    std::size_t getZSize() const override { return lattice_.getZSize() + 1; }
    bool isSolidOrBoundary(std::size_t i, std::size_t j, std::size_t layer) const override;

  private:
    const Lattice3DQ15& lattice_;
  };

  const KorvPlane::Grid* gridOf(Korvella::SubDomain& plane) const;

  LatticeModel& model_;
  LatticeReading latticeReading_;
  const Korvella::RetentionCurve* retention_;
  const KorvPlane::Grid* grid_ = nullptr;  // the partner's, not owned; none until configured
  double wetDepth_ = 0.0;                  // the partner's minimum water depth
  double depthMin_;
  double zReduction_;  // in cells
  std::vector<int> materialIndices_;
  std::string label_;
  std::string partnerName_;
  bool updated_ = false;
  NodeElements nodeElements_;
  ElementNodes elementNodes_;
  Korvella::ElementColumns elementColumns_;  // elementNodes_ as the plane reads them
};

class DepthBoundaries {
public:
  // Makes the boundary of the block and registers it with the sub-domain under its name.
  BoundaryDepths2DMesh& add(const KORVparse::IRbndrSub& block, LatticeModel& model,
                            Korvella::SubDomain& owner);
  // Before the first step: a boundary that no coupling configured is an error naming it; the
  // columns outside every configured plane are taken out of the lattice.
  void prepare(LatticeModel& model, const std::string& regionName);
  // At the start of a step: every refreshed boundary's bed, then, after any, the surface
  // records of all columns.
  void update(Boundary& boundary);

  bool empty() const { return boundaries_.empty(); }
  const std::vector<std::unique_ptr<BoundaryDepths2DMesh>>& get() const { return boundaries_; }

private:
  std::vector<std::unique_ptr<BoundaryDepths2DMesh>> boundaries_;
};

}  // namespace KORVsub
