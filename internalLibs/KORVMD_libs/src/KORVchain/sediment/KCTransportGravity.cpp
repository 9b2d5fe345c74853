/*
 * Moves bed material down slopes that are too steep, in sweeps over the chain. A sweep first sets
 * the class fluxes of each failing edge and lists the two elements beside it. The listed elements
 * then cut their outflow to what their soils hold, one after another, and book it as a loss in
 * volumeChange_. Only when all cuts are done are the fluxes added to the edge sums and the inflows
 * booked and turned into new bed levels, because an element's inflow is its neighbour's cut
 * outflow. The next sweep starts from these new levels.
 */
#include "KORVchain/sediment/KCTransportGravity.h"

#include "KORVchain/grid/KCCrossSection.h"
#include "KORVchain/grid/KCEdge.h"
#include "KORVchain/grid/KCElement.h"
#include "KORVchain/grid/KCGrid.h"
#include "KORVchain/sediment/KCSedParameters.h"
#include "KORVcore/ParallelLoop.h"
#include "KORVparse/chain/IRGravitationalTransport1d.h"
#include "KorvException.h"

#include <algorithm>
#include <cmath>

namespace KorvChain {

namespace {

constexpr double pi = 3.141592654;

// Width of the movable bed, as the sum of the weights of the bed-load soils. A soil's weight
// divided by it is the part of the element's gains and losses which that soil takes.
double soilWidth(const CrossSection& section) {
  double width = 0.0;
  for (const SoilDescription* soil : section.getBedloadSoils()) width += soil->getWeight();
  return width;
}

// Has to follow each change of the class fluxes: updateElement takes the inflow from the total,
// not from the classes.
void setGravityTotal(EdgeSediment& edge) {
  edge.gravityFlux_ = 0.0;
  for (double q : edge.gravityClassFlux_) edge.gravityFlux_ += q;
}

}  // namespace

TransportGravity::TransportGravity(Grid& grid, const SedParameters& parameters,
                                   const CalculusSedBase& calculus,
                                   const KORVparse::IRGravitationalTransport1d* block)
    : grid_(grid), parameters_(parameters), calculus_(calculus) {
  KORV_ASSERT(block != nullptr, "KORVchain/sediment/KCTransportGravity", "gravity != nullptr");
  // The angles come in degrees and are kept as tangents, to be compared with a slope: 30 degrees
  // become about 0.577.
  tanFailure_ = std::tan(pi * block->failureAngle / 180.0);
  tanThreshold_ = std::tan(pi * block->thresholdAngle / 180.0);
  maxIterations_ = block->maxIterations;
  cycleStep_ = block->cycleStep;
  const std::size_t n = parameters.getNumGrainClasses();
  for (std::size_t k = 0; k < grid.getNumEdges(); ++k) {
    EdgeSediment& edge = grid.getEdge(k).sediment_;
    edge.gravityClassFlux_.assign(n, 0.0);
    edge.gravityClassFluxSum_.assign(n, 0.0);
  }
  listed_.assign(grid.getNumElements() + 1, 0);
  isListed_.assign(grid.getNumElements(), 0);
  upperOfSlidingEdge_.assign(grid.getNumEdges(), -1);
}

TransportGravity::~TransportGravity() = default;

// With a cycle step of 2 the calls return false, false, true and the count is back at 0; with 0
// each call returns true.
bool TransportGravity::countSedimentStep() {
  if (++stepsSinceComputed_ <= cycleStep_) return false;
  stepsSinceComputed_ = 0;
  return true;
}

// The flag keeps an element between two sliding edges from entering twice. A second entry would
// book its outflow twice and let two threads update the same bed. It also bounds the list by the
// number of elements.
void TransportGravity::list(int element) {
  if (isListed_[static_cast<std::size_t>(element)]) return;
  isListed_[static_cast<std::size_t>(element)] = 1;
  listed_[numListed_++] = element;
}

// Runs on one thread after the parallel edge loop, as list() advances a shared counter.
void TransportGravity::listSlidingElements() {
  for (std::size_t k = 0; k < upperOfSlidingEdge_.size(); ++k) {
    const int upper = upperOfSlidingEdge_[k];
    if (upper < 0) continue;
    const Edge& edge = grid_.getEdge(k);
    list(upper);
    list(edge.elemLft_->getInternIdx() == upper ? edge.elemRgt_->getInternIdx()
                                                : edge.elemLft_->getInternIdx());
  }
}

void TransportGravity::clearFluxSums() {
  for (std::size_t k = 0; k < grid_.getNumEdges(); ++k) {
    EdgeSediment& edge = grid_.getEdge(k).sediment_;
    edge.gravityFluxSum_ = 0.0;
    std::fill(edge.gravityClassFluxSum_.begin(), edge.gravityClassFluxSum_.end(), 0.0);
  }
}

void TransportGravity::computeGravitationalTransport(double dt) {
  numListed_ = 0;
  clearFluxSums();
  for (int iteration = 0; iteration < maxIterations_; ++iteration) {
    computeSlopeFailureFluxes(dt);
    // No slope failed in this sweep, so the beds are at rest and further sweeps would change
    // nothing.
    if (numListed_ == 0) break;
    const int n = static_cast<int>(numListed_);
    // In the order of the list, on this thread: neighbours correct the flux of the edge they
    // share, so the order decides what each gives.
    for (int i = 0; i < n; ++i)
      limitOutflow(grid_.getElement(static_cast<std::size_t>(listed_[i])), dt);
    // Summed after the cuts, so the sums hold what really moved. Each sweep's flux is a rate over
    // the same dt, hence the sum times dt is the volume moved by all sweeps together.
    for (std::size_t k = 0; k < grid_.getNumEdges(); ++k) {
      EdgeSediment& edge = grid_.getEdge(k).sediment_;
      edge.gravityFluxSum_ += edge.gravityFlux_;
      for (std::size_t c = 0; c < edge.gravityClassFlux_.size(); ++c)
        edge.gravityClassFluxSum_[c] += edge.gravityClassFlux_[c];
    }
    // Can run in parallel because the edge fluxes are only read from here on and each listed
    // element changes its own section.
    Korvella::forEachIndex(0, n, elementsPerChunk, [&](int i) {
      updateElement(grid_.getElement(static_cast<std::size_t>(listed_[i])), dt);
    });
    numListed_ = 0;
  }
}

// Fluxes are positive from the left to the right element. Each pass of the loop writes only to its
// own edge and its own entry of upperOfSlidingEdge_; the listing waits until all edges are done.
void TransportGravityAngles::computeSlopeFailureFluxes(double dt) {
  KORV_ASSERT(dt != 0.0, "KORVchain/sediment/KCTransportGravity", "deltaT != 0.0");
  const int numEdges = static_cast<int>(grid_.getNumEdges());
  Korvella::forEachIndex(0, numEdges, elementsPerChunk, [&](int k) {
    Edge& edge = grid_.getEdge(static_cast<std::size_t>(k));
    // Reset before the early returns, or an edge that slid in the previous sweep would be listed
    // again.
    upperOfSlidingEdge_[static_cast<std::size_t>(k)] = -1;
    if (edge.elemLft_ == nullptr || edge.elemRgt_ == nullptr) return;
    EdgeSediment& flux = edge.sediment_;
    flux.gravityFlux_ = 0.0;
    std::fill(flux.gravityClassFlux_.begin(), flux.gravityClassFlux_.end(), 0.0);
    const double slope = edge.getBedSlope();
    // The two tangents are added, not the angles: 30 and 5 degrees give 0.577 + 0.087 = 0.665 as
    // the limit. The slide itself goes back to the failure angle alone, so a slope that has just
    // slid lies below the limit by the threshold part.
    if (std::fabs(slope) <= tanFailure_ + tanThreshold_) return;
    const CrossSection& left = *edge.elemLft_->getCrossSection();
    const CrossSection& right = *edge.elemRgt_->getCrossSection();
    const bool leftUpper = left.getMeanBottomSlicesLevel() >= right.getMeanBottomSlicesLevel();
    Element& upper = leftUpper ? *edge.elemLft_ : *edge.elemRgt_;
    Element& lower = leftUpper ? *edge.elemRgt_ : *edge.elemLft_;
    const double sign = leftUpper ? 1.0 : -1.0;
    upperOfSlidingEdge_[static_cast<std::size_t>(k)] = upper.getInternIdx();
    const CrossSection& up = *upper.getCrossSection();
    const CrossSection& low = *lower.getCrossSection();
    const double areaUp = soilWidth(up) * upper.length_;
    const double areaLow = soilWidth(low) * lower.length_;
    const double zUp = up.getMeanBottomSlicesLevel();
    const double zLow = low.getMeanBottomSlicesLevel();
    const double dx = std::fabs(low.lCoord_ - up.lCoord_);
    // Level of the upper bed after the slide, from two conditions: the volume of both beds
    // together stays the same, and their levels then differ by dx * tanFailure_. With both areas
    // 100, levels 10 and 0, dx 10 and a tangent of 0.6, it is (0 + 1000 + 600) / 200 = 8; the
    // lower bed rises to 2 and the difference is 6.
    const double newUp =
        (areaLow * zLow + areaUp * zUp + dx * tanFailure_ * areaLow) / (areaLow + areaUp);
    // The volume lost by the upper bed, without pores and per unit of time. In the example above
    // the bed drops by 2 over an area of 100, which is 200 before the porosity factor.
    const double total =
        parameters_.getOneMinusPorosity() * sign * (areaUp * zUp - areaUp * newUp) / dt;
    const std::size_t n = flux.gravityClassFlux_.size();
    if (n == 1) {
      flux.gravityClassFlux_[0] = total;
    } else {
      // Splits the total by what the upper element's soils contain of each class, weighted by soil
      // width and layer thickness: contents of 3 and 1 give 75 and 25 percent. Where the soils
      // hold nothing, the flux is 0 although the slope fails.
      double sum = 0.0;
      std::vector<double> content(n, 0.0);
      for (const SoilDescription* soil : up.getBedloadSoils())
        for (std::size_t c = 0; c < n; ++c)
          content[c] += soil->controlVolume_->getMixture()[c] * soil->getWeight() *
                        soil->controlVolume_->getThickness();
      for (double v : content) sum += v;
      for (std::size_t c = 0; c < n; ++c)
        flux.gravityClassFlux_[c] = sum > 0.0 ? total * content[c] / sum : 0.0;
    }
    setGravityTotal(flux);
  });
  listSlidingElements();
}

// Outflow is a negative flux at edge 0 and a positive one at edge 1. Each soil has to supply its
// width share of it; what a soil cannot supply is collected per class in correction and taken off
// the edges at the end.
void TransportGravity::limitOutflow(Element& element, double dt) {
  EdgeSediment& in = element.getEdge(0)->sediment_;
  EdgeSediment& out = element.getEdge(1)->sediment_;
  const CrossSection& section = *element.getCrossSection();
  const double width = soilWidth(section);
  const double length = element.length_;
  const std::size_t n = in.gravityClassFlux_.size();
  std::vector<double> correction(n, 0.0);
  const auto outgoing = [&](std::size_t c) {
    return (in.gravityClassFlux_[c] < 0.0 ? -in.gravityClassFlux_[c] : 0.0) +
           (out.gravityClassFlux_[c] > 0.0 ? out.gravityClassFlux_[c] : 0.0);
  };
  for (SoilDescription* soil : section.getBedloadSoils()) {
    const double factor = soil->getWeight() / width;
    KORV_ASSERT(factor <= 1.0, "KORVchain/sediment/KCTransportGravity", "factor_soil <= 1.0");
    KORV_ASSERT(section.getBedloadSoils().size() != 1 || factor == 1.0,
                "KORVchain/sediment/KCTransportGravity",
                "if only one soil => bottom width must be same as soil width...something is "
                "wrong here");
    double available = soil->controlVolume_->getThickness();
    if (n == 1) {
      // The very low number takes the initial bed level out of the maximum once the threshold is
      // exceeded. For a bed at 5.0, a fixed bottom at 3.0 and an initial level of 4.5, 0.5 is
      // available before that and 2.0 after it.
      const double threshold = soil->thresholdExceeded_ ? -1e32 : soil->initialBedLevel_;
      available = soil->bedLevel_ - std::max(soil->fixedBottomLevel_, threshold);
    }
    for (std::size_t c = 0; c < n; ++c) {
      const double volume =
          std::max(0.0, soil->getWeight() * std::max(0.0, available) * length *
                            soil->controlVolume_->getMixture()[c] *
                            parameters_.getOneMinusPorosity());
      KORV_ASSERT(!std::isnan(volume), "KORVchain/sediment/KCTransportGravity",
                  "!std::isnan(disponibleVolume)");
      const double rate = factor * outgoing(c);
      double cut = 0.0;
      // With a rate of 5, a dt of 10 and a volume of 30, only 3 can leave per unit of time, so 2
      // are cut and 30 are booked as loss.
      if (rate * dt > volume) {
        cut = rate - std::min(rate, volume / dt);
        KORV_ASSERT(cut >= 0.0, "KORVchain/sediment/KCTransportGravity", "correction >= 0.0");
        correction[c] += cut;
      }
      // Divided by the length, as volumeChange_ is a change of cross-sectional area.
      soil->volumeChange_ -= (rate - cut) * dt / length;
    }
  }
  for (std::size_t c = 0; c < n; ++c) {
    const double upstream = in.gravityClassFlux_[c] < 0.0 ? -in.gravityClassFlux_[c] : 0.0;
    const double downstream = out.gravityClassFlux_[c] > 0.0 ? out.gravityClassFlux_[c] : 0.0;
    const double sum = upstream + downstream;
    // Both edges bear the cut in proportion to their outflow. Outflows of 1 upstream and 3
    // downstream with a correction of 2 give a share of 0.25: the flux at edge 0 goes from -1 to
    // -0.5, that at edge 1 from 3 to 1.5.
    const double share = sum > 0.0 ? upstream / sum : 0.0;
    in.gravityClassFlux_[c] += share * correction[c];
    out.gravityClassFlux_[c] -= (sum > 0.0 ? 1.0 - share : 0.0) * correction[c];
  }
  setGravityTotal(in);
  setGravityTotal(out);
}

void TransportGravity::updateElement(Element& element, double dt) {
  // Cleared here so that the next sweep can list the element again. The flags are chars, which
  // threads may write side by side, unlike the packed bits of a vector of bool.
  isListed_[static_cast<std::size_t>(element.getInternIdx())] = 0;
  const EdgeSediment& in = element.getEdge(0)->sediment_;
  const EdgeSediment& out = element.getEdge(1)->sediment_;
  const double length = element.length_;
  // The totals suffice here, since the classes of an edge all take the direction of its total.
  // Outflow is left out because limitOutflow has already booked it.
  const double inflow = (in.gravityFlux_ > 0.0 ? in.gravityFlux_ * dt / length : 0.0) +
                        (out.gravityFlux_ < 0.0 ? -out.gravityFlux_ * dt / length : 0.0);
  CrossSection& section = *element.getCrossSection();
  const double width = soilWidth(section);
  for (SoilDescription* soil : section.getBedloadSoils())
    soil->volumeChange_ += inflow * soil->getWeight() / width;
  section.updateBedLevels();
  section.collectBedChanges(parameters_);
  const std::size_t n = in.gravityClassFlux_.size();
  // A single class has no mixture to update.
  if (n < 2) return;
  std::vector<double> grains(n, 0.0);
  std::vector<double> exchange(n, 0.0);
  const double p = parameters_.getOneMinusPorosity();
  // Area of one class after the sweep: its old part of the soil plus the net gain through both
  // edges, kept from falling below 0.
  const auto grainArea = [&](const SoilDescription& soil, double oldArea, std::size_t c) {
    return std::max(0.0, (in.gravityClassFlux_[c] - out.gravityClassFlux_[c]) * dt / length +
                             p * soil.controlVolume_->getMixture()[c] * oldArea);
  };
  for (SoilDescription* soil : section.getBedloadSoils())
    calculus_.updateComposition(element, *soil, grainArea, grains, exchange);
}

}  // namespace KorvChain
