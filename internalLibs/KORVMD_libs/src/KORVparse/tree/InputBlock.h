// InputBlock: a node of the command-file tree, and the parent class of every block class of the
// KRC and KRG vocabularies (the IR classes).
//
// One class serves two trees. The logical tree holds the definitions: each logical block has a
// name, a mandatory and a repeatable flag, its sub-block definitions and its tag definitions; it
// is built once by constructing a root class, whose constructor constructs its sub-block
// definitions, and so on down. The actual tree holds what one file holds: every actual block
// is made by createActual of its definition (its logical master) and hangs below an actual
// parent. The root object is the top of both.
//
// Tags write their values into members of the block object that holds them, so an actual block
// defines its own tags again (bound to its own members) and creates its actual tags from those.
//
// A block class provides:
//   - a logical constructor (logical parent): InputBlock(keyword, parent, mandatory,
//     repeatable), initial member values, defineTags(), addLogicalBlock() for each sub-block
//     definition (with this as logical parent), addKeyTagName() for identifying tags;
//   - an actual constructor (logical master, actual parent): InputBlock(master, parent),
//     initial member values, defineTags(), the same key tag names;
//   - createActual (usually `return makeActual<ThisClass>(actualParent);`), defineTags
//     (addLogicalTag of each tag definition) and getShortDescription;
//   - where needed: validate (parent class's first), addBlock / deleteBlock for typed pointers
//     to its actual sub-blocks (calling InputBlock's), addDefaultTags, getLongDescription,
//     getExample; roots also logicalClone.
//
// Names that the input gives (createBlock, createTag) are refused with InputParseError; every
// other misuse is a defect of a block class and ends the program through a fatal assertion.
#pragma once

#include "KORVparse/tags/InputTag.h"
#include "KORVparse/tree/InputBlockVisitor.h"
#include "KORVparse/tree/Visitable.h"

#include "KorvException.h"

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace KORVparse {

// The two forms of the validation summary: the console form reports each block's details
// through the message reporter, the desktop form writes them into the stream.
enum class SummaryForm { Console, Desktop };

class InputBlock
    : public Visitable<InputBlock, VisitableRoot<InputBlockVisitor>, InputBlockVisitor> {
public:
  // Logical form: a definition; the logical parent is null for a root.
  InputBlock(std::string name, InputBlock* logicalParent, bool mandatory, bool repeatable);
  // Actual form: name, flags and logical parent come from the master.
  InputBlock(InputBlock* logicalMaster, InputBlock* actualParent);
  ~InputBlock() override = default;
  InputBlock(const InputBlock&) = delete;
  InputBlock& operator=(const InputBlock&) = delete;

  // Definitions (logical tree).
  virtual void addLogicalBlock(std::unique_ptr<InputBlock> definition);
  virtual void addLogicalTag(std::unique_ptr<InputTag> definition);
  virtual bool mandatory() const;
  virtual bool repeatable() const;

  // HTML help texts.
  virtual std::string getShortDescription() const = 0;
  virtual std::string getLongDescription() const;
  virtual std::string getExample() const;

  // Validates the tags and sub-blocks and reports missing mandatory ones; returns the number of
  // errors of the subtree. May be repeated: every run starts from empty lists.
  virtual int validate();
  virtual int getNumWarnings() const;
  virtual int getNumErrors() const;
  // Fills in the absent tags that have a default and apply here, then recurses.
  virtual void addDefaultTags();
  // Removes and destroys an actual sub-block with its subtree.
  virtual void deleteBlock(InputBlock* child);
  // Roots only: a new logical tree of the same class.
  virtual std::unique_ptr<InputBlock> logicalClone() const;
  virtual std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) = 0;
  virtual void defineTags() = 0;
  // Takes a new actual sub-block; overrides keep typed pointers and must call this one.
  virtual void addBlock(std::unique_ptr<InputBlock> child);
  virtual void addTag(std::unique_ptr<InputTag> tag);
  virtual void addError(const std::string& message);
  virtual void addWarning(const std::string& message);

  void addKeyTagName(const std::string& name);

  // Reading the tree; pointers are borrowed.
  const std::string& getName() const;
  std::size_t getNumBlocks() const { return available_blocks_.size(); }
  std::size_t getNumTags() const { return available_tags_.size(); }
  InputBlock* getBlock(std::size_t index) const;
  InputTag* getTag(std::size_t index) const;
  std::size_t getLogicalNumBlocks() const;
  std::size_t getLogicalNumTags() const;
  InputBlock* getLogicalBlock(std::size_t index) const;
  InputTag* getLogicalTag(std::size_t index) const;
  std::size_t getNumBlocksNamed(const std::string& name) const;
  std::size_t getNumTagsNamed(const std::string& name) const;
  InputBlock* getBlockNamed(const std::string& name, std::size_t n) const;
  InputTag* getTagNamed(const std::string& name, std::size_t n) const;
  // The actual sub-blocks of that keyword, in order, that hold a tag of that name with exactly
  // that value. Unlike the counts above it accepts any keyword and tag name: a look-up by name
  // into blocks whose definitions may be missing finds nothing.
  std::vector<InputBlock*> findBlocksWithTag(const std::string& keyword, const std::string& tag,
                                             const std::string& value) const;
  // A relative path of block names and ".." segments; null for an absent optional block.
  InputBlock* getBlockByPath(const std::string& path);

  InputBlock* getLogicalParent() const { return logicalParent_; }
  InputBlock* getLogicalMaster() const { return logicalMaster_; }
  InputBlock* getActualParent() const { return actualParent_; }
  const std::vector<std::string>& getErrors() const { return errors_; }
  const std::vector<std::string>& getWarnings() const { return warnings_; }
  const std::string& getSourceFile() const { return sourceFile_; }
  int getSourceLine() const { return sourceLine_; }

  // Building and changing the actual tree. createBlock and createTag raise InputParseError
  // codes 1, 3 and 2, 4 for names the input gives; the tree is then unchanged.
  InputBlock* createBlock(const std::string& name, const std::string& fileName, int line);
  InputTag* createTag(const std::string& name);
  void deleteTag(InputTag* tag);
  void moveBlock(InputBlock* child, bool up);
  void moveTag(InputTag* tag, bool up);
  void swapWithNext(std::size_t index);
  // Deletes every actual sub-block and tag, last first.
  void clear();

  // The actual content as command-file text: tags, then sub-blocks, indented by depth tabs.
  void print(std::ostream& out, int depth) const;
  // The block name, followed by the non-empty values of its key tags: "REGION (river,2)".
  std::string getDisplayName() const;
  // The block's position in an editor's list of blocks; 0 until an editor sets it. The tree
  // itself never reads it.
  int getIndex() const { return editorIndex_; }
  void setIndex(int index) { editorIndex_ = index; }
  // Validates the tree and writes or reports what it found (SummaryForm); true without errors.
  bool validateSummary(std::ostream& out, SummaryForm form = SummaryForm::Console);

protected:
  // The usual createActual of a block class: a new actual Block below actualParent.
  template <typename Block> std::unique_ptr<InputBlock> makeActual(InputBlock* actualParent) {
    KORV_ASSERT(logicalMaster_ == nullptr, "KORVparse/tree/InputBlock", "");
    return std::make_unique<Block>(this, actualParent);
  }

private:
  const InputBlock& master() const { return logicalMaster_ ? *logicalMaster_ : *this; }
  InputTag* ownDefinitionNamed(const std::string& name) const;

  std::vector<std::unique_ptr<InputBlock>> blocks_;
  std::vector<std::unique_ptr<InputTag>> tags_;
  std::string name_;
  bool mandatory_;
  bool repeatable_;
  InputBlock* logicalParent_;
  InputBlock* logicalMaster_ = nullptr;
  InputBlock* actualParent_ = nullptr;
  std::vector<std::string> errors_;
  std::vector<std::string> warnings_;
  // Destroyed before the definitions above: members are destroyed in reverse order.
  std::vector<std::unique_ptr<InputBlock>> available_blocks_;
  std::vector<std::unique_ptr<InputTag>> available_tags_;
  std::string sourceFile_;
  int sourceLine_ = 0;
  std::vector<std::string> keyTagNames_;
  int editorIndex_ = 0;
};

}  // namespace KORVparse
