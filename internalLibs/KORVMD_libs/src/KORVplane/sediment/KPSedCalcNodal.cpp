// SedCalc: the nodal bed-load vectors of the wet cells, their area-weighted averages at the
// control volumes, and the edge rates built from them.
#include "KORVcore/ParallelLoop.h"
#include "KORVcore/Settings.h"
#include "KORVcore/ThetaCritical.h"
#include "KORVplane/bedload/KPGridV.h"
#include "KORVplane/grid/KPElement.h"
#include "KORVplane/grid/KPGrid.h"
#include "KORVplane/sediment/KPCellSediment.h"
#include "KORVplane/sediment/KPSedCalc.h"
#include "KORVplane/sediment/KPSedParameters.h"
#include "KORVplane/sediment/KPSedimentFlux.h"
#include "KORVplane/sediment/KPSoilDescription.h"
#include "KORVplane/sediment/KPTransportLateral.h"
#include "KORVplane/sediment/KPVegetationState.h"
#include "KORVroot/ResistanceCalc.h"
#include "KorvException.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <vector>

namespace KorvPlane {

namespace {

constexpr const char* unit = "KORVplane/KPSedCalc";

// The capacity of a class as the formula gave it; not a number or not finite is fatal.
void checkCapacity(double capacity) {
  // A NaN would also fail the magnitude check below, but testing it first gives it a message of
  // its own. Infinite values are caught by the second check.
  KORV_ASSERT(!std::isnan(capacity), unit, "!std::isnan(transportCapacity)");
  KORV_ASSERT(std::fabs(capacity) < 1E32, unit, "fabs(transportCapacity) < 1E32");
}

}  // namespace

// The vectors must come first, because the edge rates are built from what the cells' corners, or
// the averages at the control volumes, hold at that moment.
void SedCalc::computeBedLoadFluxes(double dt, double t) {
  computeBedLoadVectors(dt, t);
  computeEdgeRates(dt);
}

// Runs in three stages whose order matters: the curvature effects are brought up to date, then the
// corner vectors are computed, then they are averaged if averagedFlux_ is not zero. Averaging
// empties the class vectors of the corners it gathers, so after it the class loads sit in the
// control volumes' averagedX_ and averagedY_.
void SedCalc::computeBedLoadVectors(double dt, double t) {
  failure_.guard([&] {
    if (curvatureEffectWSE_) curvatureEffectWSE_->updateIfDue(t, dt);
    if (curvatureEffectVEL_) curvatureEffectVEL_->updateIfDue(t, dt);
  });
  computeNodalBedLoad(t);
  if (averagedFlux_ != 0.0) averageNodalBedLoad();
}

// Finds the cell whose bed disturbance crosses it fastest. The celerity is 3 q / (solids h), with
// q the mean length of the corners' total vectors, and the step is courant times the root of the
// area over that celerity. With q = 0.001, solids 0.6 and h = 0.5 the celerity is 0.01; an area of
// 4 and a courant of 0.5 then give a step of 100. If no cell moves sediment, the result is a
// default StepLimit without a new limit. It reads totalVectors_, which averageNodalBedLoad leaves
// untouched.
SedCalc::StepLimit SedCalc::bedCourantLimit(double courant) const {
  const int cells = static_cast<int>(grid_.getNumElements());
  const double solids = sedParameters_.getOneMinusPorosity();
  std::vector<StepLimit> chunks(static_cast<std::size_t>(Korvella::chunkCountOf(cells, cellsPerChunk)));
  Korvella::forEachChunk(cells, cellsPerChunk, [&](int chunk, int first, int end) {
    // Each chunk writes only its own slot, so the parallel loop needs no lock.
    StepLimit& shortest = chunks[static_cast<std::size_t>(chunk)];
    for (int c = first; c < end; ++c) {
      const Element& cell = grid_.getElement(static_cast<std::size_t>(c));
      const CellSediment* sediment = cell.getSediment();
      const double h = cell.consVar_.h_;
      // The negated comparison also skips a depth that is NaN, and it keeps the division by h
      // below away from dry cells.
      if (sediment == nullptr || !(h > minWaterDepth_)) continue;
      double q = 0.0;
      for (const Korvella::Vector2& corner : sediment->totalVectors_) q += corner.length();
      q /= static_cast<double>(sediment->totalVectors_.size());
      const double celerity = 3.0 * q / (solids * h);
      if (!(celerity > 0.0)) continue;
      const double step = courant * std::sqrt(cell.getArea()) / celerity;
      if (step < shortest.step) shortest = {step, &cell, celerity};
    }
  });
  // The chunks are merged in their order with a strict comparison, so of equal steps the first one
  // stays and the reported cell does not depend on thread timing.
  StepLimit shortest;
  for (const StepLimit& limit : chunks)
    if (limit.step < shortest.step) shortest = limit;
  return shortest;
}

// Works in two passes over the edges. The first settles the boundary edges that have a flux and
// zeroes the rest; the second lets the inner fluxes write. A merged loop would still have edges
// waiting to be zeroed while inner fluxes already run.
void SedCalc::computeEdgeRates(double dt) {
  const int edges = static_cast<int>(gridV_.getNumEdges());
  // Boundary edges that a boundary took compute now; every other edge starts from zero,
  // since an inner flux may leave its edge untouched.
  failure_.guard([&] {
    Korvella::forEachIndex(0, edges, edgesPerChunk, [&](int e) {
      EdgeV& edge = gridV_.getEdge(static_cast<std::size_t>(e));
      // A boundary edge without a flux, or with flag_ set, falls through to the zeroing and stays
      // at zero, because the second pass takes only edges with a right element.
      if (edge.getFlux() != nullptr && edge.elemRgt_ == nullptr && !edge.flag_) {
        edge.getFlux()->computeFlux(edge, dt, minWaterDepth_);
        return;
      }
      edge.tmpVar_.bedloadQ_ = 0.0;
      for (double& q : edge.tmpVar_.classQ_) q = 0.0;
    });
  });
  failure_.guard([&] {
    Korvella::forEachIndex(0, edges, edgesPerChunk, [&](int e) {
      EdgeV& edge = gridV_.getEdge(static_cast<std::size_t>(e));
      if (edge.getFlux() != nullptr && edge.elemRgt_ != nullptr) edge.getFlux()->computeFlux(edge, dt, minWaterDepth_);
    });
  });
  finish();
}

// Runs cellBedLoad over all cells in parallel, then applies the shared findings serially, then
// marks the control volumes in a second parallel loop.
void SedCalc::computeNodalBedLoad(double time) {
  const int cells = static_cast<int>(grid_.getNumElements());
  // The control volumes and their soils are shared by the cells around their nodes: each chunk
  // lists what it found at them (immobile classes, broken armours), applied after the loop in
  // chunk order, and the marks of the control volumes follow from their cells in a loop of
  // their own, so that no two threads write one control volume.
  std::vector<NodalFindings> findings(static_cast<std::size_t>(Korvella::chunkCountOf(cells, cellsPerChunk)));
  failure_.guard([&] {
    Korvella::forEachChunk(cells, cellsPerChunk, [&](int chunk, int first, int end) {
      for (int c = first; c < end; ++c)
        cellBedLoad(grid_.getElement(static_cast<std::size_t>(c)), time, findings[static_cast<std::size_t>(chunk)]);
    });
  });
  for (const NodalFindings& found : findings) {
    // Several cells around one node can list the same class or the same soil, so one target may be
    // registered or broken more than once in a step.
    for (const ImmobileClass& entry : found.immobile) entry.volume->registerGrainClass(entry.classIndex);
    for (SoilDescription* soil : found.brokenArmours) soil->breakArmour();
  }
  failure_.guard([&] {
    Korvella::forEachIndex(0, static_cast<int>(gridV_.getNumElements()), cellsPerChunk,
                           [&](int j) { markWetting(gridV_.getElement(static_cast<std::size_t>(j))); });
  });
  finish();
}

// Derives the marks of one control volume from the cells around it, judged by their start-of-step
// water surface. It only sets marks and never clears them, so any reset has to happen before this
// runs. One fully wet cell with enough water above the centre is enough for wetted_, and one
// partly wet cell is enough for blocked_; both can be set together.
void SedCalc::markWetting(ElementV& element) const {
  TmpVarElemV& values = element.tmpVar_;
  const double z = element.getCenter().z;
  for (const Element* cell : element.cells_) {
    const double wse = cell->startState().wse_;
    const bool fullyWet = cell->allNodesWet(wse, minWaterDepth_);
    if (fullyWet && wse - z > minWaterDepth_) values.wetted_ = true;
    const double h = cell->consVar_.h_;
    if (!fullyWet && h >= minWaterDepth_ && h > 0.0) values.blocked_ = 1.0;
  }
}

// Computes the load vectors at all corners of one cell: the flow gives a shear stress, the shear a
// Shields value per class, the formula a capacity, and deviate turns the vector away from the
// flow. Only this cell's own data is written directly; anything that concerns shared control
// volumes or soils goes into findings. The vectors are cleared before the first early return, so a
// cell that leaves early carries no load.
void SedCalc::cellBedLoad(Element& cell, double time, NodalFindings& findings) {
  CellSediment& sediment = *cell.getSediment();
  const StartState& state = cell.startState();
  const double h = cell.consVar_.h_;
  // The edges read the corners' vectors as they stand: a corner that this step moves nothing
  // (a dry, partly wet or still cell, a class its active layer has run out of) carries none,
  // not what an earlier step left there.
  std::fill(sediment.classVectors_.begin(), sediment.classVectors_.end(), Korvella::Vector2());
  std::fill(sediment.totalVectors_.begin(), sediment.totalVectors_.end(), Korvella::Vector2());
  if (h < minWaterDepth_) return;
  // A partly wet cell moves nothing (and blocks its corners, markWetting).
  if (!cell.allNodesWet(state.wse_, minWaterDepth_) && h > 0.0) return;
  // Without this cut a still cell would divide by zero when the flow direction is formed.
  const double speed = state.speed();
  if (speed < 1e-15) return;

  const Korvella::Settings& settings = Korvella::getSettings();
  const double depth = std::max(h, minWaterDepth_);
  const double cf = cell.getFrictionLaw() != nullptr
                        ? cell.getFrictionLaw()->getChezyFactor(cell.getRoughness(), depth, 1.0, settings.sqrtGravity)
                        : cell.getFrictionCoefficient();
  // The friction factor is dimensionless here, so the stress is density times v squared over cf
  // squared: a density of 1000, v = 1 and cf = 10 give 10. What follows needs it neither NaN nor
  // negative.
  const double tau = settings.density * speed * speed / (cf * cf);
  if (std::isnan(tau)) {
    std::ostringstream text;
    text << "failure in SedCalc. tauBed = " << tau << " cf = " << cf << " v = " << speed;
    KORV_ASSERT(false, unit, text.str());
  }
  KORV_ASSERT(tau >= 0.0, unit, "data.tauBed >= 0.0");
  double thetaFactor = tau * shieldsFactor_;
  KORV_ASSERT(thetaFactor >= 0.0, unit, "theta_factor >= 0.0");
  KORV_ASSERT(thetaFactor == thetaFactor, unit, "theta_factor == theta_factor");
  const Korvella::Vector2 e = state.velocity() / speed;
  KORV_ASSERT(!std::isnan(e.x), unit, "flowDirection[0] = " + std::to_string(e.x));
  KORV_ASSERT(!std::isnan(e.y), unit, "flowDirection[1] = " + std::to_string(e.y));
  // Across the flow, towards the lower side.
  Korvella::Vector2 t(-e.y, e.x);
  // A positive value means the bed rises to the left of the flow, so t is flipped to the right.
  // For flow along x and a y slope of 0.02, t starts as (0, 1), across is 0.02 and t ends as (0,
  // -1). A level section counts as left-down, with a transverse slope of zero.
  const double across = t.x * cell.getBedSlopeX() + t.y * cell.getBedSlopeY();
  const bool leftDown = !(across > 0.0);
  if (!leftDown) t = t * -1.0;
  // Only the grain part of the shear moves sediment between plants. The Strickler value of the
  // total friction is cf sqrt(g) / h^(1/6), and its ratio to ksGrain_ is squared: 30 over 40 gives
  // 0.5625. The upper bound of 1.01 leaves a little room above 1. The factor lowers thetaFactor
  // but not tau, so the formula's hydraulic data and the stress test of armourBreaks still see the
  // full stress.
  if (const TmpVarElemVegetation* plants = cell.getVegetation()) {
    const double grain = cf * settings.sqrtGravity / std::pow(h, 0.1666667) / plants->ksGrain_;
    const double factor = grain * grain;
    if (!(factor > 0.0 && factor <= 1.01)) {
      std::ostringstream text;
      text << "The bed load under the vegetation of the cell #" << cell.getExternIdx() << " at the time " << time
           << " s takes " << factor << " times the shear of the flow (the square of its Strickler value "
           << cell.getRoughness() << " over ks_grain = " << plants->ksGrain_ << "), outside (0, 1.01].";
      korv::fail(text.str());
    }
    thetaFactor *= factor;
  }
  sediment.chezyFactor_ = cf;
  const Korvella::HydraulicData data{cf, speed, tau, h};
  const bool reduceForSuspension = sedParameters_.useTransportTypeFactor_;
  const std::size_t n = sedParameters_.getNumGrainClasses();

  // With a single class, one capacity serves the whole cell, and every corner receives the same
  // vector. The mixture and D90 come from the first corner's control volume, and no fraction is
  // applied.
  if (n == 1) {
    Korvella::BedloadContrVol& volume = cell.corners().front()->getSedimentElement()->getControlVolume();
    const double d = sedParameters_.getGrainDiameter(0);
    KORV_ASSERT(d > 0.0, unit, "diameter must never be <= 0.0 !");
    double theta = thetaFactor / d;
    if (sediment.bedForms_) theta *= sediment.bedForms_->getFactorForElement(sediment, h, volume.getD90());
    const Korvella::TransportCapacity& formula = *sediment.formula_;
    const Korvella::PlaneMixtureValues prepared = formula.updateModifiers(sediment, volume.getMixture(), data);
    double thetaCritical = 0.0;
    double c = formula.getCapacityPlane(sediment, volume.getMixture(), data, prepared, 0, theta, thetaCritical);
    checkCapacity(c);
    // The capacity is stored as the formula gave it, before the tiny-value cut and the reduction
    // for suspended transport.
    sediment.criticalShields_[0] = thetaCritical;
    sediment.capacity_[0] = c;
    // Values below 1e-30, negative ones included, become exactly zero, so the later tests on c > 0
    // skip the deviation and the armour check.
    if (c < 1e-30) c = 0.0;
    else if (reduceForSuspension) c *= 1.0 - sediment.transportTypeFactor_[0];
    const Korvella::Vector2 q = deviate(sediment, e * c, c, h, theta, 0, t, leftDown, std::fabs(across));
    for (std::size_t ii = 0; ii < cell.corners().size(); ++ii) {
      sediment.classVectorsAt(ii)[0] = q;
      sediment.totalVectors_[ii] = q;
      sediment.areaWeights_[ii] = cell.getArea();
      SoilDescription& soil = cell.corners()[ii]->getSedimentElement()->getSoil();
      if (c > 0.0 && armourBreaks(soil, theta, thetaCritical, tau, d)) findings.brokenArmours.push_back(&soil);
    }
    return;
  }

  // With several classes each corner is computed separately, because each control volume has its
  // own mixture and therefore its own modifiers and capacities. The arrays criticalShields_ and
  // capacity_ are indexed by class only, so they end with the values of the last corner that
  // contains the class.
  for (std::size_t ii = 0; ii < cell.corners().size(); ++ii) {
    ElementV& element = *cell.corners()[ii]->getSedimentElement();
    Korvella::BedloadContrVol& volume = element.getControlVolume();
    const Korvella::GrainMixture& mixture = volume.getMixture();
    const Korvella::TransportCapacity& formula = *sediment.formula_;
    const Korvella::PlaneMixtureValues prepared = formula.updateModifiers(sediment, mixture, data);
    Korvella::Vector2 total;
    sediment.areaWeights_[ii] = cell.getArea();
    for (std::size_t i = 0; i < n; ++i) {
      const double fraction = mixture[i];
      // An absent class keeps the zero vector from the clearing above and is not reported as
      // immobile.
      if (!(fraction > 0.0)) continue;
      const double d = sedParameters_.getGrainDiameter(i);
      KORV_ASSERT(d > 0.0, unit, "diameter must never be <= 0.0 !");
      double theta = thetaFactor / d;
      if (sediment.bedForms_) theta *= sediment.bedForms_->getFactorForElement(sediment, h, volume.getD90());
      double thetaCritical = 0.0;
      // The formula's capacity is scaled by the share of the class: 2e-4 at a fraction of 0.25
      // gives 5e-5, and a transport type factor of 0.4 then leaves 3e-5.
      double c = formula.getCapacityPlane(sediment, mixture, data, prepared, i, theta, thetaCritical) * fraction;
      checkCapacity(c);
      sediment.criticalShields_[i] = thetaCritical;
      sediment.capacity_[i] = c;
      if (c < 1e-30) c = 0.0;
      else if (reduceForSuspension) c *= 1.0 - sediment.transportTypeFactor_[i];
      // Recorded for the serial step of computeNodalBedLoad, since neighbouring cells on other
      // threads may share this control volume.
      if (thetaCritical > theta) findings.immobile.push_back({&volume, static_cast<int>(i)});
      const Korvella::Vector2 q = deviate(sediment, e * c, c, h, theta, i, t, leftDown, std::fabs(across));
      sediment.classVectorsAt(ii)[i] = q;
      total += q;
      if (c > 0.0 && armourBreaks(element.getSoil(), theta, thetaCritical, tau, d))
        findings.brokenArmours.push_back(&element.getSoil());
    }
    sediment.totalVectors_[ii] = total;
  }
}

// Turns the vector q of length c away from the flow, first for the transverse bed slope and then
// for the curvature, which rotates the already deflected vector. The critical Shields value comes
// from the cell's own ThetaCritical table, not from the value the formula returned. A zero load is
// passed back unchanged.
Korvella::Vector2 SedCalc::deviate(const CellSediment& sediment, Korvella::Vector2 q, double c, double h, double theta,
                                   std::size_t classIndex, const Korvella::Vector2& t, bool leftDown,
                                   double transverseSlope) const {
  if (!(c > 0.0)) return q;
  const auto rotated = [](const Korvella::Vector2& v, double angle) {
    const double cosine = std::cos(angle), sine = std::sin(angle);
    return Korvella::Vector2(cosine * v.x - sine * v.y, sine * v.x + cosine * v.y);
  };
  const double thetaCritical = sediment.getThetaCritical().getValue(classIndex);
  if (sediment.lateralSlope_) {
    const double tanAngle = sediment.lateralSlope_->computeTanAngle(h, theta, thetaCritical, transverseSlope);
    KORV_ASSERT(!std::isnan(tanAngle), unit, "!std::isnan(tanAngleBedloadIkeda)");
    // Both ways lead to the lower side, and a positive angle turns left. With q = (c, 0), the left
    // side lower and a tangent of 0.1, rotation gives about (0.995c, 0.0995c) and keeps the
    // length, while adding t gives (c, 0.1c) and lengthens the vector slightly.
    q = rotateLateral_ ? rotated(q, (leftDown ? 1.0 : -1.0) * std::atan(tanAngle)) : q + t * (tanAngle * c);
  }
  if (sediment.curvature_) {
    const double tanAngle = sediment.curvature_->computeTanAngle(h, theta, thetaCritical, transverseSlope);
    KORV_ASSERT(!std::isnan(tanAngle), unit, "!std::isnan(tanAngleBedloadCurvature)");
    q = rotated(q, std::atan(tanAngle));
  }
  return q;
}

// A given armour D90 takes precedence over the critical stress. The threshold then grows with the
// armour's coarseness: an armour twice the grain diameter raises a critical value of 0.05 by
// 2^0.67, about 1.59, to roughly 0.08. The stress test applies only when no armour diameter is
// set.
bool SedCalc::armourBreaks(const SoilDescription& soil, double theta, double thetaCritical, double tau,
                           double diameter) {
  if (!soil.hasArmor_) return false;
  const double armour = soil.d90Armoured_;
  return armour > 0.0 ? theta >= std::pow(armour / diameter, 0.67) * thetaCritical : tau >= soil.tauCriticErosion_;
}

// Gathers the corner vectors of the surrounding cells into one area-weighted mean per control
// volume and class. The sums are built with +=, so sumArea_ and the averages must be zero on
// entry. Each iteration touches only the corner slots that belong to its own control volume, which
// lets cells be shared between threads.
void SedCalc::averageNodalBedLoad() {
  const int elements = static_cast<int>(gridV_.getNumElements());
  const std::size_t n = sedParameters_.getNumGrainClasses();
  failure_.guard([&] {
    Korvella::forEachIndex(0, elements, cellsPerChunk, [&](int j) {
      ElementV& element = gridV_.getElement(static_cast<std::size_t>(j));
      TmpVarElemV& values = element.tmpVar_;
      for (Element* cell : element.cells_) {
        CellSediment& sediment = *cell->getSediment();
        const std::size_t k = sediment.localIndex(element, "qbiIter != element->tmpVar_.qbi_index_.end()");
        // Each corner stands for an equal part of its cell, so a triangle of area 3 weighs 1 at
        // each node. Weights 1 and 2 with x loads 3 and 6 average to 15 / 3 = 5.
        const double w = sediment.areaWeights_[k] / static_cast<double>(cell->getNumNodes());
        // The weight is used up here. A cell that cellBedLoad leaves early in the next step sets
        // no new one, so it drops out of the mean instead of diluting it with zeros.
        sediment.areaWeights_[k] = 0.0;
        if (!(w > 0.0)) continue;
        values.sumArea_ += w;
        for (std::size_t i = 0; i < n; ++i) {
          Korvella::Vector2& q = sediment.classVectorsAt(k)[i];
          values.averagedX_[i] += w * q.x;
          values.averagedY_[i] += w * q.y;
          // The load now lives in the average, so the corner gives it up.
          q = Korvella::Vector2();
        }
      }
      KORV_ASSERT(values.sumArea_ >= 0.0, unit, "elementV->tmpVar_.sumArea_ >= 0.0");
      for (std::size_t i = 0; i < n; ++i) {
        // With no contributing cell the mean would be 0 / 0, so the averages are set to zero
        // instead.
        if (values.sumArea_ == 0.0) {
          values.averagedX_[i] = values.averagedY_[i] = 0.0;
        } else {
          values.averagedX_[i] /= values.sumArea_;
          values.averagedY_[i] /= values.sumArea_;
        }
      }
    });
  });
  finish();
}

}  // namespace KorvPlane
