// The restart file of a subsurface region, "<region>_restart.sim" in the output directory, and
// the output that writes it. Binary, little-endian:
//
//   header     the tag "KVSUBRST", then version, n_i, n_j, n_k as 32-bit unsigned integers
//   time       the time of the stored state (8-byte IEEE double)
//   run time   (from version 2) the time of the run the state belongs to: beside a plane the
//              Domain's time of the global step the region stood in that state at (it advances
//              after the step's exchange), alone the state's time
//   cs_factor  (from version 2) the cs_factor the run used
//   digest     (from version 3) the lattice's geometry digest, 16 characters
//              (Lattice3D::geometryDigest)
//   clock      (from version 4) the region's clock the state's time was counted on: its origin
//              (double) and the steps since (64-bit unsigned integer), so that a continued run's
//              steps meet the times of the uninterrupted run's to the bit
//   nodes      for i = 0..n_i, j = 0..n_j, k = 0..n_k: a marker (1.0 solid, 0.0 not), and for a
//              node that is not solid the 15 pairs (distribution, equilibrium distribution)
//   checksum   the tag "KVSUBSUM" and the FNV-1a digest of every byte before it
//
// so a lattice whose nodes are all solid takes the header, the three numbers, the digest, the
// clock, 8 (n_i+1)(n_j+1)(n_k+1) bytes and the checksum's 16. Version 1 files (without run time
// and cs_factor), version 2 files (without digest), version 3 files (without clock: a continued
// run counts its steps from the state's time) and files written before the checksum still read, and so do files in the plain layout, without header, version and lattice size: the time,
// then the nodes as above (another program's, or written by hand), which fit a lattice whose
// nodes they describe to the last byte. A file is written to a temporary file and renamed;
// reading checks the whole file against its checksum and the lattice before it changes anything.
//
// The region keeps two: "<region>_restart.sim" holds its latest state, "<region>_restart_previous.sim"
// one before it, by the rule of KORVcore/RestartPair.h: the state a new one replaces becomes the
// previous one unless it is of the same run's time (the final state of a run that ends on a
// restart time, a continued run's first state) or the regions beside it do not hold its time
// but hold the previous one's. So a run killed at any moment, a continued one too, leaves the
// state of the newest restart time the plane beside it holds as well, whatever the two restart
// intervals (each file says its time).
#pragma once

#include "KORVsub/KSOutput.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace KORVsub {

constexpr char restartTag[8] = {'K', 'V', 'S', 'U', 'B', 'R', 'S', 'T'};
constexpr unsigned restartVersion = 4;
constexpr std::size_t restartDigestBytes = 16;
constexpr std::size_t restartHeaderBytes = 24;
// The clock of version 4 on: the start time and the step count.
constexpr std::size_t restartClockBytes = 2 * sizeof(double);
// What this version writes after the header before the nodes: the times, the cs_factor, the
// digest and the clock.
constexpr std::size_t restartStampBytes = 3 * sizeof(double) + restartDigestBytes + restartClockBytes;
// The end of the file: the tag "KVSUBSUM" and the FNV-1a digest (GeometryDigest.h) of every byte
// before the tag as a 64-bit unsigned integer.
constexpr char checksumTag[8] = {'K', 'V', 'S', 'U', 'B', 'S', 'U', 'M'};
constexpr std::size_t checksumBytes = 16;

// The clock of a region's steps: its time is origin + steps * time_step (KORVsub), not a sum of
// steps.
struct RegionClock {
  double origin = 0.0;
  std::uint64_t steps = 0;
};

// What a restart file holds beside the lattice's state.
struct RestartStamp {
  double time = 0.0;     // of the state
  double runTime = 0.0;  // of the run it belongs to; a version 1 or plain file's is its time
  std::optional<double> csFactor;  // of the run; none in a version 1 or plain file (always written)
  // Of the lattice; none before version 3 (written from the lattice's).
  std::optional<std::string> geometryDigest = std::nullopt;
  bool runTimeKept = true;  // false for a version 1 or plain file, which does not keep it
  // The clock of the state; none before version 4 (written as the state's time and no step).
  std::optional<RegionClock> clock = std::nullopt;
};

// The file names of the restart files of a region: its latest state, and the one before.
std::string restartFileName(const std::string& regionName);
std::string previousRestartFileName(const std::string& regionName);

// Writes the state; a file that cannot be written is an error naming it, and the files stay as
// they were. With a previous path, the file at path takes that name (replacing what it held) as
// the state takes path where the rule of KORVcore/RestartPair.h says so (heldByOthers: whether
// the other regions hold a restart of a run's time; none: they do).
void writeRestartFile(const std::string& path, const RestartStamp& stamp, const Lattice3DQ15& lattice,
                      const DistributionFunctions& distributions, const std::string& previous = {},
                      const std::function<bool(double)>& heldByOthers = {});
// The run's time a restart file holds by its header (a version 1 or plain file: its time);
// none for a file that cannot be read or is too short for one. Its state is not checked.
std::optional<double> storedRunTime(const std::string& path);
// Reads a state into the lattice's solid flags and the distributions (the streaming buffer
// gets the distributions) and gives its stamp. A missing file, another lattice's file (of other
// cell counts, or whose digest is not the lattice's: another place, size or zones), a file of
// another kind or version, one cut short (truncated: it ends before its last node, within its
// checksum, or of version 4 without it) or of another length, one that does not match its
// checksum or holds a marker neither 0 nor 1 (damage), or whose times, cs_factor or
// distributions are no finite numbers (a cs_factor not positive) is an error naming the file
// (and the node and byte of a value); when the run goes on, nothing has changed and there is no
// stamp. region: the region's name, for the messages. A file of version 1 or 2 holds no digest
// and is read as before, one of version 3 no clock; a file without the header is read in the
// plain layout when its length and markers fit the lattice, else refused saying why.
std::optional<RestartStamp> readRestartFile(const std::string& path, Lattice3DQ15& lattice,
                                            DistributionFunctions& distributions,
                                            const std::string& region = "");

// Alone, the region writes the restart file when due (time not below the next due time) with
// the state's time, time + dt. Beside a plane it follows the Domain's time (followRun, at the
// start of every global step and at the end): at the start of a global step whose time is due it
// writes the state the region stands in (writeIfDueAt), before it catches up in that step or
// when it stands at that time already (a continued run's first global step), as the run's of
// that time: the state that belongs to the plane's of that time, from which the pair continues
// as the uninterrupted run; never after the region's own steps. At the end of the run always, with the time of the final
// state (and the Domain's last time). The file it replaces is kept as the previous one.
class Restart : public Output {
public:
  using Output::Output;
  // Removes what killed runs left beside its files (their temporaries).
  void initialize() override;
  void writeIfDue(double time, double dt) override;
  void finalize(double time, double dt) override;
  // The Domain's global step stands at runTime.
  void followRun(double runTime) { runTime_ = runTime; }
  // The region's clock, which the states written keep (not owned).
  void followClock(const RegionClock& clock) { clock_ = &clock; }
  // The state of the region's time ownTime, before it advances in that step.
  void writeIfDueAt(double ownTime);
  // Whether the other regions of the run hold a restart of a run's time, which the region's
  // restarts then keep (KORVcore/RestartPair.h); none: they do.
  void keepBesideOthers(std::function<bool(double)> heldByOthers) { heldByOthers_ = std::move(heldByOthers); }
  // Whether one of its two files holds the state of the run's time.
  bool holds(double runTime) const;
  std::string getPath() const { return pathOf(restartFileName(name_)); }
  std::string getPreviousPath() const { return pathOf(previousRestartFileName(name_)); }

private:
  // ahead: the steps the state is ahead of the clock (1 after a step, which the clock counts
  // only once the outputs have written).
  void write(double time, double runTime, std::uint64_t ahead = 0) const;

  std::optional<double> runTime_;  // beside a plane: of the last global step
  const RegionClock* clock_ = nullptr;
  std::function<bool(double)> heldByOthers_;
};

}  // namespace KORVsub
