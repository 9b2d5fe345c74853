// SedCalc: the erosion limits of the outgoing edge rates and the bed update of every control
// volume, with the sorting of the active layer and the sub-layers when there are several grain
// classes.
#include "KORVcore/ParallelLoop.h"
#include "KORVplane/bedload/KPGridV.h"
#include "KORVplane/sediment/KPSedCalc.h"
#include "KORVplane/sediment/KPSedParameters.h"
#include "KORVplane/sediment/KPSedimentSource.h"
#include "KORVplane/sediment/KPSoilDescription.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace KorvPlane {

namespace {

// The rate through the edge that leaves the element: q from its left side, -q from its right.
double outgoing(const EdgeV& edge, const ElementV& element, double q) {
  // A positive rate runs from the left element to the right one. With q = -0.2 the left element
  // gets 0 and the right one 0.2, so a rate counts as outgoing on one side of the edge only and
  // the result is never negative.
  if (edge.elemLft_ == &element) return q > 0.0 ? q : 0.0;
  return q < 0.0 ? -q : 0.0;
}

// Entry i of an exchange list, 0 beyond it.
double rateOf(const std::vector<double>& rates, std::size_t i) { return i < rates.size() ? rates[i] : 0.0; }

}  // namespace

// Two passes, so that no edge is written while the control volume on its other side reads it:
// every control volume finds the share of its outgoing rates it can give (of the total with one
// class, of each class with several; 1 where it gives all), then every edge takes the share of
// the control volume it leaves, its total changing with each class.
void SedCalc::limitErosionToFixedBed(double dt) {
  const int elements = static_cast<int>(gridV_.getNumElements());
  failure_.guard([&] {
    Korvella::forEachIndex(0, elements, cellsPerChunk,
                           [&](int j) { findKeptShares(gridV_.getElement(static_cast<std::size_t>(j)), dt); });
  });
  const std::size_t n = sedParameters_.getNumGrainClasses();
  failure_.guard([&] {
    Korvella::forEachIndex(0, static_cast<int>(gridV_.getNumEdges()), edgesPerChunk, [&](int e) {
      TmpVarEdgeV& values = gridV_.getEdge(static_cast<std::size_t>(e)).tmpVar_;
      const EdgeV& edge = gridV_.getEdge(static_cast<std::size_t>(e));
      // The control volume the rate q leaves: the left one for q > 0, the right one for q < 0.
      const auto leaving = [&](double q) -> const ElementV* {
        // A rate of exactly 0 leaves nobody. The null this gives, like that of a side without a
        // control volume, makes both branches below pass the rate on unreduced.
        return q > 0.0 ? edge.elemLft_ : q < 0.0 ? edge.elemRgt_ : nullptr;
      };
      // With one class the total and classQ_[0] are scaled by the same factor. They must stay
      // equal in step, because the bed update takes the level from the total and the class balance
      // from classQ_.
      if (n == 1) {
        const ElementV* from = leaving(values.bedloadQ_);
        if (from == nullptr || from->tmpVar_.keptShare_[0] == 1.0) return;
        const double keep = from->tmpVar_.keptShare_[0];
        values.bedloadQ_ *= keep;
        values.classQ_[0] *= keep;
        return;
      }
      for (std::size_t i = 0; i < n; ++i) {
        double& q = values.classQ_[i];
        const ElementV* from = leaving(q);
        if (from == nullptr || from->tmpVar_.keptShare_[i] == 1.0) continue;
        // The total is corrected by the difference instead of being summed anew. With class rates
        // 0.3 and 0.1, a total of 0.4 and a kept share of 0.5 for the first class, the change is
        // -0.15 and the total becomes 0.25.
        const double change = q * from->tmpVar_.keptShare_[i] - q;
        q += change;
        values.bedloadQ_ += change;
      }
    });
  });
  finish();
}

// Reads the unreduced edge rates and writes only this element's keptShare_. Inflow is not counted,
// so the limit holds however much the neighbours' own limits later take off what they send here.
void SedCalc::findKeptShares(ElementV& element, double dt) const {
  const std::size_t n = sedParameters_.getNumGrainClasses();
  std::vector<double>& kept = element.tmpVar_.keptShare_;
  std::fill(kept.begin(), kept.end(), 1.0);
  // Turns a solid volume rate into a change of bed level over the step. With dt = 6, an area of 20
  // and 1 - p = 0.6, a is 0.5, so a rate of 0.4 moves the bed by 0.2.
  const double a = dt / element.area_ / sedParameters_.getOneMinusPorosity();
  const SoilDescription& soil = element.getSoil();
  const double z = element.getCenter().z;
  const std::vector<double>& suspension = element.tmpVar_.suspensionRates_;
  if (n == 1) {
    double out = 0.0;
    for (std::size_t k = 0; k < element.getNumEdges(); ++k) {
      const EdgeV& edge = element.getEdge(k);
      out += outgoing(edge, element, edge.tmpVar_.bedloadQ_);
    }
    // The pickup lowers the bed as the bed update will: its solid volume over 1 - p.
    double zNew = z - out * a;
    // Only pickup counts here. A negative rate, which raises the bed, is not credited against the
    // erosion.
    if (rateOf(suspension, 0) > 0.0) zNew -= rateOf(suspension, 0) * a;
    const double limit = soil.hasArmor_ ? element.getInitZ() : soil.zFix_;
    const double deficit = limit - zNew;
    // Example: z = 10, out = 0.4 and a = 0.5 give zNew = 9.8. With the limit at 9.9 the deficit is
    // 0.1, the share taken off is 0.1 / 0.4 / 0.5 = 0.5, and the remaining rate of 0.2 ends at
    // 9.9. The clamp gives a kept share of 0 where the deficit exceeds what the outflow alone
    // removes.
    if (deficit > 0.0 && out > 0.0) kept[0] = 1.0 - std::clamp(deficit / out / a, 0.0, 1.0);
    return;
  }
  const Korvella::BedloadContrVol& volume = element.getControlVolume();
  for (std::size_t i = 0; i < n; ++i) {
    double out = 0.0;
    for (std::size_t k = 0; k < element.getNumEdges(); ++k) {
      const EdgeV& edge = element.getEdge(k);
      out += outgoing(edge, element, edge.tmpVar_.classQ_[i]);
    }
    // A class without outflow keeps the share 1 set above, and the division by out further down
    // never meets a zero.
    if (!(out > 0.0)) continue;
    const double suspended = std::max(0.0, rateOf(suspension, i)) * a;
    double excess = a * out;
    // Without armour a class can give at most the active layer's thickness times its fraction. For
    // a thickness of 0.2 and a fraction of 0.3 that is 0.06; an outflow worth 0.1 then has an
    // excess of 0.04 and the class keeps 0.6 of its rate.
    if (soil.hasArmor_)
      excess = element.getInitZ() - (z - excess - suspended);
    else
      excess += suspended - (element.consVar_.bedElevation_ - volume.getLowerBoundary()) * volume.getMixture()[i];
    if (excess > 0.0) kept[i] = 1.0 - std::clamp(excess / out / a, 0.0, 1.0);
  }
}

void SedCalc::updateBedElevations(double dt, bool bedLoadStep) {
  const int elements = static_cast<int>(gridV_.getNumElements());
  const std::size_t n = sedParameters_.getNumGrainClasses();
  const double onePorosity = sedParameters_.getOneMinusPorosity();
  // The source terms asked, per chunk in the elements' order: they add to their sources'
  // totals after the loop, in that order.
  std::vector<std::vector<SedimentSource*>> asked(
      static_cast<std::size_t>(Korvella::chunkCountOf(elements, cellsPerChunk)));
  failure_.guard([&] {
    Korvella::forEachChunk(elements, cellsPerChunk, [&](int chunk, int first, int end) {
      for (int j = first; j < end; ++j) [&] {
        ElementV& element = gridV_.getElement(static_cast<std::size_t>(j));
        TmpVarElemV& values = element.tmpVar_;
        SoilDescription& soil = element.getSoil();
        Korvella::Node& node = element.getCenter();
        const double stored = element.consVar_.bedElevation_;
        const double d = dt / (onePorosity * element.area_);
        double sum = 0.0;
        if (bedLoadStep) {
          std::fill(values.netClassFlux_.begin(), values.netClassFlux_.end(), 0.0);
          for (std::size_t k = 0; k < element.getNumEdges(); ++k) {
            const EdgeV& edge = element.getEdge(k);
            // Rates run from left to right, so they are inflow for the right element. An element
            // to the right of an edge with 0.3 and to the left of one with 0.1 has a net inflow of
            // 0.2.
            const double sign = edge.elemRgt_ == &element ? 1.0 : -1.0;
            for (std::size_t i = 0; i < n; ++i) values.netClassFlux_[i] += sign * edge.tmpVar_.classQ_[i];
            sum += sign * edge.tmpVar_.bedloadQ_;
          }
        }
        // The new level is built from the stored one, and a positive suspension total lowers it.
        // When both rates are 0 the node's z is left as it stands and not set back to the stored
        // level.
        if (sum != 0.0 || values.suspensionTotal_ != 0.0) node.z = stored + d * (sum - values.suspensionTotal_);
        if (SedimentSource* source = element.getSourceTerm(2)) {
          asked[static_cast<std::size_t>(chunk)].push_back(source);
          const double rate = source->calTerms(element, sedParameters_, d, dt);
          node.z += rate * d;
          // limitErosionToFixedBed weighs only edge rates and pickup, so a sink is stopped at the
          // fixed bed here. Digging below the initial level also breaks the armour, which ends the
          // armour's limit in later steps.
          if (rate < 0.0) {
            node.z = std::max(node.z, soil.zFix_);
            if (node.z < element.getInitZ()) soil.breakArmour();
          }
        }
        if (n > 1 && node.z != stored) {
          Korvella::BedloadContrVol& volume = element.getControlVolume();
          // The old bottom and thickness must be read before volume.update, since afterwards the
          // control volume answers with those of the new level.
          const double b0 = volume.getLowerBoundary();
          const double H0 = stored - b0;
          volume.update(node.z, stored);
          // The active layer may not reach into the fixed bed. With z = 5.05, the fixed bed at 5.0
          // and a thickness of 0.1 the bottom would lie at 4.95, so the thickness is cut to 0.05.
          if (soil.zFix_ > volume.getLowerBoundary()) volume.setThickness(std::max(0.0, node.z - soil.zFix_), node.z);
          // An exhausted layer gets zero fractions and rests on the fixed bed. Handling it apart
          // also keeps updateControlVolumeMixture from dividing by a vanishing H1.
          if (volume.getThickness() < 1e-15) {
            std::fill(volume.getMixture().begin(), volume.getMixture().end(), 0.0);
            node.z = soil.zFix_;
            volume.setThickness(0.0, node.z);
          } else {
            updateControlVolumeMixture(element, H0, volume.getThickness(), b0, d, dt);
          }
        }
        if (values.fluxRecord_) {
          std::vector<double>& record = *values.fluxRecord_;
          record.assign(n + 1, 0.0);
          record[0] = sum;
          for (std::size_t i = 0; i < n; ++i) record[i + 1] = values.netClassFlux_[i];
        }
        // The stored level may only change here: the sorting functions read it as the level before
        // the step and the node's z as the level after it.
        element.consVar_.bedElevation_ = node.z;
        element.consVar_.lowestBedElevation_ = std::min(element.consVar_.lowestBedElevation_, node.z);
        if (n > 1 && updateD90_) element.getControlVolume().updateD90();
        values.blocked_ = 0.0;
        if (bedLoadStep) {
          values.wetted_ = false;
          std::fill(values.averagedX_.begin(), values.averagedX_.end(), 0.0);
          std::fill(values.averagedY_.begin(), values.averagedY_.end(), 0.0);
          values.sumArea_ = 0.0;
        }
      }();
    });
  });
  for (const std::vector<SedimentSource*>& sources : asked)
    for (SedimentSource* source : sources) source->addToSourceTotals();
  finish();
}

void SedCalc::updateControlVolumeMixture(ElementV& element, double H0, double H1, double b0, double d, double dt) {
  const std::size_t n = sedParameters_.getNumGrainClasses();
  Korvella::BedloadContrVol& volume = element.getControlVolume();
  Korvella::GrainMixture& mixture = volume.getMixture();
  const SedimentSource* source = element.getSourceTerm(2);
  // t keeps the raw quotients while the mixture is normalised. If the bed falls by 0.02 under a
  // constant thickness of 0.1, t sums to 0.8, and the missing 0.2 is what takeFromSubLayers fills
  // in.
  std::vector<double> t(n);
  for (std::size_t i = 0; i < n; ++i) {
    // The suspension's exchange is solid volume as the bed level takes it: over 1 - p.
    double content = mixture[i] * H0 + element.tmpVar_.netClassFlux_[i] * d -
                     rateOf(element.tmpVar_.suspensionRates_, i) * d;
    if (source != nullptr) content += source->getClassRate(i) * d;
    t[i] = content / H1;
    mixture[i] = t[i];
  }
  normaliseFractions(mixture);
  const double z0 = element.consVar_.bedElevation_;
  const double z1 = element.getCenter().z;
  const double b1 = volume.getLowerBoundary();
  const SoilDescription& soil = element.getSoil();
  // What crosses the layer's bottom depends on how the bottom moves, not the surface. A falling
  // bottom takes material in, a rising one leaves material to the sub-layers, and an unchanged one
  // exchanges nothing.
  if (z1 < z0) {
    if (b1 < b0 && z1 > soil.zFix_) takeFromSubLayers(element, H0, H1, b0, t);
    else if (b1 < b0) std::fill(mixture.begin(), mixture.end(), 0.0);
    else if (b1 > b0) depositIntoTopLayer(element, H0, H1, t);
  } else if (z1 > z0) {
    if (b1 > b0) {
      // A split has to come before the deposit, so that the material goes into the new thin layer
      // and not into the whole thick one.
      if (sedParameters_.createNewLayers) createNewLayer(element);
      depositIntoTopLayer(element, H0, H1, t);
    } else if (b1 < b0) {
      takeFromSubLayers(element, H0, H1, b0, t);
    }
  }
}

void SedCalc::takeFromSubLayers(ElementV& element, double H0, double H1, double b0, const std::vector<double>& t) {
  const double z0 = element.consVar_.bedElevation_;
  const double z1 = element.getCenter().z;
  const double delta = (z1 - H1) - (z0 - H0);
  if (std::fabs(delta) < 1e-15) return;
  SoilDescription& soil = element.getSoil();
  Korvella::GrainMixture& mixture = element.getControlVolume().getMixture();
  const double b1 = element.getControlVolume().getLowerBoundary();
  const std::size_t n = t.size();
  std::vector<const Korvella::SoilLayer*> passedLayers;
  std::size_t l = 0;
  // Layers are ordered downwards and their value is their bottom level. With b1 = 9.6 and bottoms
  // at 9.8, 9.6 and 9.0, the first two are passed and the third becomes the top layer.
  for (; l < soil.getNumLayers() && soil.getLayer(l).getValue() >= b1; ++l) passedLayers.push_back(&soil.getLayer(l));
  // The passed layers above the lowest go; when every layer was passed, the lowest stays, and
  // its material is counted once.
  const std::size_t removed = l < soil.getNumLayers() ? l : (l > 0 ? l - 1 : 0);
  std::vector<double> passed(n, 0.0);
  const double thickness =
      Korvella::passedSoil(b0, passedLayers, l < soil.getNumLayers() ? &soil.getLayer(l) : nullptr, b1, passed);
  // Example: t = 0.3 and 0.5, delta = -0.02, H1 = 0.1 and equal shares in the passed soil add 0.1
  // to each class, giving 0.4 and 0.6.
  if (thickness > 1e-15)
    for (std::size_t i = 0; i < n; ++i) mixture[i] = t[i] - delta * (passed[i] / thickness) / H1;
  // Removal waits until passedSoil is done, because passedLayers points at these very layers.
  for (std::size_t r = 0; r < removed; ++r) soil.removeLayer(0);
  normaliseFractions(mixture);
}

void SedCalc::depositIntoTopLayer(ElementV& element, double H0, double H1, const std::vector<double>& t) {
  const double z0 = element.consVar_.bedElevation_;
  const double z1 = element.getCenter().z;
  const double delta = (z1 - H1) - (z0 - H0);
  SoilDescription& soil = element.getSoil();
  if (std::fabs(delta) < 1e-15 || soil.getNumLayers() == 0) return;
  Korvella::SoilLayer& first = soil.getTopLayer();
  const double h = element.getControlVolume().getLowerBoundary() - first.getValue();
  // A top layer without thickness below the active layer cannot take a deposit, and h is the
  // divisor of the next step.
  if (!(h > 1e-15)) return;
  Korvella::GrainMixture& fractions = first.getMixture();
  // Example: delta = 0.02, h = 0.2, fractions 0.4 and 0.6 and t = 0.5 each give 0.45 and 0.65,
  // which normalise to about 0.41 and 0.59.
  for (std::size_t i = 0; i < t.size(); ++i) fractions[i] += delta * t[i] / h;
  normaliseFractions(fractions);
}

void SedCalc::createNewLayer(ElementV& element) {
  SoilDescription& soil = element.getSoil();
  if (soil.getNumLayers() == 0) return;
  const double b1 = element.getControlVolume().getLowerBoundary();
  const Korvella::SoilLayer& first = soil.getTopLayer();
  if (b1 - first.getValue() <= sedParameters_.maxLayerThickness) return;
  // The mixture is copied first, since the reference points into the list of layers that the
  // insertion changes. With a maximum of 0.5, a factor of 0.1, b1 = 9.6 and the old bottom at 9.0,
  // the new layer reaches from 9.6 down to 9.55 and the old one keeps the rest.
  const Korvella::GrainMixture copy = first.getMixture();
  soil.insertLayer(0, b1 - sedParameters_.newLayerFactor * sedParameters_.maxLayerThickness, copy);
}

void SedCalc::normaliseFractions(Korvella::GrainMixture& fractions) {
  double sum = 0.0;
  for (double& f : fractions) {
    if (f < 0.0) f = 0.0;
    sum += f;
  }
  // Fractions that already sum to 1 are left untouched, which spares them a needless rounding.
  // Otherwise -0.05, 0.3 and 0.9 become 0, 0.25 and 0.75.
  if (std::fabs(sum - 1.0) <= 1e-15) return;
  for (double& f : fractions) f = sum > 1e-15 ? f / sum : 0.0;
}

}  // namespace KorvPlane
