// The view of one actual block in the command-file editor: its name with buttons to move,
// delete and document it, a group "New Tags/Blocks" to add the tags and sub-blocks its
// vocabulary still allows, an optional widget of a derived view (the geometry plots), and one
// tag view per actual tag, in the block's tag order.
//
// The view changes its block's tags and creates sub-blocks itself; everything that changes
// the editor's tree of blocks (a new sub-block, delete or move this block, show another one)
// goes to the editor window as a signal with the block's editor index.
#pragma once

#include <QWidget>

#include <vector>

class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QPushButton;

namespace KORVparse {
class InputBlock;
class InputTag;
}  // namespace KORVparse

namespace Korvella {

class InputHelpView;
class InputTagView;
class QComboBoxNoWheelEvent;

class InputBlockView : public QWidget {
  Q_OBJECT

public:
  explicit InputBlockView(KORVparse::InputBlock* block);
  ~InputBlockView() override;

  KORVparse::InputBlock* block() const { return block_; }
  const std::vector<InputTagView*>& tagViews() const { return tagViews_; }
  QComboBoxNoWheelEvent* newBlockSelector() const { return newBlockSelect_; }
  QComboBoxNoWheelEvent* newTagSelector() const { return newTagSelect_; }

Q_SIGNALS:
  void newSubblockAdded(KORVparse::InputBlock& newBlock);
  void blockStateUpdated(int idx);
  void deleteBlockRequest(int idx);
  void moveBlockRequested(int idx, bool up);
  void setBlockViewRequest(int idx);

protected:
  // Places the header row, the new-items group, the extra widget and the tag views.
  void arrangeLayout();

  KORVparse::InputBlock* block_;
  QWidget* extraWidget_ = nullptr;

private Q_SLOTS:
  void updateProblems();
  void on_newBlockButton_clicked();
  void on_newTagButton_clicked();
  void on_newTagHelp_toggled(bool on);
  void on_newTagSelector_currentIndexChanged(int index);
  void on_tagHelp_windowClosed();
  void on_newBlockHelp_toggled(bool on);
  void on_thisBlockHelp_toggled(bool on);
  void on_newBlockSelector_currentIndexChanged(int index);
  void on_blockHelp_windowClosed();
  void on_deleteTagRequested(InputTagView* view);
  void on_deleteBlockButton_clicked();
  void on_moveTagRequested(InputTagView* view, bool up);

private:
  void addTagView(KORVparse::InputTag* tag);
  void fillNewBlockSelector();
  void fillNewTagSelector();
  // Closes a help window, if open, once control is back in the event loop.
  void closeBlockHelp();
  void closeTagHelp();

  QGridLayout* layout_;
  QLabel* nameLabel_;
  QPushButton* moveUpButton_ = nullptr;
  QPushButton* moveDownButton_ = nullptr;
  QPushButton* deleteButton_ = nullptr;
  QPushButton* blockHelpButton_;
  QGroupBox* newItems_ = nullptr;
  QComboBoxNoWheelEvent* newBlockSelect_ = nullptr;
  QPushButton* newBlockHelpButton_ = nullptr;
  QComboBoxNoWheelEvent* newTagSelect_ = nullptr;
  QPushButton* newTagHelpButton_ = nullptr;
  InputHelpView* blockHelpView_ = nullptr;
  InputHelpView* tagHelpView_ = nullptr;
  std::vector<InputTagView*> tagViews_;
};

}  // namespace Korvella
