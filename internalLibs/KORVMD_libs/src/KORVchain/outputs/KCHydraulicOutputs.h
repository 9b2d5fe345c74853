// The hydraulic files of a river chain, each an Output (KCOutput.h):
//
//   OutputFlo    "<prefix>_out.dat": the start state, then per output time (advance rule) the
//                step, one line per edge (fluxes, bed load per grain class) and one per element
//                (levels, areas, discharges, velocity, Froude number, shear stress, transport
//                capacity); written by a worker thread from a snapshot; a file that cannot be
//                created is an error
//   WaterVolume  "<prefix>_WaterVolume.dat": per output time (restart rule) the change of the
//                water volume since the start; the volume at the start is kept in the region's
//                restarts (a KeptState), so a continued run goes on from the start of the
//                uninterrupted one
//   Restart      "<prefix>_restart_<t>.dat", t the time truncated to an integer: at the start
//                and per restart time (restart rule) A, Q and Qnum of every element with
//                max_digits10 digits, the form the initial-file reader (InitialFile) reads;
//                after its closing "#end" what a continued run takes up of every coupled
//                interface and kept state of the region (its step rules, its water volume at
//                the start, a lateral coupling's damped levels: "#coupling <name>", then the
//                numbers of KORVcoupling/KeptSeries.h on one line), and the line
//                "#geometry_digest <digest> [<digest read>]": that of the cross sections the
//                state fits and, where a moving bed has left them, that of the cross sections
//                its run read (setGeometryDigest; KORVcore/RestartGeometry.h), and last its
//                checksum, "#checksum <digest>" (KORVcore/TextChecksum.h); written by a
//                worker thread
//                from a snapshot, so the steps go on while it writes; a file that cannot be
//                created is an error
#pragma once

#include "KORVchain/outputs/KCOutput.h"
#include "KORVcore/GrainMixture.h"
#include "KORVcore/KorvThread.h"
#include "KORVcoupling/KeptSeries.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Korvella {
class SubDomain;
}

namespace KorvChain {

// What the result and edge-flux files print of an edge.
struct EdgeOutputRecord {
  double massFlux = 0.0;
  double momentumFlux = 0.0;
  double bedloadFlux = 0.0;
  double advectiveSuspFlux = 0.0;
  double diffusiveSuspFlux = 0.0;
  std::vector<double> fluxL;  // bed load per grain class; empty when not computed
  int number = 0;
};
// The records of every edge of the grid, resized to the edge count.
void copyEdgeRecords(Grid& grid, std::vector<EdgeOutputRecord>& records);

class OutputFlo : public Output, public Korvella::KorvThread {
public:
  // path: the prefix of the region (Settings::resolvePath(region name, "")); the grain classes
  // give the bed-load columns (none without).
  OutputFlo(Grid& grid, TimeStep& timeStep, const std::string& path, double interval,
            double minWaterDepth, const Korvella::ISedParameters* sedParameters = nullptr);
  ~OutputFlo() override { joinQuietly(); }
  // Opens the file; the start state, on the simulation thread; none in a file a continued run
  // goes on with, which holds the start state of the run it continues.
  void initialize(int index) override;
  DueRule dueRule() const override { return DueRule::advance; }
  // Waits for the previous block, takes the snapshot and hands it to the worker.
  void write(double t) override;
  // The last state, then waits for the worker and closes the file.
  void finalize(double t) override;
  void flushRecords() override { join(); }
  // The worker: one block from the snapshot.
  void run() override;

  struct ElementRecord {
    double talweg = 0.0, leftDam = 0.0, rightDam = 0.0, meanBottom = 0.0;
    double totalWettedArea = 0.0, edgeAveragedDischarge = 0.0, numericalDischarge = 0.0;
    double totalConcentration = 0.0, waterSurfaceElevation = 0.0, reducedWettedArea = 0.0;
    double waterSurfaceWidth = 0.0, bedShearStress = 0.0, transportCapacity = 0.0;
  };

private:
  std::vector<EdgeOutputRecord> edgeOutputs_;
  std::vector<ElementRecord> elementOutputs_;
  double time_ = 0.0;
  double timeStepSize_ = 0.0;
  double velocity_ = 0.0;
  double waveSpeed_ = 0.0;
  const std::string* limitingSectionName_ = nullptr;
  std::string path_;
  const Korvella::ISedParameters* sedParameters_;
  bool continued_ = false;  // the file of the run continued goes on
};

class WaterVolume : public Output, public Korvella::KeptState {
public:
  WaterVolume(Grid& grid, TimeStep& timeStep, const std::string& path, double interval,
              double minWaterDepth);
  void initialize(int index) override;
  void write(double t) override;
  // One row: (0, the volume at the start); none before initialize.
  Korvella::KeptSeries keptSeries() const override;
  void takeUpSeries(const Korvella::KeptSeries& series, const std::string& source) override;

private:
  double volume() const;
  std::optional<double> initialVolume_;
};

class Restart : public Output, public Korvella::KorvThread {
public:
  // region: whose coupled interfaces the file keeps (none: no coupling part).
  Restart(Grid& grid, TimeStep& timeStep, const std::string& path, double interval,
          double minWaterDepth, Korvella::SubDomain* region = nullptr);
  ~Restart() override { joinQuietly(); }
  // The start state, after the temporaries that killed runs left beside the restarts are gone.
  void initialize(int) override;
  // Waits for the previous file, takes the snapshot and hands it to the worker.
  void write(double t) override;
  // The last state, then waits until its file is complete.
  void finalize(double t) override;
  bool isRestart() const override { return true; }
  // The worker: one file from the snapshot; a file it could not write is kept in failure_.
  void run() override;
  // The file of a time: the prefix, the time truncated toward zero, ".dat".
  std::string fileName(double time) const;
  // Waits for the worker and reports the failure of its file on the owner's thread, where the
  // error ends the run (or, while errors do not, is shown in the run's console).
  void settle();
  // Whether the file of the time is whole in its place (the worker settled first): one this
  // run wrote, not replaced by a later one of the same name.
  bool holds(double time);
  // The digest of the cross sections the state of a snapshot fits, asked with every snapshot
  // (a moving bed's changes), and that of the cross sections the run read; without them the
  // file holds none.
  void setGeometryDigest(std::function<std::string()> digest, std::string read) {
    geometryDigest_ = std::move(digest);
    readDigest_ = std::move(read);
  }

private:
  std::vector<double> outputCopy_;  // A, Q, Qnum per element; never shrinks
  std::size_t numElements_ = 0;
  double time_ = 0.0;
  std::string prefix_;
  Korvella::SubDomain* region_;
  std::map<std::string, Korvella::KeptSeries> coupled_;  // of the snapshot
  std::function<std::string()> geometryDigest_;
  std::string readDigest_;
  std::string digest_;   // of the snapshot
  std::string failure_;  // written by the worker, read after joining it
  bool inFlight_ = false;      // the worker was started on a snapshot not settled yet
  std::vector<double> held_;  // the times of the files written
};

}  // namespace KorvChain
