// The Tecplot files of a river chain (SPECIAL_OUTPUT "tecplot_all", "tecplot_flux",
// "tecplot_all_bin" and a monitor's `geometry` and `geometry_bin`), each an Output
// (KCOutput.h). Text files are in Tecplot's point format, one zone per output time:
//
//   Tecplot       "<prefix>_tec.dat": the longitudinal profile, one line per element (levels,
//                 water surface, energy line, discharges, concentration, bed load, shear stress,
//                 the fractions of the first soil description's control volume); zone 0 at
//                 initialization, then per output time (restart rule); written by a worker
//                 thread from a snapshot
//   TecplotCS     "<prefix><section>_tec.dat": the points of one cross section (the left node of
//                 its first slice, then the right node of every slice) with the water surface;
//                 zone 0 at initialization, then per output time (restart rule)
//   TecplotFlux   "<prefix>tecFlux.dat": per output time (restart rule) one line per edge with
//                 its fluxes; written by a worker thread from a snapshot
//
// Binary files go through the TecIO calls (korv_tecio) into the region's folder, one ordered
// zone per output time, each in the file once written (a kill keeps the zones before), the first
// once the run has begun (a run that stops in its set-up leaves the earlier file); every
// sequence of calls holds tecio::Sequence:
//
//   TecplotBin    "<prefix>TecBin.plt": the profile's twelve values and the fractions of every
//                 grain class (-1e32 where a cross section has no soil description)
//   TecplotCSBin  "<prefix><section>tecBin.plt": the points of one cross section
//
// A file that cannot be opened is a warning naming the file, given once (its zones are lost); a
// record or a TecIO call the file does not take (a full disk) is an error naming it, which ends
// the run. Every file is opened in initialize. A continued run goes on with the files of its
// names: the text files keep their header and zones up to the restart's time (openRecords), the
// binary files those zones too (tecio::teciniContinued), and zone 0 is not written again.
#pragma once

#include "KORVchain/outputs/KCHydraulicOutputs.h"
#include "KORVcore/KorvThread.h"
#include "KORVcore/OutputsOnHold.h"
#include "KORVcore/TecplotFileTrouble.h"

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Korvella {
class ISedParameters;
}

namespace KorvChain {

class CrossSection;
class Element;

// What the profiles print of an element.
struct ProfileRecord {
  double distance = 0.0, talweg = 0.0, leftDike = 0.0, rightDike = 0.0, meanBottom = 0.0;
  double area = 0.0, discharge = 0.0, numericalDischarge = 0.0, concentration = 0.0;
  double waterSurface = 0.0, shearStress = 0.0, bedload = 0.0;
  std::vector<double> beta;  // fractions of the first soil description's control volume
};
ProfileRecord profileRecord(Element& element);
// The energy line of the record (KCOutput.h).
double energyLine(const ProfileRecord& record, double minWaterDepth);
// The fractions of the cross section's first soil description; none without one.
std::vector<double> firstSoilFractions(CrossSection& section);
// The (lateral position, elevation) of the points of a cross section.
std::vector<std::pair<double, double>> sectionPoints(CrossSection& section);

class Tecplot : public Output, public Korvella::KorvThread {
public:
  Tecplot(double minWaterDepth, Grid& grid, TimeStep& timeStep, const std::string& prefix,
          double interval);
  ~Tecplot() override { joinQuietly(); }
  void initialize(int index) override;
  // Waits for the previous zone, takes the snapshot and hands it to the worker.
  void write(double t) override;
  void finalize(double t) override;
  void flushRecords() override { join(); }
  void run() override;

private:
  std::vector<ProfileRecord> records_;
  std::size_t betaCount_ = 0;
  double time_ = 0.0;
  Korvella::TecplotFileTrouble trouble_;
};

class TecplotCS : public Output {
public:
  TecplotCS(double minWaterDepth, Grid& grid, TimeStep& timeStep, const std::string& prefix,
            double interval, std::string sectionName);
  void setElement(Element& element) { element_ = &element; }
  bool isBound() const { return element_ != nullptr; }
  void initialize(int index) override;
  void write(double t) override;

private:
  std::string sectionName_;
  Element* element_ = nullptr;
  Korvella::TecplotFileTrouble trouble_;
};

class TecplotFlux : public Output, public Korvella::KorvThread {
public:
  TecplotFlux(double minWaterDepth, Grid& grid, TimeStep& timeStep, const std::string& prefix,
              double interval);
  ~TecplotFlux() override { joinQuietly(); }
  void initialize(int index) override;
  void write(double t) override;
  void finalize(double t) override;
  void flushRecords() override { join(); }
  void run() override;

private:
  std::vector<EdgeOutputRecord> edgeOutputs_;
  std::size_t classCount_ = 0;  // the header's per-class columns
  double time_ = 0.0;
  Korvella::TecplotFileTrouble trouble_;
};

// The file number under which TecIO knows a binary output's file.
class TecplotBinary : public Output {
public:
  using Output::Output;

protected:
  // Opens the file (the caller holds tecio::Sequence) and takes its number; false, with the
  // warning, when it cannot be opened. In a continued run it goes on with the zones of the file
  // of its name up to the restart's time; zonesKept_ counts them.
  bool openFile(const char* title, const std::string& variables,
                const std::string& scratchDirectory, bool isDouble);
  // The time of a zone of the file (by its title and solution time), and a time as the zones
  // tell it; zone 0 is of time 0.
  virtual double zoneTime(const std::string& title, double solutionTime) const = 0;
  virtual double asZoneTime(double t) const { return t; }
  // A TecIO result of a write: a call that failed closes the file and is the error naming it.
  void require(std::int32_t result);
  // Closes the file, checked; nothing when it was never opened.
  void closeFile();
  // Closes it unchecked (a destructor, a file given up).
  void closeQuietly() noexcept;
  // One zone of `points` points at `time` (its title `title`) and its variables.
  void writeZone(const std::string& title, int points, double solutionTime,
                 const std::vector<std::vector<double>>& variables);

  std::int32_t fileNumber_ = -1;
  bool isDouble_ = true;
  Korvella::TecplotFileTrouble trouble_{""};
  int zonesKept_ = 0;
  bool continuing_ = false;  // the zones kept, until the first zone written after them
  // The file takes its name when the run begins (Korvella::OutputsOnHold).
  std::unique_ptr<Korvella::AtRunStart> named_;
};

class TecplotBin : public TecplotBinary {
public:
  TecplotBin(double minWaterDepth, Grid& grid, TimeStep& timeStep, double interval,
             const std::string& prefix, const std::string& scratchDirectory,
             const Korvella::ISedParameters& sedParameters);
  ~TecplotBin() override { closeQuietly(); }
  void initialize(int index) override;
  void write(double t) override;
  void finalize(double t) override;

private:
  void writeProfile(const std::string& title, double solutionTime);
  double zoneTime(const std::string&, double solutionTime) const override { return solutionTime; }

  std::string scratchDirectory_;
  std::size_t grainClasses_;
  std::vector<std::vector<double>> values_;  // per variable, one value per element
};

class TecplotCSBin : public TecplotBinary {
public:
  TecplotCSBin(double minWaterDepth, Grid& grid, TimeStep& timeStep, double interval,
               std::string sectionName, const std::string& prefix,
               const std::string& scratchDirectory);
  ~TecplotCSBin() override { closeQuietly(); }
  void setElement(Element& element) { element_ = &element; }
  bool isBound() const { return element_ != nullptr; }
  void initialize(int index) override;
  // Only when the time lies past the next output time.
  void writeIfDue() override;
  DueRule dueRule() const override { return DueRule::own; }
  void write(double t) override;
  void finalize(double t) override;

private:
  void writeSection(const std::string& title);
  // Its zones carry their time in the title only, in 6 digits.
  double zoneTime(const std::string& title, double) const override;
  double asZoneTime(double t) const override;

  std::string sectionName_;
  std::string scratchDirectory_;
  Element* element_ = nullptr;
};

}  // namespace KorvChain
