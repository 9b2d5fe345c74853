/*
 * Supplies the value editors of the tag views and decides when their text is committed to the tag.
 * Each constructor stores its parameters and then calls buildLayout, which calls back into
 * buildValueWidget. Widgets are filled before their change signals are connected, so opening a
 * view does not write to the tag. User input then passes through commit; the series view
 * additionally reloads its table, which its table editor and its graph use as well.
 */
#include "InputTagViewKinds.h"

#include "GuiCommon.h"
#include "ListInputWidget.h"
#include "ListText.h"
#include "QComboBoxNoWheelEvent.h"
#include "TableInputWidget.h"
#include "XYPlot.h"

#include "KORVcore/Assertions.h"
#include "KORVparse/grammar/InputParseError.h"
#include "KORVparse/grammar/ListParser.h"
#include "KORVparse/tags/InputTag.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>

namespace Korvella {

namespace {

QLineEdit* valueLine(QWidget* parent, const std::string& raw) {
  auto* line = new QLineEdit(QString::fromStdString(raw), parent);
  line->setMaximumWidth(300);
  return line;
}

QPushButton* textButton(QWidget* parent, const QString& text, QHBoxLayout* row) {
  auto* button = new QPushButton(text, parent);
  button->setFixedSize(95, 20);
  row->addWidget(button, 0, Qt::AlignLeft);
  return button;
}

// The name by which the input refers to a file chosen in a dialog; empty when cancelled.
std::string chooseFile(QWidget* parent, const QString& filter) {
  const QString path =
      QFileDialog::getOpenFileName(parent, QObject::tr("Open File"), dialogStartFolder(), filter);
  // The empty string stands for a cancelled dialog, and the callers then leave the tag as it is.
  return path.isEmpty() ? std::string() : projectRelativePath(path);
}

}  // namespace

InputTagViewStd::InputTagViewStd(KORVparse::InputTag* tag) : InputTagView(tag) { buildLayout(); }

void InputTagViewStd::buildValueWidget(QGridLayout* layout) {
  // Exactly one of lineEdit_ and comboBox_ is created; the other stays null, and setValueColor
  // relies on that.
  if (!tag_->isRestricted()) {
    lineEdit_ = valueLine(this, tag_->getRawValue());
    connect(lineEdit_, &QLineEdit::editingFinished, this,
            [this] { commit(lineEdit_->text().toStdString()); });
    layout->addWidget(lineEdit_, 0, 0);
    return;
  }
  comboBox_ = new QComboBoxNoWheelEvent(this);
  comboBox_->setMaximumWidth(300);
  comboBox_->addItem(" --- no value set --- ");
  // Entry 0 means no value, so allowed value i sits at entry i + 1. With the allowed values "a"
  // and "b", a raw value of "b" selects entry 2, and choosing entry 2 commits restricted value 1.
  // A raw value that matches none leaves entry 0 selected.
  int current = 0;
  for (std::size_t i = 0; i < tag_->getNumRestrictedValues(); ++i) {
    const std::string& value = tag_->getRestrictedValue(i);
    comboBox_->addItem(QString::fromStdString(value));
    if (value == tag_->getRawValue()) current = static_cast<int>(i) + 1;
  }
  // Set before the signal is connected; otherwise selecting the initial entry would commit it and
  // could replace an unlisted raw value with an empty one.
  comboBox_->setCurrentIndex(current);
  connect(comboBox_, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this](int index) {
    commit(index == 0 ? std::string()
                      : tag_->getRestrictedValue(static_cast<std::size_t>(index - 1)));
  });
  layout->addWidget(comboBox_, 0, 0);
}

void InputTagViewStd::setValueColor(const QColor& colour) {
  // The cast gives both branches of the conditional a common pointer type.
  setTextColour(lineEdit_ != nullptr ? static_cast<QWidget*>(lineEdit_) : comboBox_, colour);
}

InputTagViewFile::InputTagViewFile(KORVparse::InputTag* tag, std::string filter)
    : InputTagView(tag), filter_(std::move(filter)) {
  buildLayout();
}

void InputTagViewFile::buildValueWidget(QGridLayout* layout) {
  lineEdit_ = valueLine(this, tag_->getRawValue());
  connect(lineEdit_, &QLineEdit::editingFinished, this,
          [this] { commit(lineEdit_->text().toStdString()); });
  layout->addWidget(lineEdit_, 0, 0);
  auto* row = new QHBoxLayout;
  QPushButton* load = textButton(this, tr("load file"), row);
  row->addStretch(1);
  layout->addLayout(row, 1, 0);
  connect(load, &QPushButton::clicked, this, [this] {
    const std::string name = chooseFile(this, QString::fromStdString(filter_));
    if (name.empty()) return;
    // Setting the text by program does not emit editingFinished, so the commit has to follow
    // explicitly.
    lineEdit_->setText(QString::fromStdString(name));
    commit(name);
  });
}

void InputTagViewFile::setValueColor(const QColor& colour) { setTextColour(lineEdit_, colour); }

// Keeps its own clone of the parser, so the view does not depend on the lifetime of the one passed
// in. The clone must be made before buildLayout, which asks it for the number of items, the depth
// and the separator.
InputTagViewList::InputTagViewList(KORVparse::InputTag* tag, const KORVparse::ListParser& parser,
                                   bool singleLine, bool pasteTable)
    : InputTagView(tag), parser_(parser.clone()), singleLine_(singleLine), pasteTable_(pasteTable) {
  buildLayout();
}

// Defined here because destroying the unique_ptr needs the complete ListParser type, which the
// header only declares.
InputTagViewList::~InputTagViewList() = default;

void InputTagViewList::buildValueWidget(QGridLayout* layout) {
  const int items = parser_->getNumItems();
  // Only a flat list of one to three items gets separate fields; a nested list or any other count
  // falls through to the text box.
  if (items >= 1 && items <= 3 && parser_->getDepth() == 0) {
    listWidget_ = new ListInputWidget(parser_.get(), this);
    listWidget_->setValue(tag_->getRawValue());
    connect(listWidget_, &ListInputWidget::valueChanged, this,
            [this] { commit(listWidget_->getValue()); });
    layout->addWidget(listWidget_, 0, 0);
    return;
  }
  textEdit_ = new QTextEdit(this);
  textEdit_->setAcceptRichText(false);
  textEdit_->setPlainText(QString::fromStdString(
      listDisplayText(tag_->getRawValue(), parser_->separator(), singleLine_)));
  textEdit_->setFixedHeight(singleLine_ ? 40 : 120);
  connect(textEdit_, &QTextEdit::textChanged, this, &InputTagViewList::on_textEdit_textChanged);
  layout->addWidget(textEdit_, 0, 0);
}

// Runs at every change of the text, not just when editing ends. The box shows the list without its
// outer brackets, so they are put back here and line breaks become blanks: without table
// conversion, "1", a line break and "2" are committed as "(1 2)".
void InputTagViewList::on_textEdit_textChanged() {
  const std::string typed = textEdit_->toPlainText().toStdString();
  const std::string text = pasteTable_ ? pastedTableText(typed) : typed;
  std::string value = "(" + text + ")";
  for (char& c : value)
    if (c == '\n') c = ' ';
  if (!commit(value)) return;
  // Replacing the text emits textChanged and enters this slot again. The tag holds the value by
  // then, so if the converted text converts to itself, the inner call stops at commit. The box is
  // rewritten only when the conversion changed something, as rewriting also moves the cursor.
  if (text != typed) textEdit_->setPlainText(QString::fromStdString(text));
}

void InputTagViewList::setValueColor(const QColor& colour) {
  setTextColour(textEdit_ != nullptr ? static_cast<QWidget*>(textEdit_) : listWidget_, colour);
}

// The table is not owned: the view keeps the pointer, so the table must outlive it.
InputTagViewSeriesFile::InputTagViewSeriesFile(KORVparse::InputTag* tag, SerieTable* table)
    : InputTagView(tag), table_(table) {
  buildLayout();
}

void InputTagViewSeriesFile::buildValueWidget(QGridLayout* layout) {
  lineEdit_ = valueLine(this, tag_->getRawValue());
  connect(lineEdit_, &QLineEdit::editingFinished, this,
          &InputTagViewSeriesFile::on_lineEdit_editingFinished);
  layout->addWidget(lineEdit_, 0, 0);
  auto* row = new QHBoxLayout;
  QPushButton* load = textButton(this, tr("load file"), row);
  QPushButton* edit = textButton(this, tr("edit"), row);
  QPushButton* graph = textButton(this, tr("graph"), row);
  row->addStretch(1);
  layout->addLayout(row, 1, 0);
  connect(load, &QPushButton::clicked, this, &InputTagViewSeriesFile::on_pushButtonFile_clicked);
  connect(edit, &QPushButton::clicked, this, &InputTagViewSeriesFile::on_pushButtonEdit_clicked);
  connect(graph, &QPushButton::clicked, this, &InputTagViewSeriesFile::on_pushButtonGraph_clicked);
}

void InputTagViewSeriesFile::setValueColor(const QColor& colour) {
  setTextColour(lineEdit_, colour);
}

// The reload follows even when commit finds the name unchanged, because the file's contents may be
// new, for instance after saving from the table editor under the same name.
void InputTagViewSeriesFile::on_lineEdit_editingFinished() {
  commit(lineEdit_->text().toStdString());
  on_file_changed();
}

void InputTagViewSeriesFile::on_file_changed() {
  // Without a name there is no file to apply, and the rows of the previous one must not remain.
  if (lineEdit_->text().isEmpty()) {
    table_->clear();
    return;
  }
  try {
    tag_->applyValue();
  } catch (const KORVparse::InputParseError&) {
    // An unreadable file: the tag's validation names it.
  }
}

void InputTagViewSeriesFile::on_pushButtonFile_clicked() {
  const std::string name = chooseFile(this, tr("Data Files (*.txt *.dat)"));
  if (name.empty()) return;
  lineEdit_->setText(QString::fromStdString(name));
  // Called directly, since setText does not emit editingFinished.
  on_lineEdit_editingFinished();
}

void InputTagViewSeriesFile::on_pushButtonEdit_clicked() {
  TableInputWidget editor(table_, lineEdit_->text().toStdString(), this);
  editor.exec();
  // If nothing was saved, the file name stays and no reload takes place.
  if (!editor.saved()) return;
  lineEdit_->setText(QString::fromStdString(editor.fileName()));
  on_lineEdit_editingFinished();
}

// Plots the table in memory, not the file: the first column is x, the second y. A row of 0, 5, 7
// gives the point (0, 5), and further columns are ignored.
void InputTagViewSeriesFile::on_pushButtonGraph_clicked() {
  std::vector<double> x;
  std::vector<double> y;
  for (const std::vector<double>& row : *table_) {
    // Skipping short rows entirely keeps x and y equally long.
    if (row.size() < 2) continue;
    x.push_back(row[0]);
    y.push_back(row[1]);
  }
  XYPlotWindow window(1, "X-Y Plot", "time [s]", "value", this);
  window.plot()->setXValues(x);
  window.plot()->setYValues(0, y);
  window.plot()->newValuesAvailable();
  // Blocks until the plot window is closed, so the window can live on the stack.
  window.exec();
}

}  // namespace Korvella
