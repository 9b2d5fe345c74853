#include "KORVplane/output/KPOutputShape.h"

#include "KORVcore/KorvTools.h"
#include "KORVcore/ShapefileWriter.h"
#include "KORVplane/grid/KPGrid.h"
#include "KorvException.h"

#include <limits>
#include <mutex>
#include <utility>

namespace KorvPlane {

namespace {

constexpr std::size_t nameLength = 10;  // dBASE keeps no more

std::mutex& attributeLock() {
  static std::mutex lock;
  return lock;
}

void writeReal(Korvella::ShapefileWriter& file, const std::string& stem, int row, int column, double value) {
  if (!file.writeReal(row, column, value)) korv::fail("Writing data to the .dbf file '" + stem + ".dbf' failed.");
}

}  // namespace

std::string shapeColumnName(const std::string& name, std::set<std::string>& used) {
  std::string candidate = name.substr(0, nameLength);
  for (int n = 1; used.count(KORVtools::toUpperCase(candidate)) > 0; ++n) {
    const std::string suffix = "_" + std::to_string(n);
    candidate = name.substr(0, nameLength - suffix.size()) + suffix;
  }
  used.insert(KORVtools::toUpperCase(candidate));
  return candidate;
}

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
  file->closeShapes();
  if (!file->addField("ext_id", ShapefileWriter::Field::integer, 8, 0))
    korv::fail("Unable to add a new integer field 'ext_id' to the .dbf file '" + stem + ".dbf'.");
  for (std::size_t i = 0; i < numItems_; ++i)
    if (!file->writeInteger(static_cast<int>(i), 0, locationNumber(i)))
      korv::fail("Writing integer to the .dbf file '" + stem + ".dbf' failed.");
  return file;
}

void OutputShape::openOutput() {
  columnNames_ = {"EXT_ID"};
  columns_ = 1;
  for (const Column& column : plainColumns()) stems_.push_back(stem() + "_" + getValueLabel(column.first, column.second));
  if (continuedFrom_ && continueTables(*continuedFrom_)) return;
  for (const std::string& name : stems_) tables_.push_back(createFiles(name));
}

double OutputShape::columnTime(const std::string& name) {
  try {
    return std::stod(name);
  } catch (const std::exception&) {
    return std::numeric_limits<double>::infinity();
  }
}

bool OutputShape::continueTables(double time) {
  std::vector<std::unique_ptr<Korvella::ShapefileWriter>> tables;
  std::vector<std::string> names;
  for (const std::string& name : stems_) {
    std::unique_ptr<Korvella::ShapefileWriter> table = Korvella::ShapefileWriter::reopenTable(name);
    if (table == nullptr || table->shapeCount() != static_cast<int>(numItems_) ||
        table->records() != static_cast<int>(numItems_))
      return false;
    const std::vector<std::string> fields = table->fieldNames();
    if (fields.empty() || fields.front() != "ext_id" || (!tables.empty() && fields != names)) return false;
    for (std::size_t i = 0; i < numItems_; ++i)
      if (table->readInteger(static_cast<int>(i), 0) != locationNumber(i)) return false;
    names = fields;
    tables.push_back(std::move(table));
  }
  tables_ = std::move(tables);
  timeColumns_.assign(names.begin() + 1, names.end());
  for (const std::string& name : timeColumns_) columnNames_.insert(KORVtools::toUpperCase(name));
  columns_ = static_cast<int>(names.size());
  // The columns name their times with 6 digits, so they are held against the time as they name it.
  const double restart = columnTime(KORVtools::toString(time));
  dropColumns([restart](double t) { return t > restart; });
  continuing_ = true;
  return true;
}

void OutputShape::dropColumns(const std::function<bool(double)>& drop) {
  while (!timeColumns_.empty() && drop(columnTime(timeColumns_.back()))) {
    --columns_;
    for (std::size_t f = 0; f < tables_.size(); ++f)
      if (!tables_[f]->removeField(columns_))
        korv::fail("Removing the columns after the restart's time from the .dbf file '" + stems_[f] + ".dbf' failed.");
    columnNames_.erase(KORVtools::toUpperCase(timeColumns_.back()));
    timeColumns_.pop_back();
  }
}

void OutputShape::writeValues() {
  const std::lock_guard<std::mutex> lock(attributeLock());
  if (std::exchange(continuing_, false)) {
    // A writer starting its schedule anew writes the kept columns of its time and later again.
    const double from = columnTime(KORVtools::toString(dataTime_));
    dropColumns([from](double t) { return t >= from; });
  }
  const std::string name = shapeColumnName(KORVtools::toString(dataTime_), columnNames_);
  timeColumns_.push_back(name);
  const std::vector<Column> columns = plainColumns();
  for (std::size_t f = 0; f < columns.size(); ++f) {
    addColumn(*tables_[f], stems_[f], name);
    const std::vector<double>& values = getCacheEntry(columns[f].first, columns[f].second);
    for (std::size_t i = 0; i < numItems_; ++i) writeReal(*tables_[f], stems_[f], static_cast<int>(i), columns_, values[i]);
  }
  ++columns_;
}

void OutputShape::closeOutput() { tables_.clear(); }

void OutputShape::writeTracks() {
  const std::string stemName = stem() + "_track";
  const std::unique_ptr<Korvella::ShapefileWriter> file = createFiles(stemName);
  std::set<std::string> used = {"EXT_ID"};
  int column = 1;
  for (std::size_t vv = 0; vv < trackValueIdx_.size(); ++vv) {
    const std::size_t components = getNumSubValues(trackValueIdx_[vv]);
    for (std::size_t k = 0; k < components; ++k) {
      const std::string label = std::string(keyOf(trackKeys_[vv])) + "_" + getValueLabel(trackValueIdx_[vv], k);
      addColumn(*file, stemName, shapeColumnName(label, used));
      addColumn(*file, stemName, shapeColumnName("t_" + label, used));
      for (std::size_t i = 0; i < numItems_; ++i) {
        writeReal(*file, stemName, static_cast<int>(i), column, trackData_[vv][k + i * components]);
        writeReal(*file, stemName, static_cast<int>(i), column + 1, trackTimes_[vv][k + i * components]);
      }
      column += 2;
    }
  }
}

}  // namespace KorvPlane
