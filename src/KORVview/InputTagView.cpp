/*
 * Builds the frame that the tag views share and carries edits from the value editor to the tag.
 * buildLayout has the derived class place its editor and then puts four buttons beside it. Edited
 * text goes through commit, which writes the tag and emits valueChanged, while moving and deleting
 * are only requested by signals that a listener must carry out. The checked state of the help
 * button decides whether a help window exists.
 */
#include "InputTagView.h"

#include "GuiCommon.h"
#include "InputHelpView.h"

#include "KORVparse/grammar/InputParseError.h"
#include "KORVparse/tags/InputTag.h"

#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>

#include <utility>

namespace Korvella {

namespace {

QPushButton* iconButton(QWidget* parent, const char* icon) {
  auto* button = new QPushButton(QIcon(icon), QString(), parent);
  button->setFixedSize(20, 20);
  return button;
}

}  // namespace

InputTagView::InputTagView(KORVparse::InputTag* tag)
    : QGroupBox(QString::fromStdString(tag->getName())), tag_(tag) {}

// The help window is created without a parent here, so this view deletes it; deleting null does
// nothing.
InputTagView::~InputTagView() { delete helpView_; }

// Left to the derived constructors because the overrides of buildValueWidget cannot be reached
// while the base class is being constructed.
void InputTagView::buildLayout() {
  auto* layout = new QGridLayout(this);
  layout->setSizeConstraint(QLayout::SetMinimumSize);
  buildValueWidget(layout);
  QPushButton* up = iconButton(this, ":/images/16/arrow-up-2.png");
  QPushButton* down = iconButton(this, ":/images/16/arrow-down-2.png");
  QPushButton* remove = iconButton(this, ":/images/16/list-remove.png");
  helpButton_ = iconButton(this, ":/images/16/help.png");
  helpButton_->setCheckable(true);
  up->setObjectName("moveUp");
  down->setObjectName("moveDown");
  remove->setObjectName("delete");
  helpButton_->setObjectName("help");
  layout->addWidget(up, 0, 1);
  layout->addWidget(down, 0, 2);
  layout->addWidget(remove, 0, 3);
  layout->addWidget(helpButton_, 0, 4);
  connect(up, &QPushButton::clicked, this, [this] { Q_EMIT moveTagRequested(this, true); });
  connect(down, &QPushButton::clicked, this, [this] { Q_EMIT moveTagRequested(this, false); });
  connect(remove, &QPushButton::clicked, this, &InputTagView::on_deleteButton_clicked);
  connect(helpButton_, &QPushButton::toggled, this, &InputTagView::on_helpButton_toggled);
}

bool InputTagView::commit(const std::string& value) {
  // A line edit can report the same text twice, on Enter and on losing the focus; the second
  // report ends here without a signal.
  if (value == tag_->getRawValue()) return false;
  try {
    tag_->setValue(value);
  } catch (const KORVparse::InputParseError&) {
    // The refused text stays the tag's raw value; the block's validation shows its errors.
  }
  // Also sent for a refused value, since the tag's problems may have changed.
  Q_EMIT valueChanged(*this);
  return true;
}

void InputTagView::showProblems() {
  setValueColor(problemColour(static_cast<int>(tag_->getErrors().size()),
                              static_cast<int>(tag_->getWarnings().size()), Qt::black));
}

void InputTagView::on_deleteButton_clicked() {
  const QMessageBox::StandardButton answer = QMessageBox::warning(
      this, tr("Deleting a tag"),
      tr("Do you really want to delete the tag '%1'?").arg(QString::fromStdString(tag_->getName())),
      QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel);
  if (answer == QMessageBox::Ok) Q_EMIT deleteTagRequested(this);
}

void InputTagView::on_helpButton_toggled(bool checked) {
  if (checked) {
    if (helpView_ != nullptr) return;
    helpView_ = new InputHelpView(tag_);
    connect(helpView_, &InputHelpView::windowClosed, this, &InputTagView::on_helpWindow_closed);
    return;
  }
  // The window may be the sender of the signal that led here: it goes when control is back.
  if (helpView_ != nullptr) std::exchange(helpView_, nullptr)->deleteLater();
}

// Unchecking the button runs the toggled slot, so closing the window and releasing the button
// share one clean-up.
void InputTagView::on_helpWindow_closed() { helpButton_->setChecked(false); }

}  // namespace Korvella
