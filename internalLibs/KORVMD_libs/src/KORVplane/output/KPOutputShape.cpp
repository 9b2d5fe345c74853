/*
 * Writes one shapefile set per component of each plain value, with a table row per location and a
 * new column per output time. The constructor copies the geometry, openOutput resumes the sets of
 * an earlier run or creates them anew, writeValues adds a column to each table, and closeOutput
 * closes the tables. stems_, tables_ and plainColumns() share one order, so a single index picks
 * name, table and values. timeColumns_ and columnNames_ describe all these tables at once, which
 * therefore must keep equal columns. writeTracks builds a separate set of its own.
 */
#include "KORVplane/output/KPOutputShape.h"

#include "KORVcore/KorvTools.h"
#include "KORVcore/ShapefileWriter.h"
#include "KORVplane/grid/KPGrid.h"
#include "KorvException.h"

#include <cerrno>
#include <cstring>
#include <limits>
#include <mutex>
#include <optional>
#include <utility>

namespace KorvPlane {

namespace {

constexpr std::size_t nameLength = 10;  // dBASE keeps no more

// The function-local static is initialised once, even when two threads arrive together, so outputs
// on different threads lock the same mutex.
std::mutex& attributeLock() {
  static std::mutex lock;
  return lock;
}

// Why a shapefile could not be written, as errno tells: ": No space left on device", ": File too
// large" (the file-size limit); nothing when the library refused on its own.
std::string because() { return errno != 0 ? std::string(": ") + std::strerror(errno) : std::string(); }

void writeReal(Korvella::ShapefileWriter& file, const std::string& stem, int row, int column, double value) {
  if (!file.writeReal(row, column, value)) korv::fail("Writing data to the .dbf file '" + stem + ".dbf' failed.");
}

}  // namespace

// The suffix replaces the end of the name, so the result stays within 10 characters: "velocity_x1"
// is cut to "velocity_x", and if that is taken becomes "velocity_1", later "velocit_10". Comparing
// in upper case makes names that differ only in case count as equal.
std::string shapeColumnName(const std::string& name, std::set<std::string>& used) {
  std::string candidate = name.substr(0, nameLength);
  for (int n = 1; used.count(KORVtools::toUpperCase(candidate)) > 0; ++n) {
    const std::string suffix = "_" + std::to_string(n);
    candidate = name.substr(0, nameLength - suffix.size()) + suffix;
  }
  used.insert(KORVtools::toUpperCase(candidate));
  return candidate;
}

// Coordinates are copied, not referenced, so the set writeTracks creates at the end has the same
// shapes as those of openOutput, even if the nodes have changed since.
OutputShape::OutputShape(const OutputAllSetup& setup) : OutputAllBaseFile(setup) {
  shapes_.resize(numItems_);
  for (std::size_t i = 0; i < numItems_; ++i) {
    Corners& shape = shapes_[i];
    const auto add = [&](const Korvella::Node& node) {
      shape.x.push_back(node.x);
      shape.y.push_back(node.y);
      shape.z.push_back(node.z);
    };
    if (nodeCentered_) {
      add(grid_->getNode(i));
      continue;
    }
    const Element& element = grid_->getElement(i);
    for (std::size_t k = 0; k < element.getNumNodes(); ++k) add(element.getNode(k));
    // Closes the ring: a triangle is stored as four points, its nodes 0, 1, 2 and 0 again.
    add(element.getNode(0));
  }
}

OutputShape::~OutputShape() { joinQuietly(); }

void OutputShape::addColumn(Korvella::ShapefileWriter& file, const std::string& stem, const std::string& name) {
  if (!file.addField(name, Korvella::ShapefileWriter::Field::real, 16, 8))
    korv::fail("Unable to add a new double field '" + name + "' to the .dbf file '" + stem + ".dbf'.");
}

std::unique_ptr<Korvella::ShapefileWriter> OutputShape::createFiles(const std::string& stem) const {
  using Korvella::ShapefileWriter;
  auto file = std::make_unique<ShapefileWriter>(stem, nodeCentered_ ? ShapefileWriter::Shape::pointZ
                                                                    : ShapefileWriter::Shape::polygonZ);
  if (!file->hasShapes()) korv::fail("Unable to create .shp output file '" + stem + ".shp'");
  if (!file->hasTable()) korv::fail("Unable to create .dbf output file '" + stem + ".dbf'");
  for (const Corners& shape : shapes_)
    if (!file->appendShape(shape.x, shape.y, shape.z))
      korv::fail("Writing the shapes of the .shp output file '" + stem + ".shp' failed.");
  // "ext_id" must be the first field added: it is column 0, the time and track columns count from
  // 1, and continueTables looks for it at the front.
  if (!file->addField("ext_id", ShapefileWriter::Field::integer, 8, 0))
    korv::fail("Unable to add a new integer field 'ext_id' to the .dbf file '" + stem + ".dbf'.");
  for (std::size_t i = 0; i < numItems_; ++i)
    if (!file->writeInteger(static_cast<int>(i), 0, locationNumber(i)))
      korv::fail("Writing integer to the .dbf file '" + stem + ".dbf' failed.");
  return file;
}

void OutputShape::closeFiles(Korvella::ShapefileWriter& file, const std::string& stem) {
  if (!file.close())
    korv::fail("The shapefile '" + stem + ".shp' with its .shx and .dbf could not be written" + because() +
               ". Program cannot continue.");
}

// stems_ has to be filled before continueTables, which walks it. If one table cannot go on, all
// sets are created anew, never just some, so that their columns stay alike. Starting columnNames_
// with "EXT_ID" keeps later columns off that name.
void OutputShape::openOutput() {
  columnNames_ = {"EXT_ID"};
  for (const Column& column : plainColumns()) stems_.push_back(stem() + "_" + getValueLabel(column.first, column.second));
  if (!continuedFrom_ || !continueTables(*continuedFrom_))
    for (const std::string& name : stems_) closeFiles(*createFiles(name), name);
  for (const std::string& name : stems_)
    tables_.push_back(std::make_unique<Korvella::ShapefileTable>(name, 1 + static_cast<int>(timeColumns_.size())));
}

void OutputShape::closeOutput() {
  for (std::size_t f = 0; f < tables_.size(); ++f)
    if (!tables_[f]->close())
      korv::fail("Writing data to the .dbf file '" + stems_[f] + ".dbf' failed" + because() + ". Program cannot continue.");
}

// std::stod reads the leading number and ignores the rest, so a suffixed "3600_1" still tells
// 3600. The infinity for an unreadable name makes it later than a finite restart time, so such a
// column at the end of a table is dropped.
double OutputShape::columnTime(const std::string& name) {
  try {
    return std::stod(name);
  } catch (const std::exception&) {
    return std::numeric_limits<double>::infinity();
  }
}

bool OutputShape::continueTables(double time) {
  // The columns name their times with 6 digits, so they are held against the time as they name it.
  const double restart = columnTime(KORVtools::toString(time));
  std::vector<std::string> kept;
  for (const std::string& name : stems_) {
    // A table a killed run left with columns in its journal is made whole first.
    if (!Korvella::tables::completeTable(name + ".dbf")) return false;
    const std::optional<Korvella::ShapefileWriter::Table> table = Korvella::ShapefileWriter::readTable(name);
    if (!table || table->shapes != static_cast<int>(numItems_) || table->records != static_cast<int>(numItems_) ||
        table->fields.empty() || table->fields.front() != "ext_id")
      return false;
    // Row i must belong to the same location as in this run, since later columns are written by
    // row index alone.
    for (std::size_t i = 0; i < numItems_; ++i)
      if (table->firstField[i] != locationNumber(i)) return false;
    std::vector<std::string> columns(table->fields.begin() + 1, table->fields.end());
    while (!columns.empty() && columnTime(columns.back()) > restart) columns.pop_back();
    // The first table sets the columns that the others must match. With "0", "3600", "7200" and a
    // restart at 3600, each is trimmed to "0", "3600" before the comparison.
    if (name != stems_.front() && columns != kept) return false;
    kept = std::move(columns);
  }
  // Members change only after every table has passed, so a refusal leaves openOutput with no kept
  // columns to count.
  timeColumns_ = kept;
  for (const std::string& name : timeColumns_) columnNames_.insert(KORVtools::toUpperCase(name));
  continuing_ = true;
  return true;
}

void OutputShape::writeValues() {
  const std::lock_guard<std::mutex> lock(attributeLock());
  // The exchange lets this run for the first written time only. If "0" and "3600" were kept and
  // that time is 3600, "3600" is dropped and its name freed; otherwise the new column would be
  // called "3600_1".
  if (std::exchange(continuing_, false)) {
    // A writer starting its schedule anew writes the kept columns of its time and later again.
    const double from = columnTime(KORVtools::toString(dataTime_));
    while (!timeColumns_.empty() && columnTime(timeColumns_.back()) >= from) {
      columnNames_.erase(KORVtools::toUpperCase(timeColumns_.back()));
      timeColumns_.pop_back();
    }
  }
  // Doubles as the index of the new column, because "ext_id" is column 0. Columns kept from an
  // earlier run count towards the limit too.
  const int kept = 1 + static_cast<int>(timeColumns_.size());
  if (kept >= Korvella::tables::maxFields)
    korv::fail("The shapefile output of type '" + std::string(nodeCentered_ ? "node_centered" : "element_centered") +
               "' of the region '" + subDomainName_ + "' cannot take the output time " + KORVtools::toString(dataTime_) +
               " s: its tables ('" + stems_.front() + ".dbf', ...) hold at most " +
               std::to_string(Korvella::tables::maxFields - 1) +
               " output times (a dBASE table's header holds at most " + std::to_string(Korvella::tables::maxFields) +
               " fields). Please choose a longer output_time_step in its SPECIAL_OUTPUT block.");
  // Called once per time, outside the loop, as each call reserves the name it returns: a call per
  // table would give the tables different names. Two times equal to 6 digits are told apart by the
  // suffix.
  const std::string name = shapeColumnName(KORVtools::toString(dataTime_), columnNames_);
  const std::vector<Column> columns = plainColumns();
  for (std::size_t f = 0; f < columns.size(); ++f)
    if (!tables_[f]->addColumn(kept, name, 16, 8, getCacheEntry(columns[f].first, columns[f].second)))
      korv::fail("Writing data to the .dbf file '" + stems_[f] + ".dbf' failed" + because() +
                 ". Program cannot continue.");
  timeColumns_.push_back(name);
}

void OutputShape::writeTracks() {
  const std::string stemName = stem() + "_track";
  const std::unique_ptr<Korvella::ShapefileWriter> file = createFiles(stemName);
  // A set of its own, as this table shares no columns with the time tables.
  std::set<std::string> used = {"EXT_ID"};
  int column = 1;
  for (std::size_t vv = 0; vv < trackValueIdx_.size(); ++vv) {
    const std::size_t components = getNumSubValues(trackValueIdx_[vv]);
    for (std::size_t k = 0; k < components; ++k) {
      const std::string label = std::string(keyOf(trackKeys_[vv])) + "_" + getValueLabel(trackValueIdx_[vv], k);
      addColumn(*file, stemName, shapeColumnName(label, used));
      addColumn(*file, stemName, shapeColumnName("t_" + label, used));
      for (std::size_t i = 0; i < numItems_; ++i) {
        // The data lie location by location: with 2 components, component 1 of location 3 is at 1
        // + 3 * 2 = 7. Each component fills two columns, value then time, hence the step of 2
        // below.
        writeReal(*file, stemName, static_cast<int>(i), column, trackData_[vv][k + i * components]);
        writeReal(*file, stemName, static_cast<int>(i), column + 1, trackTimes_[vv][k + i * components]);
      }
      column += 2;
    }
  }
  closeFiles(*file, stemName);
}

}  // namespace KorvPlane
