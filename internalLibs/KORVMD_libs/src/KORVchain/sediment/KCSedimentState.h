// The sediment state of a river chain's elements and edges: what the bed-load calculus writes
// every morphological step and what the sources, boundaries, outputs and the suspended-load
// calculus read. Element::sediment_ and Edge::sediment_ hold one each; the per-class vectors
// are sized by the calculus (one entry per grain class).
//
// ElementSediment is also what the formula library sees of an element and its cross section
// (ChainElementInterface, ChainCrossSectionInterface): the element's critical Shields values
// and the bed-load soils of its cross section.
#pragma once

#include "KORVroot/SedimentModelInterfaces.h"

#include <memory>
#include <vector>

namespace Korvella {
class ThetaCritical;
}

namespace KorvChain {

class CrossSection;
class DischargeSource;
class DredgeSource;
class BedLoadFunctionSource;
class SedimentFlux;
class SourceSfk;

class ElementSediment : public Korvella::ChainElementInterface,
                        public Korvella::ChainCrossSectionInterface {
public:
  ElementSediment();
  ElementSediment(ElementSediment&&) noexcept;
  ElementSediment& operator=(ElementSediment&&) noexcept;
  ~ElementSediment() override;

  void sizeClasses(std::size_t numClasses);

  const Korvella::ThetaCritical& getThetaCritical() const override;
  Korvella::ChainElementInterface& getElement() override { return *this; }
  std::size_t getNumSoilDescriptions() const override;
  const Korvella::SoilDescription& getSoilDescription(std::size_t index) const override;

  CrossSection* section_ = nullptr;                       // the element's, not owned
  const Korvella::ThetaCritical* thetaCritical_ = nullptr;  // not owned
  Korvella::HydraulicData hydraulics_;  // cf, transport velocity, tau, depth of the step
  double bedHydraulicRadius_ = 0.0;     // [m]
  double chezy_ = 0.0;                  // u/u*
  std::vector<double> theta_;           // Shields value per class
  std::vector<double> transportTypeFactor_;  // share carried in suspension per class
  std::vector<double> capacity_;        // per class [m3/s], at the element's downstream edge
  double totalCapacity_ = 0.0;          // [m3/s]
  std::vector<double> sourceRates_;     // per class, per unit bed area [m/s]
  double sourceTotal_ = 0.0;            // [m/s]
  DischargeSource* dischargeSource_ = nullptr;            // not owned
  DredgeSource* dredgeSource_ = nullptr;                  // not owned
  BedLoadFunctionSource* bedLoadFunctionSource_ = nullptr;  // not owned
  std::unique_ptr<SourceSfk> lowerBoundaryExchange_;      // exchange below the control volume
  bool endElement_ = false;             // first or last element of the chain
};

struct EdgeSediment {
  std::vector<double> classFlux_;  // [m3/s], positive downstream
  double total_ = 0.0;             // [m3/s]
  SedimentFlux* flux_ = nullptr;   // not owned
  // Slope failures: the flux of the current sweep and the sums over one computation [m3/s].
  double gravityFlux_ = 0.0;
  std::vector<double> gravityClassFlux_;
  double gravityFluxSum_ = 0.0;
  std::vector<double> gravityClassFluxSum_;
};

}  // namespace KorvChain
