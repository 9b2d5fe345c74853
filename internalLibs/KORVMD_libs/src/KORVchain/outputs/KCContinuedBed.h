// A river chain that continues its bed from an earlier run: its sediment restart, its geometry
// (the topography restart written with it) and, when the water continues too, its hydraulic
// restart must hold the bed and the water of one time, or the run would start from parts of
// different runs and end with exit 0 far from the run it continues. And every restart a chain
// continues from must have been written for the cross sections it reads (their geometry
// digest, KORVcore/RestartGeometry.h): a restart of another chain of the same size, or of
// another run at the same time, is refused. One check serves the chain's set-up, with what its
// readers took, and the multi-domain setup, which builds no chain and reads the times and
// digests from the files the blocks name (checkContinuedBeds).
#pragma once

#include <optional>
#include <string>

namespace KORVparse {
class KorvellaInputRoot;
}

namespace KorvChain {

// A restart file a continued run reads, the time it holds and the digest of the cross sections
// it fits (absent: its version wrote none); of a hydraulic restart whose run's bed had moved,
// also the digest of the cross sections that run read.
struct RestartStamp {
  std::string kind;
  std::string file;
  std::optional<double> time;
  std::optional<std::string> geometryDigest = std::nullopt;
  std::optional<std::string> readGeometryDigest = std::nullopt;
};

// The cross sections a chain reads: its GEOMETRY file and the digest of the sections of its
// order as the file holds them (KORVparse's chainGeometryDigest).
struct ChainGeometry {
  std::string file;
  std::string digest;
};

// An error (level 1) naming the region, the files and their times when the geometry is no
// topography restart (its stamp holds no time) or the restarts hold different times.
// hydraulic: none when the water does not continue from a file.
void checkContinuedBed(const std::string& region, const RestartStamp& sediment,
                       const RestartStamp& topography,
                       const std::optional<RestartStamp>& hydraulic);

// An error (level 1) naming the region, the restart and the GEOMETRY file when the restart was
// written for other cross sections than the chain reads (with a moving bed, than those of the
// topography restart of its time). The water of a run whose bed had moved from the cross
// sections the chain reads, continued on them, is a warning naming both: a hot start that may
// be meant.
void checkRestartGeometry(const std::string& region, const ChainGeometry& geometry,
                          const RestartStamp& restart);

// The checks of every KORVCHAIN_1D block of the tree whose MORPHOLOGY or HYDRAULICS INITIAL
// continues, from the times and digests its restart files hold (names relative to the settings'
// working directory); a restart or geometry file that cannot be read is the error its reader
// reports in the run.
void checkContinuedBeds(const KORVparse::KorvellaInputRoot& root);

}  // namespace KorvChain
