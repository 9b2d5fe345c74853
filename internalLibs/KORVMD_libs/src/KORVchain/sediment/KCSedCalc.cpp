/*
 * Moves bed load along a river chain and changes the bed with it. Each step has two halves:
 * computeFluxes derives shear stress and Shields values per element and then the edge fluxes, and
 * updateBed applies the sources, cuts the outflows to the stock of the soils and books gains and
 * losses that become new bed levels. The halves share state kept in elements, edges and soils, so
 * updateBed relies on the active widths and fluxes left by computeFluxes.
 * updateTablesAfterBedChange then brings the hydraulic tables in line with the moved bed. Loops
 * over elements run in parallel, and limitOutflows keeps an order between neighbours.
 */
#include "KORVchain/sediment/KCSedCalc.h"

#include "KORVchain/grid/KCCrossSection.h"
#include "KORVchain/grid/KCEdge.h"
#include "KORVchain/grid/KCElement.h"
#include "KORVchain/grid/KCGrid.h"
#include "KORVchain/sediment/KCDredgeSource.h"
#include "KORVchain/sediment/KCSedInput.h"
#include "KORVchain/sediment/KCSedParameters.h"
#include "KORVchain/sediment/KCSedimentSource.h"
#include "KORVchain/sediment/KCSourceSlk.h"
#include "KORVcore/MessageReporter.h"
#include "KORVcore/ParallelLoop.h"
#include "KORVcore/Settings.h"
#include "KorvException.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace KorvChain {

namespace {

constexpr double wallStrickler15 = 1314.5341380123987;  // 120^1.5

// Water must be present for a reversed flow, so a dry element or one at rest counts as flowing
// downstream and has edge 1 as its outflow.
bool flowsUpstream(const Element& element) {
  return element.consVar_.area_ > 0.0 && element.consVar_.discharge_ < 0.0;
}

double wettedBottomWidth(const Element& element) {
  return element.getCrossSection()->getActiveBedloadWidth();
}

void zeroFlux(Edge& edge) {
  std::fill(edge.sediment_.classFlux_.begin(), edge.sediment_.classFlux_.end(), 0.0);
  edge.sediment_.total_ = 0.0;
}

}  // namespace

SedCalc::SedCalc(const SedParameters& parameters, bool bedload, Grid& grid, SedInput& input,
                 double minWaterDepth)
    : CalculusSedBase(grid, minWaterDepth, parameters, input), bedload_(bedload),
      gammaPrime_(Korvella::getSettings().density * Korvella::getSettings().gravity *
                  parameters.getS_Minus_1()) {
  const std::size_t n = parameters.getNumGrainClasses();
  const std::size_t m = grid.getNumElements();
  for (std::size_t i = 0; i < m; ++i) {
    Element& element = grid.getElement(i);
    element.sediment_.section_ = element.getCrossSection();
    element.sediment_.endElement_ = i == 0 || i + 1 == m;
    element.sediment_.lowerBoundaryExchange_ = std::make_unique<SourceSfk>(parameters);
  }
  attachSedimentSources();
  for (std::size_t i = 0; i < m; ++i) grid.getElement(i).sediment_.sizeClasses(n);
  for (std::size_t k = 0; k < grid.getNumEdges(); ++k)
    grid.getEdge(k).sediment_.classFlux_.assign(n, 0.0);
  if (bedload_) {
    createEdgeFluxes();
    if (parameters.bedFormsValue_ <= 0.0)
      bedForms_ = std::make_unique<Korvella::BedFormsReductionFactorMPM>();
    else
      bedForms_ = std::make_unique<Korvella::BedFormsReductionFactorConst>(parameters.bedFormsValue_);
  }
  velocityArea_ = VelocityArea::create(parameters.velocityAreaMode_);
}

SedCalc::~SedCalc() = default;

void SedCalc::attachSedimentSources() {
  for (std::size_t i = 0; i < grid_.getNumElements(); ++i) {
    Element& element = grid_.getElement(i);
    const std::string& name = element.getCrossSection()->getSectionName();
    element.sediment_.dischargeSource_ = input_.findDischargeSource(name);
    element.sediment_.bedLoadFunctionSource_ = input_.findBedLoadFunctionSource(name);
    element.sediment_.dredgeSource_ = input_.findDredgeSource(name);
  }
}

// Gives each edge the object that computes its flux. The boundary fluxes belong to the input and
// may be null, the inner ones are owned here, and the edges hold plain pointers to both.
void SedCalc::createEdgeFluxes() {
  const std::size_t last = grid_.getNumEdges() - 1;
  grid_.getEdge(0).sediment_.flux_ = input_.getBoundary("NO");
  grid_.getEdge(last).sediment_.flux_ = input_.getBoundary("NU");
  for (std::size_t k = 1; k < last; ++k) {
    internalFluxes_.push_back(std::make_unique<InternalFlux>(parameters_));
    grid_.getEdge(k).sediment_.flux_ = internalFluxes_.back().get();
  }
  if (parameters_.localSlope)
    modifiers_.push_back(std::make_unique<LocalSlopeThetaCritical>(parameters_));
  for (std::size_t i = 0; i < grid_.getNumElements(); ++i) {
    CrossSection& section = *grid_.getElement(i).getCrossSection();
    for (SoilDescription* soil : section.getBedloadSoils()) {
      soil->transport_ =
          Korvella::TransportCapacity::create(parameters_.bedloadFormula_, parameters_);
      if (!soil->transport_) continue;
      for (auto& modifier : modifiers_) soil->transport_->addModifier(modifier.get());
    }
  }
}

void SedCalc::createAbrasionFactors(const std::vector<double>& sternberg,
                                    const std::vector<double>& position) {
  const std::size_t last = grid_.getNumEdges() - 1;
  for (std::size_t k = 0; k <= last; ++k) {
    auto* flux = dynamic_cast<BedLoadFlux*>(grid_.getEdge(k).sediment_.flux_);
    if (flux == nullptr) continue;
    double factor = 1.0;
    // Edge k lies between elements k - 1 and k, so the mean of their coefficients acts over the
    // distance between them: 0.0001 and 0.0003 per metre over 500 m give exp(-0.0002 * 500) =
    // 0.905. Boundary edges keep the factor 1.
    if (k > 0 && k < last && k < sternberg.size() && k < position.size())
      factor = std::exp(-((sternberg[k] + sternberg[k - 1]) / 2.0) *
                        std::fabs(position[k] - position[k - 1]));
    flux->setAbrasionFactor(factor);
  }
}

double SedCalc::getSourceVolume() const { return input_.getSourceVolume(); }

// ---- first half: hydraulics of the bed and edge fluxes --------------------------------------

double SedCalc::computeBedHydraulicRadius(CrossSection& section, bool singleSoil) const {
  const Tables& tables = section.getTables();
  const double z = tables.waterLevel_;
  const int m1 = section.getStartMain();
  const int m2 = section.getStopMain();
  const int b1 = section.getStartBottom();
  const int b2 = section.getStopBottom();
  double area = 0.0;
  double perimeter = 0.0;
  for (int i = m1; i <= m2; ++i) {
    const CrossSectionSlice& slice = section.getSlice(static_cast<std::size_t>(i - 1));
    area += slice.getWettedArea(z);
    perimeter += slice.getWettedPerimeter(z);
  }
  // Unless there is a bank on both sides of the bottom, the plain ratio of area to perimeter is
  // used, and 0 for a dry section.
  if (!(m1 < b1 && b2 < m2)) return perimeter > 0.0 ? area / perimeter : 0.0;
  // Einstein-Horton: banks, bottom and two walls of Strickler 120.
  const auto part = [&](int first, int last, double& p, double& k) {
    p = 0.0;
    double weighted = 0.0;
    for (int i = first; i <= last; ++i) {
      const CrossSectionSlice& slice = section.getSlice(static_cast<std::size_t>(i - 1));
      const double wetted = slice.getWettedPerimeter(z);
      p += wetted;
      weighted += wetted * tables.getSliceFriction(slice);
    }
    k = p > 0.0 ? weighted / p : 0.0;
  };
  double pl, kl, pb, kb, pr, kr;
  part(m1, b1 - 1, pl, kl);
  part(b1, b2, pb, kb);
  part(b2 + 1, m2, pr, kr);
  // With one soil the friction of the first bottom slice stands for the whole bed, replacing the
  // mean over the wetted perimeter.
  if (singleSoil) kb = tables.getSliceFriction(section.getSlice(static_cast<std::size_t>(b1 - 1)));
  const double hl = std::max(0.0, z - section.getSlice(static_cast<std::size_t>(m1 - 1)).leftPoint_->z);
  const double hr = std::max(0.0, z - section.getSlice(static_cast<std::size_t>(m2 - 1)).rightPoint_->z);
  const auto term = [](double p, double k) { return k != 0.0 ? p / std::pow(k, 1.5) : 0.0; };
  const double sum = term(pl, kl) + term(pb, kb) + term(pr, kr) + hl / wallStrickler15 +
                     hr / wallStrickler15;
  const double kb15 = std::pow(kb, 1.5);
  // Each part takes area in proportion to p / k^1.5, so the bed radius is A / (kb^1.5 * sum). For
  // A = 20 m2, a bottom of 10 m with k = 30, two banks of 2 m with k = 20 and no walls, kb^1.5 *
  // sum is 10 + 4 * 164.3 / 89.4 = 17.35 and the radius is 1.15 m.
  return sum * kb15 > 0.0 ? area / (kb15 * sum) : 0.0;
}

double SedCalc::bedFriction(CrossSection& section) const {
  const Tables& tables = section.getTables();
  const double z = tables.waterLevel_;
  const int b1 = section.getStartBottom();
  const int b2 = section.getStopBottom();
  // For one soil the first bottom slice that has width and is wetted decides; if there is none,
  // the last bottom slice is tried before the default friction.
  if (section.getBedloadSoils().size() == 1) {
    for (int i = b1; i <= b2; ++i) {
      const CrossSectionSlice& slice = section.getSlice(static_cast<std::size_t>(i - 1));
      if (slice.width_ != 0.0 && slice.getWettedPerimeter(z) != 0.0)
        return tables.getSliceFriction(slice);
    }
    const CrossSectionSlice& last = section.getSlice(static_cast<std::size_t>(b2 - 1));
    return last.getWettedPerimeter(z) != 0.0 ? tables.getSliceFriction(last)
                                             : tables.getDefaultFriction();
  }
  double perimeter = 0.0;
  double weighted = 0.0;
  for (int i = b1; i <= b2; ++i) {
    const CrossSectionSlice& slice = section.getSlice(static_cast<std::size_t>(i - 1));
    const double p = slice.getWettedPerimeter(z);
    perimeter += p;
    weighted += p * tables.getSliceFriction(slice);
  }
  return perimeter > 0.0 ? weighted / perimeter : tables.getDefaultFriction();
}

void SedCalc::prepareElement(Element& element) {
  CrossSection& section = *element.getCrossSection();
  ElementSediment& state = element.sediment_;
  section.updateSoilActiveFlags(parameters_.wettingFraction_);
  section.sumActiveBedloadSoilWidth();
  const Tables& tables = section.getTables();
  const double u = velocityArea_->computeVelocity(section, element.consVar_.discharge_);
  state.bedHydraulicRadius_ =
      computeBedHydraulicRadius(section, section.getBedloadSoils().size() == 1);
  state.chezy_ = tables.getChezyFactor(bedFriction(section), state.bedHydraulicRadius_);
  // The Chezy factor is dimensionless here, so the stress is rho u^2 / c^2 without gravity: 1000 *
  // 2^2 / 20^2 = 10 N/m2. A factor of 0 gives no stress instead of a division by zero.
  const double tau =
      state.chezy_ > 0.0 ? Korvella::getSettings().density * u * u / (state.chezy_ * state.chezy_)
                         : 0.0;
  state.hydraulics_ = {state.chezy_, u, tau, tables.meanDepth_};
  double mu = 1.0;
  // A positive factor of the section wins, a negative one asks for the general bed-form rule, and
  // exactly 0 leaves the stress unreduced.
  if (section.bedFormFactor_ > 0.0)
    mu = section.bedFormFactor_;
  else if (section.bedFormFactor_ < 0.0 && bedForms_)
    mu = bedForms_->getFactorForCrossSection(state.chezy_, state.bedHydraulicRadius_, state);
  for (std::size_t i = 0; i < state.theta_.size(); ++i) {
    // With mu = 1, a stress of 10 N/m2, a grain of 0.02 m and gammaPrime_ = 16186.5 N/m3 the
    // Shields value is 10 / 323.7 = 0.031.
    state.theta_[i] = mu * tau / (parameters_.getGrainDiameter(i) * gammaPrime_);
    KORV_ASSERT(state.theta_[i] >= 0.0, "KORVchain/sediment/KCSedCalc",
                "element->tmpVar_.getTheta(gg) >= 0.0");
  }
  for (SoilDescription* soil : section.getBedloadSoils())
    if (soil->transport_) soil->transport_->prepareModifiers(state, *soil, state.theta_);
}

void SedCalc::computeFluxes(double dt) {
  const int m = static_cast<int>(grid_.getNumElements());
  Korvella::forEachIndex(0, m, elementsPerChunk,
                         [&](int i) { prepareElement(grid_.getElement(static_cast<std::size_t>(i))); });
  computeEdgeFluxes(dt);
}

void SedCalc::computeEdgeFluxes(double) {
  Edge& first = grid_.getEdge(0);
  first.sediment_.total_ = 0.0;
  if (first.sediment_.flux_ != nullptr) first.sediment_.flux_->computeFlux(first);
  const int last = static_cast<int>(grid_.getNumEdges()) - 1;
  // Boundary edges are tested for a missing flux object but inner edges are not, so this needs the
  // objects made by createEdgeFluxes. The last edge is left to limitOutflows, which computes it
  // once the inner fluxes have been cut.
  Korvella::forEachIndex(1, last, elementsPerChunk, [&](int k) {
    Edge& edge = grid_.getEdge(static_cast<std::size_t>(k));
    edge.sediment_.total_ = 0.0;
    edge.sediment_.flux_->computeFlux(edge);
  });
}

// ---- second half: sources, outflow limiting, bed update -------------------------------------

void SedCalc::applySources(Element& element, double dt) {
  ElementSediment& state = element.sediment_;
  SourceSlk* sources[] = {state.dredgeSource_, state.dischargeSource_,
                          state.bedLoadFunctionSource_};
  if (sources[0] == nullptr && sources[1] == nullptr && sources[2] == nullptr) return;
  if (state.dredgeSource_ != nullptr) state.dredgeSource_->updateDredging(element, dt);
  const double width = wettedBottomWidth(element);
  // Turns m3/s into a rate per bed area: 0.5 m3/s on a bed 10 m wide and 100 m long gives 0.0005
  // m/s.
  const double kappa = width > 1e-15 ? 1.0 / (width * element.length_) : 1.0;
  std::fill(state.sourceRates_.begin(), state.sourceRates_.end(), 0.0);
  state.sourceTotal_ = 0.0;
  for (SourceSlk* source : sources) {
    if (source == nullptr) continue;
    double sum = 0.0;
    for (std::size_t i = 0; i < state.sourceRates_.size(); ++i) {
      const double rate = source->getSource(i, 0.0, element, dt, 0.0, false);
      state.sourceRates_[i] += kappa * rate;
      state.sourceTotal_ += kappa * rate;
      sum += rate;
    }
    source->addVolume(sum * dt);
  }
}

void SedCalc::limitOutflow(Element& element, double dt) {
  const double width = wettedBottomWidth(element);
  if (width < 1e-15) {
    zeroFlux(*element.getEdge(0));
    zeroFlux(*element.getEdge(1));
    return;
  }
  const bool upstream = flowsUpstream(element);
  Edge& outflow = *element.getEdge(upstream ? 0 : 1);
  if (!element.sediment_.endElement_) {
    const Element* beyond = upstream ? outflow.elemLft_ : outflow.elemRgt_;
    // A neighbour without active width takes nothing in. Clearing the edge only after the soils
    // here had been charged for the flux would lose that volume.
    if (beyond != nullptr && wettedBottomWidth(*beyond) < 1e-15) {
      zeroFlux(outflow);
      return;
    }
  }
  const std::size_t n = outflow.sediment_.classFlux_.size();
  const bool single = n == 1;
  const double p = parameters_.getOneMinusPorosity();
  const double length = element.length_;
  const CrossSection& section = *element.getCrossSection();
  double corrections[64] = {};
  std::vector<double> manyCorrections;
  double* correction = corrections;
  if (n > 64) {
    manyCorrections.assign(n, 0.0);
    correction = manyCorrections.data();
  }
  for (SoilDescription* soil : section.getBedloadSoils()) {
    if (!soil->isActive()) continue;
    const double b = soil->getWeight();
    // With several classes only the control volume can be eroded in a step, as its mixture tells
    // how much of each class there is.
    double available = soil->controlVolume_->getThickness();
    if (single) {
      // Until the erosion threshold has been exceeded the bed can only go down to its initial
      // level; afterwards -1e32 drops out of the maximum and the fixed bottom limits. With a bed
      // at 100.2, an initial level of 100 and a fixed bottom at 98 this leaves 0.2 m before and
      // 2.2 m after.
      const double threshold = soil->thresholdExceeded_ ? -1e32 : soil->initialBedLevel_;
      available = soil->bedLevel_ - std::max(soil->fixedBottomLevel_, threshold);
    }
    available = std::max(0.0, available);
    const double factor = b / width;
    KORV_ASSERT(factor <= 1.0, "KORVchain/sediment/KCSedCalc", "factor_soil <= 1.0");
    KORV_ASSERT(section.getBedloadSoils().size() != 1 || factor == 1.0,
                "KORVchain/sediment/KCSedCalc",
                "if only one soil => bottom width must be same as soil width...something is "
                "wrong here");
    for (std::size_t i = 0; i < n; ++i) {
      double volume = b * available * length * soil->controlVolume_->getMixture()[i] * p;
      const double rate = element.sediment_.sourceRates_[i];
      // Sources count towards the stock, and a sink may take it below 0, in which case the whole
      // outflow of the class is cut.
      if (rate != 0.0) volume += rate * dt * length * b;
      KORV_ASSERT(!std::isnan(volume), "KORVchain/sediment/KCSedCalc",
                  "!std::isnan(disponibleVolume)");
      const double q = factor * outflow.sediment_.classFlux_[i];
      double cut = 0.0;
      // A soil 4 m wide in a bed of 10 m has the factor 0.4, so a class flux of 0.5 gives q = 0.2.
      // With dt = 10 s and a stock of 1 m3 only 0.1 m3/s can leave, so cut = 0.1.
      if (std::max(0.0, q * dt) > std::max(0.0, volume)) {
        cut = q - std::min(q, std::max(0.0, volume) / dt);
        KORV_ASSERT(cut >= 0.0, "KORVchain/sediment/KCSedCalc", "correction >= 0.0");
        // Collected here and taken off after the loop over the soils, since each soil must compute
        // its share from the uncut flux.
        correction[i] += cut;
      }
      // Volume changes are kept as areas in m2, that is volume per metre of reach.
      soil->volumeChange_ -= (q - cut) * dt / length;
    }
  }
  outflow.sediment_.total_ = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    outflow.sediment_.classFlux_[i] -= correction[i];
    outflow.sediment_.total_ += outflow.sediment_.classFlux_[i];
  }
}

void SedCalc::limitOutflows(double dt) {
  const int m = static_cast<int>(grid_.getNumElements());
  // An element limits the flux of its outflow edge (of both edges when its bed is dry), and
  // reads what its neighbour left there. Where two neighbours share the edge they limit, the
  // upstream one goes first, as in a pass in chain order: chunks begin only at edges that no two
  // neighbours share, so each such pair lies in one chunk.
  const auto touches = [&](int i, bool east) {
    const Element& element = grid_.getElement(static_cast<std::size_t>(i));
    return wettedBottomWidth(element) < 1e-15 || flowsUpstream(element) != east;
  };
  // Shifts a planned chunk start past edges that both neighbours limit. The end of one chunk and
  // the start of the next go through the same function, so no element is done twice or left out.
  // If only edge 8 is shared in this way, a start planned at 8 moves to 9, and elements 7 and 8
  // stay together.
  const auto chunkBegin = [&](int nominal) {
    int edge = nominal;
    while (edge > 0 && edge < m - 1 && touches(edge - 1, true) && touches(edge, false)) ++edge;
    return edge;
  };
  Korvella::forEachChunk(m - 1, elementsPerChunk, [&](int, int first, int end) {
    const int last = chunkBegin(end);
    for (int i = chunkBegin(first); i < last; ++i)
      limitOutflow(grid_.getElement(static_cast<std::size_t>(i)), dt);
  });
  // The loop above stops before the last element, because the outer edge of that element gets its
  // flux for this step only here; cutting it earlier would work on old values.
  Edge& last = grid_.getLastEdge();
  last.sediment_.total_ = 0.0;
  if (last.sediment_.flux_ != nullptr) last.sediment_.flux_->computeFlux(last);
  limitOutflow(grid_.getElement(static_cast<std::size_t>(m - 1)), dt);
}

void SedCalc::updateElementBed(Element& element, double dt) {
  const double width = wettedBottomWidth(element);
  if (width < 1e-15) return;
  CrossSection& section = *element.getCrossSection();
  const Edge& inflow = *element.getEdge(flowsUpstream(element) ? 1 : 0);
  // Gains are areas in m2 like the losses: 0.02 m3/s over 10 s into an element of 100 m adds 0.002
  // m2 at an abrasion factor of 1. A smaller factor lowers only this gain, as the giving element
  // has already been charged for the full flux.
  double volumeIn = abrasionFactorOf(inflow) * inflow.sediment_.total_ * dt / element.length_;
  if (element.sediment_.sourceTotal_ != 0.0) volumeIn += element.sediment_.sourceTotal_ * width * dt;
  // Only the wetted soils share what enters, as only they gave up what left.
  for (SoilDescription* soil : section.getBedloadSoils())
    if (soil->isActive()) soil->volumeChange_ += volumeIn * soil->getWeight() / width;
  section.updateBedLevels();
  section.collectBedChanges(parameters_);
  const std::size_t n = parameters_.getNumGrainClasses();
  if (n < 2) return;
  std::vector<double> grains(n, 0.0);
  std::vector<double> exchange(n, 0.0);
  const auto grainArea = [&](const SoilDescription& soil, double oldArea, std::size_t i) {
    return computeGrainAreaInControlVolume(soil, element, oldArea, dt, i);
  };
  for (SoilDescription* soil : section.getBedloadSoils())
    if (soil->isActive()) updateComposition(element, *soil, grainArea, grains, exchange);
}

void SedCalc::updateBed(double dt) {
  const int m = static_cast<int>(grid_.getNumElements());
  // The order matters: sources enter the stock that limitOutflows reads, the balance takes the
  // boundary fluxes only after the cut, and the bed update needs the final flux on every edge.
  Korvella::forEachIndex(0, m, elementsPerChunk,
                         [&](int i) { applySources(grid_.getElement(static_cast<std::size_t>(i)), dt); });
  limitOutflows(dt);
  inflowVolume_ += grid_.getEdge(0).sediment_.total_ * dt;
  outflowVolume_ += grid_.getLastEdge().sediment_.total_ * dt;
  updateElements(dt);
}

void SedCalc::updateElements(double dt) {
  const int m = static_cast<int>(grid_.getNumElements());
  Korvella::forEachIndex(0, m, elementsPerChunk,
                         [&](int i) { updateElementBed(grid_.getElement(static_cast<std::size_t>(i)), dt); });
}

// Runs only the second half of the step, so computeEdgeFluxes has to come before it; despite its
// name that one also prepares the elements.
void SedCalc::step(TimeStep& timeStep) { updateBed(timeStep.getTimeStep()); }

void SedCalc::computeEdgeFluxes(TimeStep& timeStep) { computeFluxes(timeStep.getTimeStep()); }

// ---- tables ----------------------------------------------------------------------------------

bool SedCalc::updateTablesAfterBedChange() {
  std::atomic<bool> exceeded{false};
  const int m = static_cast<int>(grid_.getNumElements());
  Korvella::forEachIndex(0, m, elementsPerChunk, [&](int i) {
    Element& element = grid_.getElement(static_cast<std::size_t>(i));
    CrossSection& section = *element.getCrossSection();
    Tables& tables = section.getTables();
    std::vector<double>& levels = tables.getSignificantWaterlevels();
    const bool iteration = tables.getCalculationType() == Korvella::SectionComputation::iteration;
    const double ground = section.getGroundLevel();
    // Done before the threshold test, so for this type the lowest level follows even small bed
    // changes.
    if (iteration && !levels.empty()) levels.front() = ground;
    double& change = element.tmpVar_.cumulativeBedChange_;
    if (std::fabs(change) <= parameters_.maxDzTable_) return;
    exceeded = true;
    change = 0.0;
    if (iteration) return;
    KORV_ASSERT(std::isfinite(ground), "KORVchain/sediment/KCSedCalc",
                "std::isfinite(element->getCrossSection()->getGroundLevel())");
    if (!levels.empty() && ground >= levels.front()) {
      // Levels at or below the risen bed are dropped, then the bed becomes the lowest one: {100,
      // 100.5, 101} with a bed at 100.6 turns into {100.6, 101}. After erosion to 99.8 nothing is
      // dropped and 99.8 goes in front.
      levels.erase(levels.begin(), std::find_if(levels.begin(), levels.end(),
                                                [&](double z) { return z > ground; }));
      if (levels.empty()) {
        Korvella::getMessageReporter().report(
            1, "The cross section '" + section.getSectionName() +
                   "' is completely filled with sediment. The program cannot continue.");
        return;
      }
    }
    levels.insert(levels.begin(), ground);
    section.rebuildTables();
  });
  return exceeded.load();
}

}  // namespace KorvChain
