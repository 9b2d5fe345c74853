#include "KORVcore/ShapefileWriter.h"

#include "KORVcore/OutputsOnHold.h"
#include "KorvException.h"
#include "OutputClaims.h"
#include "Temporaries.h"

#include <shapefil.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <optional>
#include <set>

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

// The first failure of a write into a temporary on this thread: the library's buffered writes
// do not all tell theirs, so a file found short afterwards reports it (a full disk, the file-size
// limit).
thread_local int writeFailure = 0;

// The same as quietHooks, for files written beside their names: every file the library opens or
// removes is the temporary of the name it asks for, and its writes' failures are kept.
SAHooks temporaryHooks() {
  writeFailure = 0;
  SAHooks hooks = quietHooks();
  hooks.FOpen = [](const char* name, const char* access) {
    return reinterpret_cast<SAFile>(std::fopen(korv::temporaryPath(name).c_str(), access));
  };
  hooks.Remove = [](const char* name) { return std::remove(korv::temporaryPath(name).c_str()); };
  hooks.FWrite = [](void* data, SAOffset size, SAOffset count, SAFile file) -> SAOffset {
    if (count == 0) return 0;  // the library writes the field list of a table without fields from null
    const std::size_t written = std::fwrite(data, size, count, reinterpret_cast<std::FILE*>(file));
    if (written != count && writeFailure == 0) writeFailure = errno;
    return written;
  };
  hooks.FSeek = [](SAFile file, SAOffset offset, int whence) -> SAOffset {  // a seek flushes the buffer
    const int sought = std::fseek(reinterpret_cast<std::FILE*>(file), static_cast<long>(offset), whence);
    if (sought != 0 && writeFailure == 0) writeFailure = errno;
    return static_cast<SAOffset>(sought);
  };
  hooks.FFlush = [](SAFile file) {
    const int flushed = std::fflush(reinterpret_cast<std::FILE*>(file));
    if (flushed != 0 && writeFailure == 0) writeFailure = errno;
    return flushed;
  };
  hooks.FClose = [](SAFile file) {
    const int closed = std::fclose(reinterpret_cast<std::FILE*>(file));
    if (closed != 0 && writeFailure == 0) writeFailure = errno;
    return closed;
  };
  return hooks;
}

// The name of the version of a file that waits for the run's start while its successor is
// written (the third name of an exchange, Temporaries.h).
std::string waitingVersion(const std::string& path) { return korv::exchangePath(path); }

// The same as quietHooks, for reading the waiting version of the files the library asks for.
SAHooks waitingHooks() {
  SAHooks hooks = quietHooks();
  hooks.FOpen = [](const char* name, const char* access) {
    return reinterpret_cast<SAFile>(std::fopen(waitingVersion(name).c_str(), access));
  };
  return hooks;
}

std::uint32_t bigEndian32(const unsigned char* bytes) {
  return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 | std::uint32_t{bytes[2]} << 8 | bytes[3];
}
std::uint32_t littleEndian(const unsigned char* bytes, int count) {
  std::uint32_t value = 0;
  for (int k = count - 1; k >= 0; --k) value = value << 8 | bytes[k];
  return value;
}

// Whether the file holds as many bytes as its header says: the library writes through buffers
// whose failure its close does not tell. errno the write's failure (EIO when none was seen)
// otherwise.
bool holdsItsLength(const std::string& path, bool table) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  const std::streamoff size = in.tellg();
  unsigned char header[32] = {};
  in.seekg(0);
  in.read(reinterpret_cast<char*>(header), sizeof header);
  bool whole = false;
  if (in && table) {
    const std::streamoff length =
        littleEndian(header + 8, 2) + static_cast<std::streamoff>(littleEndian(header + 4, 4)) * littleEndian(header + 10, 2);
    whole = size == length || size == length + 1;  // the end-of-file mark is optional
  } else if (in) {
    whole = size == 2 * static_cast<std::streamoff>(bigEndian32(header + 24));  // 16-bit words
  }
  if (!whole) errno = writeFailure != 0 ? writeFailure : EIO;
  return whole;
}

// Whether the temporary of the file at path is whole, ready to take the name (which brings it to
// the disk, korv::takeName).
bool temporaryWhole(const std::string& path) {
  return holdsItsLength(korv::temporaryPath(path), path.compare(path.size() - 4, 4, ".dbf") == 0);
}

// Removes the temporaries of the paths, errno kept.
void removeTemporaries(const std::vector<std::string>& paths) {
  const int failure = errno;
  for (const std::string& path : paths) std::remove(korv::temporaryPath(path).c_str());
  errno = failure;
}

// The files written while the run holds its outputs (OutputsOnHold.h): their newest version
// waits beside the name for the run's start. Under one lock, which a table written anew holds
// too, so that no version takes its name half written.
struct Waiting {
  std::mutex lock;
  std::set<std::string> paths;
};

Waiting& waiting() {
  static Waiting all;
  return all;
}

bool isTable(const std::string& path) { return path.compare(path.size() - 4, 4, ".dbf") == 0; }

// The temporaries of the files take their names, in order: where shapes change with their table,
// the earlier table goes first (a name written through stays). The path that could not (errno
// says why), or none.
std::optional<std::string> takeNames(const std::vector<std::string>& made) {
  const bool withShapes = !std::all_of(made.begin(), made.end(), isTable);
  for (const std::string& path : made)
    if (withShapes && isTable(path) && !korv::writtenThrough(path)) std::remove(korv::namedFile(path).c_str());
  for (const std::string& path : made)
    if (!korv::takeName(korv::temporaryPath(path), path)) return path;
  return std::nullopt;
}

// Those of the paths that wait, which then no longer do (the caller holds the lock).
std::vector<std::string> stopWaiting(const std::vector<std::string>& paths) {
  std::vector<std::string> were;
  for (const std::string& path : paths)
    if (waiting().paths.erase(path) > 0) were.push_back(path);
  return were;
}

// The files take their names now or, while the run holds its outputs, at its start (a file that
// waits already then takes it with its newest version). The caller holds the lock. False, errno
// saying why, when one could not; the temporaries of those that did not then go.
bool giveNames(const std::vector<std::string>& made) {
  if (std::all_of(made.begin(), made.end(), [](const std::string& path) { return waiting().paths.count(path) > 0; }))
    return true;
  const bool held = detail::deferIfHeld(
      [made] {
        const std::lock_guard<std::mutex> guard(waiting().lock);
        const std::vector<std::string> due = stopWaiting(made);
        if (const std::optional<std::string> path = takeNames(due)) {
          const int failure = errno;
          removeTemporaries(due);
          detail::failTakingName(*path, korv::temporaryPath(*path), failure);
        }
      },
      [made] {
        const std::lock_guard<std::mutex> guard(waiting().lock);
        removeTemporaries(stopWaiting(made));
      });
  if (held) {
    waiting().paths.insert(made.begin(), made.end());
    return true;
  }
  if (!takeNames(made).has_value()) return true;
  removeTemporaries(made);
  return false;
}

}  // namespace

ShapefileWriter::ShapefileWriter(const std::string& stem, Shape shape) : files_(std::make_unique<Files>()), stem_(stem) {
  for (const char* extension : {".shp", ".shx", ".dbf"}) korv::claimOutputFile(stem + extension);
  files_->shapeType = typeOf(shape);
  SAHooks hooks = temporaryHooks();
  files_->shapes = SHPCreateLL((stem + ".shp").c_str(), files_->shapeType, &hooks);
  files_->table = DBFCreateLL((stem + ".dbf").c_str(), "LDID/87", &hooks);
}

ShapefileWriter::~ShapefileWriter() {
  if (files_->shapes == nullptr && files_->table == nullptr) return;  // closed
  if (files_->shapes != nullptr) SHPClose(files_->shapes);
  if (files_->table != nullptr) DBFClose(files_->table);
  removeTemporaries({stem_ + ".shx", stem_ + ".shp", stem_ + ".dbf"});
}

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

bool ShapefileWriter::close(Naming naming) {
  std::vector<std::string> made;  // in the order they take their names
  if (files_->shapes != nullptr) {
    SHPClose(files_->shapes);
    made = {stem_ + ".shx", stem_ + ".shp"};
  }
  if (files_->table != nullptr) {
    DBFClose(files_->table);
    made.push_back(stem_ + ".dbf");
  }
  files_->shapes = nullptr;
  files_->table = nullptr;
  if (std::all_of(made.begin(), made.end(), temporaryWhole)) {
    const std::lock_guard<std::mutex> guard(waiting().lock);
    if (naming == Naming::now ? !takeNames(made).has_value() : giveNames(made)) return true;
  }
  removeTemporaries(made);
  return false;
}

std::optional<ShapefileWriter::Table> ShapefileWriter::readTable(const std::string& stem) {
  SAHooks hooks = quietHooks();
  Table table;
  const SHPHandle shapes = SHPOpenLL((stem + ".shp").c_str(), "rb", &hooks);
  if (shapes == nullptr) return std::nullopt;
  SHPGetInfo(shapes, &table.shapes, nullptr, nullptr, nullptr);
  SHPClose(shapes);
  const DBFHandle dbf = DBFOpenLL((stem + ".dbf").c_str(), "rb", &hooks);
  if (dbf == nullptr) return std::nullopt;
  table.records = DBFGetRecordCount(dbf);
  for (int f = 0; f < DBFGetFieldCount(dbf); ++f) {
    char name[XBASE_FLDNAME_LEN_READ + 1] = {};
    DBFGetFieldInfo(dbf, f, name, nullptr, nullptr);
    table.fields.emplace_back(name);
  }
  for (int r = 0; r < table.records && !table.fields.empty(); ++r) table.firstField.push_back(DBFReadIntegerAttribute(dbf, r, 0));
  DBFClose(dbf);
  return table;
}

bool ShapefileWriter::extendTable(const std::string& stem, int kept, const std::string& name, int width, int decimals,
                                  const std::vector<double>& values) {
  const std::string path = stem + ".dbf";
  korv::claimOutputFile(path);
  // A table that waits for the run's start is read from beside its name, where the new one
  // replaces it; it stays there, under a third name, until that one is whole.
  const std::lock_guard<std::mutex> guard(waiting().lock);
  const std::string waits = waitingVersion(path);
  const bool beside = waiting().paths.count(path) > 0;
  if (beside && std::rename(korv::temporaryPath(path).c_str(), waits.c_str()) != 0) return false;
  const auto failed = [&] {
    removeTemporaries({path});
    const int failure = errno;
    if (beside) std::rename(waits.c_str(), korv::temporaryPath(path).c_str());
    errno = failure;
    return false;
  };
  SAHooks plain = beside ? waitingHooks() : quietHooks(), temporary = temporaryHooks();
  const DBFHandle before = DBFOpenLL(path.c_str(), "rb", &plain);
  if (before == nullptr) return failed();
  const DBFHandle after = DBFCreateLL(path.c_str(), before->pszCodePage != nullptr ? before->pszCodePage : "LDID/87", &temporary);
  const int records = DBFGetRecordCount(before);
  bool written = after != nullptr && kept <= DBFGetFieldCount(before) && values.size() == static_cast<std::size_t>(records);
  // A record's bytes: the deletion mark, then the fields in order; the kept ones are copied.
  std::size_t keptBytes = 1;
  for (int f = 0; written && f < kept; ++f) {
    char field[XBASE_FLDNAME_LEN_READ + 1] = {};
    int fieldWidth = 0, fieldDecimals = 0;
    DBFGetFieldInfo(before, f, field, &fieldWidth, &fieldDecimals);
    written = DBFAddNativeFieldType(after, field, DBFGetNativeFieldType(before, f), fieldWidth, fieldDecimals) != -1;
    keptBytes += static_cast<std::size_t>(fieldWidth);
  }
  written = written && DBFAddField(after, name.c_str(), FTDouble, width, decimals) != -1;
  if (!written && after != nullptr) errno = writeFailure;  // 0: a table without room for the field
  std::vector<char> record;
  if (written) record.assign(static_cast<std::size_t>(after->nRecordLength), ' ');
  for (int r = 0; written && r < records; ++r) {
    const char* old = DBFReadTuple(before, r);
    if (old == nullptr) {
      written = false;
      break;
    }
    std::memcpy(record.data(), old, keptBytes);
    written = DBFWriteTuple(after, r, record.data()) != 0 && DBFWriteDoubleAttribute(after, r, kept, values[r]) != 0;
  }
  const int failure = errno;
  DBFClose(before);
  if (after != nullptr) DBFClose(after);
  errno = failure;
  if (!written || !temporaryWhole(path)) return failed();
  if (!beside) return giveNames({path});
  std::remove(waits.c_str());
  return true;
}

}  // namespace Korvella
