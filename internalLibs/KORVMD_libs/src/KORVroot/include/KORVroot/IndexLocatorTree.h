// IndexLocatorTree: a balanced search tree over the intervals of an ascending column of values
// (row j to row j+1 is interval j), built once and searched in logarithmic time. The hydraulic
// tables of a cross section keep one over their level column and one over their area column.
#pragma once

#include <memory>
#include <vector>

namespace Korvella {

struct LocatorTreeNode {
  double split = 0.0;  // values below go left, the others right
  bool leaf = false;
  std::unique_ptr<LocatorTreeNode> left;
  std::unique_ptr<LocatorTreeNode> right;
  int interval = 0;  // of a leaf
};

class IndexLocatorTree {
public:
  // Over the n - 1 intervals of the n values (n >= 2; a two-row column gives a single leaf).
  explicit IndexLocatorTree(const std::vector<double>& values);

  // The interval whose lower value is the last one not above x (x below the first value gives
  // interval 0, x at or above the last value the last interval).
  int findInterval(double x) const;

private:
  std::unique_ptr<LocatorTreeNode> build(const std::vector<double>& values, int first,
                                         int count) const;

  std::unique_ptr<LocatorTreeNode> root_;
};

}  // namespace Korvella
