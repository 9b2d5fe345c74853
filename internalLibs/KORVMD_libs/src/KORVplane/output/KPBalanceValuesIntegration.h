// BalanceValuesIntegration: the sediment balance of a plane sub-domain over its run. The
// bed-load calculus owns it and registers its boundaries and sources under the quantities
//
//   0 "bedload_boundary_inflow[m3]"   1 "bedload_boundary_outflow[m3]"
//   2 "bedload_external_source[m3]"   3 "suspension_boundary_inflow[m3]"
//   4 "suspension_boundary_outflow[m3]"   5 "suspension_external_source[m3]"
//
// (boundaries outward positive, so an inflow is negative; sources positive when they add). The
// balance output adds every registered contributor's volume of its last sediment step after each
// step with a sediment update (integrate, once per step whatever the number of balance outputs)
// and compares the present volumes with the initial ones
// and the totals (computeBalance): mass error = V + T0 + T3 + T1 + T4 - T2 - T5 - V_0, with V the
// compact sediment above the fixed bed plus the suspended volume of the cells.
#pragma once

#include <array>
#include <limits>
#include <string>
#include <vector>

namespace KorvPlane {

class BalanceValuesInterface;
class Grid;
class GridV;
class SedParameters;

class BalanceValuesIntegration {
public:
  static constexpr int quantities = 6;

  BalanceValuesIntegration(const SedParameters& parameters, const Grid& grid, const GridV& gridV);

  void add(int quantity, const BalanceValuesInterface& contributor);
  static std::string getLabel(int quantity);

  // The present volumes as the initial ones, unless a continued run took up those of the run
  // it continues.
  void setInitialVolumes();
  // Adds the contributors' volumes of the sediment step that ended at `time`; a second call for
  // the same time (a second balance output) adds nothing.
  void integrate(double time);
  void computeBalance();

  // (z - z_fix) A (1 - p) over the control volumes; the suspended volume of the cells (0
  // without a suspended load).
  double getSedimentVolume() const;
  double getSuspensionVolume() const;

  // What a continued run takes up to go on with the balance of the run it continues: the
  // initial volumes, the time of the last integration and the totals. A state of another size
  // is an error saying so.
  std::vector<double> keptState() const;
  void takeUpState(const std::vector<double>& state);

  double getTotal(int quantity) const { return totals_.at(static_cast<std::size_t>(quantity)); }
  double getInitialSedimentVolume() const { return initialSediment_; }
  double getInitialSuspensionVolume() const { return initialSuspension_; }
  double getPresentSedimentVolume() const { return presentSediment_; }
  double getPresentSuspensionVolume() const { return presentSuspension_; }
  double getAbsoluteMassError() const { return absoluteError_; }
  double getRelativeMassError() const { return relativeError_; }

private:
  const SedParameters& parameters_;
  const Grid& grid_;
  const GridV& gridV_;
  std::array<std::vector<const BalanceValuesInterface*>, quantities> contributors_;
  std::array<double, quantities> totals_{};
  double integratedUntil_ = std::numeric_limits<double>::lowest();
  bool continued_ = false;  // the initial volumes are those of the run it continues
  double presentSuspension_ = 0.0;
  double presentSediment_ = 0.0;
  double initialSediment_ = 0.0;
  double initialSuspension_ = 0.0;
  double absoluteError_ = 0.0;
  double relativeError_ = 0.0;
};

}  // namespace KorvPlane
