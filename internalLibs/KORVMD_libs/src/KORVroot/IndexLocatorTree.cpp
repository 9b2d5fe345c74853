#include "KORVroot/IndexLocatorTree.h"

#include "KorvException.h"

#include <algorithm>

namespace Korvella {

IndexLocatorTree::IndexLocatorTree(const std::vector<double>& values) {
  KORV_ASSERT(values.size() > 1, "KORVroot/IndexLocatorTree", "");
  inner_.assign(values.begin() + 1, values.end() - 1);
}

int IndexLocatorTree::findInterval(double x) const {
  // The count of inner values not above x; a NaN compares below none of them.
  return static_cast<int>(std::upper_bound(inner_.begin(), inner_.end(), x) - inner_.begin());
}

}  // namespace Korvella
