// The editor window of a command tree (a KRC command file, or a KRG geometry file through the
// grid editor): the blocks as a tree, the view of one block beside it, the errors and warnings
// of that block below, and the file menu that opens, creates and saves the file the tree comes
// from. Saving writes four comment lines and the tree as the parser prints it, through a
// temporary file that replaces the old one only when everything was written.
//
// Opening or saving a file makes its folder the settings' working directory, against which the
// names in the file resolve.
//
// Tree index invariant: position i of blocks() holds the block whose editor index is i and
// whose tree item has the type i; an item is a child of its parent block's item; after a
// rebuild the order is the tree's pre-order. Item text colours show the worst problem of the
// block's subtree.
#pragma once

#include <QString>
#include <QWidget>

#include <string>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class QScrollArea;
class QTextEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace KORVparse {
class InputBlock;
}

namespace Korvella {

class InputBlockView;
class SimpleTextEditor;

// The project directory, scenario and command-file stem of the settings from a command
// file's path.
void setRunFromCommandFile(const std::string& path);

class InputMain : public QWidget {
  Q_OBJECT

public:
  // The root stays the caller's and must outlive the window. Shows the window.
  InputMain(const std::string& title, KORVparse::InputBlock* root, QWidget* parent = nullptr);

  void loadFile(const std::string& fileName);
  // Asks before it drops unsaved changes; false when the user keeps them.
  bool closeEditor();

  const std::vector<KORVparse::InputBlock*>& blocks() const { return myBlocks_; }
  const std::vector<QTreeWidgetItem*>& treeItems() const { return treeItems_; }
  QTreeWidget* tree() const { return tree_; }
  QTextEdit* problemView() const { return problemView_; }
  InputBlockView* currentView() const { return currentView_; }
  QAction* saveAction() const { return saveAction_; }
  QAction* saveAsAction() const { return saveAsAction_; }
  bool isModified() const { return modified_; }
  const std::string& fileName() const { return fileName_; }

public Q_SLOTS:
  void on_file_open();

Q_SIGNALS:
  void windowClosed();
  void newFile(std::string filename);

protected:
  void closeEvent(QCloseEvent* event) override;
  void showBlockView(KORVparse::InputBlock* block);

  QMenuBar* menuBar_;
  QMenu* toolsMenu_;
  KORVparse::InputBlock* rootBlock_;
  QString fileFilter_ = "Command files (*.krc);;Any files (*)";

protected Q_SLOTS:
  void on_setBlockViewRequest(int idx);
  void on_file_new();
  void on_file_save();
  void on_file_save_as();
  void on_file_done();
  void on_tools_edit_raw();
  void on_tools_expand_all();
  void on_tree_itemClicked(QTreeWidgetItem* item, int column);
  void on_tree_currentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
  void on_newBlockAdded(KORVparse::InputBlock& newBlock);
  void on_blockStateUpdated(int indexBlock);
  void on_rootBlockChanged();
  void on_blockDeleteRequested(int indexBlock);
  void on_moveBlockRequested(int indexBlock, bool up);
  void on_InputBlock_updated(SimpleTextEditor* editor);

private:
  bool maybeDiscardChanges();
  bool confirmSaveWithErrors();
  // Writes the header lines and the tree; false (and the old file untouched) on any failure.
  bool writeFile(const QString& path, const char* secondLine) const;
  void clearBlockView();
  void clearRootBlock();
  void resetEditor();
  void startNewFile();
  void rebuildTree();
  void addChildItems(KORVparse::InputBlock* block);
  void refreshValidation();
  void updateProblemText();
  void updateWindowTitle();
  void setModified(bool modified);
  // The block at currentIndex_ when it is in range, else the root.
  KORVparse::InputBlock* currentOrRoot() const;

  bool modified_ = false;
  std::string fileName_;
  std::string title_;
  QAction* saveAction_;
  QAction* saveAsAction_;
  QTreeWidget* tree_;
  QScrollArea* scrollArea_;
  QTextEdit* problemView_;
  InputBlockView* currentView_ = nullptr;
  int currentIndex_ = -1;
  std::vector<KORVparse::InputBlock*> myBlocks_;
  std::vector<QTreeWidgetItem*> treeItems_;
};

}  // namespace Korvella
