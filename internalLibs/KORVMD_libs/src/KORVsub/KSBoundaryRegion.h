// BoundaryRegion: which boundary kind acts on which part of a face of the lattice. One is made
// from every lattice BOUNDARY block (its face letter, kind, the coordinate ranges from_to1 and
// from_to2 and its series), and one default bounce-back region by every assignment pass of the
// boundary set. Boundary nodes point at the regions of their faces.
#pragma once

#include "KORVcore/BoundarySerie.h"

#include <memory>
#include <string>
#include <vector>

namespace KORVparse {
class IRbndrSub;
}

namespace KORVsub {

struct BoundaryRegion {
  // A default region: position '0', kind -1, ranges -1, no series.
  BoundaryRegion() = default;
  // The region of a lattice BOUNDARY block; a kind that applies values (saturation, pressure,
  // hydrostatic) without rows in its series file is an input error naming the block, and its
  // series is checked as every boundary series (BoundarySerie: two rows at least, rising
  // times, a warning when it ends before endTime).
  BoundaryRegion(const KORVparse::IRbndrSub& block, double endTime);

  // The series value at time t: linear between rows, constant before the first and after the
  // last; 0 without a series.
  double valueAt(double t) const;

  char position = '0';              // face letter: w, e, s (bottom), n (top), b, f
  int kind = -1;                    // boundary kind 0..5 (KSBoundaryType.h)
  double from = -1.0, to = -1.0;    // first coordinate range
  double from2 = -1.0, to2 = -1.0;  // second coordinate range
  std::vector<double> times;
  std::vector<double> values;
  bool allNeighbours = true;
  // "BOUNDARY 'name' (type 'pressure', face 'west')": names the block in messages.
  std::string label;
  // The series value at the time of the current sweep (set by the boundary set).
  double value = 0.0;

private:
  std::unique_ptr<const Korvella::BoundarySerie> serie_;
};

}  // namespace KORVsub
