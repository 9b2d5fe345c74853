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
// Each set takes its names whole at the start (ShapefileWriter::close), and each column goes
// to its table's journal, the table written anew with the journal's columns now and then and at
// the end (ShapefileTable, ShapefileTables.h): a kill or a full disk leaves every table
// readable beside its shapes, and with its journal every column of the times before (a
// continued run, or `KRv4_results --complete`, makes it whole). A table holds at most 2045
// output times (a dBASE header's limit): a later one ends the run naming the block.
//
// A continued run goes on with the shapefiles of its names when every one holds this output's
// locations: their shapes (at the bed of the start of the run they continue) stay, their tables
// keep the columns of the times up to the restart's (alike in every table; a table that a kill
// left with a later column more than the others is alike up to there), and the run adds its
// own. Until its first column the tables stay as they are, the later columns of the run it
// continues among them.
#pragma once

#include "KORVplane/output/KPOutputAllBaseFile.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Korvella {
class ShapefileWriter;
class ShapefileTable;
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
  // The tables whole with the columns of their journals.
  void closeOutput() override;
  void writeTracks() override;

private:
  // The shapefile of that stem with the shapes and the "ext_id" column, open for more columns.
  std::unique_ptr<Korvella::ShapefileWriter> createFiles(const std::string& stem) const;
  // The set takes its names; failing is an error naming it.
  static void closeFiles(Korvella::ShapefileWriter& file, const std::string& stem);
  // Whether the tables of stems_ as an earlier run left them go on: every one holds this
  // output's locations and, up to the time, the same columns, which are kept.
  bool continueTables(double time);
  // The time a column name tells (6 digits); infinite for a name that tells none.
  static double columnTime(const std::string& name);
  // A column of the table; failing is an error naming the file.
  static void addColumn(Korvella::ShapefileWriter& file, const std::string& stem, const std::string& name);
  std::string stem() const { return prefix_ + (nodeCentered_ ? "_nds" : "_els"); }

  struct Corners {
    std::vector<double> x, y, z;
  };
  std::vector<Corners> shapes_;        // per location, at the bed of the start
  std::vector<std::string> stems_;     // the plain columns' sets
  std::set<std::string> columnNames_;  // the columns of their tables (all alike)
  std::vector<std::string> timeColumns_;  // their time columns' names, in order, after "ext_id"
  bool continuing_ = false;            // the columns kept, until the first written after them
  std::vector<std::unique_ptr<Korvella::ShapefileTable>> tables_;  // of stems_
};

}  // namespace KorvPlane
