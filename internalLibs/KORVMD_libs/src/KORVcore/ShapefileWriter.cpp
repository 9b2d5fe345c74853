#include "KORVcore/ShapefileWriter.h"

#include "KORVcore/OutputsOnHold.h"
#include "KORVcore/ShapefileHooks.h"
#include "KORVcore/ShapefileTables.h"
#include "KorvException.h"
#include "OutputClaims.h"
#include "Temporaries.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <optional>
#include <set>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

using detail::holdsItsLength;
using detail::quietHooks;

SAHooks temporaryHooks() { return detail::trackedHooks(true); }

using detail::waitingVersion;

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
    if (withShapes && isTable(path)) {
      // A new set: its table replaces the earlier one and whatever that one's journal kept.
      std::remove(korv::journalPath(path).c_str());
      if (!korv::writtenThrough(path)) std::remove(korv::namedFile(path).c_str());
    }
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
  tables::TableFields fields = detail::fieldsOf(dbf);
  table.records = fields.records;
  table.fields = std::move(fields.fields);
  for (int r = 0; r < table.records && !table.fields.empty(); ++r) table.firstField.push_back(DBFReadIntegerAttribute(dbf, r, 0));
  DBFClose(dbf);
  return table;
}

ShapefileTable::ShapefileTable(std::string stem, int fields)
    : path_(std::move(stem) + ".dbf"), wholeFields_(fields), fileFields_(-1) {}

ShapefileTable::~ShapefileTable() {
  if (journal_ >= 0) ::close(journal_);
}

bool ShapefileTable::addColumn(int kept, const std::string& name, int width, int decimals,
                               const std::vector<double>& values) {
  korv::claimOutputFile(path_);
  const std::lock_guard<std::mutex> guard(waiting().lock);
  tables::Column column{name, width, decimals, &values};
  struct stat table {};
  const bool beside = waiting().paths.count(path_) > 0;
  const int fields = wholeFields_ + static_cast<int>(journalColumns_.size());
  if (fileFields_ < 0 && !beside) {
    const std::optional<tables::TableFields> stands = tables::readFields(path_);
    fileFields_ = stands ? static_cast<int>(stands->fields.size()) : 0;
    records_ = stands ? stands->records : -1;
  }
  // The table is written anew while it waits for the run's start (or a run sets up: no journal
  // then), when fields go (a continued run's after its restart), and once the columns since it
  // was written hold three times it.
  std::uint64_t journalled = static_cast<std::uint64_t>(width) * values.size();
  for (const tables::Column& c : journalColumns_) journalled += static_cast<std::uint64_t>(c.width) * values.size();
  if (beside || detail::held() || kept != fields || fileFields_ != wholeFields_ || ::stat(path_.c_str(), &table) != 0 ||
      journalled >= 3 * static_cast<std::uint64_t>(table.st_size))
    return writeAnew(kept, &column);
  errno = 0;
  if (values.size() != static_cast<std::size_t>(records_)) return false;
  for (const double value : values)
    if (!tables::fieldText(value, width, decimals)) return false;
  std::size_t valuesAt = 0;
  std::vector<char> bytes = tables::journalColumn(name, width, decimals, values, valuesAt);
  if (journal_ < 0) {
    // The first column of a journal takes its name with the journal's start, whole.
    std::vector<std::string> names;
    if (const std::optional<tables::TableFields> stands = tables::readFields(path_)) names = stands->fields;
    std::optional<std::vector<char>> start =
        tables::journalStart(path_, static_cast<int>(values.size()), names);
    if (!start) return false;
    valuesAt += start->size();
    bytes.insert(bytes.begin(), start->begin(), start->end());
    journal_ = korv::createWhole(korv::journalPath(path_), bytes.data(), bytes.size());
    if (journal_ < 0) return false;
    journalEnd_ = 0;
  } else if (!korv::writeWholeAt(journal_, journalEnd_, bytes.data(), bytes.size()) || !korv::syncData(journal_)) {
    return false;
  }
  column.values = nullptr;
  column.at = journalEnd_ + valuesAt;
  journalColumns_.push_back(column);
  journalEnd_ += bytes.size();
  return true;
}

bool ShapefileTable::close() {
  const std::lock_guard<std::mutex> guard(waiting().lock);
  if (journalColumns_.empty()) return true;
  return writeAnew(wholeFields_ + static_cast<int>(journalColumns_.size()), nullptr);
}

bool ShapefileTable::writeAnew(int kept, const tables::Column* added) {
  // A table that waits for the run's start is read from beside its name, where the new one
  // replaces it; it stays there, under a third name, until that one is whole.
  const std::string waits = waitingVersion(path_);
  const bool beside = waiting().paths.count(path_) > 0;
  if (beside && std::rename(korv::temporaryPath(path_).c_str(), waits.c_str()) != 0) return false;
  const int fromTable = std::min(kept, wholeFields_);
  std::vector<tables::Column> columns(journalColumns_.begin(),
                                      journalColumns_.begin() + std::max(0, kept - wholeFields_));
  std::string journal = korv::journalPath(path_);
  const int fd = columns.empty() ? -1 : ::open(journal.c_str(), O_RDONLY | O_CLOEXEC);
  for (tables::Column& column : columns) column.fd = fd;
  if (added != nullptr) columns.push_back(*added);
  bool written = (columns.empty() || added != nullptr || fd >= 0) &&
                 fromTable + static_cast<int>(columns.size()) <= tables::maxFields &&
                 tables::writeWhole(path_, beside, fromTable, columns);
  int failure = errno;
  if (fd >= 0) ::close(fd);
  if (beside) {
    if (written)
      std::remove(waits.c_str());
    else
      std::rename(waits.c_str(), korv::temporaryPath(path_).c_str());
  } else if (written) {
    written = giveNames({path_});
    failure = errno;
    // The journal goes once the table holds its columns.
    if (written && journal_ >= 0) ::close(std::exchange(journal_, -1));
    if (written) std::remove(journal.c_str());
  }
  errno = failure;
  if (!written) return false;
  wholeFields_ = fileFields_ = fromTable + static_cast<int>(columns.size());
  if (added != nullptr) records_ = static_cast<int>(added->values->size());
  journalColumns_.clear();
  return true;
}

}  // namespace Korvella
