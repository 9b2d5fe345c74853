#include "KORVplane/output/KPOutputShape.h"

#include "KORVcore/KorvTools.h"
#include "KORVplane/grid/KPGrid.h"
#include "KORVplane/output/KPShapelib.h"
#include "KorvException.h"

#include <mutex>

namespace KorvPlane {

namespace {

constexpr std::size_t nameLength = XBASE_FLDNAME_LEN_WRITE;

std::mutex& attributeLock() {
  static std::mutex lock;
  return lock;
}

int addColumn(DBFHandle file, const std::string& fileName, const std::string& name, bool integer) {
  const int column =
      integer ? DBFAddField(file, name.c_str(), FTInteger, 8, 0) : DBFAddField(file, name.c_str(), FTDouble, 16, 8);
  if (column < 0)
    korv::fail(std::string("Unable to add a new ") + (integer ? "integer" : "double") + " field '" + name +
               "' to the .dbf file '" + fileName + "'.");
  return column;
}

void writeDouble(DBFHandle file, const std::string& fileName, int row, int column, double value) {
  if (!DBFWriteDoubleAttribute(file, row, column, value))
    korv::fail("Writing data to the .dbf file '" + fileName + "' failed.");
}

// An attribute file made with its "ext_id" column; failing is an error naming it.
DBFHandle createAttributeFile(const std::string& name, const std::vector<int>& numbers) {
  SAHooks hooks = silentShapelibHooks();
  DBFHandle file = DBFCreateLL(name.c_str(), "LDID/87", &hooks);
  if (file == nullptr) korv::fail("Unable to create .dbf output file '" + name + "'");
  try {
    const int column = addColumn(file, name, "ext_id", true);
    for (std::size_t i = 0; i < numbers.size(); ++i)
      if (!DBFWriteIntegerAttribute(file, static_cast<int>(i), column, numbers[i]))
        korv::fail("Writing integer to the .dbf file '" + name + "' failed.");
  } catch (...) {
    DBFClose(file);
    throw;
  }
  return file;
}

}  // namespace

struct OutputShape::Files {
  ~Files() {
    for (DBFHandle file : attributes) DBFClose(file);
    for (SHPObject* shape : shapes) SHPDestroyObject(shape);
  }
  std::vector<DBFHandle> attributes;  // open, one per plain column
  std::vector<std::string> names;     // their file names, for messages
  std::vector<SHPObject*> shapes;     // one per location, made at the start
  std::vector<int> numbers;           // the locations' mesh-file numbers
};

std::string shapeColumnName(const std::string& name, std::set<std::string>& used) {
  std::string candidate = name.substr(0, nameLength);
  for (int n = 1; used.count(KORVtools::toUpperCase(candidate)) > 0; ++n) {
    const std::string suffix = "_" + std::to_string(n);
    candidate = name.substr(0, nameLength - suffix.size()) + suffix;
  }
  used.insert(KORVtools::toUpperCase(candidate));
  return candidate;
}

OutputShape::OutputShape(const OutputAllSetup& setup) : OutputAllBaseFile(setup), files_(std::make_unique<Files>()) {
  for (std::size_t i = 0; i < numItems_; ++i) {
    std::vector<double> x, y, z;
    const auto add = [&](const Korvella::Node& node) {
      x.push_back(node.x);
      y.push_back(node.y);
      z.push_back(node.z);
    };
    int type = SHPT_POINTZ;
    if (nodeCentered_) {
      add(grid_->getNode(i));
    } else {
      const Element& element = grid_->getElement(i);
      for (std::size_t k = 0; k < element.getNumNodes(); ++k) add(element.getNode(k));
      add(element.getNode(0));
      type = SHPT_POLYGONZ;
    }
    const int partStart = 0;
    const int partType = SHPP_RING;
    files_->shapes.push_back(SHPCreateObject(type, locationNumber(i), 1, &partStart, &partType,
                                             static_cast<int>(x.size()), x.data(), y.data(), z.data(), nullptr));
    files_->numbers.push_back(locationNumber(i));
  }
}

OutputShape::~OutputShape() { joinQuietly(); }

void OutputShape::writeShapeFile(const std::string& stem) {
  const std::string name = stem + ".shp";
  SHPHandle file = createShapeFile(name, nodeCentered_ ? SHPT_POINTZ : SHPT_POLYGONZ);
  if (file == nullptr) korv::fail("Unable to create .shp output file '" + name + "'");
  bool written = true;
  for (SHPObject* shape : files_->shapes) written = written && SHPWriteObject(file, -1, shape) >= 0;
  SHPClose(file);
  if (!written) korv::fail("Writing the shapes of the .shp output file '" + name + "' failed.");
}

void OutputShape::openOutput() {
  columnNames_ = {"EXT_ID"};
  for (const Column& column : plainColumns()) {
    const std::string stemName = stem() + "_" + getValueLabel(column.first, column.second);
    writeShapeFile(stemName);
    files_->names.push_back(stemName + ".dbf");
    files_->attributes.push_back(createAttributeFile(files_->names.back(), files_->numbers));
  }
}

void OutputShape::writeValues() {
  const std::lock_guard<std::mutex> lock(attributeLock());
  const std::string name = shapeColumnName(KORVtools::toString(dataTime_), columnNames_);
  const std::vector<Column> columns = plainColumns();
  for (std::size_t f = 0; f < columns.size(); ++f) {
    const int column = addColumn(files_->attributes[f], files_->names[f], name, false);
    const std::vector<double>& values = getCacheEntry(columns[f].first, columns[f].second);
    for (std::size_t i = 0; i < numItems_; ++i)
      writeDouble(files_->attributes[f], files_->names[f], static_cast<int>(i), column, values[i]);
  }
}

void OutputShape::closeOutput() {
  for (DBFHandle file : files_->attributes) DBFClose(file);
  files_->attributes.clear();
}

void OutputShape::writeTracks() {
  const std::string stemName = stem() + "_track";
  writeShapeFile(stemName);
  const std::string fileName = stemName + ".dbf";
  DBFHandle file = createAttributeFile(fileName, files_->numbers);
  std::set<std::string> used = {"EXT_ID"};
  try {
    for (std::size_t vv = 0; vv < trackValueIdx_.size(); ++vv) {
      const std::size_t components = getNumSubValues(trackValueIdx_[vv]);
      for (std::size_t k = 0; k < components; ++k) {
        const std::string label = std::string(keyOf(trackKeys_[vv])) + "_" + getValueLabel(trackValueIdx_[vv], k);
        const int valueColumn = addColumn(file, fileName, shapeColumnName(label, used), false);
        const int timeColumn = addColumn(file, fileName, shapeColumnName("t_" + label, used), false);
        for (std::size_t i = 0; i < numItems_; ++i) {
          writeDouble(file, fileName, static_cast<int>(i), valueColumn, trackData_[vv][k + i * components]);
          writeDouble(file, fileName, static_cast<int>(i), timeColumn, trackTimes_[vv][k + i * components]);
        }
      }
    }
  } catch (...) {
    DBFClose(file);
    throw;
  }
  DBFClose(file);
}

}  // namespace KorvPlane
