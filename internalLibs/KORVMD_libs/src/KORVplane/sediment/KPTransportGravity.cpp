/*
 * Lets bed material that lies too steep slide between neighbouring control volumes in repeated
 * sweeps. In each sweep computeSlopeFailureFluxes writes rates to the edges and lists the control
 * volumes they join, applySlopeFailureFluxes cuts the rates to the material at hand and moves the
 * centre nodes, and finishIteration stores the new levels and has the cell geometry renewed. The
 * order is fixed, because the edge rates and the touched list carry the data from one step to the
 * next and the next sweep reads the new slopes. A positive rate runs from the left to the right
 * control volume.
 */
#include "KORVplane/sediment/KPTransportGravity.h"

#include "KORVcore/MessageReporter.h"
#include "KORVcore/ParallelLoop.h"
#include "KORVparse/plane/IRGravitationalTransport.h"
#include "KORVplane/bedload/KPGridV.h"
#include "KORVplane/grid/KPElement.h"
#include "KORVplane/grid/KPGrid.h"
#include "KORVplane/sediment/KPSedCalc.h"
#include "KORVplane/sediment/KPSedParameters.h"
#include "KORVplane/sediment/KPSoilDescription.h"
#include "KORVroot/BedloadContrVol.h"
#include "KorvException.h"

#include <algorithm>
#include <cmath>

namespace KorvPlane {

namespace {

const char* const unit = "KORVplane/KPTransportGravityAngles";

// Slopes are compared as rise over run, so 30 degrees becomes about 0.577 and 45 degrees about 1.
double tangent(double degrees) { return std::tan(degrees * 3.141592654 / 180.0); }

// The rate through the edge that leaves the element.
double outgoing(const EdgeV& edge, const ElementV& element, double q) {
  // With q = -2 the right control volume gives 2 and the left one 0. An element that is not the
  // left one is taken for the right one, so the edge must belong to the element.
  if (edge.elemLft_ == &element) return q > 0.0 ? q : 0.0;
  return q < 0.0 ? -q : 0.0;
}

// The higher of the edge's two control volumes (the left one on a tie).
ElementV& higher(const EdgeV& edge) {
  // Both pointers are dereferenced, so edges without a right control volume have to be sorted out
  // before the call.
  return edge.elemLft_->getCenter().z >= edge.elemRgt_->getCenter().z ? *edge.elemLft_ : *edge.elemRgt_;
}

}  // namespace

// The touched list gets its full size here, because touch writes by index and enters a control
// volume at most once per sweep.
TransportGravity::TransportGravity(GridV& gridV, Grid& grid, const SedParameters& parameters,
                                   const KORVparse::IRGravitationalTransport& block, SedCalc& sedCalc)
    : gridV_(gridV), grid_(grid), sedParam_(parameters), sedCalc_(sedCalc), minChangedVolume_(block.min_changed_volume),
      maxDeltaZ_(block.max_delta_z), materialIndices_(block.index), touched_(gridV.getNumElements() + 1, nullptr),
      maxIterations_(block.max_iterations) {
  const std::string& cells = block.gravity_transport_on_cells;
  // Any other text selects all cells.
  cellCriterion_ = cells == "fully wetted" ? 1 : cells == "partially wetted" ? 2 : 0;
  if (block.angle_wetted_criterion == "partially_wetted")
    fullyWettedCriterion_ = false;
  else if (block.angle_wetted_criterion != "fully_wetted")
    Korvella::getMessageReporter().report(1, "No valid input for criteria of wetted angle for gravitational transport.");
  // Entry i of each angle list belongs to material index i; at throws if an angle list is shorter
  // than the index list.
  for (std::size_t i = 0; i < block.index.size(); ++i) {
    tanWetted_.push_back(tangent(block.angle_failure_wetted.at(i)));
    tanDry_.push_back(tangent(block.angle_failure_dry.at(i)));
    tanDeposited_.push_back(tangent(block.angle_failure_deposited.at(i)));
  }
  // Edges at the rim or in unlisted materials are passed over before a sweep resets their rates,
  // so the zeros set here are what the balances read for them.
  for (std::size_t e = 0; e < gridV.getNumEdges(); ++e) {
    TmpVarEdgeV& values = gridV.getEdge(e).tmpVar_;
    values.gravityQ_ = 0.0;
    values.gravityClassQ_.assign(parameters.getNumGrainClasses(), 0.0);
  }
}

// Several edges can name the same control volume; the flag keeps it from being listed, and so
// balanced, twice. finishIteration clears it. The count is not protected, so calls belong outside
// the parallel loops.
void TransportGravity::touch(ElementV& element) {
  if (element.tmpVar_.gravityTouched_) return;
  touched_[static_cast<std::size_t>(touchedCount_++)] = &element;
  element.tmpVar_.gravityTouched_ = true;
}

void TransportGravity::compute(double dt, double minWaterDepth) {
  iteration_ = 0;
  changedVolume_ = 0.0;
  touchedCount_ = 0;
  // With a limit of 0 or less no sweep runs and only the edge bed levels are renewed.
  stop_ = maxIterations_ <= 0;
  while (!stop_) {
    computeSlopeFailureFluxes(dt, minWaterDepth);
    if (touchedCount_ > 0) {
      applySlopeFailureFluxes(dt);
      finishIteration();
    }
    // The volume test is idle in the first sweep, where iteration_ is still 0. With a limit of 3
    // the counter reaches 1, 2 and 3 after the sweeps, so the third is the last.
    if (touchedCount_ == 0 || (iteration_ > 0 && minChangedVolume_ > changedVolume_)) stop_ = true;
    else if (++iteration_ >= maxIterations_) stop_ = true;
    touchedCount_ = 0;
    changedVolume_ = 0.0;
  }
  grid_.updateEdgeBedLevels();
}

// The first pass cuts outflows that a control volume cannot supply, the second turns the final
// rates into bed changes. They cannot be merged: a rate is cut on the side it leaves but read from
// both, and both must see the same value or material would be gained or lost.
void TransportGravity::applySlopeFailureFluxes(double dt) {
  const int count = touchedCount_;
  const std::size_t n = sedParam_.getNumGrainClasses();
  const double onePorosity = sedParam_.getOneMinusPorosity();
  // With several classes both control volumes of an edge may change its total rate, and every
  // control volume adds to the changed volume: each chunk keeps its changes in order, added
  // after the loop in chunk order as one thread adds them.
  struct TotalChange {
    double* total;
    double change;
  };
  std::vector<std::vector<TotalChange>> totalChanges(
      static_cast<std::size_t>(Korvella::chunkCountOf(count, cellsPerChunk)));
  std::vector<double> changedVolumes(static_cast<std::size_t>(count), 0.0);
  failure_.guard([&] {
    Korvella::forEachChunk(count, cellsPerChunk, [&](int chunk, int first, int end) {
      // The body is a lambda called at once, so that a return skips one control volume and not the
      // rest of the chunk.
      for (int k = first; k < end; ++k) [&] {
        ElementV& element = *touched_[static_cast<std::size_t>(k)];
        // Factor from a rate to a change of bed level: dt = 10, an area of 100 and a solid share
        // of 0.5 give 0.2, so a rate of 0.1 moves the bed by 0.02.
        const double a = dt / element.area_ / onePorosity;
        const double z = element.getCenter().z;
        if (n == 1) {
          double out = 0.0;
          for (std::size_t e = 0; e < element.getNumEdges(); ++e)
            out += outgoing(element.getEdge(e), element, element.getEdge(e).tmpVar_.gravityQ_);
          // Depth by which the outflow alone would cut below the fixed bed; inflow of the same
          // sweep is not credited.
          const double deficit = element.getSoil().zFix_ - (z - out * a);
          if (!(deficit > 0.0) || !(out > 0.0)) return;
          // With z = 1.1, the fixed bed at 1.0 and an outflow worth 0.4, the deficit is 0.3 and a
          // quarter of the outflow is kept, just the 0.1 there is. The clamp gives 0 where the bed
          // already lies below the fixed bed.
          const double keep = 1.0 - std::clamp(deficit / out / a, 0.0, 1.0);
          for (std::size_t e = 0; e < element.getNumEdges(); ++e) {
            TmpVarEdgeV& values = element.getEdge(e).tmpVar_;
            // An inflow is left for the neighbour it comes from to cut.
            if (outgoing(element.getEdge(e), element, values.gravityQ_) == 0.0) continue;
            values.gravityQ_ *= keep;
            values.gravityClassQ_[0] *= keep;
          }
          return;
        }
        const Korvella::BedloadContrVol& volume = element.getControlVolume();
        for (std::size_t i = 0; i < n; ++i) {
          double out = 0.0;
          for (std::size_t e = 0; e < element.getNumEdges(); ++e)
            out += outgoing(element.getEdge(e), element, element.getEdge(e).tmpVar_.gravityClassQ_[i]);
          // The stock of a class is its fraction of the active layer: a layer 0.2 thick with
          // fraction 0.3 holds 0.06, so an outflow worth 0.08 is 0.02 too much and is scaled by
          // 0.75.
          const double excess = out * a - (z - volume.getLowerBoundary()) * volume.getMixture()[i];
          if (!(excess > 0.0) || !(out > 0.0)) continue;
          const double keep = 1.0 - std::clamp(excess / out / a, 0.0, 1.0);
          for (std::size_t e = 0; e < element.getNumEdges(); ++e) {
            TmpVarEdgeV& values = element.getEdge(e).tmpVar_;
            double& q = values.gravityClassQ_[i];
            if (outgoing(element.getEdge(e), element, q) == 0.0) continue;
            const double before = q;
            q *= keep;
            // Records what the class lost, so that the edge's total can follow its class rates
            // once the pass is over.
            totalChanges[static_cast<std::size_t>(chunk)].push_back({&values.gravityQ_, q - before});
          }
        }
      }();
    });
  });
  for (const std::vector<TotalChange>& chunkChanges : totalChanges)
    for (const TotalChange& c : chunkChanges) *c.total += c.change;
  failure_.guard([&] {
    Korvella::forEachIndex(0, count, cellsPerChunk, [&](int k) {
      ElementV& element = *touched_[static_cast<std::size_t>(k)];
      const double a = dt / element.area_ / onePorosity;
      std::vector<double> net(n, 0.0);
      double sum = 0.0;
      for (std::size_t e = 0; e < element.getNumEdges(); ++e) {
        const EdgeV& edge = element.getEdge(e);
        const double sign = edge.elemRgt_ == &element ? 1.0 : -1.0;
        for (std::size_t i = 0; i < n; ++i) net[i] += sign * edge.tmpVar_.gravityClassQ_[i];
        sum += sign * edge.tmpVar_.gravityQ_;
      }
      // Where inflow and outflow cancel exactly nothing is changed, and the entry in
      // changedVolumes stays 0.
      if (sum == 0.0) return;
      changedVolumes[static_cast<std::size_t>(k)] = std::fabs(sum * a * element.area_);
      Korvella::Node& node = element.getCenter();
      const double stored = element.consVar_.bedElevation_;
      // Only the node moves here. bedElevation_ keeps the level from before the sweep until
      // finishIteration, and updateClassMixture compares the two to tell a rise from a fall.
      node.z = stored + sum * a;
      if (n == 1 || node.z == stored) return;
      Korvella::BedloadContrVol& volume = element.getControlVolume();
      const SoilDescription& soil = element.getSoil();
      // Bottom and thickness are read before the layer is updated, since the mixture balance needs
      // the old values.
      const double b0 = volume.getLowerBoundary();
      const double T0 = stored - b0;
      volume.update(node.z, stored);
      // The active layer must not reach into the fixed bed: with the node at 1.05 and the fixed
      // bed at 1.0 its thickness becomes 0.05.
      if (soil.zFix_ > volume.getLowerBoundary()) volume.setThickness(std::max(0.0, node.z - soil.zFix_), node.z);
      // An exhausted layer has no mixture left. Setting the node onto the fixed bed removes
      // rounding residue, and skipping the balance avoids dividing by a vanishing thickness.
      if (volume.getThickness() <= 1e-30) {
        std::fill(volume.getMixture().begin(), volume.getMixture().end(), 0.0);
        node.z = soil.zFix_;
        volume.setThickness(0.0, node.z);
      } else {
        updateClassMixture(element, T0, volume.getThickness(), b0, a, net);
      }
    });
  });
  // In the touched order; a control volume that moved nothing adds +0, which changes no sum.
  for (const double volume : changedVolumes) changedVolume_ += volume;
}

void TransportGravity::updateClassMixture(ElementV& element, double T0, double T, double b0, double a,
                                          const std::vector<double>& net) {
  Korvella::BedloadContrVol& volume = element.getControlVolume();
  Korvella::GrainMixture& mixture = volume.getMixture();
  std::vector<double> fractions(mixture.size(), 0.0);
  // Mass balance of the class over the layer: fraction 0.5 of a 0.1 thick layer plus a gain worth
  // 0.02, in a layer now 0.12 thick, gives 0.07 / 0.12 = 0.583.
  for (std::size_t i = 0; i < mixture.size(); ++i) fractions[i] = T > 0.0 ? (mixture[i] * T0 + net[i] * a) / T : 0.0;
  for (std::size_t i = 0; i < mixture.size(); ++i) mixture[i] = fractions[i];
  // Only the mixture is normalised; the calls below receive the raw balance in fractions.
  SedCalc::normaliseFractions(mixture);
  const double z = element.getCenter().z;
  const double bottom = volume.getLowerBoundary();
  // The exchange with the layers below follows the bottom of the active layer as well as the bed.
  // If the bottom sank from b0, material is taken from below; if it rose, material is handed down.
  // A bed that rises over an unmoved bottom also takes the deposit branch.
  if (z > element.consVar_.bedElevation_) {
    if (bottom < b0)
      sedCalc_.takeFromSubLayers(element, T0, T, b0, fractions);
    else
      sedCalc_.depositIntoTopLayer(element, T0, T, fractions);
  } else if (b0 < bottom) {
    sedCalc_.depositIntoTopLayer(element, T0, T, fractions);
  } else if (z > element.getSoil().zFix_) {
    sedCalc_.takeFromSubLayers(element, T0, T, b0, fractions);
  }
}

// Must run before compute resets touchedCount_, because it walks the same list.
void TransportGravity::finishIteration() {
  Korvella::forEachIndex(0, touchedCount_, cellsPerChunk, [&](int k) {
    ElementV& element = *touched_[static_cast<std::size_t>(k)];
    element.consVar_.bedElevation_ = element.getCenter().z;
    // The lowest level reached is the base from which criticalSlope measures how much loose
    // deposit lies on top.
    element.consVar_.lowestBedElevation_ = std::min(element.consVar_.lowestBedElevation_, element.getCenter().z);
    element.tmpVar_.gravityTouched_ = false;
  });
  // The next sweep reads the cells' bed slopes, which have to follow the moved nodes.
  grid_.updateElementBedGeometry(false);
}

TransportGravityAngles::TransportGravityAngles(GridV& gridV, Grid& grid, const SedParameters& parameters,
                                               const KORVparse::IRGravitationalTransport& block, SedCalc& sedCalc)
    : TransportGravity(gridV, grid, parameters, block, sedCalc) {
  onlySubsurfaceAngle_ = block.only_subsurface_angle == "yes";
  if (block.check_hydrostatic_stabilization == "yes") {
    checkHydrostatic_ = true;
    stabilizationHeight_ = block.stabilization_height;
  }
}

void TransportGravityAngles::addModifier(std::unique_ptr<TransportGravityAnglesModificationInterface> modifier) {
  modifiers_.push_back(std::move(modifier));
}

double TransportGravityAngles::criticalSlope(const EdgeV& edge, double s, double minWaterDepth, bool& deposited) const {
  const Element& cell = *edge.cell_;
  double wetted = 0.0, dry = 0.0, depositedSlope = 0.0;
  // If an index is listed twice the last entry counts. With an empty list all three slopes stay 0
  // until a modifier changes them.
  for (std::size_t i = 0; i < materialIndices_.size(); ++i)
    if (materialIndices_[i] == cell.materialIndex_) {
      wetted = tanWetted_[i];
      dry = tanDry_[i];
      depositedSlope = tanDeposited_[i];
    }
  if (!materialIndices_.empty())
    KORV_ASSERT(dry >= wetted, unit, "slopeFailureOriginalDry >= slopeFailureOriginalWetted");
  // Modifiers act in the order they were added, each on the result of the one before. The last
  // argument is a copy of the wetted slope, so it stays put while a modifier changes the first.
  for (const auto& modifier : modifiers_) modifier->modifyFailureSlopes(cell, wetted, dry, depositedSlope, wetted);
  const bool wet = fullyWettedCriterion_ ? cell.isFullyWet() : cell.consVar_.h_ > minWaterDepth;
  deposited = false;
  if (s > dry) return dry;
  if (wet && s > wetted) return onlySubsurfaceAngle_ ? -1.0 : wetted;
  if (!(s > depositedSlope)) return -1.0;
  const ElementV& top = higher(edge);
  if (!(top.getCenter().z - top.consVar_.lowestBedElevation_ > maxDeltaZ_)) return -1.0;
  deposited = true;
  if (!checkHydrostatic_) return depositedSlope;
  // Negative pore pressure counts as 0, so the threshold never falls below the stabilization
  // height.
  const double threshold = std::max(0.0, cell.getSubSurface().porePressure_) + stabilizationHeight_;
  double water = 0.0;
  if (cell.consVar_.h_ > minWaterDepth) {
    double lowest = 1e300;
    for (const Korvella::Node* node : cell.corners()) lowest = std::min(lowest, node->z);
    // Depth over the lowest corner, not the centre: centre at 2.0, depth 0.5 and lowest corner at
    // 1.8 give 0.7.
    water = cell.getCenter().z + cell.consVar_.h_ - lowest;
  } else {
    // A cell without enough water of its own borrows the depth of the first fully wet neighbour.
    // If there is none, nothing holds the deposit and its slope applies.
    const Element* wetNeighbour = nullptr;
    for (std::size_t k = 0; k < cell.getNumEdges(); ++k)
      if (const Element* neighbour = cell.getNeighbour(k); neighbour != nullptr && neighbour->isFullyWet()) {
        wetNeighbour = neighbour;
        break;
      }
    if (wetNeighbour == nullptr) return depositedSlope;
    water = wetNeighbour->consVar_.h_;
  }
  return water > threshold ? -1.0 : depositedSlope;
}

void TransportGravityAngles::computeSlopeFailureFluxes(double dt, double minWaterDepth) {
  failure_.guard([&] { KORV_ASSERT(dt != 0.0, unit, "deltaT != 0.0"); });
  const std::size_t n = sedParam_.getNumGrainClasses();
  const int edges = static_cast<int>(gridV_.getNumEdges());
  // The control volumes each chunk's edges let slide, in the edges' order: touched after the
  // loop in chunk order, so that the touched list is the same on every thread count.
  std::vector<std::vector<ElementV*>> sliding(
      static_cast<std::size_t>(Korvella::chunkCountOf(edges, edgesPerChunk)));
  failure_.guard([&] {
    Korvella::forEachChunk(edges, edgesPerChunk, [&](int chunk, int first, int end) {
      for (int e = first; e < end; ++e) [&] {
        EdgeV& edge = gridV_.getEdge(static_cast<std::size_t>(e));
        if (edge.elemRgt_ == nullptr) return;
        const Element& cell = *edge.cell_;
        if (!materialIndices_.empty() &&
            std::find(materialIndices_.begin(), materialIndices_.end(), cell.materialIndex_) == materialIndices_.end())
          return;
        TmpVarEdgeV& values = edge.tmpVar_;
        // Reset before the remaining tests, so that an edge that slid in the last sweep but fails
        // them now does not move its old rate again.
        values.gravityQ_ = 0.0;
        std::fill(values.gravityClassQ_.begin(), values.gravityClassQ_.end(), 0.0);
        if ((cellCriterion_ == 1 && !cell.isFullyWet()) || (cellCriterion_ == 2 && !(cell.consVar_.h_ > minWaterDepth)))
          return;
        const double s = std::hypot(cell.getBedSlopeX(), cell.getBedSlopeY());
        bool deposited = false;
        const double c = criticalSlope(edge, s, minWaterDepth, deposited);
        // A slope of 0 or more comes back only if s exceeds it, so s is above 0 where it divides
        // below.
        if (c < 0.0) return;
        const double g = edge.normal_.x * cell.getBedSlopeX() + edge.normal_.y * cell.getBedSlopeY();
        ElementV& high = higher(edge);
        ElementV& low = &high == edge.elemLft_ ? *edge.elemRgt_ : *edge.elemLft_;
        sliding[static_cast<std::size_t>(chunk)].push_back(&high);
        sliding[static_cast<std::size_t>(chunk)].push_back(&low);
        const Korvella::Node& h = high.getCenter();
        const Korvella::Node& l = low.getCenter();
        const Korvella::Node& p1 = *edge.firstNode_;
        const Korvella::Node& p2 = *edge.secondNode_;
        const double area = 0.5 * std::fabs((p2.x - p1.x) * (h.y - p1.y) - (h.x - p1.x) * (p2.y - p1.y));
        const double distance = std::hypot(l.x - h.x, l.y - h.y);
        // With a distance of 2, an area of 3, |g| = s = 0.6 and c = 0.5 the volume is 2 x 0.5 x 1
        // x 0.1 = 0.1. It cannot turn negative while c lies between 0 and s.
        double volume = distance * 0.5 * (area / 3.0) * (std::fabs(g) - std::fabs(g * c / s));
        KORV_ASSERT(volume >= 0.0, unit, "calculated volume of slope collapse is negative!");
        // With several classes only the active layer of the higher control volume can slide, as
        // its mixture is the one that moves; for a deposit the higher of the two floors holds.
        // With one class the fixed bed is respected later, when the rates are applied.
        if (n > 1) {
          double limit = high.getControlVolume().getLowerBoundary();
          if (deposited) limit = std::max(limit, high.consVar_.lowestBedElevation_);
          volume = std::min(volume, (h.z - limit) * area / 3.0);
        } else if (deposited) {
          volume = std::min(volume, (h.z - high.consVar_.lowestBedElevation_) * area / 3.0);
        }
        double q = volume / dt;
        // The volume has no direction; the sign is set so that material runs from the higher to
        // the lower node, measured against the edge normal.
        if ((l.x - h.x) * edge.normal_.x + (l.y - h.y) * edge.normal_.y < 0.0) q = -q;
        values.gravityQ_ = q;
        if (n == 1) {
          values.gravityClassQ_[0] = q;
        } else {
          // The material comes out of the higher control volume, so its mixture splits the rate.
          const Korvella::GrainMixture& mixture = high.getControlVolume().getMixture();
          for (std::size_t i = 0; i < n; ++i) values.gravityClassQ_[i] = q * mixture[i];
        }
      }();
    });
  });
  for (const std::vector<ElementV*>& elements : sliding)
    for (ElementV* element : elements) touch(*element);
}

}  // namespace KorvPlane
