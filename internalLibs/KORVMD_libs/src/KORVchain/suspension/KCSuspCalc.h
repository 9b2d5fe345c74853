// SuspCalc: the suspended load of a river chain, per grain class, with exchange of material
// between the water column and the bed. Each step moves the concentrations (the schemes that
// deliver face concentrations: upwindSuspension, QUICK, QUICKEST), asks every element's
// exchange source for the rate Sk_k of each class (positive: erosion), turns the rates into
// volumes per soil (erosion limited to the class content of each soil's control volume,
// deposition limited to what the water holds), and moves the beds and their composition
// through the bed-load calculus's bookkeeping (CalculusSedBase::updateComposition).
//
// Element balance of class k (volumes; the advected and diffusive terms of AdvecDiffCalc, a
// face concentration carried with the discharge across its edge, so that what leaves one
// element enters the next):
//
//   M_k = C_k dx A_old - (a_d - a_u) - (diffusive_d - diffusive_u) + V_k + dt S_k,
//   C_k+ = M_k / (dx A),
//
// V_k the volume taken from the bed in the step. A negative M_k gives C_k+ = 0 with the
// deposition reduced by -M_k (at the last element only while the element's net rate is
// deposition). The calculus keeps the volumes that crossed both ends and came from the lateral
// sources since the start, for the solids balance.
#pragma once

#include "KORVchain/suspension/KCAdvecDiffCalc.h"

#include <memory>
#include <vector>

namespace Korvella {
class AdaptationCoefficient;
class NearBedConcentration;
class SettlingVelocity;
class ThetaCriticalModificationInterface;
class TransportTypeFactor;
}  // namespace Korvella

namespace KORVparse {
class IRsuspparam1d;
}

namespace KorvChain {

class CalculusSedBase;
class SedParameters;
class SoilDescription;
class SourceSkQuick;

class SuspCalc : public AdvecDiffCalc {
public:
  // bed: the chain's bed-load calculus, whose bookkeeping moves beds and mixtures; parameter:
  // the SUSPENDED_LOAD PARAMETER block. isComplete() is false after a refused formula or
  // scheme (reported at level 1); such a calculus must not be stepped.
  SuspCalc(Grid& grid, double minWaterDepth, const SuspensionInput& input,
           const SedParameters& sedParameters, const CalculusSedBase& bed,
           const KORVparse::IRsuspparam1d& parameter);
  ~SuspCalc() override;

  bool isComplete() const { return complete_; }
  int runStep(double dt) override;
  void updateElements(double dt) override;

  // Solid volumes since the start [m3]: in over the first edge, out over the last edge (both
  // positive downstream), added by the lateral sources.
  double getInflowVolume() const { return inflowVolume_; }
  double getOutflowVolume() const { return outflowVolume_; }
  double getSourceVolume() const { return sourceVolume_; }

protected:
  // The three volumes, kept in the restarts.
  std::vector<double> keptTotals() const override;
  void takeUpTotals(const std::vector<double>& totals) override;

private:
  // What a soil gives to (+) or takes from (-) the water in the step, per class [m3].
  struct SoilExchange {
    SoilDescription* soil;
    std::vector<double> volumes;
  };

  void computeExchangeRates(double dt);
  // Sk_k as the width-weighted mean over the active soils, V_k and the soils' volumes; all 0
  // without exchange or wetted bed.
  std::vector<SoilExchange> distributeExchange(Element& element, double dt) const;
  // The new concentrations of every class; a reduced deposition shrinks the soils' volumes.
  void balanceElement(Element& element, double dt, bool lastElement,
                      std::vector<SoilExchange>& soils);
  // New bed levels of the element's soils, then their control volumes and layers.
  void updateBed(Element& element, const std::vector<SoilExchange>& soils) const;

  const SedParameters& sedParameters_;
  const CalculusSedBase& bed_;
  std::unique_ptr<Korvella::SettlingVelocity> settling_;
  std::unique_ptr<Korvella::NearBedConcentration> nearBed_;
  std::unique_ptr<Korvella::AdaptationCoefficient> adaptation_;
  std::unique_ptr<Korvella::TransportTypeFactor> transportType_;
  std::unique_ptr<Korvella::ThetaCriticalModificationInterface> localSlope_;
  std::vector<std::unique_ptr<SourceSkQuick>> exchangeSources_;  // per element
  bool complete_ = true;
  double inflowVolume_ = 0.0;
  double outflowVolume_ = 0.0;
  double sourceVolume_ = 0.0;
};

}  // namespace KorvChain
