// OutputConsole: the lines a plane sub-domain prints on the standard output at its console
// interval: the time and the hydraulic step the scheme takes (not one cut short to land on an
// output time), then for every boundary (numbered from 1 in the
// order of BoundaryCollection: the inflow boundaries first) the discharge and the sediment
// transport that crossed it (what the sediment balance booked since the previous block over the
// time since; at the first block the last step's):
//
//   TIME =  1.000000e+02	hyd. Time Step =   5.000000e-01 (SD: river)
//    Qin[1]      = 2.000000e+01 [m3/s] (inflow)
//    Qout[2]     = 1.950000e+01 [m3/s] (outflow)
//    Qsed_in[1]  = 1.000000e-03 [m3/s] (inflow)
//
// The first block is printed at the first call; the lines are written with six significant
// digits in scientific notation, and the stream's format is left as it was found. The console
// output writes no file and is the first output of its sub-domain.
#pragma once

#include "KORVplane/output/KPBoundaryCollection.h"
#include "KORVplane/output/KPOutput2.h"

#include <ostream>
#include <string>
#include <vector>

namespace KorvPlane {

class OutputConsole : public Output2 {
public:
  OutputConsole(Grid* grid, GridV* bedloadGrid, double startTime, double interval,
                std::string subDomainName,
                const std::vector<const HydraulicBoundaryReading*>& hydraulicBoundaries,
                const std::vector<const SedimentBoundaryReading*>& sedimentBoundaries,
                std::ostream& stream);

  void writeIfDue(const OutputTime& time) override;
  // The first block follows at the first writeIfDue.
  void initialize(const OutputTime& time) override;
  void finalize(const OutputTime&) override {}
  // The schedule and the last block's time and booked volumes.
  std::vector<double> keptState() override;
  bool takeUpState(const std::vector<double>& state) override;

private:
  BoundaryCollection boundaries_;
  std::ostream& stream_;
  // The boundaries' booked sediment volumes at the last block and its time.
  std::vector<double> printedVolumes_;
  double printedTime_ = 0.0;
  bool printed_ = false;
};

}  // namespace KorvPlane
