// IRbedloadFormula2d: the FORMULA block of a 2D BEDLOAD block (mandatory, single, no
// sub-blocks): the bed-load formula of the plane (bedload_formula, one of the single-grain or
// multi-grain formulas of the catalogue) and what parametrises it: calibration factor and
// exponent, the power-law coefficients, the critical Shields parameter per material index
// (theta_critical_index, theta_critical) or from a transformed Shields diagram, the reference
// diameter of the hiding function, the local slope correction, the hiding exponent (-1E10: not
// set, the formula takes its own), d90 and d30 (-1: not given), and the reduction of the bed
// shear stress by bed forms.
#pragma once

#include "KORVparse/tree/InputBlock.h"

#include <string>
#include <vector>

namespace KORVparse {

class IRbedloadFormula2d : public InputBlock {
public:
  explicit IRbedloadFormula2d(InputBlock* logicalParent);
  IRbedloadFormula2d(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::string getLongDescription() const override;
  std::string getExample() const override;
  // The inherited checks; without errors, then the critical Shields and the bed-form list pairs.
  int validate() override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  // The formulas meant for one grain class and those meant for several.
  static const std::vector<std::string> singleGrainFormulas;
  static const std::vector<std::string> multiGrainFormulas;

  std::string bedload_formula;
  double bedload_factor;
  double bedload_exponent;
  std::vector<double> theta_critical;
  std::vector<int> theta_critical_index;
  std::string theta_critical_approach;
  std::string local_slope_correction;
  double critical_shear_stress_calibration;
  std::string bedforms_type;
  std::vector<int> bedforms_index;
  std::vector<double> bedforms_factor;
  double slope_dependent_bedforms_factor;
  double slope_limit_bedforms;
  double hiding_exponent;
  double d90;  // [mm]
  double d30;  // [mm]
  double power_law_a;
  double power_law_b;
  double alpha;
  std::string theta_critical_hiding;

private:
  void resetMembers();
};

}  // namespace KORVparse
