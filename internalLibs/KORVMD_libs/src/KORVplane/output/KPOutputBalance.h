// OutputBalance: "<prefix>_balance.dat", a row per output time of whole-mesh quantities, in the
// requested order (repeats allowed): "timestep" (the hydraulic step and the mesh number of the
// cell and the index of the edge that limited it, -1 before any did) and "water_volume" (the
// sum of area times depth over the cells, and beside it the water that the repair of negative
// depths made since the run began, 0 where it made none: the volume the water volume holds
// beyond what came in and went out). Numbers have 9 significant digits; every row is
// flushed; the file ends with an empty line and the run time. "sediment" (with the bed-load
// model only) writes the balance integration's initial volumes, the six run totals, the present
// volumes and the absolute and relative mass error; the integration takes every step with a
// sediment update, whether or not a row is due.
//
//   # time[s]  	hydraulic_timestep[s] 	Element    	Edge       	water_vol[m3] 	water_made_by_repair[m3]
//   100 	      0.25 	        17 	        42 	1234.56789 	         0
#pragma once

#include "KORVcore/ContinuedFile.h"
#include "KORVcore/OutputTextFile.h"
#include "KORVplane/output/KPOutput2.h"

#include <optional>
#include <string>
#include <vector>

namespace KorvPlane {

class BalanceValuesIntegration;

class OutputBalance : public Output2 {
public:
  // integration: the bed-load model's, none without it.
  OutputBalance(Grid* grid, BalanceValuesIntegration* integration, double startTime, double interval,
                std::string subDomainName, std::string prefix, const std::vector<std::string>& values);

  void writeIfDue(const OutputTime& time) override;
  // Opens the file (replacing an earlier one) and writes its header; in a continued run the file
  // of the name keeps its rows up to the time continued from, and the run's follow.
  void initialize(const OutputTime& time) override;
  void finalize(const OutputTime& time) override;
  // The schedule and the water the repair made (the integration keeps its own state, with the
  // bed-load model's); a state of the schedule alone, of a run before the repair was counted,
  // goes on from no water made.
  std::vector<double> keptState() override { return {nextOutputTime_, waterMadeByRepair_}; }
  bool takeUpState(const std::vector<double>& state) override;

private:
  enum Value { sediment = 0, timestep = 1, water_volume = 2 };

  std::string header() const;

  BalanceValuesIntegration* integration_;

  std::vector<int> valueIdx_;
  double waterMadeByRepair_ = 0.0;  // over the run's steps so far [m3]
  Korvella::CrLfFile file_;
  std::optional<Korvella::ContinuedFile> continued_;  // until the run's first row
};

}  // namespace KorvPlane
