/*
 * Estimates a value at a point from scattered wet cells, using a bucket grid to limit how many are
 * looked at. The constructor fixes the covering radius, from which setWetCells derives the bucket
 * size before it sorts the cells into buckets. interpolate then gathers square rings of buckets
 * around the point, settles the radius from the distances found, gathers on until that radius is
 * covered, and averages. Until setWetCells has supplied centres, interpolate returns false.
 */
#include "KORVplane/sediment/KPWaterTableSearch.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace KorvPlane {

WaterTableSearch::WaterTableSearch(const Rule& rule, const Korvella::Vector2& lower, const Korvella::Vector2& upper)
    : rule_(rule), lower_(lower) {
  const double width = std::max(0.0, upper.x - lower.x);
  const double height = std::max(0.0, upper.y - lower.y);
  // A little beyond the diagonal, so that the farthest pair of centres lies inside it.
  const double diagonal = std::hypot(width, height);
  // The absolute 1e-9 keeps the radius positive when all centres coincide; the distance tests are
  // strict, so a radius of zero would admit nothing.
  coveringRadius_ = diagonal * (1.0 + 1e-9) + 1e-9;
}

void WaterTableSearch::setWetCells(const std::vector<Korvella::Vector2>& centres, const std::vector<double>& values) {
  centres_ = centres;
  values_ = values;
  // Square buckets over a square of the covering radius: about the search radius wide, but no
  // more of them than wet cells.
  const double extent = coveringRadius_;
  // The side at which the square holds as many buckets as wet cells: 25 cells over an extent of
  // 100 give 20. Counting at least one cell avoids a division by zero for an empty list.
  const double perCell = std::sqrt(extent * extent / static_cast<double>(std::max<std::size_t>(centres_.size(), 1)));
  // The 4096 bounds the bucket count per side however small maxDistance is, and 1e-9 keeps the
  // divisor in column and row above zero.
  bucketSize_ = std::max({rule_.maxDistance, perCell, extent / 4096.0, 1e-9});
  columns_ = static_cast<long>(extent / bucketSize_) + 1;
  rows_ = columns_;
  const std::size_t buckets = static_cast<std::size_t>(columns_ * rows_);
  std::vector<std::size_t> bucketOf(centres_.size());
  bucketStart_.assign(buckets + 1, 0);
  for (std::size_t i = 0; i < centres_.size(); ++i) {
    bucketOf[i] = static_cast<std::size_t>(row(centres_[i].y) * columns_ + column(centres_[i].x));
    // Counting one slot further on lets the running sum below turn counts into starts: buckets
    // holding 2, 0 and 1 cells give 0, 2, 2, 3.
    ++bucketStart_[bucketOf[i] + 1];
  }
  for (std::size_t b = 0; b < buckets; ++b) bucketStart_[b + 1] += bucketStart_[b];
  bucketCells_.assign(centres_.size(), 0);
  // A copy of the starts serves as moving write positions, so bucketStart_ itself stays intact.
  std::vector<std::size_t> next(bucketStart_.begin(), bucketStart_.end() - 1);
  for (std::size_t i = 0; i < centres_.size(); ++i) bucketCells_[next[bucketOf[i]]++] = i;
}

long WaterTableSearch::column(double x) const {
  return std::clamp(static_cast<long>(std::floor((x - lower_.x) / bucketSize_)), 0L, columns_ - 1);
}

long WaterTableSearch::row(double y) const {
  return std::clamp(static_cast<long>(std::floor((y - lower_.y) / bucketSize_)), 0L, rows_ - 1);
}

void WaterTableSearch::collectRing(const Korvella::Vector2& p, long ix, long iy, long ring,
                                   std::vector<Found>& found) const {
  const auto visit = [&](long cx, long cy) {
    if (cx < 0 || cy < 0 || cx >= columns_ || cy >= rows_) return;
    const std::size_t b = static_cast<std::size_t>(cy * columns_ + cx);
    for (std::size_t k = bucketStart_[b]; k < bucketStart_[b + 1]; ++k) {
      const std::size_t cell = bucketCells_[k];
      found.push_back({(centres_[cell] - p).length(), cell});
    }
  };
  if (ring == 0) {
    visit(ix, iy);
    return;
  }
  // The two full rows include the corners and the columns below leave them out, so no bucket is
  // visited twice; a repeated cell would count double in the weighting.
  for (long cx = ix - ring; cx <= ix + ring; ++cx) {
    visit(cx, iy - ring);
    visit(cx, iy + ring);
  }
  for (long cy = iy - ring + 1; cy <= iy + ring - 1; ++cy) {
    visit(ix - ring, cy);
    visit(ix + ring, cy);
  }
}

double WaterTableSearch::radiusFor(double distance) const {
  const double start = rule_.maxDistance;
  if (distance < start) return start;
  const double step = rule_.distanceIncrease;
  if (!(step > 0.0)) return coveringRadius_;
  // The first step strictly beyond the distance: with start 100 and step 10, a distance of 125
  // gives 130, and so does exactly 120.
  double radius = start + (std::floor((distance - start) / step) + 1.0) * step;
  if (!(distance < radius)) radius += step;
  return std::min(radius, coveringRadius_);
}

bool WaterTableSearch::interpolate(const Korvella::Vector2& p, double& value) const {
  if (centres_.empty()) return false;
  const long ix = column(p.x), iy = row(p.y);
  // Once this ring is gathered the whole grid has been visited, which is why knownWithin then
  // returns infinity.
  const long lastRing = std::max({ix, columns_ - 1 - ix, iy, rows_ - 1 - iy});
  std::vector<Found> found;
  long ring = 0;
  collectRing(p, ix, iy, ring, found);
  // After the rings up to r every wet cell closer than r bucket sizes is known.
  const auto knownWithin = [&] {
    return ring == lastRing ? std::numeric_limits<double>::infinity() : static_cast<double>(ring) * bucketSize_;
  };
  double radius = rule_.maxDistance;
  if (rule_.minPoints > 0) {
    const std::size_t wanted = static_cast<std::size_t>(rule_.minPoints);
    std::vector<double> distances;
    for (;;) {
      const double within = knownWithin();
      distances.clear();
      for (const Found& f : found)
        if (f.distance < within) distances.push_back(f.distance);
      if (distances.size() >= wanted) {
        // Only the wanted-th smallest distance matters, so a partial ordering is enough.
        std::nth_element(distances.begin(), distances.begin() + static_cast<long>(wanted - 1), distances.end());
        radius = radiusFor(distances[wanted - 1]);
        break;
      }
      if (ring == lastRing) {  // fewer wet cells than wanted: all of them
        radius = coveringRadius_;
        break;
      }
      collectRing(p, ix, iy, ++ring, found);
    }
  }
  while (ring < lastRing && knownWithin() < radius) collectRing(p, ix, iy, ++ring, found);

  std::vector<std::size_t> cells;
  for (const Found& f : found)
    if (f.distance < radius) cells.push_back(f.cell);
  // Possible when minPoints is at most 0, as the radius is then not widened; value stays
  // untouched.
  if (cells.empty()) return false;
  std::sort(cells.begin(), cells.end());
  double weights = 0.0, sum = 0.0;
  for (const std::size_t cell : cells) {
    // With power 1, values 2 and 6 at distances 10 and 30 weigh 0.1 and 0.033, which gives 3.
    const double w = std::pow((centres_[cell] - p).length(), -rule_.power);
    weights += w;
    sum += w * values_[cell];
  }
  value = sum / weights;
  return true;
}

}  // namespace KorvPlane
