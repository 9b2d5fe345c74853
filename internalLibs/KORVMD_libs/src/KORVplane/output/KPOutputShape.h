// OutputShape: the whole-domain output of format "shape": ESRI shapefiles (KORVcore's
// ShapefileWriter), one per component of every plain value ("<prefix>_nds_depth",
// "<prefix>_els_velocity_x", each .shp, .shx and .dbf). The geometry is written at the start: 3D
// points at the nodes (node_centered) or 3D polygons of the elements, corners in element order and
// the first again (element_centered), at the bed of the start. The attribute table has the integer
// column "ext_id" (the mesh-file numbers, gaps kept) and gains at every output time a double
// column named by the time (6 significant digits: "3600", "1.5e+06"). At the end "<stem>_track"
// holds per accumulated value "<key>_<label>" and "t_<key>_<label>".
//
// Column names longer than the format's 10 characters are shortened, never onto a name the
// table has. Attribute columns of all shapefile outputs of the process are added one output
// at a time (one lock). Every failure is an error naming the file.
//
// A continued run goes on with the shapefiles of its names when every one holds this output's
// locations: their shapes (at the bed of the start of the run they continue) stay, their tables
// keep the columns of the times up to the restart's, and the run adds its own.
#pragma once

#include "KORVplane/output/KPOutputAllBaseFile.h"

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Korvella {
class ShapefileWriter;
}

namespace KorvPlane {

// A column name of at most 10 characters that `used` (upper case) does not hold yet: the name
// itself, else its start with "_1", "_2", ...; it is added to `used`.
std::string shapeColumnName(const std::string& name, std::set<std::string>& used);

class OutputShape : public OutputAllBaseFile {
public:
  explicit OutputShape(const OutputAllSetup& setup);
  ~OutputShape() override;

protected:
  void openOutput() override;
  void writeValues() override;
  void closeOutput() override;
  void writeTracks() override;

private:
  // The shapefile of that stem with the shapes and the "ext_id" column.
  std::unique_ptr<Korvella::ShapefileWriter> createFiles(const std::string& stem) const;
  // The tables of stems_ as an earlier run left them, their columns up to the time kept; none
  // (nothing changed) unless every one holds this output's locations and the same columns.
  bool continueTables(double time);
  // The time a column name tells (6 digits); infinite for a name that tells none.
  static double columnTime(const std::string& name);
  // Removes the last columns of every table while `drop` takes their time.
  void dropColumns(const std::function<bool(double)>& drop);
  // A column of the table; failing is an error naming the file.
  static void addColumn(Korvella::ShapefileWriter& file, const std::string& stem, const std::string& name);
  std::string stem() const { return prefix_ + (nodeCentered_ ? "_nds" : "_els"); }

  struct Corners {
    std::vector<double> x, y, z;
  };
  std::vector<Corners> shapes_;  // per location, at the bed of the start
  std::vector<std::unique_ptr<Korvella::ShapefileWriter>> tables_;  // one per plain column, open
  std::vector<std::string> stems_;                                  // their names
  std::set<std::string> columnNames_;  // those of the plain values' tables (all alike)
  std::vector<std::string> timeColumns_;  // their time columns' names, in order
  int columns_ = 0;                    // the columns they have
  bool continuing_ = false;            // the columns kept, until the first written after them
};

}  // namespace KorvPlane
