/*
 * Computes a step several times over from a snapshot held in memory, so that the flow can feel the
 * bed change the step itself causes. At the start of a pass beginStep chooses between taking the
 * snapshot, going back to it and letting the pass run without either. Going back also derives the
 * halfway bed, which aroundHydraulics then puts under the flow computation and removes again. The
 * snapshot's lists for optional records carry no cell or edge index, so saving and restoring must
 * walk the grid in the same order and meet the same records.
 */
#include "KORVplane/subdomain/KPStrongCoupling.h"

#include "KORVplane/bedload/KPGridV.h"
#include "KORVplane/grid/KPGrid.h"
#include "KORVplane/hydraulics/KPTurbulence.h"
#include "KORVplane/sediment/KPCellSediment.h"
#include "KORVplane/sediment/KPRadiusCurvature.h"
#include "KORVplane/sediment/KPTransportLateral.h"
#include "KorvException.h"

#include <algorithm>

namespace KorvPlane {

namespace {

// The values of a cell's bed-load record that the next step reads: per class its capacity,
// critical Shields value and share in suspension; its friction factor, its bend's radius and
// whether its last curvature pass found its neighbours.
template <typename Visit>
void visitSedimentRecord(CellSediment& record, Visit&& visit) {
  // One visitor serves both directions: save appends each value it is given, restore overwrites
  // it, so the two cannot drift apart in order. The slices are copied into the loop, yet writes
  // must reach the record, which needs Slice to be a view.
  for (Slice<double> values : {record.capacity_, record.criticalShields_, record.transportTypeFactor_})
    for (double& value : values) visit(value);
  visit(record.chezyFactor_);
  if (record.curvature_) {
    RadiusCurvature& bend = record.curvature_->getRadiusCurvature();
    // The radius is reached only through getter and setter and the flag is no double, so both pass
    // through a local and are written back. When saving, this puts back the same values.
    double radius = bend.getRadius();
    visit(radius);
    bend.setRadius(radius);
    double neighbourhood = record.curvatureNeighbourhood_ ? 1.0 : 0.0;
    visit(neighbourhood);
    record.curvatureNeighbourhood_ = neighbourhood != 0.0;
  }
}

}  // namespace

// Grids and time step are not owned and must outlive this object. With savePending_ initially
// true, the first pass takes a snapshot.
StrongCoupling::StrongCoupling(Grid& grid, GridV* bedloadGrid, TimeStep& timeStep, int repetitions)
    : grid_(&grid), bedloadGrid_(bedloadGrid), timeStep_(&timeStep), repetitions_(repetitions) {}

// Must not be called between a save and its restore: partStates_ is matched to parts_ by index,
// and schedules_ is only filled when vegetation_ was set at the save.
void StrongCoupling::keepAlso(Vegetation* vegetation, std::vector<Part> parts) {
  vegetation_ = vegetation;
  parts_ = std::move(parts);
}

// With repetitions_ = 2, pass 1 saves (repetition_ 1), passes 2 and 3 restore (2, then 3), pass 4
// finds 3 > 2 and runs once with repetition_ 0, and pass 5 saves again.
void StrongCoupling::beginStep(int& stepCounter, int& stepsSinceGravitationalTransport) {
  repeating_ = false;
  if (savePending_) {
    savePending_ = false;
    save();
    savedGravityCounter_ = stepsSinceGravitationalTransport;
    ++repetition_;
  } else if (repetition_ > repetitions_) {
    repetition_ = 0;
    savePending_ = true;
  } else {
    restore();
    --stepCounter;
    // Set back to the saved value rather than counted down like stepCounter, which undoes whatever
    // the pass did to it.
    stepsSinceGravitationalTransport = savedGravityCounter_;
    ++repetition_;
    ++repeatedPasses_;
    repeating_ = true;
  }
}

void StrongCoupling::save() {
  const CellValues& values = grid_->getCellValues();
  const std::size_t cells = grid_->getNumElements();
  cells_.resize(cells);
  suspended_.clear();
  suspensionWater_.clear();
  sedimentRecords_.clear();
  plants_.clear();
  for (std::size_t c = 0; c < cells; ++c) {
    // Filled by position, so the order must match the fields of CellRecord; two swapped doubles
    // would still compile.
    cells_[c] = {grid_->getCellState(c),         values.start[c],         values.centreElevation[c],
                 values.lowestBedElevation[c],   values.frictionCoefficient[c], values.roughness[c],
                 values.waterVolume[c],          values.frictionLaw[c],   values.fullyWet[c]};
    Element& cell = grid_->getElement(c);
    // Only cells that have a record add an entry, so the position in these lists is not the cell
    // number; restore runs a separate counter for each list.
    if (const ConsVarSusp* suspended = cell.getSuspendedState()) suspended_.push_back(*suspended);
    if (const TmpVarElemSusp* record = cell.getSuspensionValues()) suspensionWater_.push_back(record->waterVolume_);
    if (CellSediment* record = cell.getSediment())
      visitSedimentRecord(*record, [&](double& value) { sedimentRecords_.push_back(value); });
    if (const TmpVarElemVegetation* plants = cell.getVegetation()) plants_.push_back(*plants);
  }
  eddyViscosities_ = values.eddyViscosity;
  if (vegetation_ != nullptr) schedules_ = vegetation_->kept();
  edgeParcels_.clear();
  for (std::size_t e = 0; e < grid_->getNumEdges(); ++e)
    if (const SuspensionGuinot* record = grid_->getEdge(e).getSuspensionRecord()) edgeParcels_.push_back(*record);

  nodeElevations_.resize(grid_->getNumNodes());
  for (std::size_t n = 0; n < nodeElevations_.size(); ++n) nodeElevations_[n] = grid_->getNode(n).z;
  if (bedloadGrid_ != nullptr) {
    controlVolumes_.resize(bedloadGrid_->getNumElements());
    for (std::size_t j = 0; j < controlVolumes_.size(); ++j) {
      const ElementV& element = bedloadGrid_->getElement(j);
      ControlVolumeRecord& record = controlVolumes_[j];
      record.state = element.consVar_;
      record.soil = element.getSoil();
      element.getControlVolume().keepState(record.activeLayer);
    }
  }
  clock_ = timeStep_->kept();
  partStates_.clear();
  for (const Part& part : parts_) partStates_.push_back(part.keep());
}

// The halfway bed has to be computed first, while the nodes still stand where the last computation
// left them. The bed is placed before the cell values are copied back, because placing it
// recomputes cell geometry that the saved values must then override.
void StrongCoupling::restore() {
  // Half the bed change of the step's last computation, for its hydraulics to come.
  halfwayElevations_.resize(nodeElevations_.size());
  bedMoved_ = false;
  for (std::size_t n = 0; n < nodeElevations_.size(); ++n) {
    // A node saved at 10.0 and now at 9.6 has a change of -0.4 and a halfway elevation of 9.8.
    const double change = grid_->getNode(n).z - nodeElevations_[n];
    bedMoved_ = bedMoved_ || change != 0.0;
    halfwayElevations_[n] = nodeElevations_[n] + 0.5 * change;
  }
  if (bedMoved_) placeBed(nodeElevations_);

  CellValues& values = grid_->getCellValues();
  std::size_t suspended = 0, water = 0, sediment = 0, plants = 0;
  for (std::size_t c = 0; c < cells_.size(); ++c) {
    const CellRecord& saved = cells_[c];
    // The centre elevation is not copied back, since placeBed has already derived it from the
    // nodes.
    grid_->getCellState(c) = saved.state;
    values.start[c] = saved.start;
    values.lowestBedElevation[c] = saved.lowestBedElevation;
    values.frictionCoefficient[c] = saved.frictionCoefficient;
    values.roughness[c] = saved.roughness;
    values.waterVolume[c] = saved.waterVolume;
    values.frictionLaw[c] = saved.frictionLaw;
    values.fullyWet[c] = saved.fullyWet;
    Element& cell = grid_->getElement(c);
    if (ConsVarSusp* state = cell.getSuspendedState()) *state = suspended_.at(suspended++);
    if (TmpVarElemSusp* record = cell.getSuspensionValues()) record->waterVolume_ = suspensionWater_.at(water++);
    if (CellSediment* record = cell.getSediment())
      visitSedimentRecord(*record, [&](double& value) { value = sedimentRecords_.at(sediment++); });
    if (TmpVarElemVegetation* state = cell.getVegetation()) *state = plants_.at(plants++);
  }
  values.eddyViscosity = eddyViscosities_;
  // The velocity gradients follow from the start states, as the step's end derived them.
  for (std::size_t c = 0; c < cells_.size(); ++c) {
    const Element& cell = grid_->getElement(c);
    if (ElementDerivative* u = cell.getUDerivative()) u->compute();
    if (ElementDerivative* v = cell.getVDerivative()) v->compute();
  }
  if (vegetation_ != nullptr) vegetation_->takeBack(schedules_);
  std::size_t edge = 0;
  for (std::size_t e = 0; e < grid_->getNumEdges(); ++e)
    if (SuspensionGuinot* record = grid_->getEdge(e).getSuspensionRecord()) *record = edgeParcels_.at(edge++);

  // Without a bed-load grid controlVolumes_ is empty, so the null pointer is never used.
  for (std::size_t j = 0; j < controlVolumes_.size(); ++j) {
    ElementV& element = bedloadGrid_->getElement(j);
    const ControlVolumeRecord& record = controlVolumes_[j];
    element.consVar_ = record.state;
    element.getSoil() = record.soil;
    element.getControlVolume().takeBackState(record.activeLayer);
  }
  timeStep_->takeBack(clock_);
  // A part that kept nothing takes nothing back.
  for (std::size_t p = 0; p < parts_.size(); ++p)
    if (!partStates_[p].empty()) parts_[p].takeBack(partStates_[p]);
}

// The two calls belong together: leaving out the second would let the bed update start from the
// halfway bed. For a centre saved at 10.0 with its water surface at 12.0 and now halfway at 9.8,
// the surface becomes 11.8 and the depth stays 2.0. Afterwards only zCenter_ of the new state is
// changed, to the bed put back.
void StrongCoupling::aroundHydraulics(bool before) {
  if (!repeating_ || !bedMoved_) return;
  placeBed(before ? halfwayElevations_ : nodeElevations_);
  CellValues& values = grid_->getCellValues();
  for (std::size_t c = 0; c < cells_.size(); ++c) {
    const CellRecord& saved = cells_[c];
    // Placing the bed lowers no cell's lowest bed: the halfway bed is no bed the cell stood on.
    values.lowestBedElevation[c] = saved.lowestBedElevation;
    // The saved water over the halfway bed: its surface raised by the centre's half change.
    if (before) values.start[c].wse_ = saved.start.wse_ + (values.centreElevation[c] - saved.centreElevation);
    else grid_->getCellState(c).zCenter_ = values.centreElevation[c];
  }
}

// Nodes come first, since the cells' bed geometry and the edges' bed levels are derived from them.
void StrongCoupling::placeBed(const std::vector<double>& elevations) {
  for (std::size_t n = 0; n < elevations.size(); ++n) grid_->getNode(n).z = elevations[n];
  grid_->updateElementBedGeometry(false);
  grid_->updateEdgeBedLevels();
}

// Between repetitions this also gives 0, so the value is meaningful only after a pass for which
// resultSurvives() holds.
std::vector<double> StrongCoupling::keptState() const {
  return {!savePending_ && repetition_ > repetitions_ ? 1.0 : 0.0};
}

void StrongCoupling::takeUpState(const std::vector<double>& state) {
  if (state.size() != 1 || (state[0] != 0.0 && state[0] != 1.0))
    korv::fail("it holds " + std::to_string(state.size()) +
               " values where the strong coupling keeps one, 0 or 1 (whether the next step is computed once)");
  savePending_ = state[0] == 0.0;
  // Uses this run's own number of repetitions, so a 1 written by a run with 2 is taken up by a run
  // with 5 as 6, and the next pass is still the single one. A 0 makes the next pass save, so no
  // snapshot is needed from the earlier run.
  repetition_ = savePending_ ? 0 : repetitions_ + 1;
}

}  // namespace KorvPlane
