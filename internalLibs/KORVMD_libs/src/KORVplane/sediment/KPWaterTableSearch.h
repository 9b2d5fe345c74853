// WaterTableSearch: the mean groundwater level of a dry cell, interpolated by inverse distance
// weighting from the water surfaces of the wet cells. The wet cells' centres are sorted into a
// uniform grid of square buckets laid over all cell centres, so that a dry cell looks only at
// the buckets within its search radius, not at every cell.
//
// The radius starts at maxDistance and widens in steps of distanceIncrease until at least
// minPoints wet cells lie closer than it. It never widens beyond a radius that covers every
// cell centre (the diagonal of their box): there, or when the increase is not positive, the
// wet cells found are used as they are. The weights are d^-power; the sum runs over the wet
// cells in the order they were given (grid order), so that the result does not depend on the
// buckets.
#pragma once

#include "KORVcore/KorvVector.h"

#include <cstddef>
#include <vector>

namespace KorvPlane {

class WaterTableSearch {
public:
  struct Rule {
    double maxDistance = 100.0;      // [m]
    double distanceIncrease = 10.0;  // [m]
    double power = 1.0;
    int minPoints = 3;               // at most 0: the wet cells within maxDistance
  };

  // lower and upper: corners of the box of all cell centres.
  WaterTableSearch(const Rule& rule, const Korvella::Vector2& lower, const Korvella::Vector2& upper);

  // The wet cells' centres and values in grid order; replaces the earlier ones.
  void setWetCells(const std::vector<Korvella::Vector2>& centres, const std::vector<double>& values);
  // The weighted value at p; false when no wet cell lies within the radius.
  bool interpolate(const Korvella::Vector2& p, double& value) const;
  // The radius that reaches every cell centre.
  double coveringRadius() const { return coveringRadius_; }

private:
  struct Found {
    double distance;
    std::size_t cell;  // position among the wet cells
  };

  // The radius for the distance of the minPoints-th nearest wet cell.
  double radiusFor(double distance) const;
  // Adds the wet cells of the buckets whose Chebyshev distance from (ix, iy) is ring.
  void collectRing(const Korvella::Vector2& p, long ix, long iy, long ring, std::vector<Found>& found) const;
  long column(double x) const;
  long row(double y) const;

  Rule rule_;
  Korvella::Vector2 lower_;
  double coveringRadius_;
  double bucketSize_ = 1.0;
  long columns_ = 1, rows_ = 1;
  std::vector<Korvella::Vector2> centres_;
  std::vector<double> values_;
  // Bucket b holds the wet cells bucketCells_[bucketStart_[b] .. bucketStart_[b + 1]).
  std::vector<std::size_t> bucketStart_;
  std::vector<std::size_t> bucketCells_;
};

}  // namespace KorvPlane
