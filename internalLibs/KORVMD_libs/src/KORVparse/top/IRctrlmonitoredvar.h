// IRctrlmonitoredvar: one MONITORED_VARIABLE block inside CONTROLLER (optional, repeatable): a
// quantity that the controller measures, a water surface elevation ("wse") or a discharge
// ("Q") at a place of a 1D or 2D region, its target (fixed, over time, over a measured
// discharge, or over discharge and time), how the measurement is delayed and averaged, and
// the PID coefficients that relate its deviation to the controller's manipulated variables.
//
// Its checks: the variable named as discharge reference exists, the region exists as 1D or 2D
// region, the cross section (1D) or STRINGDEF (2D discharge) exists, the target file has the
// columns its kind needs, and every coefficient names a manipulated variable.
#pragma once

#include "KORVparse/tree/InputBlock.h"

#include "KORVcore/StandardSerie.h"

#include <map>
#include <string>
#include <vector>

namespace KORVparse {

class IRcontroller;

class IRctrlmonitoredvar : public InputBlock {
public:
  enum class MonitorVarType { wse = 1, Q = 2 };
  enum class RootValueType {
    fixed_value = 1,
    time_series = 2,
    discharge_series = 3,
    discharge_time_table = 4
  };

  explicit IRctrlmonitoredvar(InputBlock* logicalParent);
  // The actual block; its parent must be an IRcontroller.
  IRctrlmonitoredvar(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::string getLongDescription() const override;
  std::string getExample() const override;
  int validate() override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  std::string name;
  // Manipulated-variable name -> coefficients (P I D for a PID controller).
  std::map<std::string, std::vector<double>> coefficients;
  MonitorVarType type{};          // 0 until the tag is applied
  RootValueType rootValueType{};  // 0 until the tag is applied
  double rootValue = 0.0;
  std::string qseriesVarName;  // root_value_qseries_varname
  Korvella::SerieTable seriesTable;
  std::string location;  // position after the dot
  std::string region;    // position before the dot
  double delay = 0.0;           // [s]
  double timeAverageSec = 0.0;  // [s]
  std::string seriesFileName;
  IRcontroller* controller = nullptr;  // none in the logical block

private:
  void checkDischargeReference();
  void checkPosition();
  void checkSeriesTable();
  void checkCoefficientTargets();
};

}  // namespace KORVparse
