// GeometryFile: what the checks of a river-chain model need of its KRG geometry file, so that
// they run where the command file is validated (converter, multi-domain setup, the run's own
// validation) and not only when the model builds its grid: every cross section's name, place
// along the river, width and lowest node and whether it is placed in the plan, and the faults
// of the file, its highest point and friction values. The river-chain model reads the file
// again when it builds its grid.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace KORVparse {

class IRGeo1DCrossSection;

struct GeometrySection {
  std::string name;
  int line = 0;            // of its CROSS_SECTION block
  double distance = 0.0;   // distance_coord [km]
  double topWidth = 0.0;   // from the leftmost to the rightmost node [m]
  double lowestBed = 0.0;  // lowest node elevation with the reference_height [m]
  double highestPoint = 0.0;  // highest node elevation with the reference_height [m]
  bool placed = false;     // left_point_global_coords gives its x and y in the plan
  double leftX = 0.0, leftY = 0.0;  // its first node in the plan, when placed
  double orientation = 0.0;         // orientation_angle [deg]
  // The lateral distances of its dykes from its first node [m]: the outer nodes of its active
  // slices, as the chain takes them.
  double leftDyke = 0.0, rightDyke = 0.0;
  // Their elevations, with the reference_height [m].
  double leftDykeCrest = 0.0, rightDykeCrest = 0.0;
  std::vector<double> frictions;  // its default_friction where written, its friction_coefficients
  std::uint64_t digest = 0;       // crossSectionDigest
  // The nodes given twice: each the second of two neighbours of node_coords at one position and
  // one elevation, counted from 1, whose slice no soil_steps lists (a step between two soils),
  // and the position and elevation of the first of them as the file gives them.
  std::vector<int> repeatedNodes;
  double repeatedY = 0.0, repeatedZ = 0.0;
};

struct GeometryFile {
  std::string path;
  std::vector<GeometrySection> sections;  // in file order
  // The file's faults, each with its line: the parse error that ended the reading, the values
  // refused and what the validation of its blocks found.
  std::vector<std::string> faults;

  // The first section of that name (exact); none.
  const GeometrySection* find(const std::string& name) const;
  std::vector<std::string> names() const;
  // chainGeometryDigest of the sections of the order; none when the file lacks one of them.
  std::optional<std::string> chainDigest(const std::vector<std::string>& order) const;
};

// The geometry digest of a river chain (GeometryDigest.h), which its restarts store: per cross
// section of its order, as a KRG file holds it, its name, distance_coord, reference_height and
// node_coords (position and elevation of every node, in order); the digests of the sections
// in chain order with their count. The friction, flags and soils are left out: a restart of
// the same cross sections with another roughness still fits them.
std::uint64_t crossSectionDigest(const std::string& name, double distance, double referenceHeight,
                                 const std::vector<std::vector<double>>& nodes);
std::uint64_t crossSectionDigest(const IRGeo1DCrossSection& block);
std::string chainGeometryDigest(const std::vector<std::uint64_t>& sections);

// Reads the file quietly (nothing is reported); a file that cannot be opened gives the fault
// "cannot be opened". A path that is no regular file (a device, a pipe) is refused as
// korv::text::requireRegularFile does.
GeometryFile readGeometryFile(const std::string& path);

// "Cross section 'X' could not be found in the geometry file 'F'! Valid cross sections are:
// 'A', 'B'" with the names in sorted order and the advice that follows; without a file name
// the text does not name one.
std::string unknownCrossSectionText(const std::string& name, std::vector<std::string> names,
                                    const std::string& file);

// The error of two cross sections that follow each other in a chain's order at one distance_coord
// [km] of the geometry file: the element between them has no length.
std::string sameDistanceText(const std::string& upstream, const std::string& downstream, double distance,
                             const std::string& file);

// The error of the first pair of neighbours of the order whose distance_coord runs against the
// order's direction (from its first to its last section; the chain may count its distances either
// way) or stands still; none when the distances run one way along the whole order. The names of
// the order must be sections of the file.
std::optional<std::string> orderAgainstItsDistances(const GeometryFile& file, const std::vector<std::string>& order);

// The error of cross sections that a lateral coupling needs in the plan but that are not
// globally referenced, with the tags to add; the file is named when given. automatic: the
// connections are searched (every section of the chain is placed), else they come from a
// connections file (the connected sections and their neighbours are placed).
std::string notGloballyReferencedText(const std::vector<std::string>& names,
                                      const std::string& file, bool automatic);

}  // namespace KORVparse
