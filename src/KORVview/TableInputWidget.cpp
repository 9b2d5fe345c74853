/*
 * Lets the user edit a series in a grid of text cells and writes those cells to a file. The
 * constructor copies the table into the cells; from then on the cells hold the edited state, and
 * save() reads them alone. Apply checks the row count, saves and closes, while Cancel just closes.
 * The result reaches the opener through saved() and fileName(), so both are to be read after the
 * dialog has closed.
 */
#include "TableInputWidget.h"

#include "GuiCommon.h"
#include "ListText.h"

#include "KORVcore/Settings.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

namespace Korvella {

TableInputWidget::TableInputWidget(const SerieTable* table, std::string fileName,
                                   QWidget* parent)
    : QDialog(parent), fileName_(std::move(fileName)), table_(table) {
  setWindowIcon(QIcon(":/images/korvella-v4.png"));
  setModal(true);
  setWindowTitle(QString::fromStdString(fileName_));

  auto* layout = new QVBoxLayout(this);
  auto* rowButtons = new QHBoxLayout;
  auto* add = new QPushButton(tr("Add"), this);
  auto* remove = new QPushButton(tr("Del"), this);
  connect(add, &QPushButton::clicked, this, &TableInputWidget::on_pressed_add);
  connect(remove, &QPushButton::clicked, this, &TableInputWidget::on_pressed_delete);
  rowButtons->addWidget(add);
  rowButtons->addWidget(remove);
  layout->addLayout(rowButtons);

  tableWidget_ = new QTableWidget(static_cast<int>(table_->size()), 2, this);
  const qreal ratio = QGuiApplication::primaryScreen()->devicePixelRatio();
  tableWidget_->setMinimumSize(static_cast<int>(300 * ratio), static_cast<int>(400 * ratio));
  tableWidget_->setHorizontalHeaderLabels({tr("time or h"), tr("value")});
  // A row with fewer than two values leaves its missing cells without an item, which save() has to
  // allow for.
  for (std::size_t row = 0; row < table_->size(); ++row)
    for (std::size_t column = 0; column < 2 && column < (*table_)[row].size(); ++column)
      tableWidget_->setItem(static_cast<int>(row), static_cast<int>(column),
                            new QTableWidgetItem(QString::fromStdString(
                                shortestRealText((*table_)[row][column]))));
  layout->addWidget(tableWidget_);

  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
  QPushButton* apply = buttons->addButton(tr("Apply"), QDialogButtonBox::ApplyRole);
  apply->setDefault(false);
  apply->setAutoDefault(false);
  connect(buttons, &QDialogButtonBox::rejected, this, &TableInputWidget::on_rejected);
  connect(apply, &QPushButton::pressed, this, &TableInputWidget::on_apply_requested);
  layout->addWidget(buttons);
  show();
}

void TableInputWidget::on_pressed_add() {
  int row = tableWidget_->currentRow();
  // currentRow() is -1 while no cell is current. Inserting at rowCount() then appends, whereas
  // with row 2 current the new row becomes row 2 and the old one moves to row 3.
  if (row < 0) row = tableWidget_->rowCount();
  tableWidget_->insertRow(row);
  for (int column = 0; column < 2; ++column)
    tableWidget_->setItem(row, column, new QTableWidgetItem("0"));
}

void TableInputWidget::on_pressed_delete() {
  const int row = tableWidget_->currentRow();
  // Without a current row there is nothing to delete.
  if (row >= 0) tableWidget_->removeRow(row);
}

void TableInputWidget::on_apply_requested() {
  // The check comes before save(), so a series that is too short never touches the file and the
  // dialog stays open for more rows.
  if (tableWidget_->rowCount() < 2) {
    QMessageBox::information(this, QString(), tr("The series must have at least 2 values!"));
    return;
  }
  save();
  close();
}

void TableInputWidget::on_rejected() { close(); }

void TableInputWidget::save() {
  QString path;
  if (fileName_.empty()) {
    path = QFileDialog::getSaveFileName(this, tr("Save File"), dialogStartFolder(),
                                        tr("Data (*.dat *.txt)"));
    // Only the remembered name becomes relative to the project; the file is written under the path
    // that was chosen.
    if (!path.isEmpty()) fileName_ = projectRelativePath(path);
  } else {
    path = QString::fromStdString(resolvePath(fileName_, ""));
  }
  // The target is replaced only by commit(). If opening or writing fails, an existing series file
  // keeps its old content.
  QSaveFile file(path);
  if (!path.isEmpty() && file.open(QIODevice::WriteOnly | QIODevice::Text)) {
    QString text = "#TIME[s]\tVALUE\n";
    for (int row = 0; row < tableWidget_->rowCount(); ++row) {
      const auto cell = [&](int column) {
        // item() returns null for a cell that was never given an item; it is written as empty
        // text.
        const QTableWidgetItem* item = tableWidget_->item(row, column);
        return item != nullptr ? item->text() : QString();
      };
      text += cell(0) + "\t" + cell(1) + "\n";
    }
    file.write(text.toUtf8());
    // commit() also fails after an earlier write error, so the result of write() needs no check of
    // its own, and saved_ is set only once the file is in place.
    if (file.commit()) {
      saved_ = true;
      return;
    }
  }
  QMessageBox::information(this, QString(), tr("The file '%1' could not be opened!").arg(path));
}

}  // namespace Korvella
