/*
 * Relates the saturation theta of a soil to pressure head and relative conductivity by the
 * Brooks-Corey or the van Genuchten law. Below theta = 1 the power law holds; from there on a
 * straight line through the air-entry head hs_ with slope saturatedSlope_ continues it, so head
 * and saturation can be converted both ways beyond saturation. Each constructor first derives its
 * constants and then fills the normalised suction table, which evaluates the finished curve. The
 * factory at the end chooses the law from the input.
 */
#include "KORVroot/RetentionCurve.h"

#include "KORVcore/Assertions.h"
#include "KORVcore/KorvTools.h"
#include "KORVcore/MessageReporter.h"
#include "KORVcore/Settings.h"
#include "KorvException.h"

#include <algorithm>
#include <cmath>

namespace Korvella {

namespace {

// A NaN would fail the test for theta >= 1 and run on through the power law, so it is stopped
// here.
void checkTheta(double theta) {
  KORV_ASSERT(theta == theta, "KORVroot/RetentionCurve",
              "theta = " + KORVtools::toString(theta) + ", the simulation stops.");
}

}  // namespace

// Tabulates suction stress times theta in steps of 0.01 and scales the table to a maximum of 1. It
// calls the curve of the derived class, so it belongs in that class's constructor, after the
// constants are set. The Brooks-Corey head for air entry is constantly 0, which makes its table
// proportional to theta.
void RetentionCurve::initSuctionTable() {
  const double stressPerHead = getSettings().density * getSettings().gravity;
  angleNormalized_.clear();
  tauSucMax_ = -1e32;
  for (double theta = 0.0; theta <= 1.01; theta += 0.01) {
    double tau = (getPressureHeadForAirEntry(theta, hs_) - hs_) * stressPerHead;
    // At theta = 0 the van Genuchten head is minus infinity. The clamp makes it finite, so that
    // the product with theta below is 0 and not NaN.
    tau = std::clamp(tau, -1e7, 1e7);
    const double value = std::fabs(tau) * theta;
    angleNormalized_.push_back(value);
    tauSucMax_ = std::max(tauSucMax_, value);
  }
  for (double& value : angleNormalized_) {
    value /= tauSucMax_;
    // If all entries were 0, the division would give NaN, which fails this check as well.
    KORV_ASSERT(value >= 0.0 && value <= 1.0, "KORVroot/RetentionCurve",
                "angleNormailzed = " + KORVtools::toString(value) +
                    " tauSucMax = " + KORVtools::toString(tauSucMax_));
  }
}

// The slope is the derivative of the power law at theta = 1, so the straight line continues it
// without a kink. For hs = -0.2 and lambda = 2 it is 0.1.
RetentionCurveBrooksCorey::RetentionCurveBrooksCorey(double hs, double lambda, double l)
    : RetentionCurve(hs), lambda_(lambda), conductivityExponent_((l + 2.0) * lambda + 2.0) {
  saturatedSlope_ = -hs / lambda;
  initSuctionTable();
}

double RetentionCurveBrooksCorey::getPressureHead(const double& theta) const {
  if (theta >= 1.0) return (theta - 1.0) * saturatedSlope_ + hs_;
  return hs_ * std::pow(theta, -1.0 / lambda_);
}

double RetentionCurveBrooksCorey::getPressureHeadDerivative(const double& theta) const {
  if (theta != theta)
    getMessageReporter().report(1, "theta = " + KORVtools::toString(theta) +
                                       ", the simulation stops.");
  if (theta >= 1.0) return saturatedSlope_;
  return std::pow(theta, -1.0 / lambda_ - 1.0) * (-hs_ / lambda_);
}

double RetentionCurveBrooksCorey::getRelativeConductivity(const double& theta) const {
  checkTheta(theta);
  if (theta >= 1.0) return 1.0;
  const double h = hs_ * std::pow(theta, -1.0 / lambda_);
  // With a negative hs_ and a positive lambda_, theta below 1 gives a factor above 1 and so a head
  // below hs_; a head above it points to wrong parameters.
  if (h > hs_)
    getMessageReporter().report(1, "h > hs, this is impossible! " + KORVtools::toString(h));
  return std::pow(h / hs_, -conductivityExponent_);
}

// Inverse of getPressureHead: with hs_ = -0.2 and lambda_ = 2, theta = 0.25 gives a head of -0.4,
// and that head gives 2^-2 = 0.25 again.
double RetentionCurveBrooksCorey::getSaturation(const double& h) const {
  if (hs_ > h) return std::pow(h / hs_, -lambda_);
  return (h - hs_) / saturatedSlope_ + 1.0;
}

double RetentionCurveBrooksCorey::getPressureHeadForAirEntry(const double&, const double&) const {
  return 0.0;
}

RetentionCurveVanGenuchten::RetentionCurveVanGenuchten(double hs, double alpha, double n)
    : RetentionCurve(hs), alpha_(alpha), n_(n), m_(1.0 - 1.0 / n) {
  // The checks are chained, so only the first failing one is reported. n > 1 keeps m_ between 0
  // and 1.
  const bool valid =
      KORVMD_INPUT_CHECK(hs < 0.0, "hs must be smaller than 0.0, hs = " +
                                       KORVtools::toString(hs) + "!") &&
      KORVMD_INPUT_CHECK(n > 1.0, "n must be larger than 1.0!") &&
      KORVMD_INPUT_CHECK(alpha > 0.0, "alpha must be positive!");
  sc_ = saturationScale(hs);
  if (!valid) return;
  const double x = std::pow(alpha * std::fabs(hs), n);
  // This is getPressureHeadDerivative taken at theta = 1, where x equals its x - 1. For alpha = 2,
  // hs = -0.5 and n = 2, x is 1, sc_ is about 0.707 and the slope is 1.
  saturatedSlope_ = std::pow(x, -m_) * std::pow(sc_, -1.0 / m_ - 1.0) * sc_ * (1.0 / m_) *
                    (1.0 / alpha) * (1.0 - m_);
  // Exponents far beyond those of soils overflow the curve at the air-entry head.
  if (!KORVMD_INPUT_CHECK(
          sc_ > 0.0 && std::isfinite(sc_) && saturatedSlope_ > 0.0 && std::isfinite(saturatedSlope_),
          "RETENTION_MODEL van_genuchten: alpha = " + KORVtools::toString(alpha) + ", n = " +
              KORVtools::toString(n) + " and hs = " + KORVtools::toString(hs) +
              " give no finite retention curve at the air-entry head (the slope of the pressure head there is " +
              KORVtools::toString(saturatedSlope_) + "). Please correct the input."))
    return;
  initSuctionTable();
}

double RetentionCurveVanGenuchten::saturationScale(double airEntryHead) const {
  return std::pow(1.0 + std::pow(alpha_ * std::fabs(airEntryHead), n_), -m_);
}

// The scale makes the curve meet the air-entry head at theta = 1: for alpha = 2, n = 2 and a scale
// of 0.707, x is 2 and the head -0.5.
double RetentionCurveVanGenuchten::headBelowSaturation(double theta, double scale) const {
  const double x = std::pow(1.0 / (scale * theta), 1.0 / m_);
  return -(1.0 / alpha_) * std::pow(x - 1.0, 1.0 / n_);
}

double RetentionCurveVanGenuchten::getPressureHead(const double& theta) const {
  if (theta >= 1.0) return (theta - 1.0) * saturatedSlope_ + hs_;
  return headBelowSaturation(theta, sc_);
}

// The scale follows the air-entry head given, but the slope above saturation stays the one derived
// from hs_.
double RetentionCurveVanGenuchten::getPressureHeadForAirEntry(const double& theta,
                                                              const double& airEntryHead) const {
  if (theta >= 1.0) return (theta - 1.0) * saturatedSlope_ + airEntryHead;
  return headBelowSaturation(theta, saturationScale(airEntryHead));
}

double RetentionCurveVanGenuchten::getPressureHeadDerivative(const double& theta) const {
  checkTheta(theta);
  if (theta >= 1.0) return saturatedSlope_;
  const double x = std::pow(1.0 / (sc_ * theta), 1.0 / m_);
  return (1.0 - m_) * (1.0 / m_) * (1.0 / alpha_) * sc_ * std::pow(sc_ * theta, -1.0 / m_ - 1.0) *
         std::pow(x - 1.0, -m_);
}

// v is u at full saturation, so the ratio tends to 1 as theta approaches 1 and joins the constant
// branch.
double RetentionCurveVanGenuchten::getRelativeConductivity(const double& theta) const {
  checkTheta(theta);
  if (theta >= 1.0) return 1.0;
  const double u = std::pow(1.0 - std::pow(sc_ * theta, 1.0 / m_), m_);
  const double v = std::pow(1.0 - std::pow(sc_, 1.0 / m_), m_);
  return std::sqrt(theta) * (1.0 - u) * (1.0 - u) / ((1.0 - v) * (1.0 - v));
}

double RetentionCurveVanGenuchten::getSaturation(const double& h) const {
  // h lies below the negative hs_ here, so -alpha_ * h is positive, as a power with a fractional
  // exponent needs.
  if (hs_ > h) return std::pow(1.0 + std::pow(-alpha_ * h, n_), -m_) / sc_;
  return (h - hs_) / saturatedSlope_ + 1.0;
}

// The caller owns the curve and must expect a null pointer for an unknown type.
std::unique_ptr<RetentionCurve> createRetentionCurve(const RetentionModelValues& values) {
  if (values.type == "van_genuchten")
    return std::make_unique<RetentionCurveVanGenuchten>(values.hs, values.alpha, values.n);
  if (values.type == "brooks_corey")
    return std::make_unique<RetentionCurveBrooksCorey>(values.hs, values.lambda, values.l);
  getMessageReporter().report(1, "unknown type of retention model = " + values.type);
  return nullptr;
}

}  // namespace Korvella
