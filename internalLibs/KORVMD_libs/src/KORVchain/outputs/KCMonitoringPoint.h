// Monitoring points of a river chain: one quantity at one cross section, one statistic, and the
// writer that prints them ("MP" files in the settings' working directory).
//
//   TimeHistory   the values at every output time
//   Max, Min      the extreme of the first value and its time; equal values keep the earlier
//   Integration   the integral over time of the quantities that have one (Q: the water
//                 volume), total then one column per grain class: each step's rate times the
//                 step's length, as the step moves the water and the sediment by it (the
//                 water over the first and the last cross section is what the boundary edges
//                 let in and out, also on the passes between two hydraulic steps, on which
//                 the water moves too, KCWaterBetweenSteps.h)
//
// Quantity kinds (the character names the files): A area, b mean bottom level, Q discharge,
// e energy line, v velocity, z water surface elevation, F Froude number, h mean flow depth;
// and, total then one value per grain class: S bed-load flux and G gravitational sediment flux
// (both interpolated between the element's edges at its cross section), K transport capacity,
// C concentration of the suspended load or pollutant.
// The sub-domain updates the hydraulic points after each pass (with the water the pass moved,
// in its hydraulic step or between two, KCHydraulicCycle.h), the sediment points after each
// sediment step and the concentration points after each suspended-load step; the
// writer prints the last row of each point at its output times (advance rule). Single-file
// writers put all their points into "MP<kind>_all.dat", their columns side by side; otherwise
// each point has "MP<name><kind><type>.dat". The header names every column.
//
// A TimeHistory that sends to an external sub-domain records nothing: before each step the
// sub-domain asks it to send its first value in a packet through the network communicator.
#pragma once

#include "KORVchain/outputs/KCOutput.h"
#include "KORVcoupling/DataPacket.h"
#include "KORVcoupling/KeptSeries.h"

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace Korvella {
class NetworkCommunicator;
}

namespace KorvChain {

class Element;
class MonitoringPointWriter;

class MonitoringPoint {
public:
  MonitoringPoint(char kind, std::string name, MonitoringPointWriter& writer,
                  const TimeStep& timeStep, double minWaterDepth);
  virtual ~MonitoringPoint() = default;
  // "History", "Max", "Min" or "Integ".
  virtual std::string getTypeName() const = 0;
  std::string getQuantityName() const;
  // The name of each column the point writes after the time, for a chain of that many grain
  // classes: the quantity, then, where it has them, one per class ("sediment_flux_class_1_[m3/s]");
  // the class columns of a discharge integral, which stay 0, "unused_class_1".
  virtual std::vector<std::string> getColumnNames(std::size_t numGrainClasses) const;
  // The values at time t, where a step of length `step` that gave them ended (0: no step gave
  // them).
  virtual void update(double t, double step) = 0;
  // The row of t whatever the writer's due time (the writer's last state at the end of a run).
  virtual void record(double t) { update(t, 0.0); }

  // The values of the kind at the element, the compared one first.
  void collectValues(const Element& element, std::vector<double>& out) const;
  // Time (when first) and the values of the last row, tab-separated; the line end when last.
  void writeLastRow(std::ostream& out, bool first, bool last) const;

  // [time, values...] of the last record; null before the first.
  const std::vector<double>* getLastRow() const { return rows_.empty() ? nullptr : &rows_.back(); }
  // What a continued run takes up of the point: its statistic's state, then the last record.
  virtual std::vector<double> keptState() const;
  // Such a list back; false when it does not read so.
  virtual bool takeUpState(const std::vector<double>& state);
  void link(Element& element) { element_ = &element; }
  char getKind() const { return kind_; }
  const std::string& getName() const { return name_; }

protected:
  // The last record from the list of its numbers (none when empty).
  void takeUpLastRow(std::vector<double> row);

  char kind_;
  Element* element_ = nullptr;  // the element of the cross section; set by link
  std::vector<std::vector<double>> rows_;
  MonitoringPointWriter& writer_;
  std::string name_;
  const TimeStep& timeStep_;
  double minWaterDepth_;
};

// Whether a kind follows the bed-load step (S, K, G) or the suspended-load step (C).
bool isSedimentKind(char kind);
bool isConcentrationKind(char kind);

class TimeHistory : public MonitoringPoint {
public:
  using MonitoringPoint::MonitoringPoint;
  std::string getTypeName() const override { return "History"; }
  std::vector<std::string> getColumnNames(std::size_t numGrainClasses) const override;
  void update(double t, double step) override;
  void record(double t) override;

  // From now on the point sends to the connection of the external sub-domain of that name.
  void sendTo(Korvella::NetworkCommunicator& communicator, const std::string& externName);
  bool sendsToNetwork() const { return communicator_ != nullptr; }
  // At the end t of the coming step of length dt: the first value in a packet, once the
  // writer's output time is reached, at most once per step (after a send at t the next one
  // needs t + dt - 0.001 or later).
  void sendNetworkValue(double t, double dt);

private:
  Korvella::NetworkCommunicator* communicator_ = nullptr;  // not owned
  int socket_ = -1;
  std::unique_ptr<Korvella::DataPacket> packet_;
  double nextSendTime_ = 0.0;
};

// What Max and Min share: the extreme so far, kept with the last record.
class ExtremePoint : public MonitoringPoint {
public:
  ExtremePoint(char kind, std::string name, MonitoringPointWriter& writer, const TimeStep& timeStep,
               double minWaterDepth, double start)
      : MonitoringPoint(kind, std::move(name), writer, timeStep, minWaterDepth), extreme_(start) {}
  std::vector<double> keptState() const override;
  bool takeUpState(const std::vector<double>& state) override;

protected:
  double extreme_;
};

class Max : public ExtremePoint {
public:
  Max(char kind, std::string name, MonitoringPointWriter& writer, const TimeStep& timeStep,
      double minWaterDepth)
      : ExtremePoint(kind, std::move(name), writer, timeStep, minWaterDepth, -1e32) {}
  std::string getTypeName() const override { return "Max"; }
  void update(double t, double step) override;
};

class Min : public ExtremePoint {
public:
  Min(char kind, std::string name, MonitoringPointWriter& writer, const TimeStep& timeStep,
      double minWaterDepth)
      : ExtremePoint(kind, std::move(name), writer, timeStep, minWaterDepth, 1e32) {}
  std::string getTypeName() const override { return "Min"; }
  void update(double t, double step) override;
};

class Integration : public MonitoringPoint {
public:
  // numGrainClasses: the class columns after the total.
  Integration(char kind, std::string name, MonitoringPointWriter& writer,
              const TimeStep& timeStep, double minWaterDepth, std::size_t numGrainClasses);
  std::string getTypeName() const override { return "Integ"; }
  std::vector<std::string> getColumnNames(std::size_t numGrainClasses) const override;
  void update(double t, double step) override;
  // The sums so far as the row of t.
  void record(double t) override;
  std::vector<double> keptState() const override;
  bool takeUpState(const std::vector<double>& state) override;

private:
  std::vector<double> sums_;
  double lastTime_;  // the time the sums reach (kept with them in the restarts)
};

// The statistic of a keyword of the block's lists ("time", "max", "min", "sum"); null for
// another word.
std::unique_ptr<MonitoringPoint> createMonitoringPoint(const std::string& keyword, char kind,
                                                       const std::string& name,
                                                       MonitoringPointWriter& writer,
                                                       const TimeStep& timeStep,
                                                       double minWaterDepth,
                                                       std::size_t numGrainClasses);

// The states of a chain's monitoring points in its restarts (a KeptState): one series per point,
// in the order the chain made them, its numbers as rows (k, value k). A restart of other points
// is an error naming it.
class MonitoringPointStates : public Korvella::KeptState {
public:
  explicit MonitoringPointStates(const std::vector<std::unique_ptr<MonitoringPoint>>& points)
      : points_(points) {}
  Korvella::KeptSeries keptSeries() const override;
  void takeUpSeries(const Korvella::KeptSeries& series, const std::string& source) override;

private:
  const std::vector<std::unique_ptr<MonitoringPoint>>& points_;
};

class MonitoringPointWriter : public Output {
public:
  MonitoringPointWriter(Grid& grid, TimeStep& timeStep, double interval, double minWaterDepth,
                        bool singleFile);
  void initialize(int) override {}
  DueRule dueRule() const override { return DueRule::advance; }
  void write(double t) override;
  void finalize(double t) override;

  void addPoint(MonitoringPoint& point) { points_.push_back(&point); }
  std::size_t getNrMonitoringPoints() const { return points_.size(); }
  // The files of the points with their two header lines, the cross section and the name of
  // each column (a chain of that many grain classes); a file that cannot be created is a
  // warning naming it. A writer whose points send to an external program records no rows and
  // opens no files: a monitor writing to files may write those names (the same point and
  // quantity).
  void openOutputFiles(std::size_t numGrainClasses);
  // The file name of the single-file mode for a kind.
  static std::string singleFileName(char kind) { return std::string("MP") + kind + "_all.dat"; }

private:
  std::string directory_;
  bool singleFile_;
  std::vector<MonitoringPoint*> points_;  // not owned
  std::vector<Korvella::OutputTextFile> streams_;
};

}  // namespace KorvChain
