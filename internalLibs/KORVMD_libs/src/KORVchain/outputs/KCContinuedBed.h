// A river chain that continues its bed from an earlier run: its sediment restart, its geometry
// (the topography restart written with it) and, when the water continues too, its hydraulic
// restart must hold the bed and the water of one time, or the run would start from parts of
// different runs and end with exit 0 far from the run it continues. One check serves the
// chain's set-up, with the times its readers took, and the multi-domain setup, which builds no
// chain and reads the times from the files the blocks name (checkContinuedBeds).
#pragma once

#include <optional>
#include <string>

namespace KORVparse {
class KorvellaInputRoot;
}

namespace KorvChain {

// A restart file a continued run reads and the time it holds (absent: its version wrote none).
struct RestartStamp {
  std::string kind;
  std::string file;
  std::optional<double> time;
};

// An error (level 1) naming the region, the files and their times when the geometry is no
// topography restart (its stamp holds no time) or the restarts hold different times.
// hydraulic: none when the water does not continue from a file.
void checkContinuedBed(const std::string& region, const RestartStamp& sediment,
                       const RestartStamp& topography,
                       const std::optional<RestartStamp>& hydraulic);

// The check of every KORVCHAIN_1D block of the tree whose MORPHOLOGY INITIAL continues, from
// the times its restart files hold (names relative to the settings' working directory); a
// restart that cannot be read is the error its reader reports in the run.
void checkContinuedBeds(const KORVparse::KorvellaInputRoot& root);

}  // namespace KorvChain
