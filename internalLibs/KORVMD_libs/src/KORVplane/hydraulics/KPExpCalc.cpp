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

namespace KorvPlane {

void ExpCalc::rethrowFailure() {
  std::unique_ptr<Korvella::RegionFailure> kept = std::move(failure_);
  failure_ = std::make_unique<Korvella::RegionFailure>();
  kept->rethrow();
}

void ExpCalc::computeEdgeFluxes() {
  failure_->guard([&] { runEdgeFluxPass(*grid_, reconstruction_, hMin_, turbulence_); });
}

void ExpCalc::updateDerivedValues(double) { deriveValues(frictionFromGrain_); }

void ExpCalc::takeUpDerivedValues() { deriveValues(false); }

void ExpCalc::deriveValues(bool grainRoughness) {
  const int count = static_cast<int>(grid_->getNumElements());
  const double sqrtG = Korvella::getSettings().sqrtGravity;
  CellValues& values = grid_->getCellValues();
  failure_->guard([&] {
    Korvella::forEachIndex(0, count, cellsPerChunk, [&](int i) {
      const std::size_t c = static_cast<std::size_t>(i);
      ConsVar& s = grid_->getCellState(c);
      s.zCenter_ = values.centreElevation[c];
      values.start[c] = {s.h_, s.u_, s.v_, s.h_ + s.zCenter_};
      if (grainRoughness) takeGrainRoughness(grid_->getElement(c));
      values.frictionCoefficient[c] =
          values.frictionLawOf(c)->getChezyFactor(values.roughness[c], std::max(s.h_, hMin_), 1.0, sqrtG);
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

void ExpCalc::updateDepths(double dt) {
  CellValues& values = grid_->getCellValues();
  failure_->guard([&] {
    Korvella::forEachIndex(0, static_cast<int>(grid_->getNumElements()), cellsPerChunk, [&](int i) {
      const std::size_t c = static_cast<std::size_t>(i);
      Element& cell = grid_->getElement(c);
      ConsVar& s = grid_->getCellState(c);
      double sum = 0.0;
      for (const Incidence* entry = grid_->incidenceBegin(c); entry != grid_->incidenceEnd(c); ++entry)
        if (takesFluxAcross(values.start[c], grid_->neighbourState(*entry), hMin_))
          sum += entry->sign() * grid_->getEdgeFlux(entry->edge).fluxH_;
      if (MonitoringElement* record = cell.getMonitoring()) record->dischargeFluxes = sum;
      s.h_ += dt * values.inverseAreaOf(c) * sum;
      if (std::isnan(s.h_)) {
        std::ostringstream text;
        text << "The new depth of the element # " << cell.getExternIdx() << " is NAN = " << s.h_
             << ".\nThe program is terminated abnormally.";
        Korvella::getMessageReporter().report(1, text.str());
      }
      if (cell.hasExternalSources()) {
        const double rate = cell.computeExternalSources(hMin_, dt);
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

}  // namespace KorvPlane
