// CalculusSedBase: the bed bookkeeping that the bed-load calculus and the suspended-load and
// pollutant calculi of a river chain share: the grain content of a soil's control volume
// after a step, new sublayers, mixture normalisation and the top layer's composition.
//
// Grain areas are solid areas per unit element length in a soil's cross section [m2]: the
// content of class i in a control volume is beta_i * thickness * width * (1 - porosity).
#pragma once

#include "KORVchain/hydraulics/KCCalculus.h"

#include <cstddef>
#include <functional>
#include <vector>

namespace Korvella {
class GrainMixture;
}

namespace KorvChain {

class SedInput;
class SedParameters;
class SoilDescription;

class CalculusSedBase : public Calculus {
public:
  CalculusSedBase(Grid& grid, double minWaterDepth, const SedParameters& parameters,
                  SedInput& input)
      : Calculus(grid, minWaterDepth), parameters_(parameters), input_(input) {}
  bool isImplicit() const override { return false; }

  // What correctBetas normalises: the control volumes or the top layers of the element's
  // soils, or the element's suspended class fractions of the new time level.
  enum LayerType { ControlVolume = 0, TopLayer = 1, SuspendedFractions = 2 };

  // beta_i a_old (1 - p) - (b / B) (q_out,i - f_a q_in,i) dt / L + s_i b dt, at least 0, with
  // b the soil's width and B that of the cross section's active soils.
  double computeGrainAreaInControlVolume(const SoilDescription& soil, const Element& element,
                                         double oldArea, double dt, std::size_t classIndex) const;
  // A new top layer: below the control volume with the top layer's mixture, or, for a soil
  // without layers, at its fixed bed with the control volume's mixture.
  static void addSublayer(SoilDescription& soil, const SedParameters& parameters);
  // Fractions made to sum to 1 (uniform when they sum to 0; a warning when off by 0.1 %).
  void normalizeMixture(Korvella::GrainMixture& mixture, const SoilDescription& soil,
                        const Element& element) const;
  // The top layer's class fraction after e [m] of it crossed into the control volume, with
  // z_r the reference level; false when nothing changed.
  bool updateSublayer(SoilDescription& soil, std::size_t classIndex, double exchanged,
                      double referenceLevel) const;
  void correctBetas(Element& element, int layerType) const;
  // The suspended class fractions of the new time level divided by their sum, unless that is
  // exactly 1 or 0 (silent).
  static void normaliseSuspendedFractions(Element& element);

  // The grain area of a class in a soil's control volume after the step, from the old
  // control-volume area [m2].
  using GrainArea = std::function<double(const SoilDescription&, double oldArea, std::size_t)>;
  // After the soil's bed level moved: the control volume follows the bed; erosion takes the
  // removed layers' material in through its lower boundary, deposition passes material into
  // the top layer (a new sublayer when they are on). grains and exchange: one entry per class,
  // work space.
  void updateComposition(Element& element, SoilDescription& soil, const GrainArea& grainArea,
                         std::vector<double>& grains, std::vector<double>& exchange) const;

protected:
  const SedParameters& parameters_;
  SedInput& input_;
};

}  // namespace KorvChain
