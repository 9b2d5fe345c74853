// IndexLocatorTree: the interval of an ascending column of values (row j to row j+1 is interval
// j) that holds a value, found in logarithmic time by a binary search over the column's inner
// values, kept in one contiguous array (a pointer tree would miss the cache at every level).
// The hydraulic tables of a cross section keep one over their level column and one over their
// area column.
#pragma once

#include <vector>

namespace Korvella {

class IndexLocatorTree {
public:
  // Over the n - 1 intervals of the n values (n >= 2; a two-row column gives a single interval).
  explicit IndexLocatorTree(const std::vector<double>& values);

  // The interval whose lower value is the last one not above x (x below the first value gives
  // interval 0, x at or above the last value, or not a number, the last interval).
  int findInterval(double x) const;

private:
  std::vector<double> inner_;  // the values but the first and the last
};

}  // namespace Korvella
