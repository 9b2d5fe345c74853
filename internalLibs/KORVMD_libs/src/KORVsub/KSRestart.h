// The restart file of a subsurface region, "<region>_restart.sim" in the output directory, and
// the output that writes it. Binary, little-endian:
//
//   header  the tag "KVSUBRST", then version, n_i, n_j, n_k as 32-bit unsigned integers
//   time    the time of the stored state (8-byte IEEE double)
//   nodes   for i = 0..n_i, j = 0..n_j, k = 0..n_k: a marker (1.0 solid, 0.0 not), and for a
//           node that is not solid the 15 pairs (distribution, equilibrium distribution)
//
// so a lattice whose nodes are all solid takes the header and 8 + 8 (n_i+1)(n_j+1)(n_k+1)
// bytes. A file is written to a temporary file and renamed; reading checks the whole file
// against the lattice before it changes anything.
#pragma once

#include "KORVsub/KSOutput.h"

#include <optional>
#include <string>

namespace KORVsub {

constexpr char restartTag[8] = {'K', 'V', 'S', 'U', 'B', 'R', 'S', 'T'};
constexpr unsigned restartVersion = 1;
constexpr std::size_t restartHeaderBytes = 24;

// The file name of the restart file of a region.
std::string restartFileName(const std::string& regionName);

// Writes the state; a file that cannot be written is an error naming it.
void writeRestartFile(const std::string& path, double time, const Lattice3DQ15& lattice,
                      const DistributionFunctions& distributions);
// Reads a state into the lattice's solid flags and the distributions (the streaming buffer
// gets the distributions) and gives its time. A missing file, another lattice's file, a file
// of another kind or of the wrong length is an error naming the file; when the run goes on,
// nothing has changed and there is no time.
std::optional<double> readRestartFile(const std::string& path, Lattice3DQ15& lattice,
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
