// A small top-level window with the documentation of one block or one tag, opened by the block
// and tag views while the user edits a command or geometry file. The texts are those of the
// reference pages (KORVparse's CreateDocumentation): a heading, the description, usage and
// example of a block; the type, flag, condition, unit, default and values of a tag.
//
// The window places itself near the mouse pointer, on a pale yellow ground. Its close button
// does not close it: it emits windowClosed, and the view that opened it deletes it.
#pragma once

#include <QDialog>

#include <string>

class QLabel;

namespace KORVparse {
class InputBlock;
class InputTag;
}  // namespace KORVparse

namespace Korvella {

class InputHelpView : public QDialog {
  Q_OBJECT

public:
  explicit InputHelpView(const KORVparse::InputBlock* block);
  explicit InputHelpView(const KORVparse::InputTag* tag);

  // The HTML of the two pages.
  static std::string blockPage(const KORVparse::InputBlock& block);
  static std::string tagPage(const KORVparse::InputTag& tag);
  // Where the window goes for a pointer at `mouse` on a screen of that height: 585 pixels left
  // of the pointer (15 right of it when that leaves the screen), no lower than a third of the
  // screen height.
  static QPoint placement(const QPoint& mouse, int screenHeight);

Q_SIGNALS:
  void windowClosed();

protected:
  void closeEvent(QCloseEvent* event) override;

private:
  void placeAndShow(QLabel* label);
};

}  // namespace Korvella
