#include "KORVroot/TransportParker.h"

#include "KORVcore/Assertions.h"
#include "KORVcore/GrainMixture.h"
#include "KORVcore/KorvTools.h"
#include "KORVcore/Settings.h"
#include "KORVcore/ThetaCritical.h"
#include "KORVroot/SedParameters.h"
#include "KORVroot/TransportWilcockCrowe.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Korvella {

namespace {

struct ParkerRow {
  double phi;     // phi_sgo
  double omega;   // omega_o
  double sigma;   // sigma_o
};

// Parker (1990): omega_o and sigma_o against phi_sgo, ascending in phi_sgo.
const std::array<ParkerRow, 36> parkerTable = {{
    {0.6684, 1.011, 0.8157}, {0.7639, 1.011, 0.8182}, {0.8601, 1.010, 0.8233},
    {0.9096, 1.008, 0.8333}, {0.9615, 1.004, 0.8439}, {1.0, 0.9997, 0.8439},
    {1.055, 0.9903, 0.8825},  {1.108, 0.9789, 0.9214}, {1.197, 0.9567, 0.9723},
    {1.302, 0.9273, 1.025},   {1.407, 0.8964, 1.083},  {1.529, 0.8604, 1.126},
    {1.641, 0.8287, 1.165},   {1.702, 0.8123, 1.207},  {1.832, 0.7796, 1.244},
    {1.937, 0.7554, 1.270},   {2.044, 0.7326, 1.304},  {2.261, 0.6928, 1.343},
    {2.499, 0.6544, 1.370},   {2.732, 0.6220, 1.393},  {2.993, 0.5916, 1.416},
    {3.477, 0.5479, 1.440},   {4.075, 0.5083, 1.455},  {4.702, 0.4789, 1.466},
    {5.284, 0.4603, 1.472},   {6.109, 0.4440, 1.479},  {7.219, 0.4312, 1.483},
    {8.291, 0.4254, 1.487},   {9.990, 0.4229, 1.492},  {11.83, 0.4272, 1.495},
    {13.43, 0.4304, 1.498},   {15.70, 0.4334, 1.500},  {19.62, 0.4364, 1.500},
    {27.99, 0.4410, 1.500},   {35.20, 0.4429, 1.500},  {2320.0, 0.4527, 1.500},
}};

// omega_o and sigma_o at phi_sgo, linear between the rows, the end rows beyond them; sigma_o
// 0 when phi_sgo is not a number.
ParkerRow parkerLookup(double phi) {
  if (phi < parkerTable.front().phi) return parkerTable.front();
  if (phi >= parkerTable.back().phi) return parkerTable.back();
  for (std::size_t j = 0; j + 1 < parkerTable.size(); ++j) {
    const ParkerRow& a = parkerTable[j];
    const ParkerRow& b = parkerTable[j + 1];
    if (a.phi <= phi && phi < b.phi) {
      const double w = (phi - a.phi) / (b.phi - a.phi);
      return {phi, a.omega + w * (b.omega - a.omega), a.sigma + w * (b.sigma - a.sigma)};
    }
  }
  return {phi, 0.0, 0.0};
}

}  // namespace

double parkerTransportFunction(double phi) {
  if (phi < 1.0) return std::pow(phi, 14.2);
  if (phi < 1.59) return std::exp(14.2 * (phi - 1.0) - 9.28 * (phi - 1.0) * (phi - 1.0));
  return 5474.0 * std::pow(1.0 - 0.853 / phi, 4.5);
}

TransportParker::TransportParker(const SedParameters& sedParameters,
                                 PlaneElementInterface* element, double hidingExponent)
    : TransportCapacity(sedParameters, element), hidingExponent_(hidingExponent) {
  factor_ = sedParameters.bedloadFactor * 0.00218 /
            (sedParameters.getS_Minus_1() * getSettings().gravity);
}

void TransportParker::prepareModifiers(ChainElementInterface& element, const SoilDescription& soil,
                                       const std::vector<double>&) {
  geometricMean_ = geometricMeanOrNone(soil.getBedloadMixture());
  prepareEachModifier(element);
}

void TransportParker::updateModifiers(const GrainMixture& mixture, const HydraulicData&) {
  geometricMean_ = geometricMeanOrNone(mixture);
  updateEachModifier();
}

template <typename Modify>
double TransportParker::capacity(const ThetaCritical& source, const GrainMixture& mixture,
                                 std::size_t classIndex, double theta, double& thetaCritical,
                                 const HydraulicData& hydraulics, Modify modify) const {
  thetaCritical =
      std::max(sedParameters_.minThetaCritic, modify(source.getValue(classIndex)));
  // No bed-load mixture has been recorded (no preparation yet, or no material): no transport.
  if (!(geometricMean_ > 0.0)) return 0.0;
  const double d = diameter(classIndex);
  const double phiSgo = theta * d / geometricMean_ / thetaCritical;
  const double stdDev = mixture.calcStdDevMixture(geometricMean_);
  KORVMD_ASSERT(!std::isnan(stdDev), "");
  const ParkerRow row = parkerLookup(phiSgo);
  KORVMD_ASSERT(row.sigma != 0.0, "failure in Parker: division by zero. soSgo = 0");
  const double omega = std::max(0.0, 1.0 + (stdDev / row.sigma) * (row.omega - 1.0));
  KORVMD_ASSERT(!std::isnan(omega), "");
  const double phi = omega * phiSgo * std::pow(d / geometricMean_, hidingExponent_);
  KORVMD_ASSERT(phi >= 0.0, "failure in Parker. phi_i = " + KORVtools::toString(phi));
  const double shearVelocity = hydraulics.v / hydraulics.cf;
  const double bedLoadQ = factor_ * parkerTransportFunction(phi) * std::pow(shearVelocity, 3.0);
  KORVMD_ASSERT(bedLoadQ >= 0.0, "");
  KORVMD_ASSERT(!std::isnan(bedLoadQ), "");
  return bedLoadQ;
}

double TransportParker::getCapacityChain(ChainCrossSectionInterface& crossSection,
                                         const GrainMixture& mixture,
                                         const HydraulicData& hydraulics, std::size_t classIndex,
                                         double theta, double& thetaCritical, double bedSlope,
                                         double) const {
  ChainElementInterface& element = crossSection.getElement();
  return capacity(element.getThetaCritical(), mixture, classIndex, theta, thetaCritical,
                  hydraulics,
                  [&](double value) { return modifiedChain(element, bedSlope, value); });
}

double TransportParker::getCapacityPlane(PlaneElementInterface& element,
                                         const GrainMixture& mixture,
                                         const HydraulicData& hydraulics, std::size_t classIndex,
                                         double theta, double& thetaCritical) const {
  return capacity(element.getThetaCritical(), mixture, classIndex, theta, thetaCritical,
                  hydraulics,
                  [&](double value) { return modifiedPlane(element, classIndex, value, theta); });
}

}  // namespace Korvella
