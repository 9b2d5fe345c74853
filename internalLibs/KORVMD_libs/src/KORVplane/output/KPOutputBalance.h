// OutputBalance: "<prefix>_balance.dat", a row per output time of whole-mesh quantities, in the
// requested order (repeats allowed): "timestep" (the hydraulic step and the mesh number of the
// cell and the index of the edge that limited it, -1 before any did) and "water_volume" (the
// sum of area times depth over the cells). Numbers have 9 significant digits; every row is
// flushed; the file ends with an empty line and the run time. The sediment balance needs the
// bed-load model, which this build does not run, and is refused.
//
//   # time[s]  	hydraulic_timestep[s] 	Element    	Edge       	water_vol[m3]
//   100 	      0.25 	        17 	        42 	1234.56789
#pragma once

#include "KORVcore/CrLfFile.h"
#include "KORVplane/output/KPOutput2.h"

#include <string>
#include <vector>

namespace KorvPlane {

class OutputBalance : public Output2 {
public:
  OutputBalance(Grid* grid, double startTime, double interval, std::string subDomainName,
                std::string prefix, const std::vector<std::string>& values);

  void writeIfDue(const OutputTime& time) override;
  // Opens the file (replacing an earlier one) and writes its header.
  void initialize(const OutputTime& time) override;
  void finalize(const OutputTime& time) override;

private:
  enum Value { timestep = 1, water_volume = 2 };

  std::vector<int> valueIdx_;
  Korvella::CrLfFile file_;
};

}  // namespace KorvPlane
