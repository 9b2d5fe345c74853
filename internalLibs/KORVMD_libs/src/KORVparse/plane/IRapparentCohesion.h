// IRapparentCohesion: the APPARENT_COHESION block of a 2D MORPHOLOGY block (optional, single):
// the calibration of the heuristic treatment of apparent cohesion (the extra strength of partly
// saturated soil): how saturation reduces the deposition angle of the bank failures, and how
// apparent cohesion raises (inverse_apparent "off") or lowers ("on") the critical shear stress
// of the grains. Every tag has a default; the 2D sediment model reads the members.
#pragma once

#include "KORVparse/tree/InputBlock.h"

#include <string>

namespace KORVparse {

class IRapparentCohesion : public InputBlock {
public:
  explicit IRapparentCohesion(InputBlock* logicalParent);
  IRapparentCohesion(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::string getExample() const override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  double saturation_threshold_deposition;
  double angle_deposition_delta;             // [degrees]
  double local_slope_angle_repose_cohesion;  // [degrees]
  double height_above_bed;                   // multiples of ks
  double factor_tau_suc;
  double factor_tau_suc2;
  double deposition_threshold;  // [m]
  std::string inverse_apparent;

private:
  void resetMembers();
};

}  // namespace KORVparse
