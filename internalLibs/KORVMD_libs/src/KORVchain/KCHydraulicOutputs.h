// The hydraulic files of a river chain, each an Output (KCOutput.h):
//
//   OutputFlo    "<prefix>_out.dat": the start state, then per output time (advance rule) the
//                step, one line per edge (fluxes) and one per element (levels, areas,
//                discharges, velocity, Froude number, shear stress); a file that cannot be
//                created is an error
//   WaterVolume  "<prefix>_WaterVolume.dat": per output time (restart rule) the change of the
//                water volume since the start
//   Restart      "<prefix>_restart_<t>.dat", t the time truncated to an integer: per restart
//                time (restart rule) A, Q and Qnum of every element, the form the initial-file
//                reader (InitialFile) reads; written by a worker thread from a snapshot, so
//                the steps go on while it writes; a file that cannot be created is an error
#pragma once

#include "KORVchain/KCOutput.h"
#include "KORVcore/KorvThread.h"

#include <string>
#include <vector>

namespace KorvChain {

class OutputFlo : public Output {
public:
  // path: the prefix of the region (Settings::resolvePath(region name, "")).
  OutputFlo(Grid& grid, TimeStep& timeStep, const std::string& path, double interval,
            double minWaterDepth);
  void initialize(int index) override;
  void writeIfDue() override {
    if (advanceIfDue()) write(0.0);
  }
  void write(double t) override;
};

class WaterVolume : public Output {
public:
  WaterVolume(Grid& grid, TimeStep& timeStep, const std::string& path, double interval,
              double minWaterDepth);
  void initialize(int index) override;
  void writeIfDue() override {
    if (restartIfDue()) write(0.0);
  }
  void write(double t) override;

private:
  double volume();
  double initialVolume_ = 0.0;
};

class Restart : public Output, public Korvella::KorvThread {
public:
  Restart(Grid& grid, TimeStep& timeStep, const std::string& path, double interval,
          double minWaterDepth);
  ~Restart() override { join(); }
  void initialize(int) override {}
  void writeIfDue() override {
    if (restartIfDue()) write(0.0);
  }
  // Waits for the previous file, takes the snapshot and hands it to the worker.
  void write(double t) override;
  // The last state, then waits until its file is complete.
  void finalize(double t) override;
  // The worker: one file from the snapshot.
  void run() override;
  // The file of a time: the prefix, the time truncated toward zero, ".dat".
  std::string fileName(double time) const;

private:
  std::vector<double> outputCopy_;  // A, Q, Qnum per element; never shrinks
  std::size_t numElements_ = 0;
  double time_ = 0.0;
  std::string prefix_;
};

}  // namespace KorvChain
