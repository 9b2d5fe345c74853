// The profile and edge-flux files of a river chain (SPECIAL_OUTPUT "matlab", "matlab_flux"),
// each an Output (KCOutput.h), both files that cannot be created are warnings naming them:
//
//   MatlabThomas  "<prefix>Mat.dat": a header and one block at initialization, then per output
//                 time (write first, then next += interval) one line per element: levels,
//                 areas, discharges, concentration, bed load, shear stress, critical Shields
//                 value and, where the cross sections have soils, the fractions of the middle
//                 soil description's control volume and top layer
//   MatlabFlux    "<prefix>MatFlux.dat": per output time (restart rule) one line per edge with
//                 its fluxes; written by a worker thread from a snapshot
//
// Both open their file in initialize; a continued run goes on with the file of its name
// (openRecords), the profile then without the block of its start.
#pragma once

#include "KORVchain/outputs/KCHydraulicOutputs.h"

#include <string>
#include <vector>

namespace KorvChain {

class MatlabThomas : public Output {
public:
  MatlabThomas(Grid& grid, TimeStep& timeStep, const std::string& path, double interval,
               double minWaterDepth);
  void initialize(int index) override;
  // Writes first, then advances (the advance rule).
  void writeIfDue() override;
  DueRule dueRule() const override { return DueRule::advance; }
  void write(double t) override;
  void finalize(double) override { file_.close(); }

private:
  std::string path_;
};

class MatlabFlux : public Output, public Korvella::KorvThread {
public:
  MatlabFlux(Grid& grid, TimeStep& timeStep, const std::string& path, double interval,
             double minWaterDepth);
  ~MatlabFlux() override { joinQuietly(); }
  void initialize(int index) override;
  void write(double t) override;
  void finalize(double t) override;
  void flushRecords() override { join(); }
  void run() override;

private:
  std::string path_;
  std::vector<EdgeOutputRecord> edgeOutputs_;
  double time_ = 0.0;
};

}  // namespace KorvChain
