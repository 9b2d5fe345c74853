// New cross sections between neighbouring sections of a KRG reach. Fix point k of one section
// is joined to fix point k of the next by a Hermite curve that leaves and enters the section
// lines at right angles; the master curve places the new sections, equally spaced in arc length
// so that no gap exceeds the longitudinal limit; each new section line crosses all fix-point
// curves, the crossings become its fix points, and nodes are spread between them with
// elevations blended from the two parents. New sections are named "IP_<left>_<right>_<t>",
// marked interpolated, and the root is sorted by distance at the end.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace KORVparse {
class IRGeo1DInputRoot;
}

namespace Korvella {

struct InterpolationSettings {
  std::size_t first = 0;  // the range of sections, root order
  std::size_t last = 0;
  unsigned master = 0;              // the fix point (from 0) whose curve places the sections
  double maxDistance = 0.0;         // along the master curve [m]
  double strength = 1.0;            // tangent length per segment length at the fix points
  bool useLocalSpacing = true;      // node spacing from the parents' spacing
  double transversalSpacing = 0.0;  // [m], else
  bool interpolateAngle = false;    // section lines at the blended angle, else normal to the
                                    // master curve
};

// Checks the range and the sections' data before anything changes; the first problem, or empty.
std::string interpolationProblem(const KORVparse::IRGeo1DInputRoot& root,
                                 const InterpolationSettings& settings);

struct InterpolationReport {
  // The log of the run (pairs, skipped pairs and sections, refused values), one per entry.
  std::vector<std::string> messages;
  // The values a tag refused, one per pair whose remaining sections were skipped for it; each
  // is also in the log.
  std::vector<std::string> refusals;
};

// Runs the interpolation. keepGoing(pair) is asked before every pair; false ends the run
// (sorted still).
InterpolationReport interpolateCrossSections(
    KORVparse::IRGeo1DInputRoot& root, const InterpolationSettings& settings,
    const std::function<bool(std::size_t pair)>& keepGoing = {});

// The blend of two angles in degrees along the shorter arc, in [0, 360): 350 and 10 give 0.
double blendAngles(double from, double to, double t);

}  // namespace Korvella
