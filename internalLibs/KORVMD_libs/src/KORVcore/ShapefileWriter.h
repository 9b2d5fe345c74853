// ShapefileWriter: an ESRI shapefile with its dBASE attribute table, written through Debian's
// shapelib: "<stem>.shp" with its index "<stem>.shx" for the shapes and "<stem>.dbf" for one
// record of attributes per shape. The engine's GIS files (the lateral coupling's connections, the
// plane model's shapefile outputs and bed-load grid) write through it.
//
// A writer makes a new set of the three files beside the names ("<file>.<pid>.tmp",
// Temporaries.h); whether each could be created is asked with hasShapes and hasTable, and a
// writer without the file simply writes nothing there. Fields may be added before or after
// records (a later field rewrites the table); every write answers whether it succeeded, so the
// caller reports what failed in its own words. close gives the set its names once the disk holds
// it whole: the earlier table of the name goes first, then the shapes take their names and the
// table last, so that a table stands only beside the shapes it was written with. Until then the
// earlier files stay as they were; a writer that goes without close (a failure on its way) leaves
// them so and removes its own. A writer is used by one thread. While a run holds its outputs
// (OutputsOnHold.h) the set, and every table written anew, waits beside the names for its start;
// a run that does not start leaves the earlier files. A name that is a symbolic link stays one:
// the new file is written through it (korv::takeName).
//
// A table that gains a column at every output time (the plane's shapefile outputs) grows through
// a ShapefileTable: each column goes to the table's journal, and the table is written anew with
// the journal's columns from time to time and at close (ShapefileTables.h), beside the old one,
// which it replaces whole, so that a kill or a full disk leaves the table and its journal with
// every column that was written, never a torn table, and the shapes are not touched. readTable
// tells what a set holds (a continued run's, which goes on with the columns up to its restart).
#pragma once

#include "KORVcore/ShapefileTables.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Korvella {

class ShapefileWriter {
public:
  // polyline: without z; pointZ: one vertex with z; polygonZ: one ring with z.
  enum class Shape { polyline, pointZ, polygonZ };
  enum class Field { text, integer, real };

  ShapefileWriter(const std::string& stem, Shape shape);
  ~ShapefileWriter();
  ShapefileWriter(const ShapefileWriter&) = delete;
  ShapefileWriter& operator=(const ShapefileWriter&) = delete;

  bool hasShapes() const;
  bool hasTable() const;

  // A column of the table (a name of at most 10 characters: dBASE keeps no more).
  bool addField(const std::string& name, Field type, int width, int decimals);
  // A shape of one part through the vertices, appended as the next shape. The z values are
  // handed over with the vertices; a shape type without z does not store them.
  bool appendShape(const std::vector<double>& x, const std::vector<double>& y,
                   const std::vector<double>& z);
  // The value of a field of a record (both counted from 0).
  bool writeText(int record, int field, const std::string& value);
  bool writeInteger(int record, int field, int value);
  bool writeReal(int record, int field, double value);

  // The set takes its names: when the run begins (at once without a hold), or `now`, also while
  // a run sets up (a report of a set-up that stops the run on purpose, as the lateral coupling's
  // search does). False, with errno saying why, when a file could not be written whole; the files
  // of the names are then those before (or, failing between the names, the shapes without a
  // table).
  enum class Naming { whenTheRunBegins, now };
  bool close(Naming naming = Naming::whenTheRunBegins);

  // What the set of that stem holds; none when its shapes or its table cannot be read.
  struct Table {
    int shapes = 0;
    int records = 0;
    std::vector<std::string> fields;
    std::vector<int> firstField;  // the integer value of the first field of every record
  };
  static std::optional<Table> readTable(const std::string& stem);

private:
  struct Files;  // the library's handles
  std::unique_ptr<Files> files_;
  std::string stem_;
};

// The table of a set that takes a double column at every output time. Used by one thread.
class ShapefileTable {
public:
  // The table of the set of that stem as it stands, of which the first `fields` fields count (a
  // continued run's up to its restart; later ones go with its first column).
  ShapefileTable(std::string stem, int fields);
  ~ShapefileTable();
  ShapefileTable(const ShapefileTable&) = delete;
  ShapefileTable& operator=(const ShapefileTable&) = delete;

  // A double field `name` (width, decimals) after the first `kept` fields, holding values[record]
  // in every record. False, with errno saying why (0: a value the field cannot hold, or no room
  // for the field), when it was not written; the table and its journal then hold the columns
  // before.
  bool addColumn(int kept, const std::string& name, int width, int decimals, const std::vector<double>& values);
  // The table whole with the columns of its journal, which goes. False, with errno, otherwise.
  bool close();

private:
  // The table with its first `kept` fields (of the table and the journal) and `added`, written
  // anew; the journal then goes.
  bool writeAnew(int kept, const tables::Column* added);

  std::string path_;
  int wholeFields_;  // the fields of the table that count
  int fileFields_;   // what the table file holds (-1: not read yet)
  int records_ = -1;
  std::vector<tables::Column> journalColumns_;
  int journal_ = -1;
  std::uint64_t journalEnd_ = 0;
};

}  // namespace Korvella
