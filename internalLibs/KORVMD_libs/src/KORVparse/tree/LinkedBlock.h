// LinkedBlock: a block class that keeps typed links to its actual sub-blocks, so that the
// engine reads them as members (geom_ptr, cr1d_ptrV) instead of searching by name.
//
// A class derived from it registers one link per sub-block keyword in both of its constructors:
//
//   links_.single("GEOMETRY", geom_ptr, "geom_ptr");     // one block, or none
//   links_.list("KORVCHAIN_1D", cr1d_ptrV, "cr1d_ptrV"); // all blocks, in input order
//
// addBlock fills the link of a new actual sub-block, deleteBlock clears it; both then do the
// generic work. A second single block, a block of another class and a keyword without a link
// are defects of the block classes (the parser refuses such input first): fatal assertions.
#pragma once

#include "KORVparse/tree/InputBlock.h"
#include "KorvException.h"

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace KORVparse {

class SubBlockLinks {
public:
  template <typename Block>
  void single(const std::string& keyword, Block*& slot, const std::string& slotName) {
    links_[keyword] =
        Link{[&slot, slotName](InputBlock* child) {
               KORV_ASSERT(slot == nullptr, "KORVparse/tree/LinkedBlock", slotName + " == nullptr");
               slot = dynamic_cast<Block*>(child);
               KORV_ASSERT(slot != nullptr, "KORVparse/tree/LinkedBlock", slotName + " != nullptr");
             },
             [&slot](InputBlock*) { slot = nullptr; }};
  }

  template <typename Block>
  void list(const std::string& keyword, std::vector<Block*>& slots, const std::string& listName) {
    links_[keyword] =
        Link{[&slots, listName](InputBlock* child) {
               slots.push_back(dynamic_cast<Block*>(child));
               KORV_ASSERT(slots.back() != nullptr, "KORVparse/tree/LinkedBlock",
                           listName + ".back() != nullptr");
             },
             [&slots](InputBlock* child) {
               const auto it = std::find(slots.begin(), slots.end(), child);
               KORV_ASSERT(it != slots.end(), "KORVparse/tree/LinkedBlock",
                           "Error while trying to delete a subblock name '" + child->getName() +
                               " of block from vector. Its not in there!");
               slots.erase(it);
             }};
  }

  void attach(InputBlock* child) const { linkOf(child).attach(child); }
  void detach(InputBlock* child) const { linkOf(child).detach(child); }

private:
  struct Link {
    std::function<void(InputBlock*)> attach;
    std::function<void(InputBlock*)> detach;
  };

  const Link& linkOf(InputBlock* child) const {
    const auto it = links_.find(child->getName());
    KORV_ASSERT(it != links_.end(), "KORVparse/tree/LinkedBlock",
                "unknown block " + child->getName());
    return it->second;
  }

  std::map<std::string, Link> links_;
};

class LinkedBlock : public InputBlock {
public:
  using InputBlock::InputBlock;

  void addBlock(std::unique_ptr<InputBlock> child) override {
    links_.attach(child.get());
    InputBlock::addBlock(std::move(child));
  }

  void deleteBlock(InputBlock* child) override {
    links_.detach(child);
    InputBlock::deleteBlock(child);
  }

protected:
  SubBlockLinks links_;
};

// The actual parent of block seen as Parent; a parent of another class is the fatal assertion
// "parent_ != nullptr". Logical blocks have no actual parent and get none.
template <typename Parent>
Parent* actualParentAs(const InputBlock& block) {
  if (block.getLogicalMaster() == nullptr) return nullptr;
  Parent* parent = dynamic_cast<Parent*>(block.getActualParent());
  KORV_ASSERT(parent != nullptr, "KORVparse/tree/LinkedBlock", "parent_ != nullptr");
  return parent;
}

}  // namespace KORVparse
