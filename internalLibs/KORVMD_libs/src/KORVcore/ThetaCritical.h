// The critical Shields parameter of the grain classes of one region or material.
//
// The values are either given by the user (constant objects) or computed from a Shields curve
// of the dimensionless grain diameter D*: "theta_critical_vanrijn" (van Rijn 1984) or
// "theta_critical_yalin" (Yalin and da Silva 2001). The 1D and 2D sediment input create one
// object per region or material and hand it to their elements; the bed-load formulas read the
// value of a class, or ask for the curve value at any diameter. Immutable after construction.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace Korvella {

// The two Shields curves of D* (physics/Shields.h).
double thetaCriticalVanRijn(double dStar);
double thetaCriticalYalin(double dStar);

class ThetaCritical {
public:
  static constexpr const char* vanRijnMethod = "theta_critical_vanrijn";
  static constexpr const char* yalinMethod = "theta_critical_yalin";
  static constexpr const char* constantMethod = "constant";

  ThetaCritical(double multiplier, bool constantFlag, std::vector<double> values,
                std::string method);
  virtual ~ThetaCritical() = default;

  // User values: multiplier 1, the constant flag set, method "constant".
  static std::unique_ptr<ThetaCritical> createConstant(const std::vector<double>& values);
  // The named curve at every class diameter (mm) with D* from the given s - 1, times the
  // multiplier. A method that names neither curve gives no values.
  static std::unique_ptr<ThetaCritical> createForGrainClasses(
      const std::vector<double>& diametersMm, double multiplier, double relativeDensityMinusOne,
      const std::string& method);

  // The curve value at the diameter d [m] (D* with s - 1 = 1.65) times the multiplier; 0.047
  // for an object of neither curve.
  double getThetaCritical(const double& d) const;

  double getValue(std::size_t classIndex) const;
  const std::vector<double>& getValues() const { return values_; }
  bool isConstant() const { return constant_; }
  double getMultiplier() const { return multiplier_; }
  const std::string& getMethod() const { return method_; }
  bool usesVanRijn() const { return vanRijn_; }
  bool usesYalin() const { return yalin_; }

private:
  double multiplier_;
  bool constant_;
  std::vector<double> values_;
  double dStarFactor_;
  std::string method_;
  bool vanRijn_;
  bool yalin_;
};

}  // namespace Korvella
