/*
 * Lets the saturation and pore pressure under a cell change its failure slopes and its erosion
 * thresholds. Two independent modifiers do this, one for the slopes and one for the Shields values
 * and shear stresses, and both overwrite the caller's values in place. They share the sediment
 * parameters, whose retention curve has to be set before the first partly saturated cell asks for
 * a slope and before the largest suction is computed. Input constants are worked out in the
 * constructors; the largest suction follows once, on first need.
 */
#include "KORVplane/sediment/KPApparentCohesion.h"

#include "KORVcore/Settings.h"
#include "KORVparse/plane/IRGravitationalTransport.h"
#include "KORVparse/plane/IRapparentCohesion.h"
#include "KORVplane/grid/KPElement.h"
#include "KORVplane/sediment/KPCellSediment.h"
#include "KORVplane/sediment/KPSedParameters.h"
#include "KORVroot/RetentionCurve.h"
#include "KorvException.h"

#include <cmath>
#include <sstream>

namespace KorvPlane {

namespace {

const char* const anglesUnit = "KORVplane/KPApparentCohesionAngles";
const char* const shieldsUnit = "KORVplane/KPApparentCohesionThetaCritical";

std::string text(const char* label, double value) {
  std::ostringstream out;
  out << label << value;
  return out.str();
}

}  // namespace

ApparentCohesionAngles::ApparentCohesionAngles(const SedParameters& parameters,
                                               const KORVparse::IRapparentCohesion& cohesion,
                                               const KORVparse::IRGravitationalTransport& gravity)
    : sedParams_(parameters), materialIndices_(gravity.index) {
  // One reduced slope per entry of the index list, in the same order, so that position i serves
  // both vectors. A failure angle of 30 degrees with a delta of 5 gives tan(25 degrees), about
  // 0.466. A list of angles shorter than the indices throws from at().
  for (std::size_t i = 0; i < gravity.index.size(); ++i)
    reducedDeposited_.push_back(
        std::tan((gravity.angle_failure_deposited.at(i) - cohesion.angle_deposition_delta) * 3.141592654 / 180.0));
  KORV_ASSERT(cohesion.deposition_threshold >= 0.0, anglesUnit, "saturationThresholdDeposition_ >= 0.0");
  KORV_ASSERT(cohesion.deposition_threshold <= 1.0, anglesUnit, "saturationThresholdDeposition_ <= 1.0");
  KORV_ASSERT(cohesion.factor_tau_suc >= 0.0 && cohesion.factor_tau_suc <= 10.0, anglesUnit,
              "factorTauSuc_ >= 0.0 && factorTauSuc_ <= 10.0");
}

// Changes dry and deposited in place; the wetted slope is left alone. The dry slope has to come in
// no flatter than repose, or the range check after the interpolation fails.
void ApparentCohesionAngles::modifyFailureSlopes(const Element& cell, double&, double& dry, double& deposited,
                                                 double repose) const {
  const double s = cell.getSubSurface().theta_;
  KORV_ASSERT(s > -1000.0 && s <= 1.0, anglesUnit,
              "(element->getSubSurface()->getSaturation() > -1000.0) && "
              "(element->getSubSurface()->getSaturation() <= 1.0)");
  // Without a subsurface value both slopes stay as given. Values from -10 up to 0 go on and count
  // as ground without suction.
  if (s < -10.0) return;
  // A material that is not listed keeps its deposited slope; if an index is listed twice, the last
  // entry wins.
  double reduced = deposited;
  for (std::size_t i = 0; i < materialIndices_.size(); ++i)
    if (materialIndices_[i] == cell.materialIndex_) reduced = reducedDeposited_[i];
  const double givenDry = dry, givenDeposited = deposited;
  if (s <= 0.0 || s >= 1.0) {
    dry = repose;
  } else {
    // The subsurface coupling hands over its retention curve after the set-up.
    KORV_ASSERT(sedParams_.getRetentionCurve() != nullptr, anglesUnit, "sedParams_->getRetentionCurve() != nullptr");
    const std::vector<double>& table = sedParams_.getRetentionCurve()->getSuctionTable();
    // The table has steps of 0.01 in saturation and needs 101 entries, since k = 99 also reads
    // entry 100. For s = 0.437, k is 43 and the remainder 0.007 puts t 70 % of the way from entry
    // 43 to entry 44. Should rounding lift k to 100 for an s just below 1, t is 0, as for full
    // saturation.
    const std::size_t k = static_cast<std::size_t>(s / 0.01);
    const double t = k <= 99 ? table.at(k) - (table.at(k) - table.at(k + 1)) / 0.01 * (s - k / 100.0) : 0.0;
    // t weighs between the two slopes: repose 0.6, dry 1.0 and t = 0.25 give 0.7.
    dry = repose + t * (dry - repose);
  }
  KORV_ASSERT(dry >= repose && dry <= givenDry, anglesUnit,
              text("slopeFailureOriginalDry= ", dry) + " (slopeDry >= reposeAngleSlope && slopeDry <= tmp_dry_slope)");
  deposited = reduced;
  // The reduction may only flatten the slope, so a configured value steeper than the one handed in
  // stops here.
  KORV_ASSERT(deposited <= givenDeposited, anglesUnit,
              text("slopeFailureDeposited = ", deposited) + " (slopeDeposition <= tmp_dep_slope)");
}

ApparentCohesionThetaCritical::ApparentCohesionThetaCritical(const SedParameters& parameters,
                                                             const KORVparse::IRapparentCohesion* cohesion)
    : sedParams_(parameters) {
  if (cohesion == nullptr)
    korv::fail("No block APPARENT_COHESION is defined in input file, but needed.\nThe cells of the region lie over a "
               "subsurface region: MORPHOLOGY > APPARENT_COHESION says how its apparent cohesion holds the bed.");
  // Any text other than "off" switches the inverse mode on.
  inverse_ = cohesion->inverse_apparent != "off";
  factorTauSuc_ = cohesion->factor_tau_suc;
  depositionThreshold_ = cohesion->deposition_threshold;
  heightAboveBed_ = cohesion->height_above_bed;
  KORV_ASSERT(factorTauSuc_ >= 0.0 && factorTauSuc_ <= 10.0, shieldsUnit,
              "factorTauSuc_ >= 0.0 && factorTauSuc_ <= 10.0");
  KORV_ASSERT(depositionThreshold_ >= 0.0, shieldsUnit, "depositionThreshold_ >= 0.0");
  KORV_ASSERT(depositionThreshold_ <= 1.0, shieldsUnit, "depositionThreshold_ <= 1.0");
  KORV_ASSERT(heightAboveBed_ > 0.0, shieldsUnit, "heightAboveBed_ > 0.0");
  // The constants of the input are set here, before any parallel loop; the largest suction
  // needs the retention curve, which the subsurface coupling hands over after the set-up.
  const Korvella::Settings& settings = Korvella::getSettings();
  // Turns a stress into a Shields value once divided by the grain diameter. With s - 1 = 1.65,
  // density 1000 and gravity 9.81 it is about 6.18e-5, so a stress of 1 on a grain of 0.001 gives
  // about 0.062.
  shieldsFactor_ = 1.0 / (parameters.getS_Minus_1() * settings.density * settings.gravity);
  // A height of 1 has logarithm 0, which leaves 8.5 here and a profileFactor_ of about 49.13.
  const double profile = 2.5 * std::log(heightAboveBed_) + 8.5;
  profileFactor_ = 0.68 * profile * profile;
}

// Threads that arrive during the computation wait for it, so tauSuctionMax_ can be read without a
// lock once this returns. An exception out of the lambda leaves the flag unset, and the next call
// tries again.
void ApparentCohesionThetaCritical::prepare() {
  std::call_once(prepared_, [this] {
    KORV_ASSERT(sedParams_.getRetentionCurve() != nullptr, shieldsUnit, "sedParams_->getRetentionCurve() != nullptr");
    tauSuctionMax_ = sedParams_.getTanAngleOfRepose() * sedParams_.getRetentionCurve()->getMaxSuctionStress() *
                     factorTauSuc_ / profileFactor_;
    KORV_ASSERT(tauSuctionMax_ > 0.0, shieldsUnit, "tauSuctionMax_ > 0.0");
  });
}

// The two outputs are meaningful only when the result is true. The strict flag matters at the
// threshold itself: with a threshold of 0, a cell at its lowest level still counts for the Shields
// values but not for the stresses.
bool ApparentCohesionThetaCritical::acts(const Element& cell, bool strict, double& saturation,
                                         double& porePressure) const {
  if (!cell.isSubSurfaceFlow()) return false;
  saturation = cell.getSubSurface().theta_;
  porePressure = cell.getSubSurface().porePressure_;
  if (saturation < -10.0 || saturation > 1.0) return false;
  const double deposit = cell.getCenter().z - cell.getLowestBedElevation();
  return strict ? deposit < depositionThreshold_ : deposit <= depositionThreshold_;
}

double ApparentCohesionThetaCritical::computeThetaSuction(double porePressure, double saturation,
                                                          std::size_t classIndex) const {
  KORV_ASSERT(saturation >= 0.0 && saturation <= 1.0, shieldsUnit, "saturation >= 0.0 && saturation <= 1.0");
  // With tan 0.6, pressure -5000, factor 1, saturation 0.5 and a profile factor of 49.13 this is
  // 1500 / 49.13, about 30.5.
  const double tauSuction =
      sedParams_.getTanAngleOfRepose() * std::fabs(porePressure) * factorTauSuc_ * saturation / profileFactor_;
  KORV_ASSERT(tauSuction >= 0.0, shieldsUnit, "tauSuction >= 0.0");
  KORV_ASSERT(std::fabs(tauSuction) < 100, shieldsUnit, "fabs(tauSuction) < 100");
  KORV_ASSERT(std::fabs(porePressure) < 1e9, shieldsUnit, text("pore pressure = ", porePressure));
  const double thetaSuction = shieldsFactor_ / sedParams_.getGrainDiameter(classIndex) * tauSuction;
  KORV_ASSERT(thetaSuction >= 0.0 && thetaSuction < 100, shieldsUnit, "thetaSuction >= 0.0 && thetaSuction < 100");
  return thetaSuction;
}

// The normal mode raises only thetaCritical, the inverse mode only theta. The element must be a
// CellSediment, as the cast is unchecked.
void ApparentCohesionThetaCritical::modifyThetaCritical(Korvella::PlaneElementInterface& element,
                                                        std::size_t classIndex, double& thetaCritical, double& theta) {
  double saturation = 0.0, porePressure = 0.0;
  if (!acts(static_cast<CellSediment&>(element).getCell(), false, saturation, porePressure)) return;
  const double thetaSuction = computeThetaSuction(porePressure, saturation, classIndex);
  if (!inverse_) {
    thetaCritical += thetaSuction;
    return;
  }
  // Needed before tauSuctionMax_ is read, for callers that have not gone through update().
  prepare();
  const double largest = shieldsFactor_ / sedParams_.getGrainDiameter(classIndex) * tauSuctionMax_;
  const double delta = largest - thetaSuction;
  KORV_ASSERT(delta >= 0.0, shieldsUnit,
              text("deltaTheta = ", delta) + text(" thetaMax = ", largest) + text(" thetaSuction = ", thetaSuction));
  // Below the critical value theta gets only its share theta / thetaCritical of delta: 0.02
  // against 0.05 with delta 0.03 becomes 0.032. At equality the share is 1, so both branches meet,
  // and a theta of 0 under a positive critical value stays 0.
  theta += thetaCritical > theta ? theta * delta / thetaCritical : delta;
}

// The same scheme in stresses, without a grain class, and with the strict form of the deposit
// test.
void ApparentCohesionThetaCritical::modifyTauCritical(Korvella::PlaneElementInterface& element, double& tauCritical,
                                                      double& tau) {
  double saturation = 0.0, porePressure = 0.0;
  if (!acts(static_cast<CellSediment&>(element).getCell(), true, saturation, porePressure)) return;
  // Suction raises the critical stress whatever the sign the coupling gives the pore pressure.
  const double tauSuction = std::fabs(saturation) * factorTauSuc_ * std::fabs(porePressure) *
                            sedParams_.getTanAngleOfRepose() / profileFactor_;
  if (!inverse_) {
    tauCritical += tauSuction;
    return;
  }
  prepare();
  // What the present suction lacks to the largest one; drier or wetter ground than at the peak of
  // the curve gives a larger delta and so more acting stress.
  const double delta = tauSuctionMax_ - tauSuction;
  KORV_ASSERT(delta >= 0.0, shieldsUnit,
              text("deltaTau = ", delta) + text(" tauSuctionMax_ = ", tauSuctionMax_) +
                  text(" tauSuction = ", tauSuction));
  tau += tauCritical > tau ? tau * delta / tauCritical : delta;
}

}  // namespace KorvPlane
