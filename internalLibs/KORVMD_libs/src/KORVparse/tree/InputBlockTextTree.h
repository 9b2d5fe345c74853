// InputBlockTextTree: an actual tree held as text (block names, tag names and raw values),
// which rebuilds it in an empty block, for example in a fresh logical clone of a root.
#pragma once

#include "KORVparse/tree/InputBlock.h"

#include <string>
#include <utility>
#include <vector>

namespace KORVparse {

class InputBlockTextTree {
public:
  explicit InputBlockTextTree(const InputBlock& block);

  // Recreates the tags and sub-blocks in block, which must be empty. A tag the block does not
  // define is skipped and a refused value stays in its tag; a refused sub-block raises
  // InputParseError.
  void copyTreeInto(InputBlock* block) const;

private:
  std::string name_;
  std::vector<std::pair<std::string, std::string>> tags_;  // name, raw value
  std::vector<InputBlockTextTree> children_;
};

}  // namespace KORVparse
