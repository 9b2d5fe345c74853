// SedParameters (river chain): the shared sediment parameters of Korvella::SedParameters and
// the settings only the river chain's sediment model reads, from the MORPHOLOGY blocks of its
// KORVCHAIN_1D block. Made for every chain; without a MORPHOLOGY block it keeps the defaults.
#pragma once

#include "KORVroot/SedParameters.h"

#include <string>

namespace KORVparse {
class IRcalc1d;
}

namespace KorvChain {

class SedParameters : public Korvella::SedParameters {
public:
  // How the transport velocity of a cross section is taken (BEDLOAD PARAMETER velocity_area).
  enum VelocityAreaMode { Main = 0, Bottom = 1, General = 2 };

  // The defaults of a chain without a MORPHOLOGY block.
  SedParameters() = default;
  explicit SedParameters(const KORVparse::IRcalc1d& chain);

  bool hasBedload() const { return bedload_; }

  std::string bedloadFormula_;               // FORMULA bedload_formula
  double bedFormsValue_ = 1.0;               // FORMULA bed_forms
  int velocityAreaMode_ = General;           // PARAMETER velocity_area
  std::string controlVolumeType_ = "constant";
  double controlVolumeThickness_ = 0.1;      // [m]
  double controlVolumeFactor_ = 1.0;
  double maxDzTable_ = 0.1;                  // [m]
  double wettingFraction_ = 0.0;
  double upwindFactor_ = 0.0;                // BEDLOAD PARAMETER upwind
  bool abrasion_ = false;                    // BEDLOAD PARAMETER abrasion "on"

private:
  bool bedload_ = false;
};

}  // namespace KorvChain
