/*
 * Implements a tree node that serves as a definition or as an actual entry of a command file,
 * depending on whether it has a logical master. Definitions are filled first; createBlock and
 * createTag then look a name up in them and hang a new actual node below this one. addDefaultTags
 * adds what the input left out, and validate stores messages in the nodes, which the counting
 * methods read later. Sub-block definitions are read through the master, tag definitions from the
 * block itself. A tag's index must equal its position in the list, so a change of order or size
 * has to renumber the tags.
 */
#include "KORVparse/tree/InputBlock.h"

#include "KorvException.h"

#include <algorithm>
#include <iomanip>
#include <ostream>
#include <sstream>

namespace KORVparse {

namespace {

// The position of an owned object in a list of owners; -1 when absent.
template <typename T>
std::ptrdiff_t positionOf(const std::vector<std::unique_ptr<T>>& list, const T* item) {
  // Compares addresses, not contents: two blocks of the same name remain distinct.
  const auto it = std::find_if(list.begin(), list.end(), [item](const std::unique_ptr<T>& entry) {
    return entry.get() == item;
  });
  return it == list.end() ? -1 : it - list.begin();
}

// Swaps the entry at pos with the one before (up) or after it; nothing at either end.
template <typename T>
void moveOnePlace(std::vector<std::unique_ptr<T>>& list, std::ptrdiff_t pos, bool up) {
  // The signed type matters: moving position 0 up gives -1, which the range test below rejects,
  // where an unsigned type would wrap to a huge number.
  const std::ptrdiff_t other = up ? pos - 1 : pos + 1;
  if (other >= 0 && other < static_cast<std::ptrdiff_t>(list.size()))
    std::swap(list[pos], list[other]);
}

}  // namespace

InputBlock::InputBlock(std::string name, InputBlock* logicalParent, bool mandatory, bool repeatable)
    : name_(std::move(name)),
      mandatory_(mandatory),
      repeatable_(repeatable),
      logicalParent_(logicalParent) {}

// blocks_ and tags_ start empty here. Sub-block definitions stay with the master, while the tags
// must be defined again for this object before createTag can work.
InputBlock::InputBlock(InputBlock* logicalMaster, InputBlock* actualParent)
    : name_(logicalMaster->name_),
      mandatory_(logicalMaster->mandatory_),
      repeatable_(logicalMaster->repeatable_),
      logicalParent_(logicalMaster->logicalParent_),
      logicalMaster_(logicalMaster),
      actualParent_(actualParent) {}

// Refused on an actual block, because its definitions are looked up in the master and an entry
// added here would never be found.
void InputBlock::addLogicalBlock(std::unique_ptr<InputBlock> definition) {
  KORV_ASSERT(logicalMaster_ == nullptr, "KORVparse/tree/InputBlock",
              "LOGICAL stuff must be applied to the master");
  KORV_ASSERT(definition != nullptr, "KORVparse/tree/InputBlock", "child != nullptr");
  blocks_.push_back(std::move(definition));
}

// Unlike addLogicalBlock this accepts an actual block, which needs tag definitions of its own. It
// must run before the first actual tag or sub-block is added.
void InputBlock::addLogicalTag(std::unique_ptr<InputTag> definition) {
  KORV_ASSERT(available_tags_.empty() && available_blocks_.empty(), "KORVparse/tree/InputBlock",
              "LOGICAL stuff might not be changed after the tree is beeing populated");
  KORV_ASSERT(definition != nullptr, "KORVparse/tree/InputBlock", "child != nullptr");
  tags_.push_back(std::move(definition));
}

bool InputBlock::mandatory() const { return master().mandatory_; }

bool InputBlock::repeatable() const { return master().repeatable_; }

std::string InputBlock::getLongDescription() const { return ""; }

std::string InputBlock::getExample() const { return ""; }

// Clears the lists of this block first, so an override has to call this before it adds messages of
// its own; what it adds afterwards is not in the number returned here. A failing tag counts as
// one, however many messages it holds, so the result can differ from getNumErrors.
int InputBlock::validate() {
  errors_.clear();
  warnings_.clear();
  int count = 0;
  for (const std::unique_ptr<InputTag>& tag : available_tags_)
    if (!tag->validate()) ++count;
  // The definition is asked with this block as argument, so whether a tag is mandatory can depend
  // on the block. A default satisfies the check only if addDefaultTags ran before.
  for (const std::unique_ptr<InputTag>& definition : tags_)
    if (definition->mandatory(this) && getNumTagsNamed(definition->getName()) == 0)
      addError("Tag '" + definition->getName() + "' is mandatory but missing.");
  for (const std::unique_ptr<InputBlock>& block : available_blocks_) count += block->validate();
  for (const std::unique_ptr<InputBlock>& definition : master().blocks_)
    if (definition->mandatory() && getNumBlocksNamed(definition->getName()) == 0)
      addError("Block '" + definition->getName() + "' is mandatory but missing.");
  return count + static_cast<int>(errors_.size());
}

// Sums the messages already stored in the subtree and validates nothing, so the number is that of
// the last validation plus whatever was added since.
int InputBlock::getNumWarnings() const {
  int count = static_cast<int>(warnings_.size());
  for (const std::unique_ptr<InputTag>& tag : available_tags_)
    count += static_cast<int>(tag->getWarnings().size());
  for (const std::unique_ptr<InputBlock>& block : available_blocks_)
    count += block->getNumWarnings();
  return count;
}

int InputBlock::getNumErrors() const {
  int count = static_cast<int>(errors_.size());
  for (const std::unique_ptr<InputTag>& tag : available_tags_)
    count += static_cast<int>(tag->getErrors().size());
  for (const std::unique_ptr<InputBlock>& block : available_blocks_) count += block->getNumErrors();
  return count;
}

void InputBlock::addDefaultTags() {
  for (const std::unique_ptr<InputTag>& definition : tags_) {
    // A tag that the input gave is kept, even when its value is empty: the count is of tags, not
    // of values. An empty default means that there is none.
    if (definition->isUnused(this) || definition->getDefaultValue().empty() ||
        getNumTagsNamed(definition->getName()) > 0)
      continue;
    addTag(definition->createActual(this));
    // addTag has taken ownership, so the new tag is reached through the end of the list; an
    // override of addTag must therefore append it there.
    available_tags_.back()->setValue(definition->getDefaultValue());
  }
  // The loop goes by index and reads the size anew each time, so it stays valid if an override
  // appends sub-blocks while it runs.
  for (std::size_t i = 0; i < available_blocks_.size(); ++i) available_blocks_[i]->addDefaultTags();
}

// Empties the child before destroying it, deepest blocks first, instead of leaving that to the
// destructor: the virtual deleteBlock lets overrides drop their typed pointers, and deleteTag
// resets the value of each tag. The loops change only the child's lists, so the position found
// above them stays right. The child pointer dangles after the call.
void InputBlock::deleteBlock(InputBlock* child) {
  const std::ptrdiff_t position = positionOf(available_blocks_, child);
  KORV_ASSERT(position != -1, "KORVparse/tree/InputBlock", "it != available_blocks_.end()");
  while (child->getNumBlocks() > 0) child->deleteBlock(child->available_blocks_.back().get());
  while (child->getNumTags() > 0) child->deleteTag(child->available_tags_.back().get());
  available_blocks_.erase(available_blocks_.begin() + position);
}

std::unique_ptr<InputBlock> InputBlock::logicalClone() const {
  KORV_ASSERT(false, "KORVparse/tree/InputBlock", "logicalClone is not implemented for this block");
  return nullptr;
}

void InputBlock::addBlock(std::unique_ptr<InputBlock> child) {
  available_blocks_.push_back(std::move(child));
}

// The index is the size before the append, hence the position the tag gets: the third tag receives
// 2. deleteTag erases by this number.
void InputBlock::addTag(std::unique_ptr<InputTag> tag) {
  tag->setIndex(static_cast<std::uint32_t>(available_tags_.size()));
  available_tags_.push_back(std::move(tag));
}

void InputBlock::addError(const std::string& message) { errors_.push_back(message); }

void InputBlock::addWarning(const std::string& message) { warnings_.push_back(message); }

void InputBlock::addKeyTagName(const std::string& name) { keyTagNames_.push_back(name); }

const std::string& InputBlock::getName() const {
  const InputBlock* block = this;
  while (block->logicalMaster_) block = block->logicalMaster_;
  return block->name_;
}

InputBlock* InputBlock::getBlock(std::size_t index) const {
  KORV_ASSERT(index < available_blocks_.size(), "KORVparse/tree/InputBlock",
              "index < this->available_blocks_.size()");
  return available_blocks_[index].get();
}

InputTag* InputBlock::getTag(std::size_t index) const {
  KORV_ASSERT(index < available_tags_.size(), "KORVparse/tree/InputBlock",
              "index < this->available_tags_.size()");
  return available_tags_[index].get();
}

std::size_t InputBlock::getLogicalNumBlocks() const { return master().blocks_.size(); }

std::size_t InputBlock::getLogicalNumTags() const { return master().tags_.size(); }

InputBlock* InputBlock::getLogicalBlock(std::size_t index) const {
  const auto& definitions = master().blocks_;
  KORV_ASSERT(index < definitions.size(), "KORVparse/tree/InputBlock",
              "index < this->blocks_.size()");
  return definitions[index].get();
}

// Reads the block's own definitions, while getLogicalNumTags counts those of the master. The two
// agree only once the actual constructor has defined its tags, which createTag asserts.
InputTag* InputBlock::getLogicalTag(std::size_t index) const {
  KORV_ASSERT(index < tags_.size(), "KORVparse/tree/InputBlock", "index < this->tags_.size()");
  return tags_[index].get();
}

// A name without a definition ends in the assertion, not in 0, so names from the input must be
// looked up first, as createBlock does.
std::size_t InputBlock::getNumBlocksNamed(const std::string& name) const {
  const auto& definitions = master().blocks_;
  KORV_ASSERT(std::any_of(definitions.begin(), definitions.end(),
                          [&](const auto& definition) { return definition->getName() == name; }),
              "KORVparse/tree/InputBlock",
              "Block named " + name + " does not exists in the logical block list");
  return static_cast<std::size_t>(
      std::count_if(available_blocks_.begin(), available_blocks_.end(),
                    [&](const auto& block) { return block->getName() == name; }));
}

std::size_t InputBlock::getNumTagsNamed(const std::string& name) const {
  KORV_ASSERT(ownDefinitionNamed(name) != nullptr, "KORVparse/tree/InputBlock",
              "Tag named " + name + " does not exists in the logical tag list");
  return static_cast<std::size_t>(
      std::count_if(available_tags_.begin(), available_tags_.end(),
                    [&](const auto& tag) { return tag->getName() == name; }));
}

// n counts from 0 among the blocks of that name only, since found++ is reached just when the name
// matches. With blocks A, B, A and n = 1, the first A raises found to 1, B is passed over and the
// second A is returned. On failure found is the number of matches, which the message gives.
InputBlock* InputBlock::getBlockNamed(const std::string& name, std::size_t n) const {
  std::size_t found = 0;
  for (const std::unique_ptr<InputBlock>& block : available_blocks_)
    if (block->getName() == name && found++ == n) return block.get();
  KORV_ASSERT(false, "KORVparse/tree/InputBlock",
              "InputBlock: Block '" + name + "' with index '" + std::to_string(n) +
                  "' does not exists as only " + std::to_string(found) +
                  " blocks of this type are available.");
  return nullptr;
}

std::vector<InputBlock*> InputBlock::findBlocksWithTag(const std::string& keyword,
                                                       const std::string& tag,
                                                       const std::string& value) const {
  std::vector<InputBlock*> found;
  for (const std::unique_ptr<InputBlock>& block : available_blocks_) {
    if (block->getName() != keyword) continue;
    const auto& tags = block->available_tags_;
    // Values are compared as text, so "1800" does not match "1800.0". A block is listed once even
    // if several of its tags match.
    if (std::any_of(tags.begin(), tags.end(), [&](const std::unique_ptr<InputTag>& candidate) {
          return candidate->getName() == tag && candidate->getRawValue() == value;
        }))
      found.push_back(block.get());
  }
  return found;
}

InputTag* InputBlock::getTagNamed(const std::string& name, std::size_t n) const {
  std::size_t found = 0;
  for (const std::unique_ptr<InputTag>& tag : available_tags_)
    if (tag->getName() == name && found++ == n) return tag.get();
  KORV_ASSERT(false, "KORVparse/tree/InputBlock",
              "InputBlock: Tag '" + name + "' with index '" + std::to_string(n) +
                  "' does not exists as only " + std::to_string(found) +
                  " tags of this type are available.");
  return nullptr;
}

// Follows the path one segment at a time: "../A/B" goes to the actual parent, then to its first A,
// then to the first B in that. An empty path gives this block, and a step above the root gives
// null.
InputBlock* InputBlock::getBlockByPath(const std::string& path) {
  InputBlock* block = this;
  std::string rest = path;
  while (block != nullptr && !rest.empty()) {
    const std::size_t slash = rest.find('/');
    const std::string segment = rest.substr(0, slash);
    // The last segment needs its own case: npos + 1 wraps to 0, and substr(0) would return the
    // same text again without end.
    rest = slash == std::string::npos ? "" : rest.substr(slash + 1);
    if (segment == "..") {
      block = block->actualParent_;
      continue;
    }
    const auto& children = block->available_blocks_;
    const auto child = std::find_if(children.begin(), children.end(),
                                    [&](const auto& entry) { return entry->getName() == segment; });
    if (child != children.end()) {
      block = child->get();
      continue;
    }
    // An absent child is acceptable only if it is defined here; then null is returned and the
    // remaining segments are not checked. An undefined name is a mistake in the calling code and
    // ends in the assertion.
    const auto& definitions = block->master().blocks_;
    KORV_ASSERT(std::any_of(definitions.begin(), definitions.end(),
                            [&](const auto& entry) { return entry->getName() == segment; }),
                "KORVparse/tree/InputBlock",
                "Block named '" + segment + "' within path " + path +
                    " does not exist within block '" + block->getName() + "'");
    return nullptr;
  }
  return block;
}

// Both refusals come before anything is added, so a caught InputParseError leaves the tree as it
// was. The name has to be found first, because getNumBlocksNamed asserts that it is defined.
InputBlock* InputBlock::createBlock(const std::string& name, const std::string& fileName,
                                    int line) {
  const auto& definitions = master().blocks_;
  const auto definition = std::find_if(definitions.begin(), definitions.end(),
                                       [&](const auto& entry) { return entry->getName() == name; });
  if (definition == definitions.end()) {
    std::vector<std::string> names;
    for (const auto& entry : definitions) names.push_back(entry->getName());
    throw InputParseError(
        1, "Block named '" + name + "' is not a valid block name within block '" + getName() +
               "'. " +
               (names.empty() ? " There is no subblock" : "Valid blocks are " + quotedList(names)));
  }
  if (!(*definition)->repeatable() && getNumBlocksNamed(name) > 0)
    throw InputParseError(3,
                          "Block named '" + name + "' is non-repeatable, but second block defined");
  // addBlock is virtual; the size comparison exposes an override that keeps its typed pointer but
  // forgets to pass the block on.
  const std::size_t before = available_blocks_.size();
  addBlock((*definition)->createActual(this));
  KORV_ASSERT(
      available_blocks_.size() == before + 1, "KORVparse/tree/InputBlock",
      "You need to call InputBlock::addBlock in your addBlock routine in block " + getName());
  KORV_ASSERT(this->available_blocks_.back() != nullptr, "KORVparse/tree/InputBlock", "");
  // Ownership went to the list, so the returned pointer is borrowed and lasts until the block is
  // deleted.
  InputBlock* created = available_blocks_.back().get();
  created->sourceFile_ = fileName;
  created->sourceLine_ = line;
  return created;
}

InputTag* InputBlock::createTag(const std::string& name) {
  // Catches an actual constructor that did not define its tags; otherwise each tag of the input
  // would be reported as unknown.
  KORV_ASSERT(getLogicalNumTags() == tags_.size(), "KORVparse/tree/InputBlock",
              "getLogicalNumTags() == this->tags_.size() failed. This means that you somehow "
              "didn't create the tags within the representative block. this is necessary as "
              "tags are directly bound to a block.");
  // The definition is taken from this block and not from the master, since the created tag has to
  // write into the members of this object.
  InputTag* definition = ownDefinitionNamed(name);
  if (definition == nullptr) {
    const std::string start =
        "Tag named '" + name + "' is not defined within block '" + getName() + "'. ";
    if (tags_.empty())
      throw InputParseError(2, start + "Actually, there are no tags in this block");
    std::vector<std::string> names;
    for (const auto& entry : tags_) names.push_back(entry->getName());
    throw InputParseError(2, start + "Valid tag names are " + quotedList(names));
  }
  if (!definition->repeatable() && getNumTagsNamed(name) > 0)
    throw InputParseError(4, "Tag named '" + name + "' is non-repeatable, but second tag defined.");
  addTag(definition->createActual(this));
  KORV_ASSERT(this->available_tags_.back() != nullptr, "KORVparse/tree/InputBlock", "");
  return available_tags_.back().get();
}

// The erase goes by the tag's index alone, so that index must be its current position. The tag is
// destroyed here, and the caller's pointer with it becomes invalid.
void InputBlock::deleteTag(InputTag* tag) {
  KORV_ASSERT(tag->getIndex() < getNumTags(), "KORVparse/tree/InputBlock",
              "tag->getIndex() < getNumTags() in block '" + getName() + "' for tag '" +
                  tag->getName() + "' as " + std::to_string(tag->getIndex()) + "<" +
                  std::to_string(getNumTags()));
  KORV_ASSERT(tag->getActualParent() == this, "KORVparse/tree/InputBlock", "");
  // Must precede the erase, which destroys the tag.
  tag->resetValue();
  available_tags_.erase(available_tags_.begin() + tag->getIndex());
  // Later tags have moved down by one: after removing index 1 of four, the former 2 and 3 become 1
  // and 2.
  for (std::size_t i = 0; i < available_tags_.size(); ++i)
    available_tags_[i]->setIndex(static_cast<std::uint32_t>(i));
}

// Changes only the order of the list; the editor index of the blocks is left as it was. At either
// end the call does nothing.
void InputBlock::moveBlock(InputBlock* child, bool up) {
  const std::ptrdiff_t pos = positionOf(available_blocks_, child);
  KORV_ASSERT(pos != -1, "KORVparse/tree/InputBlock", "");
  moveOnePlace(available_blocks_, pos, up);
}

void InputBlock::moveTag(InputTag* tag, bool up) {
  const std::ptrdiff_t pos = positionOf(available_tags_, tag);
  if (pos == -1) {
    std::ostringstream text;
    text << "pos != -1 failed for moving tag " << static_cast<const void*>(tag) << " ("
         << tag->getName() << ") up: " << (up ? 1 : 0);
    KORV_ASSERT(pos != -1, "KORVparse/tree/InputBlock", text.str());
  }
  moveOnePlace(available_tags_, pos, up);
  // The move exchanged two positions, and without new numbers deleteTag would erase the neighbour
  // instead.
  for (std::size_t i = 0; i < available_tags_.size(); ++i)
    available_tags_[i]->setIndex(static_cast<std::uint32_t>(i));
}

void InputBlock::swapWithNext(std::size_t index) {
  // Written as index + 1 because size() - 1 would wrap to a huge number for an empty list and let
  // any index through.
  KORV_ASSERT(index + 1 < available_blocks_.size(), "KORVparse/tree/InputBlock",
              "ii < available_blocks_.size() - 1");
  std::swap(available_blocks_[index], available_blocks_[index + 1]);
}

// Taking the last entry each time means that no other entry has to move up. Going through
// deleteBlock and deleteTag keeps typed pointers and bound values in step with the lists.
void InputBlock::clear() {
  while (getNumBlocks() > 0) deleteBlock(available_blocks_.back().get());
  while (getNumTags() > 0) deleteTag(available_tags_.back().get());
}

void InputBlock::print(std::ostream& out, int depth) const {
  // Left alignment persists on the stream, so the outermost call sets it for all levels, and it
  // remains set after the return.
  if (depth == 0) out << std::left;
  const std::string indent(static_cast<std::size_t>(depth), '\t');
  std::size_t width = 0;
  // The width is that of the longest tag name in this block alone, so the equals signs line up per
  // block. setw holds for one output only and is therefore repeated for each tag.
  for (const auto& tag : available_tags_) width = std::max(width, tag->getName().size());
  for (const auto& tag : available_tags_)
    out << indent << std::setw(static_cast<int>(width)) << tag->getName() << " = "
        << tag->getRawValue() << '\n';
  for (const auto& block : available_blocks_) {
    out << indent << block->getName() << " {\n";
    block->print(out, depth + 1);
    out << indent << "}\n";
  }
}

// Values appear in the order in which the key names were registered, not in that of the input. The
// search is done here because getTagNamed would assert on an absent tag, which is merely left out
// of the name.
std::string InputBlock::getDisplayName() const {
  std::string values;
  for (const std::string& key : keyTagNames_) {
    const auto tag = std::find_if(available_tags_.begin(), available_tags_.end(),
                                  [&](const auto& entry) { return entry->getName() == key; });
    if (tag == available_tags_.end() || (*tag)->getRawValue().empty()) continue;
    values += (values.empty() ? "" : ",") + (*tag)->getRawValue();
  }
  return values.empty() ? getName() : getName() + " (" + values + ")";
}

// Returns null for an unknown name and leaves the verdict to the caller: createTag refuses the
// input, getNumTagsNamed asserts.
InputTag* InputBlock::ownDefinitionNamed(const std::string& name) const {
  for (const std::unique_ptr<InputTag>& definition : tags_)
    if (definition->getName() == name) return definition.get();
  return nullptr;
}

}  // namespace KORVparse
