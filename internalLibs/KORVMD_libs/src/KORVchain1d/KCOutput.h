// The result files of a river chain. Output is their root: due time and interval, the grid and
// the time-step control whose current time every writer prints. The sub-domain initializes
// every output once after its set-up, asks each whether it is due after every step and
// finalizes each at the end of the run. Two due rules:
//
//   advance   when time >= next: next += interval, then write   (OutputFlo)
//   restart   when time >= next: next = time + interval, write  (WaterVolume)
//
// OutputFlo: "<region>_out.dat", the start state, then per output time the step, one line per
// edge (fluxes) and one per element (levels, areas, discharges, velocity, Froude number, shear
// stress). WaterVolume: "<region>_WaterVolume.dat", the change of the water volume since the
// start. A file that cannot be created is an error naming it.
#pragma once

#include <fstream>
#include <string>

namespace KorvChain {

class Grid;
class TimeStep;

class Output {
public:
  // Due first at the control's start time.
  Output(Grid& grid, TimeStep& timeStep, double interval, double minWaterDepth);
  virtual ~Output() = default;
  virtual void initialize(int index) = 0;
  virtual void writeIfDue() = 0;
  virtual void write(double t) = 0;
  // A last record when the run went on after the last one, then the file is closed.
  virtual void finalize(double t);
  Grid& getGrid() { return grid_; }

protected:
  bool advanceIfDue();
  bool restartIfDue();
  // Opens the file for writing; an error naming it when that fails.
  static void open(std::ofstream& file, const std::string& path);

  double nextOutputTime_;
  double interval_;
  double minWaterDepth_;
  Grid& grid_;
  TimeStep& timeStep_;
  std::ofstream file_;
};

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

}  // namespace KorvChain
