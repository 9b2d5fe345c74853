/*
 * Prints a command tree into a text field and checks the edited text by parsing it back into a
 * scratch clone. The constructor fills the field and validates at once; later validations come
 * from the Validate button, from loadTextFromFile and from each Apply. on_validate is the centre:
 * it refills the scratch tree, shows the messages and returns the code on which on_apply_requested
 * decides. The receiver of InputBlock_updated gets the dialog itself and can read the result
 * through scratchBlock().
 */
#include "SimpleTextEditor.h"

#include "GuiCommon.h"

#include "KORVparse/grammar/InputParseError.h"
#include "KORVparse/grammar/InputParser.h"
#include "KORVparse/tree/InputBlock.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include <fstream>
#include <sstream>

namespace Korvella {

SimpleTextEditor::SimpleTextEditor(KORVparse::InputBlock* block, QWidget* parent)
    : QDialog(parent), block_(block), scratchBlock_(block->logicalClone()) {
  setWindowIcon(QIcon(":/images/korvella-v4.png"));
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  textEdit_ = new QTextEdit(this);
  textEdit_->setAcceptRichText(false);
  textEdit_->setTabStopDistance(36);
  connect(textEdit_, &QTextEdit::cursorPositionChanged, this, &SimpleTextEditor::updateLineCounter);
  layout->addWidget(textEdit_);
  lineCounter_ = new QLabel(this);
  lineCounter_->setAlignment(Qt::AlignRight);
  layout->addWidget(lineCounter_);
  messageView_ = new QTextEdit(this);
  messageView_->setReadOnly(true);
  messageView_->setFixedHeight(80);
  layout->addWidget(messageView_);

  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
  QPushButton* apply = buttons->addButton(tr("Apply"), QDialogButtonBox::ApplyRole);
  // Validate takes over the role of default button, so that a stray Enter checks the text instead
  // of applying it.
  apply->setDefault(false);
  apply->setAutoDefault(false);
  QPushButton* validate = buttons->addButton(tr("Validate"), QDialogButtonBox::ActionRole);
  validate->setDefault(true);
  validate->setAutoDefault(true);
  connect(apply, &QPushButton::pressed, this, &SimpleTextEditor::on_apply_requested);
  connect(validate, &QPushButton::pressed, this, &SimpleTextEditor::on_validate);
  connect(buttons, &QDialogButtonBox::rejected, this, &SimpleTextEditor::on_rejected);
  layout->addWidget(buttons);

  show();
  // The text goes in only after the label and the message view exist: setting it can move the
  // cursor, which runs updateLineCounter, and on_validate writes to messageView_.
  std::ostringstream text;
  block_->print(text, 0);
  textEdit_->setPlainText(QString::fromStdString(text.str()));
  on_validate();
  updateLineCounter();
}

SimpleTextEditor::~SimpleTextEditor() = default;

int SimpleTextEditor::on_validate() {
  // Drops what an earlier validation parsed, so that the tree reflects the present text alone.
  scratchBlock_->clear();
  KORVparse::InputParser parser(scratchBlock_.get());
  std::istringstream text(textEdit_->toPlainText().toStdString());
  int result = 0;
  std::ostringstream messages;
  try {
    parser.parse(text, true, "");
  } catch (const KORVparse::InputParseError& error) {
    messages << "Parse error";
    // A negative line number means that the error has no position to report.
    if (error.line >= 0) messages << " near line " << error.line;
    messages << ":\n" << error.message;
    messageView_->setPlainText(QString::fromStdString(messages.str()));
    result = 2;
  }
  // This also runs after a syntax error, on whatever was parsed up to there, but result stays 2
  // and the parser's message stays in view.
  std::ostringstream summary;
  const bool valid = scratchBlock_->validateSummary(summary, KORVparse::SummaryForm::Desktop);
  if (result == 0) {
    if (valid && scratchBlock_->getNumWarnings() == 0) {
      messageView_->setPlainText("No errors or warnings\nPress 'Validate' to check again!");
    } else {
      messageView_->setPlainText(
          QString::fromStdString("Logical errors / warnings:\n" + summary.str()));
      result = 1;
    }
  }
  const QColor colour = result == 2   ? errorColour
                        : result == 1 ? problemColour(scratchBlock_->getNumErrors(), 1, Qt::black)
                                      : QColor(Qt::black);
  setTextColour(messageView_, colour);
  return result;
}

// Validates again first, because the text may have changed since the last check and the receiver
// takes the scratch tree, not the text.
void SimpleTextEditor::on_apply_requested() {
  const int result = on_validate();
  if (result == 2) {
    QMessageBox::critical(this, tr("Syntactical errors"),
                          tr("Your file has an invalid syntax. You first have to fix the invalid "
                             "syntax before you can apply your changes."));
    return;
  }
  if (result == 1 &&
      QMessageBox::warning(this, tr("Logical errors"),
                           tr("Your file is syntactically correct but has logical errors or "
                              "warnings. Do you really want to apply your changes?"),
                           QMessageBox::Ok | QMessageBox::Cancel,
                           QMessageBox::NoButton) == QMessageBox::Cancel)
    return;
  Q_EMIT InputBlock_updated(this);
}

void SimpleTextEditor::on_rejected() {
  Q_EMIT rejected();
  close();
  // Deletion waits for the event loop, since this slot runs inside a signal of the dialog's own
  // button box.
  deleteLater();
}

void SimpleTextEditor::updateLineCounter() {
  const int position = textEdit_->textCursor().position();
  const QString text = textEdit_->toPlainText();
  int line = 1;
  int column = 1;
  for (int i = 0; i < position && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  lineCounter_->setText(
      QString("Line: %1, Col: %2 ").arg(line, 5).arg(column, 5));
}

void SimpleTextEditor::loadTextFromFile(const std::string& fileName) {
  std::ifstream file(fileName);
  // A file that cannot be opened leaves the current text and messages as they are.
  if (!file) return;
  std::string text;
  for (std::string line; std::getline(file, line);) text += line + "\n";
  textEdit_->setPlainText(QString::fromStdString(text));
  on_validate();
  updateLineCounter();
}

}  // namespace Korvella
