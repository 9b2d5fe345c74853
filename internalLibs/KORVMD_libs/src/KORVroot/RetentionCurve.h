// Soil-water retention curves: the effective saturation theta (0 to 1) against the pressure
// head h [m, negative when unsaturated], the derivative dh/dtheta and the relative hydraulic
// conductivity. Brooks-Corey and van Genuchten (Mualem form with an air-entry head hs); both
// go on linearly above saturation (theta >= 1, h >= hs) with the slope at saturation. The
// subsurface model owns one curve per soil; the 2D sediment parameters one from the bed
// material, whose normalised suction-stress table the apparent-cohesion code reads.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace KORVparse {
class IRretentionmodel;
}

namespace Korvella {

class RetentionCurve {
public:
  virtual ~RetentionCurve() = default;

  virtual double getRelativeConductivity(const double& theta) const = 0;
  // The head for another air-entry head.
  virtual double getPressureHeadForAirEntry(const double& theta,
                                            const double& airEntryHead) const = 0;
  virtual double getPressureHead(const double& theta) const = 0;
  virtual double getPressureHeadDerivative(const double& theta) const = 0;
  // The inverse of getPressureHead.
  virtual double getSaturation(const double& pressureHead) const = 0;

  double getAirEntryHead() const { return hs_; }
  double getSaturatedSlope() const { return saturatedSlope_; }
  // |suction stress| * theta at theta = 0, 0.01, ..., 1.00, divided by its largest value.
  const std::vector<double>& getSuctionTable() const { return angleNormalized_; }
  double getMaxSuctionStress() const { return tauSucMax_; }

protected:
  explicit RetentionCurve(double hs) : hs_(hs) {}
  // Builds the suction-stress table; the subclass constructors call it last.
  void initSuctionTable();

  double hs_;
  double saturatedSlope_ = 0.0;

private:
  std::vector<double> angleNormalized_;
  double tauSucMax_ = -1e32;
};

class RetentionCurveBrooksCorey : public RetentionCurve {
public:
  RetentionCurveBrooksCorey(double hs, double lambda, double l);
  double getRelativeConductivity(const double& theta) const override;
  // Not defined for this model: 0.
  double getPressureHeadForAirEntry(const double& theta, const double& airEntryHead) const override;
  double getPressureHead(const double& theta) const override;
  double getPressureHeadDerivative(const double& theta) const override;
  double getSaturation(const double& pressureHead) const override;

private:
  double lambda_;
  double conductivityExponent_;
};

// hs < 0, n > 1 and alpha > 0 [1/m] are required (level-1 errors otherwise).
class RetentionCurveVanGenuchten : public RetentionCurve {
public:
  RetentionCurveVanGenuchten(double hs, double alpha, double n);
  double getRelativeConductivity(const double& theta) const override;
  double getPressureHeadForAirEntry(const double& theta, const double& airEntryHead) const override;
  double getPressureHead(const double& theta) const override;
  double getPressureHeadDerivative(const double& theta) const override;
  double getSaturation(const double& pressureHead) const override;

private:
  // (1 + (alpha |h|)^n)^(-m): the saturation scale of an air-entry head.
  double saturationScale(double airEntryHead) const;
  double headBelowSaturation(double theta, double scale) const;

  double alpha_;
  double n_;
  double m_;
  double sc_;
};

// The curve of a RETENTION_MODEL block: "brooks_corey" (hs, lambda, l) or "van_genuchten"
// (hs, alpha, n); any other type is refused (level 1) and gives none.
struct RetentionModelValues {
  std::string type;
  double hs = -0.001;
  double lambda = 0.0;
  double l = 0.0;
  double alpha = 0.0;
  double n = 0.0;
};
std::unique_ptr<RetentionCurve> createRetentionCurve(const RetentionModelValues& values);
// The same from the RETENTION_MODEL block of a 2D bed material or a subsurface soil.
std::unique_ptr<RetentionCurve> createRetentionCurve(const KORVparse::IRretentionmodel& block);

}  // namespace Korvella
