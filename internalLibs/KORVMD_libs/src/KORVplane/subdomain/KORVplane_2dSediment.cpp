// The bed of a plane sub-domain: the moving bed of GEOMETRY > MOVABLE_BED, the bed load of a
// MORPHOLOGY block (bed-load grid, sediment input, bed-load calculus and the time step's
// bed-load steps), its suspended load, its strong coupling and the sediment part of every step.
#include "KORVcore/BoundarySerie.h"
#include "KORVcore/KorvTools.h"
#include "KORVcore/MessageReporter.h"
#include "KORVcore/ParallelLoop.h"
#include "KORVcore/RegionFailure.h"
#include "KORVcore/Settings.h"
#include "KORVparse/plane/IRGravitationalTransport.h"
#include "KORVparse/plane/IRbedload2d.h"
#include "KORVparse/plane/IRbedparameter2d.h"
#include "KORVparse/plane/IRfriction2d.h"
#include "KORVparse/plane/IRgeom2d.h"
#include "KORVparse/plane/IRgeombc2d.h"
#include "KORVparse/plane/IRhydr2d.h"
#include "KORVparse/plane/IRkorvplane.h"
#include "KORVparse/plane/IRmorph2d.h"
#include "KORVparse/plane/IRmorphparam2d.h"
#include "KORVparse/plane/IRsuspload2d.h"
#include "KORVparse/plane/IRsuspparam2d.h"
#include "KORVparse/plane/IRtimestep2d.h"
#include "KORVplane/bedload/KPGridV.h"
#include "KORVplane/boundaries/KPBoundary.h"
#include "KORVplane/grid/KPGrid.h"
#include "KORVplane/grid/KPStrings.h"
#include "KORVplane/hydraulics/KPTimeStep.h"
#include "KORVplane/output/KPRestartState.h"
#include "KORVplane/sediment/KPApparentCohesion.h"
#include "KORVplane/sediment/KPBedDistortion.h"
#include "KORVplane/sediment/KPBoundaryMovingBed.h"
#include "KORVplane/sediment/KPExternalSourceSed.h"
#include "KORVplane/sediment/KPGrainSizes.h"
#include "KORVplane/sediment/KPSedCalc.h"
#include "KORVplane/sediment/KPSedInput.h"
#include "KORVplane/sediment/KPSedParameters.h"
#include "KORVplane/sediment/KPSedimentBoundary.h"
#include "KORVplane/sediment/KPTransportGravity.h"
#include "KORVplane/subdomain/KORVplane_2d.h"
#include "KORVplane/suspension/KPSuspCalc.h"
#include "KORVplane/suspension/KPSuspensionState.h"
#include "KorvException.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <vector>

namespace KorvPlane {

// Does nothing without a MOVABLE_BED block. Otherwise it builds the moving bed from the block's
// series and file up to the run's end time and enters the series of its nodes with those of the
// step. It needs the mesh for the nodes and the time step for the end time, both made earlier in
// initialize.
void KORVplane_2d::setupMovingBed(KORVparse::IRkorvplane& block) {
  const KORVparse::IRgeombc2d* movable = block.geom_ptr->geombc_ptr;
  if (movable == nullptr) return;
  const std::string path = Korvella::resolvePath(movable->file, "");
  movingBed_ = std::make_unique<BoundaryMovingBed>(*grid_, movable->file_serie, timeStep_->endTime_, path);
  // The series stay the property of movingBed_ and are only borrowed, so movingBed_ must not go
  // away while steppedSeries_ still uses them.
  for (int n = 0; n < movingBed_->getNumNodes(); ++n)
    steppedSeries_->borrow(&movingBed_->getSerie(static_cast<std::size_t>(n)));
  Korvella::getMessageReporter().report(
      3, "KORVplane: moving bed activated for " + std::to_string(movingBed_->getNumNodes()) + " nodes.");
}

// Builds the parts in the order of their needs: the bed-load grid, the sediment input on it, the
// calculus on both, then the slopes and the suspended load, which both refer to the calculus. The
// boundaries, the grain friction flag and the current time must already stand. Without a
// MORPHOLOGY block everything here stays null and the clock keeps its settings.
void KORVplane_2d::setupMorphology(KORVparse::IRkorvplane& block) {
  const KORVparse::IRmorph2d* morphology = block.morph_ptr;
  if (morphology == nullptr) return;
  gridV_ = std::make_unique<GridV>(*grid_);
  sedInput_ = std::make_unique<SedInput>(*sedParameters_, block, *gridV_, *grid_);
  // One set of pointers serves both the bed load and the suspended load. It points to the list
  // boundaries_ itself, which setupBoundaries has filled before.
  SedimentBoundaryServices services;
  services.series = steppedSeries_.get();
  services.endTime = timeStep_->endTime_;
  services.input = sedInput_.get();
  services.hydraulicBoundaries = &boundaries_;
  services.subDomain = this;
  sedCalc_ =
      std::make_unique<SedCalc>(minWaterDepth_, *grid_, *gridV_, block, *sedParameters_, grainFriction_, services);
  // A continued bed's bends as the earlier run left them, now that the calculus has made them.
  const std::vector<double>& radii = sedInput_->getContinuedBed().bendRadii;
  // The position in the list is the cell's index in the grid; an empty list leaves the cells as
  // they are.
  for (std::size_t c = 0; c < radii.size(); ++c) bendRadiusQuantity().set(grid_->getElement(c), radii[c]);
  // The control volumes' d90 before the outputs write the initial state: the grain roughness
  // and the bed forms of the first step read it, so a run continued from that state finds it
  // there. A continued bed holds it as the earlier run left it.
  if (!sedInput_->getContinuedBed().d90) {
    // The preparation reports a failure into this object instead of throwing it; rethrow then
    // raises it here, before anything reads the d90.
    Korvella::RegionFailure failure;
    prepareControlVolumeD90(*gridV_, failure);
    failure.rethrow();
  }

  if (const KORVparse::IRGravitationalTransport* slopes = morphology->gravity_ptr) {
    // Kept in a local of the concrete type first, so that the modifier can be added before the
    // object moves into gravity_.
    auto gravity = std::make_unique<TransportGravityAngles>(*gridV_, *grid_, *sedParameters_, *slopes, *sedCalc_);
    gravityInterval_ = slopes->cycle_step;
    // The first cell stands for the whole region, and the count is tested first so that an empty
    // mesh is not indexed.
    if (grid_->getNumElements() > 0 && grid_->getElement(0).isSubSurfaceFlow()) {
      if (morphology->apparentcohesion_ptr == nullptr)
        Korvella::getMessageReporter().report(
            1, "An Error with the command file was encounterend. You need to define the APPARENT_COHESION block in the "
               "MORPHOLOGY block if you want to consider effects of apparent cohesion.");
      else
        gravity->addModifier(
            std::make_unique<ApparentCohesionAngles>(*sedParameters_, *morphology->apparentcohesion_ptr, *slopes));
    }
    gravity_ = std::move(gravity);
    // A continued bed goes on with the cycle where the earlier run stood.
    if (const std::optional<double> steps = sedInput_->getContinuedBed().gravitationalSteps)
      gravityStepCounter_ = static_cast<int>(*steps);
  }

  // The suspended load: a pollutant or, exchanging with the bed, sediment.
  TimeStep& clock = *timeStep_;
  if (const KORVparse::IRsuspload2d* suspended = morphology->susp_load_ptr) {
    // Besides switching the suspension on, this flag keeps stepSediment from shortening a cycle's
    // bed-load step.
    clock.suspensionActive_ = true;
    KORV_ASSERT(suspended->susp_param_ptr != nullptr, "KORVplane/subdomain/KORVplane_2d",
                "inputData.morph_ptr->susp_load_ptr->susp_param_ptr != nullptr");
    // Only the exact word "off" selects the pollutant; every other value gives the load that
    // exchanges with the bed.
    if (suspended->susp_param_ptr->sediment_exchange == "off")
      suspendedLoad_ = std::make_unique<PollutantCalc>(minWaterDepth_, *grid_, *gridV_, *sedCalc_, *sedParameters_,
                                                       clock, block, services);
    else
      suspendedLoad_ = std::make_unique<SuspCalc>(minWaterDepth_, *grid_, *gridV_, *sedCalc_, *sedParameters_, clock,
                                                  block, services);
  }

  if (const KORVparse::IRmorphparam2d* parameter = morphology->morphparam_ptr;
      parameter != nullptr && parameter->distortion_time_interval > 0.0) {
    Korvella::getMessageReporter().report(3, "Perturbation: is active.");
    Korvella::getMessageReporter().report(3, "Perturbation: seeds random numbers.");
    // The distortion starts from the current time, which is already that of the restart when the
    // run continues an earlier one.
    distortion_ = std::make_unique<BedDistortion>(parameter->distortion_offset, parameter->distortion_time_interval,
                                                  clock.currentTime_, parameter->distortion_index,
                                                  parameter->distortion_seed);
  }

  // The bed-load steps of the time step.
  const KORVparse::IRbedload2d* bedload = morphology->bedload_ptr;
  clock.bedloadActive_ = bedload != nullptr;
  if (bedload != nullptr && bedload->parameter_ptr != nullptr)
    clock.bedloadStartTime_ = bedload->parameter_ptr->bedload_routing_start;
  const KORVparse::IRtimestep2d& steps = *block.timestep_ptr;
  const std::string cycle = KORVtools::toUpperCase(steps.morph_cycle_);
  // A constant cycle of 1 or less is no cycle at all. The number is cut to a whole one: 10.0 gives
  // 10 steps and 3.7 gives 3.
  if (cycle == "CONSTANT" && steps.cycle_step_ > 1.0) {
    clock.morphologicalCycle_ = true;
    clock.cycleStep_ = static_cast<int>(steps.cycle_step_);
  } else if (cycle == "DYNAMIC") {
    clock.morphologicalCycle_ = true;
    // Read by the time step itself, not evaluated with the step's series.
    clock.cycleSerie_ = steppedSeries_->add(
        std::make_unique<Korvella::BoundarySerie>(steps.cycle_step_series_, false, clock.endTime_));
  }

  if (const KORVparse::IRmorphparam2d* parameter = morphology->morphparam_ptr;
      parameter != nullptr && parameter->strong_coupling == "on")
    setStrongCoupling(parameter->strong_coupling_iter);
}

// Ends the run with a readable message when a wet cell holds more suspended sediment than water.
// The cells are searched in parallel and the lowest one is reported, so the message does not
// depend on which thread was first. Nothing is searched when the suspension has already failed by
// itself.
void KORVplane_2d::failIfSuspensionBrokeDown(Korvella::RegionFailure& failure) const {
  if (suspendedLoad_->hasFailed()) return;
  // The lowest such cell, whatever the threads.
  const int count = static_cast<int>(grid_->getNumElements());
  // One slot for each chunk, filled with the cell count to mean "none found". Each chunk writes to
  // its own slot only, so no lock is needed.
  std::vector<int> first(static_cast<std::size_t>(Korvella::chunkCountOf(count, cellsPerChunk)), count);
  Korvella::forEachChunk(count, cellsPerChunk, [&](int chunk, int begin, int end) {
    for (int i = begin; i < end; ++i) {
      const Element& cell = grid_->getElement(static_cast<std::size_t>(i));
      const ConsVarSusp* state = cell.getSuspendedState();
      const TmpVarElemSusp* record = cell.getSuspensionValues();
      // Cells without a suspended state or record and dry cells are passed over. Written with the
      // negation, the test also skips a depth that is not a number.
      if (state == nullptr || record == nullptr || !(cell.consVar_.h_ > minWaterDepth_)) continue;
      // Equal volumes still pass: 1.2 m3 of sediment in 1.0 m3 of water fails, 1.0 in 1.0 does
      // not.
      if (state->suspVolume_ > record->waterVolume_) {
        first[static_cast<std::size_t>(chunk)] = i;
        // Leaves this chunk only; its remaining cells have higher indices and cannot change the
        // result.
        return;
      }
    }
  });
  // With 1000 cells and finds at 420 and 730 in two chunks, the slots hold 420, 730 and otherwise
  // 1000, so cell 420 is taken.
  const int found = *std::min_element(first.begin(), first.end());
  if (found == count) return;
  const Element& cell = grid_->getElement(static_cast<std::size_t>(found));
  // The failure is raised inside the guard so that it travels in the failure object, as the other
  // errors of the step do.
  failure.guard([&] {
    std::ostringstream text;
    text << "Element # " << cell.getExternIdx() << " holds more sediment in suspension than water ("
         << cell.getSuspendedState()->suspVolume_ << " m3 in " << cell.getSuspensionValues()->waterVolume_
         << " m3): the flow broke down there. ";
    if (const Boundary* boundary = movableOpenBoundaryNear(cell))
      text << "Likely cause: a movable bed at the open boundary on the string '" << boundary->getFirstEdgeStringName()
           << "'. The boundary lays its section anew from the bed at every step, so its level follows an eroding "
              "bed down and the outlet cuts back into the reach, its bed picked up into the water. Fix the bed at "
              "the boundary (a bed that cannot erode over its last cells, see the README) or give the boundary a "
              "table of levels and discharges.";
    else
      text << "Likely cause: the bed gives the suspension more than the flow can carry (the pickup of the "
              "SUSPENDED_LOAD's exchange, a sediment source, a bed eroding without bound).";
    korv::fail(text.str());
  });
}

// Serves only to word the message above. It returns the first boundary in the list that comes near
// enough, which need not be the nearest one, or null; the pointer still belongs to boundaries_.
const Boundary* KORVplane_2d::movableOpenBoundaryNear(const Element& cell) const {
  const Korvella::Node centre = cell.getCenter();
  // Within a few cells of the string: an outlet cuts back into the reach.
  const double reach = 5.0 * std::sqrt(cell.getArea());
  // For a cell of 4 m2 the reach is 5 times 2, thus 10 m. An edge from (0, 0) to (2, 0) has its
  // middle at (1, 0), so a cell centred at (1, 8) lies 8 m away and is near.
  for (const auto& boundary : boundaries_) {
    if (boundary->isInflow() || !boundary->followsMovableBed()) continue;
    for (const EdgeString* string : boundary->getEdgeStrings())
      for (const Edge* edge : *string) {
        const Korvella::Node a = edge->getFirstNode(), b = edge->getSecondNode();
        // Measured in plan between the edge's middle and the cell's centre; the bed levels play no
        // part.
        if (std::hypot(0.5 * (a.x + b.x) - centre.x, 0.5 * (a.y + b.y) - centre.y) <= reach) return boundary.get();
      }
  }
  return nullptr;
}

// Runs the sediment part of one step: prepare the boundaries and sources, step the suspension,
// compute and limit the bed load, move the bed, let steep slopes slide, and close the balances.
// The clock's flags decide which of these parts are due. The bed moves only after both loads are
// computed, and the balances come last because they use the final step length.
void KORVplane_2d::stepSediment(Korvella::RegionFailure& failure) {
  TimeStep& clock = *timeStep_;
  const bool bedload = clock.bedload_;
  // From here on a null pointer means that no suspension step is due, whether or not the region
  // has a suspended load.
  AdvecDiffCalc* suspension = clock.suspension_ ? suspendedLoad_.get() : nullptr;
  // The counter has to exceed the interval: with an interval of 5 the slopes are treated once it
  // stands at 6. This method only resets it.
  const bool gravity = gravity_ && gravityStepCounter_ > gravityInterval_;
  if (!bedload && suspension == nullptr && !gravity) return;
  // A suspension step with exchange moves the bed as a bed-load step does.
  const bool bedMoves = bedload || (suspension != nullptr && suspension->exchangesWithBed());
  SedCalc& calc = *sedCalc_;
  failure.guard([&] {
    if (bedload) {
      for (const auto& boundary : calc.getBoundaries()) boundary->prepareStep();
      for (const auto& source : calc.getExternalSources()) source->prepareStep();
    }
    if (suspension != nullptr) {
      suspension->prepareBoundaries();
      suspension->prepareSources();
    }
  });
  if (suspension != nullptr) {
    suspension->runStep();
    // Checked right after the suspension step, before its exchange is put into the bed; a load
    // without exchange is not tested.
    if (suspension->exchangesWithBed()) failIfSuspensionBrokeDown(failure);
  }
  // When both loads are due, the bed is moved with the bed load's morphological step.
  double dt = bedload ? clock.morphologicalStep_ : clock.suspensionTimeStep_;
  if (bedload) {
    calc.computeBedLoadVectors(dt, clock.currentTime_);
    // A cycle's bed-load step within the bed's bound, the cycle shortened with it.
    if (clock.cycles() && !clock.suspensionActive_) {
      failure.guard([&] {
        const SedCalc::StepLimit limit = calc.bedCourantLimit(bedCourantNumber);
        // This may shorten the clock's morphological step, so dt is read again below. The edge
        // rates, the erosion limit, the bed and the balances then all use the same length.
        clock.keepBedLoadStepWithin(limit.step, limit.cell, limit.celerity);
      });
      dt = clock.morphologicalStep_;
    }
    // The rates come after the bound and before the limit to the fixed bed, which in turn has to
    // act before the bed is moved.
    calc.computeEdgeRates(dt);
    calc.limitErosionToFixedBed(dt);
  }
  if (bedMoves) {
    // First the bed, then the cells' geometry, then the edges' levels: the later calls bring the
    // mesh into line with the new elevations, and the slopes below start from them.
    calc.updateBedElevations(dt, bedload);
    grid_->updateElementBedGeometry(true);
    grid_->updateEdgeBedLevels();
  }
  if (gravity) {
    // Uses the clock's own time step and not dt, since the slopes can also be due in a step
    // without bed load.
    gravity_->compute(clock.timeStep_, minWaterDepth_);
    gravityStepCounter_ = 0;
  }
  // A step in which only the slopes slid has no boundary or source balance to update.
  if (bedload || suspension != nullptr) {
    failure.guard([&] {
      if (bedload) {
        for (const auto& boundary : calc.getBoundaries()) boundary->updateBalance(dt);
        for (const auto& source : calc.getExternalSources()) source->updateBalance(dt);
      }
      if (suspension != nullptr) suspension->updateBalances();
    });
  }
}

}  // namespace KorvPlane
