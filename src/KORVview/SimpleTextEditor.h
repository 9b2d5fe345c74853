// The whole command tree as command-file text, edited in a modal dialog: every validation
// parses the text into a private scratch tree of the same vocabulary and shows the result;
// Apply hands the scratch tree to the editor window (InputBlock_updated), which copies it into
// the real tree. The dialog never changes the real tree itself.
//
// Results of a validation: 0 no errors or warnings (black), 1 parsed with logical errors
// (error colour) or only warnings (warning colour), 2 a syntax error (error colour; Apply is
// refused).
#pragma once

#include <QDialog>

#include <memory>
#include <string>

class QLabel;
class QTextEdit;

namespace KORVparse {
class InputBlock;
}

namespace Korvella {

class SimpleTextEditor : public QDialog {
  Q_OBJECT

public:
  // block: a root (the only blocks with a logical clone). Shows itself, modal.
  SimpleTextEditor(KORVparse::InputBlock* block, QWidget* parent);
  ~SimpleTextEditor() override;

  QSize sizeHint() const override { return {800, 800}; }
  // Replaces the text by the file's lines (each followed by "\n"), then validates.
  void loadTextFromFile(const std::string& fileName);

  KORVparse::InputBlock& scratchBlock() const { return *scratchBlock_; }
  QTextEdit* textEdit() const { return textEdit_; }
  QTextEdit* messageView() const { return messageView_; }
  QLabel* lineCounter() const { return lineCounter_; }

Q_SIGNALS:
  void InputBlock_updated(SimpleTextEditor* editor);

public Q_SLOTS:
  void on_apply_requested();
  void on_rejected();
  int on_validate();
  void updateLineCounter();

private:
  QTextEdit* messageView_;
  QTextEdit* textEdit_;
  QLabel* lineCounter_;
  KORVparse::InputBlock* block_;
  std::unique_ptr<KORVparse::InputBlock> scratchBlock_;
};

}  // namespace Korvella
