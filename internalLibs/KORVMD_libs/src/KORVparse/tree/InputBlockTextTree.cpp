/*
 * Copies a block's names and raw tag values into strings, depth first, then replays them into an
 * empty block, tags before sub-blocks at each level.
 */
#include "KORVparse/tree/InputBlockTextTree.h"

#include "KorvException.h"

namespace KORVparse {

InputBlockTextTree::InputBlockTextTree(const InputBlock& block) : name_(block.getName()) {
  for (std::size_t i = 0; i < block.getNumTags(); ++i)
    tags_.emplace_back(block.getTag(i)->getName(), block.getTag(i)->getRawValue());
  for (std::size_t i = 0; i < block.getNumBlocks(); ++i) children_.emplace_back(*block.getBlock(i));
}

// The receiving block's own name is not compared with name_; only the children's names are used.
void InputBlockTextTree::copyTreeInto(InputBlock* block) const {
  KORV_ASSERT(block->getNumBlocks() == 0, "KORVparse/tree/InputBlockTextTree", "");
  KORV_ASSERT(block->getNumTags() == 0, "KORVparse/tree/InputBlockTextTree", "");
  for (const auto& [name, value] : tags_) {
    // Caught per tag, so one failure does not stop the tags after it.
    try {
      block->createTag(name)->setValue(value);
    } catch (const InputParseError&) {
      // An unknown name is skipped; a refused value stays in its tag.
    }
  }
  // An exception here passes to the caller and leaves what was already created in place.
  for (const InputBlockTextTree& child : children_)
    child.copyTreeInto(block->createBlock(child.name_, "", 0));
}

}  // namespace KORVparse
