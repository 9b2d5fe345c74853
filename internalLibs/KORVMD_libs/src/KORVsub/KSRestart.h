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
//   nodes      for i = 0..n_i, j = 0..n_j, k = 0..n_k: a marker (1.0 solid, 0.0 not), and for a
//              node that is not solid the 15 pairs (distribution, equilibrium distribution)
//   checksum   the tag "KVSUBSUM" and the FNV-1a digest of every byte before it
//
// so a lattice whose nodes are all solid takes the header, the three numbers, the digest,
// 8 (n_i+1)(n_j+1)(n_k+1) bytes and the checksum's 16. Version 1 files (without run time and
// cs_factor), version 2 files (without digest) and files written before the checksum still
// read, and so do files in the plain layout, without header, version and lattice size: the time,
// then the nodes as above (another program's, or written by hand), which fit a lattice whose
// nodes they describe to the last byte. A file is written to a temporary file and renamed;
// reading checks the whole file against its checksum and the lattice before it changes anything.
#pragma once

#include "KORVsub/KSOutput.h"

#include <optional>
#include <string>

namespace KORVsub {

constexpr char restartTag[8] = {'K', 'V', 'S', 'U', 'B', 'R', 'S', 'T'};
constexpr unsigned restartVersion = 3;
constexpr std::size_t restartDigestBytes = 16;
constexpr std::size_t restartHeaderBytes = 24;
// The end of the file: the tag "KVSUBSUM" and the FNV-1a digest (GeometryDigest.h) of every byte
// before the tag as a 64-bit unsigned integer.
constexpr char checksumTag[8] = {'K', 'V', 'S', 'U', 'B', 'S', 'U', 'M'};
constexpr std::size_t checksumBytes = 16;

// What a restart file holds beside the lattice's state.
struct RestartStamp {
  double time = 0.0;     // of the state
  double runTime = 0.0;  // of the run it belongs to; a version 1 or plain file's is its time
  std::optional<double> csFactor;  // of the run; none in a version 1 or plain file (always written)
  std::optional<std::string> geometryDigest;  // of the lattice; none before version 3 (written
                                              // from the lattice's)
  bool runTimeKept = true;  // false for a version 1 or plain file, which does not keep it
};

// The file name of the restart file of a region.
std::string restartFileName(const std::string& regionName);

// Writes the state; a file that cannot be written is an error naming it.
void writeRestartFile(const std::string& path, const RestartStamp& stamp, const Lattice3DQ15& lattice,
                      const DistributionFunctions& distributions);
// Reads a state into the lattice's solid flags and the distributions (the streaming buffer
// gets the distributions) and gives its stamp. A missing file, another lattice's file (of other
// cell counts, or whose digest is not the lattice's: another place, size or zones), a file of
// another kind or version, of the wrong length, one that does not match its checksum or holds
// a marker neither 0 nor 1 (damage), or whose times, cs_factor or distributions are no finite
// numbers (a cs_factor not positive) is an error naming the file (and the node and byte of a
// value); when the run goes on, nothing has changed and there is no stamp. region: the region's
// name, for the messages. A file of version 1 or 2 holds no digest and is read as before; a
// file without the header is read in the plain layout when its length and markers fit the
// lattice, else refused saying why.
std::optional<RestartStamp> readRestartFile(const std::string& path, Lattice3DQ15& lattice,
                                            DistributionFunctions& distributions,
                                            const std::string& region = "");

// Alone, the region writes the restart file when due (time not below the next due time) with
// the state's time, time + dt. Beside a plane it follows the Domain's time (followRun, at every
// advance in a global step and at the end): it writes the file before the region advances in a
// global step whose time is due (writeIfDueAt), as the run's of that time: the state that
// belongs to the plane's of that time, from which the pair continues as the uninterrupted run;
// never after the region's own steps. At the end of the run always, with the time of the final
// state (and the Domain's last time).
class Restart : public Output {
public:
  using Output::Output;
  void initialize() override {}
  void writeIfDue(double time, double dt) override;
  void finalize(double time, double dt) override;
  // The Domain's global step stands at runTime.
  void followRun(double runTime) { runTime_ = runTime; }
  // The state of the region's time ownTime, before it advances in that step.
  void writeIfDueAt(double ownTime);
  std::string getPath() const { return pathOf(restartFileName(name_)); }

private:
  void write(double time, double runTime) const;

  std::optional<double> runTime_;  // beside a plane: of the last global step
};

}  // namespace KORVsub
