// SuspCalc: the suspended load of a plane region that exchanges sediment with the bed
// (SUSPENDED_LOAD > PARAMETER sediment_exchange other than "off"). Besides what AdvecDiffCalc
// does it gives every cell an exchange rate (exchange_type "concentrations": ERNormal,
// "shear_stresses": ERCalibrate) in its exchange term (SourceSkUpwind), with the region's laws:
// the settling velocity (sink_velocity_type "vanrijn", "wuwang", "zhang" or
// "user_defined_settling_velocities"), the near-bed concentration (concentration_type "vanrijn" or
// "zyserman"), Lin's adaptation coefficient and the transport-type factor (transport_type_factor
// "vanrijn", or "bagnold" with adaption_length_factor as its multiplier), and the critical-shear
// modifiers (apparent cohesion over a subsurface, local_slope_correction "local_slope_vanrijn" or
// "local_slope_chen"). An unknown keyword is an error naming it.
//
// In its step, between the edge fluxes and the cell update, every wet cell (depth above the
// minimum) computes its exchange (computeExchangeTerms), after the bed-load elements' exchange
// lists were cleared; a dry cell exchanges nothing. The bed update of the bed-load calculus then
// moves the bed by what the cells took or gave (SedCalc::updateBedElevations).
#pragma once

#include "KORVplane/suspension/KPAdvecDiffCalc.h"
#include "KORVroot/SuspendedLoad.h"
#include "KORVroot/TransportCapacity.h"
#include "KORVroot/TransportTypeFactor.h"

#include <memory>
#include <vector>

namespace KorvPlane {

class SuspCalc : public AdvecDiffCalc {
public:
  SuspCalc(double minWaterDepth, Grid& grid, GridV& gridV, SedCalc& sedCalc, const SedParameters& parameters,
           const TimeStep& timeStep, const KORVparse::IRkorvplane& input, const SedimentBoundaryServices& services);
  ~SuspCalc() override;

  void runStep() override;
  void computeExchangeTerms();
  // The exchange of one wet cell in a step of dt, added to its record (which computeExchangeTerms
  // cleared).
  void computeElementExchange(double dt, Element& cell);

private:
  void createLaws(const KORVparse::IRkorvplane& input);
  void createExchangeTerms(const KORVparse::IRkorvplane& input);

  std::unique_ptr<Korvella::SettlingVelocity> settlingVelocity_;
  std::unique_ptr<Korvella::NearBedConcentration> nearBedConcentration_;
  std::unique_ptr<Korvella::AdaptationCoefficient> adaptationCoefficient_;
  std::unique_ptr<Korvella::TransportTypeFactor> transportTypeFactor_;
  std::vector<std::unique_ptr<Korvella::ThetaCriticalModificationInterface>> thetaCriticalModifiers_;
};

}  // namespace KorvPlane
