#include "KORVcore/ShapefileWriter.h"

#include "OutputClaims.h"

#include <shapefil.h>

namespace Korvella {

struct ShapefileWriter::Files {
  SHPHandle shapes = nullptr;
  DBFHandle table = nullptr;
  int shapeType = SHPT_ARC;
};

namespace {

int typeOf(ShapefileWriter::Shape shape) {
  switch (shape) {
    case ShapefileWriter::Shape::pointZ:
      return SHPT_POINTZ;
    case ShapefileWriter::Shape::polygonZ:
      return SHPT_POLYGONZ;
    case ShapefileWriter::Shape::polyline:
      break;
  }
  return SHPT_ARC;
}

// The library's own messages stay off the console: the caller reports in its words.
SAHooks quietHooks() {
  SAHooks hooks;
  SASetupDefaultHooks(&hooks);
  hooks.Error = [](const char*) {};
  return hooks;
}

}  // namespace

ShapefileWriter::ShapefileWriter() : files_(std::make_unique<Files>()) {}

ShapefileWriter::ShapefileWriter(const std::string& stem, Shape shape) : ShapefileWriter() {
  korv::claimOutputFile(stem + ".shp");
  files_->shapeType = typeOf(shape);
  SAHooks hooks = quietHooks();
  files_->shapes = SHPCreateLL((stem + ".shp").c_str(), files_->shapeType, &hooks);
  files_->table = DBFCreateLL((stem + ".dbf").c_str(), "LDID/87", &hooks);
}

std::unique_ptr<ShapefileWriter> ShapefileWriter::reopenTable(const std::string& stem) {
  korv::claimOutputFile(stem + ".shp");
  std::unique_ptr<ShapefileWriter> file(new ShapefileWriter());
  SAHooks hooks = quietHooks();
  const SHPHandle shapes = SHPOpenLL((stem + ".shp").c_str(), "rb", &hooks);
  if (shapes == nullptr) return nullptr;
  SHPGetInfo(shapes, &file->shapeCount_, &file->files_->shapeType, nullptr, nullptr);
  SHPClose(shapes);
  file->files_->table = DBFOpenLL((stem + ".dbf").c_str(), "rb+", &hooks);
  if (file->files_->table == nullptr) return nullptr;
  return file;
}

int ShapefileWriter::records() const {
  return files_->table != nullptr ? DBFGetRecordCount(files_->table) : 0;
}

std::vector<std::string> ShapefileWriter::fieldNames() const {
  std::vector<std::string> names;
  for (int f = 0; files_->table != nullptr && f < DBFGetFieldCount(files_->table); ++f) {
    char name[XBASE_FLDNAME_LEN_READ + 1] = {};
    DBFGetFieldInfo(files_->table, f, name, nullptr, nullptr);
    names.emplace_back(name);
  }
  return names;
}

int ShapefileWriter::readInteger(int record, int field) const {
  return files_->table != nullptr ? DBFReadIntegerAttribute(files_->table, record, field) : 0;
}

bool ShapefileWriter::removeField(int field) {
  return files_->table != nullptr && DBFDeleteField(files_->table, field) != 0;
}

ShapefileWriter::~ShapefileWriter() { close(); }

bool ShapefileWriter::hasShapes() const { return files_->shapes != nullptr; }
bool ShapefileWriter::hasTable() const { return files_->table != nullptr; }

bool ShapefileWriter::addField(const std::string& name, Field type, int width, int decimals) {
  if (files_->table == nullptr) return false;
  const DBFFieldType kind = type == Field::text      ? FTString
                            : type == Field::integer ? FTInteger
                                                     : FTDouble;
  return DBFAddField(files_->table, name.c_str(), kind, width, decimals) != -1;
}

bool ShapefileWriter::appendShape(const std::vector<double>& x, const std::vector<double>& y,
                                  const std::vector<double>& z) {
  if (files_->shapes == nullptr || x.size() != y.size() || x.size() != z.size()) return false;
  const int partStart = 0;
  SHPObject* shape = SHPCreateObject(files_->shapeType, -1, 1, &partStart, nullptr,
                                     static_cast<int>(x.size()), x.data(), y.data(), z.data(),
                                     nullptr);
  if (shape == nullptr) return false;
  const int written = SHPWriteObject(files_->shapes, -1, shape);
  SHPDestroyObject(shape);
  return written != -1;
}

bool ShapefileWriter::writeText(int record, int field, const std::string& value) {
  return files_->table != nullptr &&
         DBFWriteStringAttribute(files_->table, record, field, value.c_str()) != 0;
}

bool ShapefileWriter::writeInteger(int record, int field, int value) {
  return files_->table != nullptr &&
         DBFWriteIntegerAttribute(files_->table, record, field, value) != 0;
}

bool ShapefileWriter::writeReal(int record, int field, double value) {
  return files_->table != nullptr &&
         DBFWriteDoubleAttribute(files_->table, record, field, value) != 0;
}

void ShapefileWriter::closeShapes() {
  if (files_->shapes != nullptr) SHPClose(files_->shapes);
  files_->shapes = nullptr;
}

void ShapefileWriter::close() {
  closeShapes();
  if (files_->table != nullptr) DBFClose(files_->table);
  files_->table = nullptr;
}

}  // namespace Korvella
