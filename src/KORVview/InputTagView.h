// The view of one actual tag inside a block view: a group box titled with the tag's name that
// holds an editor of the tag's value (made by the kind of view) and buttons to move the tag
// up or down, delete it and show its help.
//
// Every edit is written into the tag at once (commit): the tag stores the text as its raw
// value, validates and applies it; a refused value stays as typed and shows in the error
// colour after the block view's next validation. The view then reports valueChanged.
#pragma once

#include <QColor>
#include <QGroupBox>

#include <string>

class QGridLayout;
class QPushButton;

namespace KORVparse {
class InputTag;
}

namespace Korvella {

class InputHelpView;

class InputTagView : public QGroupBox {
  Q_OBJECT

public:
  explicit InputTagView(KORVparse::InputTag* tag);
  ~InputTagView() override;

  KORVparse::InputTag* tag() const { return tag_; }
  // The error or warning colour of the tag's last validation, else black.
  void showProblems();

Q_SIGNALS:
  void valueChanged(InputTagView& view);
  void deleteTagRequested(InputTagView* view);
  void moveTagRequested(InputTagView* view, bool up);

public Q_SLOTS:
  void on_helpWindow_closed();

protected:
  // The value editor, into row 0 (and row 1) of column 0.
  virtual void buildValueWidget(QGridLayout* layout) = 0;
  virtual void setValueColor(const QColor& colour) = 0;
  // Called once at the end of every kind's constructor.
  void buildLayout();
  // Writes the text into the tag unless it is its raw value already; true when it was written.
  bool commit(const std::string& value);

  KORVparse::InputTag* tag_;

private Q_SLOTS:
  void on_deleteButton_clicked();
  void on_helpButton_toggled(bool checked);

private:
  QPushButton* helpButton_ = nullptr;
  InputHelpView* helpView_ = nullptr;
};

}  // namespace Korvella
