/*
 * Builds the editing page of one block and keeps its widgets in step with the block's tags. User
 * actions arrive as button and tag-view signals; tag changes are applied to block_ here, after
 * which the layout, the selectors and the problem display are refreshed as needed. tagViews_ must
 * list the views in the block's tag order, because arrangeLayout places them in that order. Both
 * selectors store logical indices as item data, with -1 for the header, and the click and help
 * handlers decode them. Two buttons share the single block help window, while tag help has its
 * own.
 */
#include "InputBlockView.h"

#include "InputHelpView.h"
#include "InputTagView.h"
#include "InputTagViewVisitor.h"
#include "QComboBoxNoWheelEvent.h"

#include "KORVparse/grammar/InputParseError.h"
#include "KORVparse/tags/InputTag.h"
#include "KORVparse/tree/InputBlock.h"
#include "KorvException.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>

#include <algorithm>
#include <utility>

namespace Korvella {

namespace {

QPushButton* iconButton(QWidget* parent, const char* icon, const char* name) {
  auto* button = new QPushButton(QIcon(icon), QString(), parent);
  button->setFixedSize(20, 20);
  button->setObjectName(name);
  return button;
}

// Releases a help button without emitting toggled, so its handler does not run again. Null is
// accepted because the selection help buttons exist only when the block has something to add.
void uncheck(QPushButton* button) {
  if (button == nullptr) return;
  const QSignalBlocker quiet(button);
  button->setChecked(false);
}

// The header item and the offered names; `offered(i)` tells whether logical entry i may still
// be added, `name(i)` its name.
template <typename Offered, typename Name>
void fillSelector(QComboBox* selector, std::size_t count, Offered offered, Name name) {
  // Clearing and refilling would otherwise emit currentIndexChanged, whose handlers close an open
  // help window.
  const QSignalBlocker quiet(selector);
  selector->clear();
  int n = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (!offered(i)) continue;
    // The logical index travels as item data because skipped entries shift the rows: if only
    // entries 1 and 3 of four are offered, they sit in rows 1 and 2 below the header but still
    // carry 1 and 3.
    selector->addItem(QString::fromStdString(name(i)), static_cast<int>(i));
    ++n;
  }
  // Inserted last, when n is known. The -1 can never be a logical index, so handlers can recognise
  // that nothing is selected.
  selector->insertItem(0,
                       n > 0 ? QString(" - (%1) available - ").arg(n)
                             : QString(" - all set, nothing left - "),
                       -1);
  // The first added name became current and moved to row 1 when the header was inserted, so the
  // header has to be selected explicitly.
  selector->setCurrentIndex(0);
}

}  // namespace

InputBlockView::InputBlockView(KORVparse::InputBlock* block) : block_(block) {
  layout_ = new QGridLayout(this);
  setMinimumWidth(420);

  nameLabel_ = new QLabel(QString::fromStdString(block_->getName()), this);
  QFont italic = nameLabel_->font();
  italic.setItalic(true);
  italic.setPointSize(italic.pointSize() + 2);
  nameLabel_->setFont(italic);
  nameLabel_->setFixedHeight(nameLabel_->sizeHint().height());

  // A block without an actual parent gets neither move nor delete buttons; move buttons also need
  // at least one sibling block. This is decided once, when the view is built.
  const KORVparse::InputBlock* parent = block_->getActualParent();
  if (parent != nullptr && parent->getNumBlocks() > 1) {
    moveUpButton_ = iconButton(this, ":/images/16/arrow-up-2.png", "moveUp");
    moveDownButton_ = iconButton(this, ":/images/16/arrow-down-2.png", "moveDown");
    // The index is read at the click, not captured now, so a block whose index has changed since
    // then still reports its current one.
    connect(moveUpButton_, &QPushButton::clicked, this,
            [this] { Q_EMIT moveBlockRequested(block_->getIndex(), true); });
    connect(moveDownButton_, &QPushButton::clicked, this,
            [this] { Q_EMIT moveBlockRequested(block_->getIndex(), false); });
  }
  if (parent != nullptr) {
    deleteButton_ = iconButton(this, ":/images/16/list-remove.png", "delete");
    connect(deleteButton_, &QPushButton::clicked, this,
            &InputBlockView::on_deleteBlockButton_clicked);
  }
  blockHelpButton_ = iconButton(this, ":/images/16/help.png", "help");
  blockHelpButton_->setCheckable(true);
  connect(blockHelpButton_, &QPushButton::toggled, this,
          &InputBlockView::on_thisBlockHelp_toggled);

  // A selector is created only if the vocabulary defines something to add. It is filled before its
  // signal is connected.
  if (block_->getLogicalNumBlocks() > 0) {
    newBlockSelect_ = new QComboBoxNoWheelEvent(this);
    newBlockSelect_->setObjectName("newBlockSelector");
    fillNewBlockSelector();
    connect(newBlockSelect_, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &InputBlockView::on_newBlockSelector_currentIndexChanged);
  }
  if (block_->getLogicalNumTags() > 0) {
    newTagSelect_ = new QComboBoxNoWheelEvent(this);
    newTagSelect_->setObjectName("newTagSelector");
    fillNewTagSelector();
    connect(newTagSelect_, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &InputBlockView::on_newTagSelector_currentIndexChanged);
  }
  if (newBlockSelect_ != nullptr || newTagSelect_ != nullptr) {
    newItems_ = new QGroupBox(tr("New Tags/Blocks"), this);
    newItems_->setMinimumWidth(400);
    auto* grid = new QGridLayout(newItems_);
    int row = 0;
    // Adds one line to the group. `help` is a reference to the member pointer, so the new button
    // is stored in the view, and `row` advances only for lines that exist: without a block
    // selector, the tag line takes row 0. Adding the selector to this grid also makes it a child
    // of the group box.
    const auto addRow = [&](const QString& text, const char* name, QComboBox* selector,
                            QPushButton*& help, auto clicked, auto toggled) {
      auto* add = new QPushButton(text, newItems_);
      add->setObjectName(name);
      add->setFixedWidth(add->sizeHint().width());
      help = iconButton(newItems_, ":/images/16/help.png", "selectionHelp");
      help->setCheckable(true);
      grid->addWidget(add, row, 0);
      grid->addWidget(selector, row, 1);
      grid->addWidget(help, row, 2);
      connect(add, &QPushButton::clicked, this, clicked);
      connect(help, &QPushButton::toggled, this, toggled);
      ++row;
    };
    if (newBlockSelect_ != nullptr)
      addRow(tr("Add Block"), "addBlock", newBlockSelect_, newBlockHelpButton_,
             &InputBlockView::on_newBlockButton_clicked, &InputBlockView::on_newBlockHelp_toggled);
    if (newTagSelect_ != nullptr)
      addRow(tr("Add Tag"), "addTag", newTagSelect_, newTagHelpButton_,
             &InputBlockView::on_newTagButton_clicked, &InputBlockView::on_newTagHelp_toggled);
  }
  arrangeLayout();
  for (std::size_t i = 0; i < block_->getNumTags(); ++i) addTagView(block_->getTag(i));
  // Validates once all tag views exist. Nobody outside can be connected yet, so the signal emitted
  // in here is not received by the editor or by a derived class.
  updateProblems();
}

// The help windows are created without this view as parent, so Qt does not delete them along with
// it. A window closed earlier has left a null pointer, for which delete does nothing.
InputBlockView::~InputBlockView() {
  delete tagHelpView_;
  delete blockHelpView_;
}

// Rebuilds the whole grid from the members, so it can be called after any change to tagViews_ or
// extraWidget_. Deleting the taken items frees only the layout entries; the widgets stay alive as
// children. Absent header buttons leave their column empty, so the others keep their places.
void InputBlockView::arrangeLayout() {
  while (layout_->count() > 0) delete layout_->takeAt(0);
  layout_->setSizeConstraint(QLayout::SetMinimumSize);
  layout_->addWidget(nameLabel_, 0, 0);
  if (moveUpButton_ != nullptr) layout_->addWidget(moveUpButton_, 0, 1);
  if (moveDownButton_ != nullptr) layout_->addWidget(moveDownButton_, 0, 2);
  if (deleteButton_ != nullptr) layout_->addWidget(deleteButton_, 0, 3);
  layout_->addWidget(blockHelpButton_, 0, 4);
  int row = 1;
  if (newItems_ != nullptr) layout_->addWidget(newItems_, row++, 0, 1, -1);
  if (extraWidget_ != nullptr) layout_->addWidget(extraWidget_, row++, 0, 1, -1);
  for (InputTagView* view : tagViews_) layout_->addWidget(view, row++, 0, 1, -1);
  // Whatever height is left stays below the last tag.
  for (int r = 0; r < layout_->rowCount(); ++r) layout_->setRowStretch(r, 0);
  // QGridLayout does not shrink its row count, hence the reset of all rows first. With the group
  // and three tags in rows 1 to 4, row 5 stretches; after one tag is deleted, row 4 does, and row
  // 5 must be back at 0.
  layout_->setRowStretch(row, 1);
}

void InputBlockView::addTagView(KORVparse::InputTag* tag) {
  InputTagView* view = nullptr;
  // The visitor holds a reference to `view` and sets it during accept, according to the tag's
  // concrete type. The pointer is used right afterwards, so each visited type has to produce a
  // view.
  InputTagViewVisitor visitor(*tag, view);
  tag->accept(visitor);
  view->setParent(this);
  tagViews_.push_back(view);
  arrangeLayout();
  connect(view, &InputTagView::valueChanged, this, &InputBlockView::updateProblems);
  connect(view, &InputTagView::deleteTagRequested, this, &InputBlockView::on_deleteTagRequested);
  connect(view, &InputTagView::moveTagRequested, this, &InputBlockView::on_moveTagRequested);
}

void InputBlockView::fillNewBlockSelector() {
  KORV_ASSERT(newBlockSelect_ != nullptr, "KORVview/InputBlockView", "newBlockSelect_ != nullptr");
  fillSelector(
      newBlockSelect_, block_->getLogicalNumBlocks(),
      [this](std::size_t i) {
        const KORVparse::InputBlock* definition = block_->getLogicalBlock(i);
        // A repeatable block stays on offer; any other one only while the actual block contains
        // none of that name.
        return definition->repeatable() || block_->getNumBlocksNamed(definition->getName()) == 0;
      },
      [this](std::size_t i) { return block_->getLogicalBlock(i)->getName(); });
}

void InputBlockView::fillNewTagSelector() {
  KORV_ASSERT(newTagSelect_ != nullptr, "KORVview/InputBlockView", "newTagSelect_ != nullptr");
  fillSelector(
      newTagSelect_, block_->getLogicalNumTags(),
      [this](std::size_t i) {
        const KORVparse::InputTag* definition = block_->getLogicalTag(i);
        return definition->repeatable() || block_->getNumTagsNamed(definition->getName()) == 0;
      },
      [this](std::size_t i) { return block_->getLogicalTag(i)->getName(); });
}

// The order matters: validate first, then let the tag views show the results, and only then tell
// listeners, so that they find the block's state up to date.
void InputBlockView::updateProblems() {
  block_->validate();
  for (InputTagView* view : tagViews_) view->showProblems();
  Q_EMIT blockStateUpdated(block_->getIndex());
}

void InputBlockView::on_newBlockButton_clicked() {
  KORV_ASSERT(newBlockSelect_ != nullptr, "KORVview/InputBlockView", "newBlockSelect_ != nullptr");
  const int d = newBlockSelect_->currentData().toInt();
  if (d == -1) {
    QMessageBox::information(
        this, tr("Select Block first"),
        tr("To add a new block, you have to select it first from the selection to the right."));
    return;
  }
  if (d < 0 || static_cast<std::size_t>(d) >= block_->getLogicalNumBlocks()) return;
  const KORVparse::InputBlock* definition = block_->getLogicalBlock(static_cast<std::size_t>(d));
  // Checked again because this handler does not refill the selector after adding a block: a block
  // that may occur once can still be listed when the button is clicked a second time.
  if (!definition->repeatable() && block_->getNumBlocksNamed(definition->getName()) > 0) return;
  KORVparse::InputBlock* created = block_->createBlock(definition->getName(), "", 0);
  Q_EMIT newSubblockAdded(*created);
}

void InputBlockView::on_newTagButton_clicked() {
  KORV_ASSERT(newTagSelect_ != nullptr, "KORVview/InputBlockView", "newTagSelect_ != nullptr");
  const int d = newTagSelect_->currentData().toInt();
  if (d == -1) {
    QMessageBox::information(
        this, tr("Select Tag first"),
        tr("To add a new tag, you have to select it first from the selection to the right."));
    return;
  }
  if (d < 0 || static_cast<std::size_t>(d) >= block_->getLogicalNumTags()) return;
  const KORVparse::InputTag* definition = block_->getLogicalTag(static_cast<std::size_t>(d));
  if (!definition->repeatable() && block_->getNumTagsNamed(definition->getName()) > 0) return;
  KORVparse::InputTag* tag = block_->createTag(definition->getName());
  // The default is stored before the view is built, so the view starts from it. A refused default
  // does not stop the tag from being added.
  if (!tag->getDefaultValue().empty()) {
    try {
      tag->setValue(tag->getDefaultValue());
    } catch (const KORVparse::InputParseError&) {
      // A default its own tag refuses shows in the error colour.
    }
  }
  addTagView(tag);
  Q_EMIT blockStateUpdated(block_->getIndex());
  // A tag that may occur once drops out of the list, and the selection returns to the header.
  fillNewTagSelector();
}

// Removes a tag together with its view. The view leaves tagViews_ before updateProblems runs,
// which would otherwise call showProblems on a view whose tag has been deleted.
void InputBlockView::on_deleteTagRequested(InputTagView* view) {
  const auto it = std::find(tagViews_.begin(), tagViews_.end(), view);
  KORV_ASSERT(it != tagViews_.end(), "KORVview/InputBlockView", "it != tagViews_.end()");
  layout_->removeWidget(view);
  view->hide();
  block_->deleteTag(view->tag());
  tagViews_.erase(it);
  // Deferred because the view is the sender of the signal being handled and its code is still on
  // the call stack.
  view->deleteLater();
  // Puts a tag that may occur only once back on offer.
  fillNewTagSelector();
  arrangeLayout();
  updateProblems();
}

void InputBlockView::on_moveTagRequested(InputTagView* view, bool up) {
  const auto it = std::find(tagViews_.begin(), tagViews_.end(), view);
  KORV_ASSERT(it != tagViews_.end(), "KORVview/InputBlockView", "mpos != -1");
  block_->moveTag(view->tag(), up);
  // Repeats the block's move in the view list: moving C up in A, B, C gives A, C, B. The first
  // view cannot go further up nor the last further down; the list then stays as it is.
  if (up && it != tagViews_.begin()) std::iter_swap(it, it - 1);
  if (!up && it + 1 != tagViews_.end()) std::iter_swap(it, it + 1);
  arrangeLayout();
}

// Only asks and forwards the request; the block itself is not touched here. Cancel is the default
// button, so pressing Enter by accident deletes nothing.
void InputBlockView::on_deleteBlockButton_clicked() {
  const QMessageBox::StandardButton answer = QMessageBox::warning(
      this, tr("Deleting a block"),
      tr("Do you really want to delete the block '%1'?")
          .arg(QString::fromStdString(block_->getName())),
      QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel);
  if (answer == QMessageBox::Ok) Q_EMIT deleteBlockRequest(block_->getIndex());
}

void InputBlockView::closeBlockHelp() {
  // The pointer is cleared at once, so a new window can be opened immediately and the destructor
  // will not delete this one again. Deletion is deferred because the call may come from the
  // window's own windowClosed signal.
  if (blockHelpView_ != nullptr) std::exchange(blockHelpView_, nullptr)->deleteLater();
}

void InputBlockView::closeTagHelp() {
  if (tagHelpView_ != nullptr) std::exchange(tagHelpView_, nullptr)->deleteLater();
}

void InputBlockView::on_thisBlockHelp_toggled(bool on) {
  // Closes whatever block help is open, including one opened by the other button, before the
  // shared pointer is set again.
  closeBlockHelp();
  if (!on) return;
  uncheck(newBlockHelpButton_);
  blockHelpView_ = new InputHelpView(block_);
  connect(blockHelpView_, &InputHelpView::windowClosed, this,
          &InputBlockView::on_blockHelp_windowClosed);
}

void InputBlockView::on_newBlockHelp_toggled(bool on) {
  closeBlockHelp();
  if (!on) return;
  uncheck(blockHelpButton_);
  const int d = newBlockSelect_->currentData().toInt();
  // The header's -1 ends here too. The button has already been pressed down by the click, so it is
  // released again after the message.
  if (d < 0 || static_cast<std::size_t>(d) >= block_->getLogicalNumBlocks()) {
    QMessageBox::information(this, tr("Block help"),
                             tr("So show the documentation of a block, you have to select it "
                                "first from the selection to the left."));
    uncheck(newBlockHelpButton_);
    return;
  }
  blockHelpView_ = new InputHelpView(block_->getLogicalBlock(static_cast<std::size_t>(d)));
  connect(blockHelpView_, &InputHelpView::windowClosed, this,
          &InputBlockView::on_blockHelp_windowClosed);
}

void InputBlockView::on_newTagHelp_toggled(bool on) {
  if (!on) {
    closeTagHelp();
    return;
  }
  // Keeps an open window instead of overwriting its pointer, which would leave that window without
  // an owner.
  if (tagHelpView_ != nullptr) return;
  const int d = newTagSelect_->currentData().toInt();
  if (d < 0 || static_cast<std::size_t>(d) >= block_->getLogicalNumTags()) {
    QMessageBox::information(this, tr("Tag help"),
                             tr("So show the documentation of a tag, you have to select it first "
                                "from the selection to the left."));
    uncheck(newTagHelpButton_);
    return;
  }
  tagHelpView_ = new InputHelpView(block_->getLogicalTag(static_cast<std::size_t>(d)));
  connect(tagHelpView_, &InputHelpView::windowClosed, this,
          &InputBlockView::on_tagHelp_windowClosed);
}

// Also used when the selection changes. Either button may have opened the window, so both are
// released.
void InputBlockView::on_blockHelp_windowClosed() {
  closeBlockHelp();
  uncheck(blockHelpButton_);
  uncheck(newBlockHelpButton_);
}

void InputBlockView::on_tagHelp_windowClosed() {
  closeTagHelp();
  uncheck(newTagHelpButton_);
}

void InputBlockView::on_newBlockSelector_currentIndexChanged(int) {
  // Without an open window there is nothing to close and no button to release.
  if (blockHelpView_ == nullptr) return;
  on_blockHelp_windowClosed();
}

void InputBlockView::on_newTagSelector_currentIndexChanged(int) {
  if (tagHelpView_ == nullptr) return;
  on_tagHelp_windowClosed();
}

}  // namespace Korvella
