// The restart file of a subsurface region, "<region>_restart.sim" in the output directory, and
// the output that writes it. Binary, little-endian:
//
//   header     the tag "KVSUBRST", then version, n_i, n_j, n_k as 32-bit unsigned integers
//   time       the time of the stored state (8-byte IEEE double)
//   cs_factor  the cs_factor the run computed with (8-byte IEEE double; not in version 1)
//   nodes      for i = 0..n_i, j = 0..n_j, k = 0..n_k: a marker (1.0 solid, 0.0 not), and for a
//              node that is not solid the 15 pairs (distribution, equilibrium distribution)
//
// so a lattice whose nodes are all solid takes the header and 16 + 8 (n_i+1)(n_j+1)(n_k+1)
// bytes. Version 2 is written; version 1 (without the cs_factor) is read as well. A file is
// written to a temporary file and renamed; reading checks the whole file against the lattice
// before it changes anything.
#pragma once

#include "KORVsub/KSOutput.h"

#include <optional>
#include <string>

namespace KORVsub {

constexpr char restartTag[8] = {'K', 'V', 'S', 'U', 'B', 'R', 'S', 'T'};
constexpr unsigned restartVersion = 2;
constexpr std::size_t restartHeaderBytes = 24;

// The file name of the restart file of a region.
std::string restartFileName(const std::string& regionName);

// Writes the state; a file that cannot be written is an error naming it.
void writeRestartFile(const std::string& path, double time, double csFactor, const Lattice3DQ15& lattice,
                      const DistributionFunctions& distributions);
// What a restart file holds beside the distributions.
struct StoredState {
  double time;
  std::optional<double> csFactor;  // none in a file of version 1
};
// Reads a state into the lattice's solid flags and the distributions (the streaming buffer
// gets the distributions) and gives its time and cs_factor. A missing file, another lattice's
// file, a file of another kind or of the wrong length, a time or cs_factor that is not finite
// (a cs_factor not positive) is an error naming the file; when the run goes on, nothing has
// changed and there is no state.
std::optional<StoredState> readRestartFile(const std::string& path, Lattice3DQ15& lattice,
                                           DistributionFunctions& distributions);

// Writes the restart file when due (time not below the next due time) with the state's time,
// time + dt; at the end of the run always, with the time of the final state.
class Restart : public Output {
public:
  using Output::Output;
  void initialize() override {}
  void writeIfDue(double time, double dt) override;
  void finalize(double time, double dt) override;
  std::string getPath() const { return pathOf(restartFileName(name_)); }
};

}  // namespace KORVsub
