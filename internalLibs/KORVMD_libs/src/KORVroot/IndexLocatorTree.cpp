#include "KORVroot/IndexLocatorTree.h"

#include "KORVcore/Assertions.h"

namespace Korvella {

namespace {
std::unique_ptr<LocatorTreeNode> leaf(int interval) {
  auto node = std::make_unique<LocatorTreeNode>();
  node->leaf = true;
  node->interval = interval;
  return node;
}
}  // namespace

IndexLocatorTree::IndexLocatorTree(const std::vector<double>& values) {
  KORVMD_ASSERT(values.size() > 1, "");
  root_ = build(values, 0, static_cast<int>(values.size()) - 1);
}

std::unique_ptr<LocatorTreeNode> IndexLocatorTree::build(const std::vector<double>& values,
                                                         int first, int count) const {
  KORVMD_ASSERT(count > 0, "(end - start) > 0");
  if (count == 1) return leaf(first);
  auto node = std::make_unique<LocatorTreeNode>();
  const int half = count == 3 ? 1 : count / 2;
  node->left = build(values, first, half);
  node->right = build(values, first + half, count - half);
  node->split = values[static_cast<std::size_t>(first + half)];
  return node;
}

int IndexLocatorTree::findInterval(double x) const {
  const LocatorTreeNode* node = root_.get();
  while (!node->leaf) node = x < node->split ? node->left.get() : node->right.get();
  return node->interval;
}

}  // namespace Korvella
