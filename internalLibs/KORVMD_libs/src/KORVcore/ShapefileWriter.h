// ShapefileWriter: an ESRI shapefile with its dBASE attribute table, written through Debian's
// shapelib: "<stem>.shp" with its index "<stem>.shx" for the shapes and "<stem>.dbf" for one
// record of attributes per shape. The engine's GIS files (the lateral coupling's connections, the
// plane model's shapefile outputs and bed-load grid) write through it.
//
// Making the writer creates both files, replacing earlier ones; whether each could be created is
// asked with hasShapes and hasTable, and a writer without the file simply writes nothing there.
// Fields may be added before or after records (a later field rewrites the table); every write
// answers whether it succeeded, so the caller reports what failed in its own words. The files
// are complete once close (or the destructor) has run; closeShapes completes the shapes early
// and leaves the table open. A writer is used by one thread. A continued run goes on with the
// table an earlier run left (reopenTable): its shapes stay as they are, its fields are read and
// may be removed, and new ones added.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace Korvella {

class ShapefileWriter {
public:
  // polyline: without z; pointZ: one vertex with z; polygonZ: one ring with z.
  enum class Shape { polyline, pointZ, polygonZ };
  enum class Field { text, integer, real };

  ShapefileWriter(const std::string& stem, Shape shape);
  // The table of the shapefile of that stem, open to be extended, its shapes left as they are;
  // none when the table or the shapes' file is missing or cannot be opened.
  static std::unique_ptr<ShapefileWriter> reopenTable(const std::string& stem);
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

  // Of a reopened file: its shapes, its records, the names of its fields, a field's integer
  // value, and the removal of a field (the records keep the others).
  int shapeCount() const { return shapeCount_; }
  int records() const;
  std::vector<std::string> fieldNames() const;
  int readInteger(int record, int field) const;
  bool removeField(int field);

  void closeShapes();
  void close();

private:
  ShapefileWriter();

  struct Files;  // the library's handles
  std::unique_ptr<Files> files_;
  int shapeCount_ = 0;
};

}  // namespace Korvella
