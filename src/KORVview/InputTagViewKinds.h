// The four kinds of tag view, chosen by the tag's class (InputTagViewVisitor):
//   InputTagViewStd         a line edit, or a drop-down list of the allowed values
//   InputTagViewFile        a file name with a "load file" button
//   InputTagViewList        a multi-line text, or one to three fields for a short fixed list
//   InputTagViewSeriesFile  a series file name with "load file", "edit" (a table) and "graph"
// A file chosen in a dialog is named relative to the project directory where it can be.
#pragma once

#include "InputTagView.h"

#include "KORVcore/StandardSerie.h"

#include <memory>
#include <string>

class QLineEdit;
class QTextEdit;

namespace KORVparse {
class ListParser;
}

namespace Korvella {

class ListInputWidget;
class QComboBoxNoWheelEvent;

class InputTagViewStd : public InputTagView {
  Q_OBJECT

public:
  explicit InputTagViewStd(KORVparse::InputTag* tag);
  QLineEdit* lineEdit() const { return lineEdit_; }
  QComboBoxNoWheelEvent* comboBox() const { return comboBox_; }

protected:
  void buildValueWidget(QGridLayout* layout) override;
  void setValueColor(const QColor& colour) override;

private:
  QLineEdit* lineEdit_ = nullptr;
  QComboBoxNoWheelEvent* comboBox_ = nullptr;
};

class InputTagViewFile : public InputTagView {
  Q_OBJECT

public:
  InputTagViewFile(KORVparse::InputTag* tag, std::string filter);
  QLineEdit* lineEdit() const { return lineEdit_; }

protected:
  void buildValueWidget(QGridLayout* layout) override;
  void setValueColor(const QColor& colour) override;

private:
  QLineEdit* lineEdit_ = nullptr;
  std::string filter_;
};

class InputTagViewList : public InputTagView {
  Q_OBJECT

public:
  InputTagViewList(KORVparse::InputTag* tag, const KORVparse::ListParser& parser, bool singleLine,
                   bool pasteTable);
  ~InputTagViewList() override;
  QTextEdit* textEdit() const { return textEdit_; }
  ListInputWidget* listWidget() const { return listWidget_; }

protected:
  void buildValueWidget(QGridLayout* layout) override;
  void setValueColor(const QColor& colour) override;

private Q_SLOTS:
  void on_textEdit_textChanged();

private:
  std::unique_ptr<KORVparse::ListParser> parser_;
  bool singleLine_;
  bool pasteTable_;
  QTextEdit* textEdit_ = nullptr;
  ListInputWidget* listWidget_ = nullptr;
};

class InputTagViewSeriesFile : public InputTagView {
  Q_OBJECT

public:
  InputTagViewSeriesFile(KORVparse::InputTag* tag, SerieTable* table);
  QLineEdit* lineEdit() const { return lineEdit_; }

protected:
  void buildValueWidget(QGridLayout* layout) override;
  void setValueColor(const QColor& colour) override;

private Q_SLOTS:
  void on_lineEdit_editingFinished();
  void on_pushButtonFile_clicked();
  void on_pushButtonEdit_clicked();
  void on_pushButtonGraph_clicked();
  // Reads the named file into the table, or empties the table without a name.
  void on_file_changed();

private:
  QLineEdit* lineEdit_ = nullptr;
  SerieTable* table_;
};

}  // namespace Korvella
