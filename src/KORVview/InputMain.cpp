/*
 * Keeps a command tree, its tree widget and the view of one block in step while the user edits,
 * opens and saves. The block list, the item list and the index stored in each block act as one
 * table, which rebuildTree refills and showBlockView relies on. Views, the tree widget and the raw
 * editor report back through slots that change the blocks, renew the table, show a block and mark
 * the window modified. Code that removes blocks has to drop the pointers to them before anything
 * reads them again, above all the current view, whose block updateProblemText reads.
 */
#include "InputMain.h"

#include "GuiCommon.h"
#include "InputBlockView.h"
#include "InputBlockViewVisitor.h"
#include "ProjectSettings.h"
#include "SimpleTextEditor.h"

#include "KORVcore/Settings.h"
#include "KORVparse/grammar/InputParseError.h"
#include "KORVparse/grammar/InputParser.h"
#include "KORVparse/tags/InputTag.h"
#include "KORVparse/tree/InputBlock.h"
#include "KORVparse/tree/InputBlockTextTree.h"
#include "KorvException.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSaveFile>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTextEdit>
#include <QTreeWidget>

#include <fstream>
#include <sstream>

namespace Korvella {

void setRunFromCommandFile(const std::string& path) {
  // An empty path leaves the settings as they are.
  if (path.empty()) return;
  const Project project = projectOf(path);
  Settings& settings = getSettings();
  settings.workingDirectory = project.directory;
  settings.runName = project.scenario;
}

// Builds the widgets and menus but puts no block into the tree; the tree is filled by loadFile or
// by the New entry. Until then both save entries stay disabled.
InputMain::InputMain(const std::string& title, KORVparse::InputBlock* root, QWidget* parent)
    : QWidget(parent), rootBlock_(root), title_(title) {
  setWindowTitle("KORVELLA Editor");
  setWindowIcon(QIcon(":/images/korvella-v4.png"));
  auto* layout = new QGridLayout(this);
  layout->setColumnStretch(0, 1);
  layout->setColumnStretch(1, 3);
  tree_ = new QTreeWidget(this);
  tree_->setColumnCount(1);
  tree_->setHeaderLabel(tr("Input Structure"));
  tree_->setMinimumSize(340, 640);
  scrollArea_ = new QScrollArea(this);
  scrollArea_->setMinimumWidth(460);
  scrollArea_->setWidgetResizable(true);
  problemView_ = new QTextEdit(this);
  problemView_->setReadOnly(true);
  problemView_->setMaximumHeight(100);
  QFont small = problemView_->font();
  small.setPointSize(9);
  problemView_->setFont(small);
  // The tree takes both rows of the left column, while the right column, three times as
  // stretchable, holds the block view above the problem text.
  layout->addWidget(tree_, 0, 0, 2, 1);
  layout->addWidget(scrollArea_, 0, 1);
  layout->addWidget(problemView_, 1, 1);
  connect(tree_, &QTreeWidget::itemClicked, this, &InputMain::on_tree_itemClicked);
  connect(tree_, &QTreeWidget::currentItemChanged, this, &InputMain::on_tree_currentItemChanged);

  menuBar_ = new QMenuBar(this);
  layout->setMenuBar(menuBar_);
  QMenu* file = menuBar_->addMenu(tr("&File"));
  // Adds a menu entry and connects it to a slot of this class. It returns the action, because the
  // two save entries are enabled and disabled later.
  const auto entry = [this](QMenu* menu, const QString& text, const QKeySequence& keys,
                            const QString& tip, void (InputMain::*slot)()) {
    QAction* action = menu->addAction(text);
    action->setShortcut(keys);
    action->setStatusTip(tip);
    connect(action, &QAction::triggered, this, slot);
    return action;
  };
  entry(file, tr("&New"), QKeySequence::New, tr("Create new command file"),
        &InputMain::on_file_new);
  entry(file, tr("&Open"), QKeySequence::Open, tr("Open existing command file"),
        &InputMain::on_file_open);
  saveAction_ = entry(file, tr("&Save"), QKeySequence::Save,
                      tr("Save file using current filename"), &InputMain::on_file_save);
  saveAsAction_ = entry(file, tr("Save &As"), QKeySequence::SaveAs,
                        tr("Save file using a new filename"), &InputMain::on_file_save_as);
  file->addSeparator();
  entry(file, tr("&Close"), QKeySequence::Close, tr("Close file editor"), &InputMain::on_file_done);
  toolsMenu_ = menuBar_->addMenu(tr("&Tools"));
  entry(toolsMenu_, tr("&Edit Raw"), QKeySequence("Ctrl+E"), tr("Edit raw file"),
        &InputMain::on_tools_edit_raw);
  entry(toolsMenu_, tr("&Expand All"), QKeySequence("Ctrl+A"), tr("Expand the input structure"),
        &InputMain::on_tools_expand_all);
  saveAction_->setEnabled(false);
  saveAsAction_->setEnabled(false);
  show();
}

void InputMain::setModified(bool modified) {
  modified_ = modified;
  // Qt shows this flag in the title at the place of the [*] marker, which updateWindowTitle
  // therefore has to include.
  setWindowModified(modified);
}

void InputMain::updateWindowTitle() {
  // For a file a.krc and the title Editor this gives a.krc[*] - Editor, where Qt replaces [*] by
  // an asterisk while the window is modified and hides it otherwise.
  setWindowTitle(QString::fromStdString(
      (fileName_.empty() ? std::string("unsaved file ") : fileName_) + "[*] - " + title_));
}

KORVparse::InputBlock* InputMain::currentOrRoot() const {
  // The range is tested because the index may have been remembered from before a rebuild that left
  // fewer blocks.
  if (currentIndex_ >= 0 && currentIndex_ < static_cast<int>(myBlocks_.size()))
    return myBlocks_[static_cast<std::size_t>(currentIndex_)];
  return rootBlock_;
}

// --- the tree ---------------------------------------------------------------------------------

void InputMain::rebuildTree() {
  // Clearing the widget deletes its items, so the pointers in treeItems_ are dropped along with
  // them before new ones are added.
  tree_->clear();
  myBlocks_.clear();
  treeItems_.clear();
  myBlocks_.push_back(rootBlock_);
  // The root takes index 0 and its item type 0, which addChildItems needs in order to find the
  // parent item of the first level.
  rootBlock_->setIndex(0);
  auto* item = new QTreeWidgetItem(
      QStringList(QString::fromStdString(rootBlock_->getDisplayName())), 0);
  treeItems_.push_back(item);
  tree_->addTopLevelItem(item);
  addChildItems(rootBlock_);
}

// Adds the blocks below the given one, each followed by its own children before the next sibling.
// For a root with the children A and B, where A holds A1, the indexes are root 0, A 1, A1 2 and B
// 3. The block itself must already have its index and its item.
void InputMain::addChildItems(KORVparse::InputBlock* block) {
  KORV_ASSERT(static_cast<std::size_t>(block->getIndex()) < treeItems_.size(), "KORVview/InputMain",
              "block.getIndex() < treeItems_.size()");
  QTreeWidgetItem* parentItem = treeItems_[static_cast<std::size_t>(block->getIndex())];
  for (std::size_t i = 0; i < block->getNumBlocks(); ++i) {
    KORVparse::InputBlock* child = block->getBlock(i);
    // The next free position is read before the item is pushed, so block index, list position and
    // item type agree.
    const int index = static_cast<int>(treeItems_.size());
    child->setIndex(index);
    myBlocks_.push_back(child);
    // Giving the parent item to the constructor also attaches the new item to the tree, which then
    // owns it.
    treeItems_.push_back(new QTreeWidgetItem(
        parentItem, QStringList(QString::fromStdString(child->getDisplayName())), index));
    if (child->getNumBlocks() > 0) addChildItems(child);
  }
}

// Replaces the view on the right by one for the given block, then validates the tree and selects
// the block's item. The block's index must be current, so after a change of the tree's structure
// rebuildTree has to run first.
void InputMain::showBlockView(KORVparse::InputBlock* block) {
  InputBlockView* view = nullptr;
  InputBlockViewVisitor visitor(view);
  // The visitor holds a reference to the local pointer, so view is set once accept has called the
  // matching visit.
  block->accept(visitor);
  connect(view, &InputBlockView::newSubblockAdded, this, &InputMain::on_newBlockAdded);
  connect(view, &InputBlockView::blockStateUpdated, this, &InputMain::on_blockStateUpdated);
  connect(view, &InputBlockView::deleteBlockRequest, this, &InputMain::on_blockDeleteRequested);
  connect(view, &InputBlockView::moveBlockRequested, this, &InputMain::on_moveBlockRequested);
  connect(view, &InputBlockView::setBlockViewRequest, this, &InputMain::on_setBlockViewRequest);
  // The view shown before may be the sender of the signal that led here.
  if (QWidget* previous = scrollArea_->takeWidget()) previous->deleteLater();
  scrollArea_->setWidget(view);
  // The new view becomes current before the validation, because updateProblemText takes its block
  // from there.
  currentView_ = view;
  currentIndex_ = block->getIndex();
  refreshValidation();
  const std::size_t index = static_cast<std::size_t>(block->getIndex());
  if (index < treeItems_.size()) {
    // Selecting the item would otherwise emit currentItemChanged, whose slot calls this method
    // again and would build a second view.
    const QSignalBlocker quiet(tree_);
    tree_->setCurrentItem(treeItems_[index]);
  }
}

void InputMain::clearBlockView() {
  if (QWidget* previous = scrollArea_->takeWidget()) previous->deleteLater();
  // An empty label takes the place of the view. With the index at -1, currentOrRoot answers with
  // the root until another block is shown.
  scrollArea_->setWidget(new QLabel);
  currentView_ = nullptr;
  currentIndex_ = -1;
  updateProblemText();
}

void InputMain::clearRootBlock() {
  // The view goes first, so that no current view refers to a block deleted below.
  clearBlockView();
  // Children are taken from the end until none is left; the loop ends because deleteBlock lowers
  // the count.
  while (rootBlock_->getNumBlocks() > 0)
    rootBlock_->deleteBlock(rootBlock_->getBlock(rootBlock_->getNumBlocks() - 1));
}

void InputMain::resetEditor() {
  // The items and both lists are emptied before the blocks are deleted, so the lists hold no
  // pointer to a deleted block.
  tree_->clear();
  myBlocks_.clear();
  treeItems_.clear();
  clearRootBlock();
  setModified(false);
}

void InputMain::refreshValidation() {
  // The whole tree is validated, not just the block shown, because a change in one block can alter
  // the colour of the items above it.
  rootBlock_->validate();
  updateProblemText();
  for (std::size_t i = 0; i < treeItems_.size() && i < myBlocks_.size(); ++i)
    treeItems_[i]->setForeground(
        0, QBrush(problemColour(myBlocks_[i]->getNumErrors(), myBlocks_[i]->getNumWarnings(),
                                cleanColour)));
}

void InputMain::updateProblemText() {
  // Without a view there is no block to report on, and old messages must not remain.
  if (currentView_ == nullptr) {
    problemView_->clear();
    return;
  }
  const KORVparse::InputBlock& block = *currentView_->block();
  // Errors and warnings are gathered apart, so that the errors stand above the warnings whatever
  // tag they come from. Within each group the messages of the tags precede those of the block
  // itself.
  QString errors;
  QString warnings;
  for (std::size_t i = 0; i < block.getNumTags(); ++i) {
    const KORVparse::InputTag& tag = *block.getTag(i);
    // Names and messages are escaped because the text is set as HTML, where a < in a message would
    // be read as markup.
    const QString name = htmlEscaped(tag.getName());
    for (const std::string& message : tag.getErrors())
      errors += "<b>Error for tag '" + name + "':</b> " + htmlEscaped(message) + "<br/>";
    for (const std::string& message : tag.getWarnings())
      warnings += "<b>Warning for tag '" + name + "':</b> " + htmlEscaped(message) + "<br/>";
  }
  for (const std::string& message : block.getErrors())
    errors += "<b>Block-Error:</b> " + htmlEscaped(message) + "<br/>";
  for (const std::string& message : block.getWarnings())
    warnings += "<b>Block-Warning:</b> " + htmlEscaped(message) + "<br/>";
  QString text;
  if (!errors.isEmpty()) text += "<font color=\"#d55e00\">" + errors + "</font>";
  if (!warnings.isEmpty()) text += "<font color=\"#e69f00\">" + warnings + "</font>";
  problemView_->setHtml(text);
}

// --- files ------------------------------------------------------------------------------------

bool InputMain::maybeDiscardChanges() {
  // Unmodified input passes without a question. Otherwise Cancel is the default button, so
  // pressing Enter by habit keeps the changes.
  if (!modified_) return true;
  return QMessageBox::warning(this, tr("Input has been modified"),
                              tr("There are unsaved changes of your input file. Do you want to "
                                 "discard them?"),
                              QMessageBox::Ok | QMessageBox::Cancel,
                              QMessageBox::Cancel) == QMessageBox::Ok;
}

bool InputMain::confirmSaveWithErrors() {
  // The tree is validated afresh here, and a result of 0 lets the save go on without a question.
  if (rootBlock_->validate() == 0) return true;
  return QMessageBox::warning(this, tr("Errors in Command"),
                              tr("Your command file has errors. Do you really want to save it?"),
                              QMessageBox::Ok | QMessageBox::Cancel,
                              QMessageBox::Cancel) == QMessageBox::Ok;
}

void InputMain::startNewFile() {
  KORV_ASSERT(rootBlock_ != nullptr, "KORVview/InputMain", "rootBlock_ != nullptr");
  clearRootBlock();
  fileName_.clear();
  // The rebuild gives the emptied root its index and item, which showBlockView needs in order to
  // select it.
  rebuildTree();
  refreshValidation();
  showBlockView(rootBlock_);
  // Cleared last, so that nothing done while the view is set up leaves the new file marked as
  // modified.
  setModified(false);
  updateWindowTitle();
}

void InputMain::on_file_new() {
  if (!maybeDiscardChanges()) return;
  resetEditor();
  startNewFile();
  // A new file has no name yet, so just Save As is offered; a successful save there enables Save.
  saveAction_->setEnabled(false);
  saveAsAction_->setEnabled(true);
}

void InputMain::on_file_open() {
  if (!maybeDiscardChanges()) return;
  const QString chosen =
      QFileDialog::getOpenFileName(this, tr("Open File"), dialogStartFolder(), fileFilter_);
  if (chosen.isEmpty()) return;
  const std::string name = chosen.toStdString();
  // The file is tried before the editor is reset, so an unreadable choice leaves the present tree
  // and its changes in place.
  if (!std::ifstream(name)) {
    QMessageBox::critical(this, tr("Open file failed"),
                          tr("File '%1' does not exist or can not be read!").arg(chosen));
    return;
  }
  resetEditor();
  loadFile(name);
}

// Replaces the tree by the content of a file. It asks nothing about unsaved changes; on_file_open
// does that before it calls. On a parse error the tree ends up empty and the user may go on in the
// raw editor.
void InputMain::loadFile(const std::string& fileName) {
  std::ifstream in(fileName);
  // Tested here as well, since the method is public and can be called without the check in
  // on_file_open.
  if (!in) {
    QMessageBox::critical(this, tr("Open file failed"),
                          tr("File '%1' does not exist or can not be read!")
                              .arg(QString::fromStdString(fileName)));
    return;
  }
  KORV_ASSERT(rootBlock_ != nullptr, "KORVview/InputMain", "rootBlock_ != nullptr");
  clearRootBlock();
  // The file's folder resolves the names it holds.
  getSettings().workingDirectory = projectOf(fileName).directory;
  // Sent before the parsing, so receivers hear of the file even when its content turns out to be
  // faulty.
  Q_EMIT newFile(fileName);
  try {
    KORVparse::InputParser(rootBlock_).parse(in, true, fileName);
  } catch (const KORVparse::InputParseError& error) {
    // The parser may have added blocks before it met the error; the reset removes such a partial
    // tree.
    resetEditor();
    // An empty tree must never replace the file: saving waits for the raw editor's result.
    saveAction_->setEnabled(false);
    saveAsAction_->setEnabled(false);
    const QMessageBox::StandardButton answer = QMessageBox::critical(
        this, tr("Parsing failed"),
        tr("Parse errors in input file on line nr. %1: %2 \nDo you want to open your file in the "
           "raw editor to fix it?")
            .arg(error.line)
            .arg(QString::fromStdString(error.message)),
        QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::NoButton);
    if (answer != QMessageBox::Ok) return;
    // The raw editor takes the text from the file, as the tree is empty by now. Its result comes
    // back through on_InputBlock_updated.
    auto* editor = new SimpleTextEditor(rootBlock_, this);
    editor->loadTextFromFile(fileName);
    connect(editor, &SimpleTextEditor::InputBlock_updated, this, &InputMain::on_InputBlock_updated);
    setModified(false);
    // The name is kept so that on_InputBlock_updated can enable Save again once the corrected text
    // has been taken over.
    fileName_ = fileName;
    updateWindowTitle();
    return;
  }
  // The blocks made by the parser get their indexes and items here, before showBlockView uses
  // them.
  rebuildTree();
  showBlockView(rootBlock_);
  refreshValidation();
  setModified(false);
  saveAction_->setEnabled(true);
  saveAsAction_->setEnabled(true);
  fileName_ = fileName;
  updateWindowTitle();
}

bool InputMain::writeFile(const QString& path, const char* secondLine) const {
  const std::string rule = "//" + std::string(51, '-') + "\n";
  // The text is complete in memory before the file is opened, so printing the tree happens before
  // the disk is touched.
  std::ostringstream text;
  text << rule << secondLine << "\n// generated by KORVview\n" << rule;
  rootBlock_->print(text, 0);
  QSaveFile file(path);
  // Opened without the text flag, so line ends are written as they stand in the string on every
  // platform.
  if (!file.open(QIODevice::WriteOnly)) return false;
  const std::string bytes = text.str();
  file.write(bytes.data(), static_cast<qint64>(bytes.size()));
  // QSaveFile remembers a failed write, and commit then returns false and leaves the old file
  // alone. The result of write therefore needs no test of its own.
  return file.commit();
}

void InputMain::on_file_save() {
  scrollArea_->setFocus(Qt::ShortcutFocusReason);  // a tag still being edited stores its value
  if (!confirmSaveWithErrors()) return;
  // A tree without a file name takes the way of Save As, which sets the name and the flags itself.
  if (fileName_.empty()) {
    on_file_save_as();
    return;
  }
  if (!writeFile(QString::fromStdString(fileName_), "// KORVELLA file")) {
    QMessageBox::critical(this, tr("Save failed"),
                          tr("Can not write to file '%1'! Check your permissions.")
                              .arg(QString::fromStdString(fileName_)));
    return;
  }
  setModified(false);
  saveAction_->setEnabled(true);
}

void InputMain::on_file_save_as() {
  if (!confirmSaveWithErrors()) return;
  const QString chosen =
      QFileDialog::getSaveFileName(this, tr("Save File"), dialogStartFolder(), fileFilter_);
  if (chosen.isEmpty()) return;
  if (!writeFile(chosen, "// KORVELLA command file")) {
    QMessageBox::critical(this, tr("Open file failed"),
                          tr("Can not write to file '%1'! Check your permissions.").arg(chosen));
    return;
  }
  // Name, working directory and flags change after the write has succeeded; a failed or cancelled
  // save leaves the editor tied to its former file.
  fileName_ = chosen.toStdString();
  getSettings().workingDirectory = projectOf(fileName_).directory;
  setModified(false);
  saveAction_->setEnabled(true);
  updateWindowTitle();
  Q_EMIT newFile(fileName_);
}

bool InputMain::closeEditor() {
  // The window comes to the front before the question, so the user sees which input it is about.
  if (modified_) raise();
  if (!maybeDiscardChanges()) return false;
  // The flag is cleared before close, because closeEvent asks the same question and would put it a
  // second time.
  setModified(false);
  close();
  return true;
}

void InputMain::closeEvent(QCloseEvent* event) {
  // Reached also when the window is closed by its title bar, which does not pass through
  // closeEditor.
  if (!maybeDiscardChanges()) {
    event->ignore();
    return;
  }
  setModified(false);
  Q_EMIT windowClosed();
  event->accept();
}

void InputMain::on_file_done() { closeEditor(); }

// --- tools and tree edits -----------------------------------------------------------------------

void InputMain::on_tools_edit_raw() {
  // The raw editor works apart from the tree shown here; the tree changes when the editor reports
  // its result.
  auto* editor = new SimpleTextEditor(rootBlock_, this);
  connect(editor, &SimpleTextEditor::InputBlock_updated, this, &InputMain::on_InputBlock_updated);
}

void InputMain::on_tools_expand_all() { tree_->expandAll(); }

// Takes over the tree of the raw editor: the new blocks are read first, then the view is dropped,
// the old blocks are cleared and the new ones copied in. The editor may go after the copy, since
// its scratch block is no longer needed.
void InputMain::on_InputBlock_updated(SimpleTextEditor* editor) {
  // Remembered here because clearBlockView sets the index to -1.
  const int shown = currentIndex_;
  const KORVparse::InputBlockTextTree text(editor->scratchBlock());
  clearBlockView();
  rootBlock_->clear();
  text.copyTreeInto(rootBlock_);
  editor->close();
  editor->deleteLater();
  rebuildTree();
  // The place is restored by position, not by block. If block 7 was shown and the new tree has 5
  // blocks, currentOrRoot falls back to the root.
  currentIndex_ = shown;
  showBlockView(currentOrRoot());
  setModified(true);
  // Save needs a file name, while Save As is possible for any tree.
  saveAction_->setEnabled(!fileName_.empty());
  saveAsAction_->setEnabled(true);
}

void InputMain::on_newBlockAdded(KORVparse::InputBlock& newBlock) {
  setModified(true);
  // The new block goes to the end of the lists, whatever its place in the tree. With root 0, A 1,
  // A1 2 and B 3, a new child of A gets 4; the order becomes pre-order again at the next rebuild.
  const int index = static_cast<int>(treeItems_.size());
  newBlock.setIndex(index);
  myBlocks_.push_back(&newBlock);
  const KORVparse::InputBlock* parent = newBlock.getActualParent();
  const QStringList label(QString::fromStdString(newBlock.getDisplayName()));
  // The parent's item is found by the parent's index, so the parent must be in the lists already.
  // A block without a parent becomes a top-level item.
  QTreeWidgetItem* item =
      parent == nullptr
          ? new QTreeWidgetItem(label, index)
          : new QTreeWidgetItem(treeItems_[static_cast<std::size_t>(parent->getIndex())], label,
                                index);
  if (parent == nullptr) tree_->addTopLevelItem(item);
  treeItems_.push_back(item);
  showBlockView(&newBlock);
  refreshValidation();
}

void InputMain::on_blockStateUpdated(int indexBlock) {
  setModified(true);
  const std::size_t index = static_cast<std::size_t>(indexBlock);
  // A negative index turns into a very large one by the cast and fails this test too. The text is
  // set anew because an edit may change the display name.
  if (index < treeItems_.size())
    treeItems_[index]->setText(0, QString::fromStdString(myBlocks_[index]->getDisplayName()));
  refreshValidation();
}

void InputMain::on_blockDeleteRequested(int indexBlock) {
  KORV_ASSERT(indexBlock > -1 && indexBlock < static_cast<int>(myBlocks_.size()),
              "KORVview/InputMain", "indexBlock > -1 && indexBlock < (signed)myBlocks_.size()");
  KORVparse::InputBlock* block = myBlocks_[static_cast<std::size_t>(indexBlock)];
  KORVparse::InputBlock* parent = block->getActualParent();
  KORV_ASSERT(parent != nullptr, "KORVview/InputMain",
              "myBlocks_[indexBlock]->getActualParentBlock() != nullptr");
  // Selects what to show after the deletion: the preceding block in the list if it is a sibling,
  // else the parent. With root 0, A 1, A1 2 and B 3, deleting B finds A1, whose parent is A, so
  // the root is shown; if A had no child, A would be.
  KORVparse::InputBlock* next = parent;
  if (indexBlock >= 1) {
    KORVparse::InputBlock* before = myBlocks_[static_cast<std::size_t>(indexBlock - 1)];
    if (before->getActualParent() == parent) next = before;
  }
  parent->deleteBlock(block);
  // The deletion leaves a stale pointer in myBlocks_ and outdated indexes behind it, so the
  // rebuild comes before anything else uses the lists.
  rebuildTree();
  showBlockView(next);
  setModified(true);
}

void InputMain::on_moveBlockRequested(int indexBlock, bool up) {
  KORVparse::InputBlock* block = myBlocks_[static_cast<std::size_t>(indexBlock)];
  KORVparse::InputBlock* parent = block->getActualParent();
  // The root has no parent to be moved in, so the request ends here without marking the input as
  // modified.
  if (parent == nullptr) return;
  parent->moveBlock(block, up);
  rebuildTree();
  refreshValidation();
  setModified(true);
  // The block keeps its address but gets a new index from the rebuild; showing it again makes
  // currentIndex_ and the selection follow it.
  showBlockView(block);
}

void InputMain::on_setBlockViewRequest(int idx) {
  KORV_ASSERT(idx > -1 && idx < static_cast<int>(myBlocks_.size()), "KORVview/InputMain",
              "idx > -1 && idx < (signed)myBlocks_.size()");
  showBlockView(myBlocks_[static_cast<std::size_t>(idx)]);
}

// Called when a tool has changed the blocks directly. The indexes may be out of date then, so the
// view is dropped, the tree rebuilt and the block at the former position shown, or the root if
// that position is gone.
void InputMain::on_rootBlockChanged() {
  const int shown = currentIndex_;
  clearBlockView();
  rebuildTree();
  currentIndex_ = shown;
  showBlockView(currentOrRoot());
  setModified(true);
}

void InputMain::on_tree_itemClicked(QTreeWidgetItem* item, int) {
  // A click on the item that is already current emits no currentItemChanged, so this slot is what
  // shows its block again.
  on_tree_currentItemChanged(item, nullptr);
}

void InputMain::on_tree_currentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem*) {
  // The item is null when the tree loses its current item, as happens while it is being cleared.
  if (current == nullptr) return;
  KORV_ASSERT(myBlocks_.size() > static_cast<unsigned>(current->type()), "KORVview/InputMain",
              "myBlocks_.size() > (unsigned)item->type()");
  KORV_ASSERT(0 <= current->type(), "KORVview/InputMain", "0 <= item->type()");
  // The item type carries the position in myBlocks_, set when the item was created.
  showBlockView(myBlocks_[static_cast<std::size_t>(current->type())]);
}

}  // namespace Korvella
