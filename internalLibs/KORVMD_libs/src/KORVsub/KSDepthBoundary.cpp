/*
 * Carries the water depths of a 2D plane to the top of the soil lattice. configureCoupling maps
 * lattice columns to plane cells, and prepare then checks that each boundary is joined and has
 * columns. After that, refreshDepthsFrom only notes that new depths exist; the next
 * DepthBoundaries::update adjusts the lattice nodes and hands one depth per column to
 * Boundary::updateSurfaceRegions, which chooses between ponded and seepage faces.
 */
#include "KORVsub/KSDepthBoundary.h"

#include "KORVsub/KSLatticeModel.h"

#include "KORVroot/RetentionCurve.h"

#include "KORVparse/subsurface/IRbndrSub.h"
#include "KORVparse/subsurface/LatticeGeometry.h"
#include "KORVplane/grid/KPGrid.h"

#include "KORVcoupling/SubDomain.h"
#include "KORVcore/MessageReporter.h"
#include "KorvException.h"

namespace KORVsub {

BoundaryDepths2DMesh::BoundaryDepths2DMesh(const KORVparse::IRbndrSub& block,
                                           LatticeModel& model)
    : model_(model),
      latticeReading_(model.getLattice()),
      retention_(model.getDefaultRetention()),
      depthMin_(block.depth_min),
      zReduction_(block.z_reduction),
      materialIndices_(block.material_index),
      label_("BOUNDARY '" + block.name + "' (type 'coupling_korvplane')") {
  setInterfaceName(block.name);
}

const KorvPlane::Grid* BoundaryDepths2DMesh::gridOf(Korvella::SubDomain& plane) const {
  const auto* holder = dynamic_cast<const Korvella::PlaneGridHolder*>(&plane);
  if (holder == nullptr)
    korv::fail(label_ + " is coupled with the sub-domain '" + plane.getSubDomainName() +
               "', which is no 2D plane (KORVPLANE_2D). Please correct the coupling.");
  const KorvPlane::Grid* grid = holder->getPlaneGrid();
  KORV_ASSERT(grid != nullptr, "KORVsub/KSDepthBoundary", "grid_ != nullptr");
  return grid;
}

void BoundaryDepths2DMesh::configureCoupling(bool, bool, int, Korvella::SubDomain* partner) {
  KORV_ASSERT(partner != nullptr, "KORVsub/KSDepthBoundary", "partner != nullptr");
  grid_ = gridOf(*partner);
  partnerName_ = partner->getSubDomainName();
  wetDepth_ = partner->getMinWaterDepth();
  // Both maps are emptied first so that a repeated call keeps no columns or cells of an earlier
  // partner.
  nodeElements_.clear();
  elementNodes_.clear();
  model_.getLattice().mapNodesToElements(*grid_, elementNodes_, nodeElements_, &materialIndices_);
  elementColumns_.clear();
  for (const auto& [cell, columns] : elementNodes_) {
    std::vector<Korvella::LatticeColumn>& read = elementColumns_[cell];
    for (const LatticeNode* column : columns) {
      // A column's own retention curve goes before the model's default one.
      const Korvella::RetentionCurve* soil = column->retention != nullptr ? column->retention : retention_;
      read.push_back({column->i, column->j, soil->getAirEntryHead()});
    }
  }
}

std::string BoundaryDepths2DMesh::describePlane() const {
  return describeCellsOfMaterials(*grid_, materialIndices_, "the plane '" + partnerName_ + "'");
}

bool BoundaryDepths2DMesh::LatticeReading::isSolidOrBoundary(std::size_t i, std::size_t j,
                                                             std::size_t layer) const {
  const LatticeNode& node = lattice_.node(static_cast<unsigned>(i), static_cast<unsigned>(j),
                                          static_cast<unsigned>(layer));
  return node.solid || node.boundary;
}

Korvella::LatticeField BoundaryDepths2DMesh::getWaterContents() const {
  const Array3D& theta = model_.getFlowVariables().theta_;
  return {theta.sI, theta.sJ, theta.sK, theta.data.data()};
}

// The lattice is left alone here; updated_ makes the next update do the work. The column-to-cell
// maps stay those of configureCoupling.
void BoundaryDepths2DMesh::refreshDepthsFrom(Korvella::SubDomain& plane) {
  grid_ = gridOf(plane);
  wetDepth_ = plane.getMinWaterDepth();
  updated_ = true;
}

// Does its work once per refresh and returns false otherwise, which lets the caller skip
// reassigning the surface regions. Classification comes last so that it works on the node states
// the two calls before it leave.
bool BoundaryDepths2DMesh::update() {
  if (!updated_) return false;
  DistributionFunctions& d = model_.getDistributions();
  const Reactivation reactivation{{&d.distributions_, &d.equilibrium_, &d.streamBuffer_},
                                  &model_.getEquilibrium(),
                                  depthMin_};
  Lattice3DQ15& lattice = model_.getLattice();
  lattice.setNodesRelativeToMesh(nodeElements_, zReduction_, &reactivation);
  lattice.setOuterNodesInactive();
  lattice.classifyNodes();
  updated_ = false;
  return true;
}

// False means the column is mapped to no cell, and depth is left untouched. True with -1 means it
// is mapped but all its cells are dry. A wet cell containing the column's point decides alone;
// failing that, the wet cells around it are averaged: with wetDepth_ 0.01, depths 0.2, 0.4 and
// 0.005 give 0.3.
bool BoundaryDepths2DMesh::columnDepth(const LatticeNode& columnNode, double& depth) const {
  const auto cells = nodeElements_.find(&columnNode);
  if (cells == nodeElements_.end() || cells->second.empty()) return false;
  const Lattice3DQ15& lattice = model_.getLattice();
  const double x = lattice.getWorldX(columnNode);
  const double y = lattice.getWorldY(columnNode);
  double sum = 0.0;
  int count = 0;
  for (const KorvPlane::Element* cell : cells->second) {
    const bool wet = cell->consVar_.h_ > wetDepth_;
    if (cell->containsPoint(x, y)) {
      if (!wet) continue;
      // Taken at the column's point, not as the cell's h_: a water surface at 10.0 over a bed of
      // 9.7 there gives 0.3.
      depth = cell->getWaterSurfaceElevation() - cell->bedElevationAt(x, y);
      return true;
    }
    if (wet) {
      sum += cell->consVar_.h_;
      ++count;
    }
  }
  depth = count > 0 ? sum / count : -1.0;
  return true;
}

BoundaryDepths2DMesh& DepthBoundaries::add(const KORVparse::IRbndrSub& block,
                                           LatticeModel& model, Korvella::SubDomain& owner) {
  // Held by unique_ptr, so the address registered with the owner and the returned reference stay
  // valid when the vector grows.
  boundaries_.push_back(std::make_unique<BoundaryDepths2DMesh>(block, model));
  owner.registerCouplingInterfaceHydr(block.name, boundaries_.back().get());
  return *boundaries_.back();
}

void DepthBoundaries::prepare(LatticeModel& model, const std::string& regionName) {
  if (boundaries_.empty()) return;
  bool configured = true;
  for (const auto& boundary : boundaries_)
    if (!boundary->isConfigured()) {
      Korvella::getMessageReporter().report(
          1, boundary->getLabel() + " of the KORVSUB region '" + regionName +
                 "' takes the water depths of a 2D plane, but no coupling joins it to one: it "
                 "needs an 'external' COUPLING whose SUBSURFACE block names it as "
                 "external_interface. Please correct the input.");
      configured = false;
    }
  // Stops before the next check, because describePlane dereferences grid_, which is set only once
  // a partner is known. Each loop runs to its end first, so one run reports every faulty boundary.
  if (!configured) return;
  const Lattice3DQ15& lattice = model.getLattice();
  for (const auto& boundary : boundaries_)
    if (boundary->getNodeElements().empty()) {
      Korvella::getMessageReporter().report(
          1, KORVparse::noCoupledColumnText(boundary->getLabel(), regionName, lattice.getWorldExtent(),
                                            boundary->describePlane()));
      configured = false;
    }
  if (!configured) return;
  // One boundary that maps the column is enough for the predicate to hold.
  model.getLattice().setColumnsOutside([&](const LatticeNode& column) {
    for (const auto& boundary : boundaries_)
      if (boundary->getNodeElements().count(&column) > 0) return true;
    return false;
  });
}

void DepthBoundaries::update(Boundary& boundary) {
  bool refreshed = false;
  // update() stands left of the || so that it runs for every boundary; the other way round, the
  // first refreshed one would short-circuit the rest.
  for (const auto& depths : boundaries_) refreshed = depths->update() || refreshed;
  if (!refreshed) return;
  boundary.updateSurfaceRegions([&](const LatticeNode& column) {
    // The first boundary that maps the column settles it, even with -1, and supplies its own
    // depthMin. A depth of 0.3 against a depthMin of 0.01 makes the column ponded; -1 against the
    // same limit makes it a seepage face. front() is valid because refreshed implies at least one
    // boundary.
    ColumnDepth result{-1.0, boundaries_.front()->getDepthMin()};
    for (const auto& depths : boundaries_)
      if (depths->isConfigured() && depths->columnDepth(column, result.depth)) {
        result.depthMin = depths->getDepthMin();
        break;
      }
    return result;
  });
}

}  // namespace KORVsub
