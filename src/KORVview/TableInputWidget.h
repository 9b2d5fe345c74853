// The series of a series-file tag as a two-column table (time, value): rows are added, deleted
// and edited, and Apply writes the series file that the tag then reads again. The dialog never
// changes the tag's table itself.
//
// Cells show the shortest text that reads back exactly, so an unchanged value is written
// unchanged. The file is "#TIME[s]\tVALUE" and one "time\tvalue" line per row, written through
// a temporary file; a series needs at least two rows.
#pragma once

#include "KORVcore/StandardSerie.h"

#include <QDialog>

#include <string>

class QTableWidget;

namespace Korvella {

class TableInputWidget : public QDialog {
  Q_OBJECT

public:
  // fileName: the tag's value (may be empty: Apply then asks for a file). Shows itself.
  TableInputWidget(const SerieTable* table, std::string fileName, QWidget* parent);

  bool saved() const { return saved_; }
  // The file name after a save, relative to the project directory where it can be.
  const std::string& fileName() const { return fileName_; }
  QTableWidget* table() const { return tableWidget_; }

public Q_SLOTS:
  void on_apply_requested();
  void on_rejected();
  // A row of zeros before the current row; without one, after the last row.
  void on_pressed_add();
  void on_pressed_delete();

private:
  void save();

  std::string fileName_;
  bool saved_ = false;
  const SerieTable* table_;
  QTableWidget* tableWidget_;
};

}  // namespace Korvella
