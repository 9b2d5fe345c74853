#include "KORVplane/hydraulics/KPExpCalc.h"

#include "KORVcore/MessageReporter.h"
#include "KORVcore/ParallelLoop.h"
#include "KORVcore/Settings.h"
#include "KORVplane/grid/KPGrid.h"
#include "KORVplane/hydraulics/KPEdgeFluxPass.h"
#include "KORVplane/hydraulics/KPReconstruction.h"
#include "KORVplane/hydraulics/KPSource.h"
#include "KORVplane/hydraulics/KPTurbulence.h"
#include "KORVplane/sediment/KPGrainSizes.h"
#include "KORVroot/ResistanceCalc.h"
#include "KorvException.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <sstream>
#include <vector>

namespace KorvPlane {

void ExpCalc::rethrowFailure() {
  std::unique_ptr<Korvella::RegionFailure> kept = std::move(failure_);
  failure_ = std::make_unique<Korvella::RegionFailure>();
  kept->rethrow();
}

void ExpCalc::computeEdgeFluxes() {
  failure_->guard([&] { runEdgeFluxPass(*grid_, reconstruction_, hMin_, turbulence_); });
}

void ExpCalc::recordEdgeStates() { KorvPlane::recordEdgeStates(*grid_, reconstruction_, hMin_); }

void ExpCalc::updateDerivedValues(double) { deriveValues(frictionFromGrain_, false); }

void ExpCalc::takeUpDerivedValues() { deriveValues(false, true); }

void ExpCalc::deriveValues(bool grainRoughness, bool fromStartStates) {
  const int count = static_cast<int>(grid_->getNumElements());
  const double sqrtG = Korvella::getSettings().sqrtGravity;
  CellValues& values = grid_->getCellValues();
  failure_->guard([&] {
    Korvella::forEachIndex(0, count, cellsPerChunk, [&](int i) {
      const std::size_t c = static_cast<std::size_t>(i);
      ConsVar& s = grid_->getCellState(c);
      s.zCenter_ = values.centreElevation[c];
      const StartState& start = values.start[c];
      const double h = fromStartStates ? start.hOld_ : s.h_;
      values.start[c] = fromStartStates ? StartState{h, start.uOld_, start.vOld_, h + s.zCenter_}
                                        : StartState{h, s.u_, s.v_, h + s.zCenter_};
      if (grainRoughness) takeGrainRoughness(grid_->getElement(c));
      values.frictionCoefficient[c] =
          values.frictionLawOf(c)->getChezyFactor(values.roughness[c], std::max(h, hMin_), 1.0, sqrtG);
    });
  });
  if (!turbulence_) return;
  failure_->guard([&] {
    Korvella::forEachIndex(0, count, cellsPerChunk, [&](int i) {
      Element& cell = grid_->getElement(static_cast<std::size_t>(i));
      cell.getUDerivative()->compute();
      cell.getVDerivative()->compute();
      if (dynamicEddyViscosity_) cell.computeEddyViscosity(eddyViscosityFactor_);
    });
  });
}

namespace {

// What the last mass fluxes bring into the cell over the edges it takes [m3/s].
double netInflow(const Grid& grid, std::size_t c, double hMin) {
  const StartState& start = grid.getStartState(c);
  double sum = 0.0;
  for (const Incidence* entry = grid.incidenceBegin(c); entry != grid.incidenceEnd(c); ++entry)
    if (takesFluxAcross(start, grid.neighbourState(*entry), hMin)) sum += entry->sign() * grid.getEdgeFlux(entry->edge).fluxH_;
  return sum;
}

}  // namespace

void ExpCalc::updateDepths(double dt) {
  CellValues& values = grid_->getCellValues();
  failure_->guard([&] {
    Korvella::forEachIndex(0, static_cast<int>(grid_->getNumElements()), cellsPerChunk, [&](int i) {
      const std::size_t c = static_cast<std::size_t>(i);
      Element& cell = grid_->getElement(c);
      ConsVar& s = grid_->getCellState(c);
      const double sum = netInflow(*grid_, c, hMin_);
      if (MonitoringElement* record = cell.getMonitoring()) record->dischargeFluxes = sum;
      s.h_ += dt * values.inverseAreaOf(c) * sum;
      if (std::isnan(s.h_)) {
        std::ostringstream text;
        text << "The new depth of the element # " << cell.getExternIdx() << " is NAN = " << s.h_
             << ".\nThe program is terminated abnormally.";
        Korvella::getMessageReporter().report(1, text.str());
      }
      // An extraction takes its share of the water the cell holds now, not of that of the
      // hydraulic step's start, which the depth-only steps before may have let out.
      if (cell.hasExternalSources()) {
        const double rate = cell.computeExternalSources(hMin_, dt, s.h_, std::max(0.0, s.h_) * values.area[c]);
        s.h_ += dt * rate;
        cell.recordExternalDischarge(rate);
      }
      if (s.h_ <= hMin_) {
        s.u_ = s.v_ = 0.0;
        values.fullyWet[c] = 0;
      }
    });
  });
}

DepthOnlySpan ExpCalc::depthOnlySpan() const {
  const int count = static_cast<int>(grid_->getNumElements());
  const CellValues& values = grid_->getCellValues();
  std::vector<DepthOnlySpan> chunks(static_cast<std::size_t>(Korvella::chunkCountOf(count, cellsPerChunk)));
  failure_->guard([&] {
    Korvella::forEachChunk(count, cellsPerChunk, [&](int chunk, int first, int end) {
      DepthOnlySpan& shortest = chunks[static_cast<std::size_t>(chunk)];
      for (int i = first; i < end; ++i) {
        const std::size_t c = static_cast<std::size_t>(i);
        // An extraction lets the water out too.
        double inflow = netInflow(*grid_, c, hMin_);
        if ((values.flags[c] & CellValues::hasExternalSources) != 0)
          inflow += grid_->getElement(c).plannedExternalSources(hMin_, values.start[c].hOld_) * values.area[c];
        if (!(inflow < 0.0)) continue;
        // Short of the exact time by far more than the steps' sums round.
        const double span = (1.0 - 1e-9) * values.start[c].hOld_ * values.area[c] / -inflow;
        if (span < shortest.span) shortest = {span, &grid_->getElement(c)};
      }
    });
  });
  DepthOnlySpan shortest;
  for (const DepthOnlySpan& span : chunks)
    if (span.span < shortest.span) shortest = span;
  return shortest;
}

}  // namespace KorvPlane
