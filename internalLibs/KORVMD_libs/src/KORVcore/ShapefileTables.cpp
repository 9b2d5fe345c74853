/*
 * Builds tables and journals as raw bytes, leaving headers and field lists of tables to shapelib.
 * The hooks redirect the names the library opens and note a thread's first write failure, which
 * reaches callers through errno. Columns packed by journalColumn follow the start made by
 * journalStart; readJournal finds them by their seals, and completeTable hands them to writeWhole
 * as offsets in the open journal. A new table is built under its temporary name, and its journal
 * is removed after the table has taken its own.
 */
#include "KORVcore/ShapefileTables.h"

#include "KORVcore/ShapefileHooks.h"

#include "ContentDigest.h"
#include "Temporaries.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>

#include <fcntl.h>
#include <unistd.h>

namespace Korvella {

namespace detail {

namespace {

// The hooks are plain function pointers and cannot carry state, so they share this. One per thread
// keeps writers on different threads from reporting each other's failures.
thread_local int failure = 0;

std::uint32_t bigEndian32(const unsigned char* bytes) {
  // Widened to unsigned before the shift, as a byte of 0x80 or more shifted by 24 would overflow
  // an int. The bytes 00 00 00 32 give 50.
  return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 | std::uint32_t{bytes[2]} << 8 | bytes[3];
}
std::uint32_t littleEndian(const unsigned char* bytes, int count) {
  std::uint32_t value = 0;
  // From the highest byte down: 2c 01 with count 2 gives 1, then 1 * 256 + 44 = 300.
  for (int k = count - 1; k >= 0; --k) value = value << 8 | bytes[k];
  return value;
}

}  // namespace

SAHooks quietHooks() {
  SAHooks hooks;
  SASetupDefaultHooks(&hooks);
  hooks.Error = [](const char*) {};
  return hooks;
}

int writeFailure() { return failure; }

SAHooks trackedHooks(bool toTemporary) {
  // Forgets what an earlier file left on this thread, so writeFailure must be read before tracked
  // hooks are asked for again.
  failure = 0;
  SAHooks hooks = quietHooks();
  if (toTemporary) {
    hooks.FOpen = [](const char* name, const char* access) {
      return reinterpret_cast<SAFile>(std::fopen(korv::temporaryPath(name).c_str(), access));
    };
    hooks.Remove = [](const char* name) { return std::remove(korv::temporaryPath(name).c_str()); };
  }
  hooks.FWrite = [](void* data, SAOffset size, SAOffset count, SAFile file) -> SAOffset {
    if (count == 0) return 0;  // the library writes the field list of a table without fields from null
    const std::size_t written = std::fwrite(data, size, count, reinterpret_cast<std::FILE*>(file));
    // The first errno is kept, since later failures may merely follow from it.
    if (written != count && failure == 0) failure = errno;
    return written;
  };
  hooks.FSeek = [](SAFile file, SAOffset offset, int whence) -> SAOffset {  // a seek flushes the buffer
    const int sought = std::fseek(reinterpret_cast<std::FILE*>(file), static_cast<long>(offset), whence);
    if (sought != 0 && failure == 0) failure = errno;
    return static_cast<SAOffset>(sought);
  };
  hooks.FFlush = [](SAFile file) {
    const int flushed = std::fflush(reinterpret_cast<std::FILE*>(file));
    if (flushed != 0 && failure == 0) failure = errno;
    return flushed;
  };
  // Buffered bytes may reach the disk only at the close, so writeFailure tells the whole outcome
  // only after the file is closed.
  hooks.FClose = [](SAFile file) {
    const int closed = std::fclose(reinterpret_cast<std::FILE*>(file));
    if (closed != 0 && failure == 0) failure = errno;
    return closed;
  };
  return hooks;
}

std::string waitingVersion(const std::string& path) { return korv::exchangePath(path); }

SAHooks waitingHooks() {
  SAHooks hooks = quietHooks();
  hooks.FOpen = [](const char* name, const char* access) {
    return reinterpret_cast<SAFile>(std::fopen(waitingVersion(name).c_str(), access));
  };
  return hooks;
}

tables::TableFields fieldsOf(DBFHandle dbf) {
  tables::TableFields table;
  table.records = DBFGetRecordCount(dbf);
  for (int f = 0; f < DBFGetFieldCount(dbf); ++f) {
    char name[XBASE_FLDNAME_LEN_READ + 1] = {};
    DBFGetFieldInfo(dbf, f, name, nullptr, nullptr);
    table.fields.emplace_back(name);
  }
  return table;
}

// Opened at its end, the file tells its size before the read goes back to the start. A file that
// is missing or shorter than 32 bytes fails that read and counts as not whole.
bool holdsItsLength(const std::string& path, bool table) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  const std::streamoff size = in.tellg();
  unsigned char header[32] = {};
  in.seekg(0);
  in.read(reinterpret_cast<char*>(header), sizeof header);
  bool whole = false;
  if (in && table) {
    // Header length plus record count times record length, widened so that the product does not
    // wrap at 32 bits. A header of 97 bytes and 10 records of 27 make 367, so 367 or 368 bytes
    // pass.
    const std::streamoff length =
        littleEndian(header + 8, 2) + static_cast<std::streamoff>(littleEndian(header + 4, 4)) * littleEndian(header + 10, 2);
    whole = size == length || size == length + 1;  // the end-of-file mark is optional
  } else if (in) {
    // The length includes the header itself: a shape file without shapes says 50 words, 100 bytes.
    whole = size == 2 * static_cast<std::streamoff>(bigEndian32(header + 24));  // 16-bit words
  }
  if (!whole) errno = failure != 0 ? failure : EIO;
  return whole;
}

}  // namespace detail

namespace tables {

namespace {

constexpr char journalMagic[8] = {'K', 'R', 'V', 'D', 'B', 'F', 'J', '1'};

// Gathers a journal's bytes in memory, numbers in the machine's own byte order, as Reader takes
// them back. Callers cast integers to a fixed width before put, since the type decides how many
// bytes are written.
class Bytes {
public:
  template <typename T> Bytes& put(T value) { return raw(&value, sizeof value); }
  Bytes& raw(const void* data, std::size_t size) {
    const char* p = static_cast<const char*>(data);
    bytes_.insert(bytes_.end(), p, p + size);
    return *this;
  }
  Bytes& text(const std::string& s) { return put(static_cast<std::uint16_t>(s.size())).raw(s.data(), s.size()); }
  // The bytes so far, sealed by their digest.
  std::vector<char> sealed() {
    // Taken before put appends it, so the digest covers the content alone.
    const std::uint64_t seal = korv::ContentDigest().addBytes(bytes_.data(), bytes_.size()).value();
    put(seal);
    return take();
  }
  std::vector<char> take() { return std::move(bytes_); }

private:
  std::vector<char> bytes_;
};

// Reads the pieces of a journal in order; false once one is missing.
class Reader {
public:
  // Keeps a reference, so the bytes must outlive the reader. `at` must not lie past `end`: the
  // remaining length is an unsigned difference and would wrap.
  Reader(const std::vector<char>& bytes, std::size_t at, std::size_t end) : bytes_(bytes), at_(at), end_(end) {}
  template <typename T> bool get(T& value) {
    if (end_ - at_ < sizeof value) return false;
    std::memcpy(&value, bytes_.data() + at_, sizeof value);
    at_ += sizeof value;
    return true;
  }
  bool text(std::string& s) {
    std::uint16_t size = 0;
    if (!get(size) || end_ - at_ < size) return false;
    s.assign(bytes_.data() + at_, size);
    at_ += size;
    return true;
  }
  bool skip(std::size_t size) {
    if (end_ - at_ < size) return false;
    at_ += size;
    return true;
  }
  std::size_t at() const { return at_; }

private:
  const std::vector<char>& bytes_;
  std::size_t at_, end_;
};

// Whether the piece of `size` bytes at `at` is followed by the seal of its digest.
bool sealed(const std::vector<char>& bytes, std::size_t at, std::size_t size) {
  std::uint64_t seal = 0;
  if (bytes.size() < at + size + sizeof seal) return false;
  std::memcpy(&seal, bytes.data() + at + size, sizeof seal);
  return korv::ContentDigest().addBytes(bytes.data() + at, size).value() == seal;
}

bool writeAt(int fd, std::uint64_t offset, const std::vector<char>& bytes) {
  return korv::writeWholeAt(fd, offset, bytes.data(), bytes.size());
}

bool removeJournal(const std::string& table) {
  return std::remove(korv::journalPath(table).c_str()) == 0 || errno == ENOENT;
}

}  // namespace

// A number is stored in full or refused, never cut to the width. 1.5 with 8 decimals is
// 1.50000000, ten characters: width 16 puts six spaces before it, width 9 gives none.
std::optional<std::string> fieldText(double value, int width, int decimals) {
  char digits[400];
  const std::to_chars_result written = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, decimals);
  const std::size_t length = static_cast<std::size_t>(written.ptr - digits);
  if (written.ec != std::errc() || length > static_cast<std::size_t>(width)) return std::nullopt;
  return std::string(static_cast<std::size_t>(width) - length, ' ') + std::string(digits, length);
}

// Works in two stages: the library creates the temporary with its fields and is closed, then both
// files are opened again as descriptors and the records copied as bytes. Once `written` is false
// the later steps are skipped, while handles, descriptors and the temporary are still released.
bool writeWhole(const std::string& table, bool waiting, int kept, const std::vector<Column>& columns) {
  SAHooks plain = waiting ? detail::waitingHooks() : detail::quietHooks(), tracked = detail::trackedHooks(true);
  const DBFHandle before = DBFOpenLL(table.c_str(), "rb", &plain);
  if (before == nullptr) return false;
  const std::string temporary = korv::temporaryPath(table);
  // The header through the library (fields, widths, the code page), the records in blocks.
  DBFHandle after =
      DBFCreateLL(table.c_str(), before->pszCodePage != nullptr ? before->pszCodePage : "LDID/87", &tracked);
  const int records = DBFGetRecordCount(before);
  const std::uint64_t beforeHeader = static_cast<std::uint64_t>(before->nHeaderLength);
  const std::size_t beforeRecord = static_cast<std::size_t>(before->nRecordLength);
  bool written = after != nullptr && kept <= DBFGetFieldCount(before) && kept + static_cast<int>(columns.size()) <= maxFields;
  // Values in memory must match the record count, or the loop below would read past their end. A
  // column in a file has no size to compare here, so its caller answers for it.
  for (const Column& column : columns)
    written = written && (column.values == nullptr || column.values->size() == static_cast<std::size_t>(records));
  errno = 0;  // (a table without room for a field)
  // A record's bytes: the deletion mark, then the fields in order; the kept ones are copied.
  std::size_t keptBytes = 1;
  for (int f = 0; written && f < kept; ++f) {
    char field[XBASE_FLDNAME_LEN_READ + 1] = {};
    int width = 0, decimals = 0;
    DBFGetFieldInfo(before, f, field, &width, &decimals);
    written = DBFAddNativeFieldType(after, field, DBFGetNativeFieldType(before, f), width, decimals) != -1;
    keptBytes += static_cast<std::size_t>(width);
  }
  for (std::size_t c = 0; written && c < columns.size(); ++c)
    written = DBFAddField(after, columns[c].name.c_str(), FTDouble, columns[c].width, columns[c].decimals) != -1;
  if (!written && after != nullptr && detail::writeFailure() != 0) errno = detail::writeFailure();
  std::vector<int> offsets;
  std::uint64_t header = 0;
  std::size_t recordLength = 0;
  // Copied out before the handles are closed. The offsets count the deletion mark: after kept
  // fields of 10 and 16 bytes the first new column starts at 27, which is also keptBytes.
  if (written) {
    header = static_cast<std::uint64_t>(after->nHeaderLength);
    recordLength = static_cast<std::size_t>(after->nRecordLength);
    for (std::size_t c = 0; c < columns.size(); ++c) offsets.push_back(after->panFieldOffset[kept + static_cast<int>(c)]);
  }
  DBFClose(before);
  if (after != nullptr) DBFClose(after);
  written = written && detail::writeFailure() == 0;
  const int from = written ? ::open((waiting ? detail::waitingVersion(table) : table).c_str(), O_RDONLY | O_CLOEXEC) : -1;
  const int to = written ? ::open(temporary.c_str(), O_RDWR | O_CLOEXEC) : -1;
  written = written && from >= 0 && to >= 0;
  // The record count, then the records a block at a time (a journal's values read from its file).
  std::vector<char> count(4);
  // The library was given no records, so the count in its header must be replaced. Lowest byte
  // first on any machine: 300 records become 2c 01 00 00.
  for (int k = 0; k < 4; ++k) count[static_cast<std::size_t>(k)] = static_cast<char>((static_cast<std::uint32_t>(records) >> (8 * k)) & 0xff);
  written = written && writeAt(to, 4, count);
  constexpr int block = 4096;
  std::vector<std::vector<double>> values(columns.size());
  std::vector<char> old, out;
  for (int first = 0; written && first < records; first += block) {
    const int n = std::min(block, records - first);
    for (std::size_t c = 0; written && c < columns.size(); ++c) {
      const Column& column = columns[c];
      if (column.values != nullptr) continue;
      values[c].resize(static_cast<std::size_t>(n));
      const std::size_t bytes = values[c].size() * sizeof(double);
      // The second block starts 4096 * 8 = 32768 bytes into the column. A short read counts as a
      // failure.
      written = ::pread(column.fd, values[c].data(), bytes,
                        static_cast<off_t>(column.at + static_cast<std::uint64_t>(first) * sizeof(double))) ==
                static_cast<ssize_t>(bytes);
    }
    old.resize(static_cast<std::size_t>(n) * beforeRecord);
    written = written && ::pread(from, old.data(), old.size(),
                                 static_cast<off_t>(beforeHeader + static_cast<std::uint64_t>(first) * beforeRecord)) ==
                             static_cast<ssize_t>(old.size());
    out.assign(static_cast<std::size_t>(n) * recordLength, ' ');
    for (int r = 0; written && r < n; ++r) {
      char* record = out.data() + static_cast<std::size_t>(r) * recordLength;
      // The deletion mark and the kept fields stand together at the front of both records, so one
      // copy takes them; fields beyond `kept` are left behind.
      std::memcpy(record, old.data() + static_cast<std::size_t>(r) * beforeRecord, keptBytes);
      for (std::size_t c = 0; written && c < columns.size(); ++c) {
        const double value = columns[c].values != nullptr
                                 ? (*columns[c].values)[static_cast<std::size_t>(first + r)]
                                 : values[c][static_cast<std::size_t>(r)];
        const std::optional<std::string> text = fieldText(value, columns[c].width, columns[c].decimals);
        written = text.has_value();
        if (written) std::memcpy(record + offsets[c], text->data(), text->size());
      }
    }
    written = written && writeAt(to, header + static_cast<std::uint64_t>(first) * recordLength, out);
  }
  const std::uint64_t end = header + static_cast<std::uint64_t>(records) * recordLength;
  // The end mark follows the last record and the file is cut behind it, so that nothing longer the
  // library may have written remains.
  written = written && writeAt(to, end, std::vector<char>{0x1a}) && ::ftruncate(to, static_cast<off_t>(end + 1)) == 0;
  const int failure = errno;
  if (from >= 0) ::close(from);
  if (to >= 0) ::close(to);
  errno = failure;
  if (written && detail::holdsItsLength(temporary, true)) return true;
  const int why = errno != 0 ? errno : EIO;
  std::remove(temporary.c_str());
  errno = why;
  return false;
}

std::optional<TableFields> readFields(const std::string& path) {
  SAHooks hooks = detail::quietHooks();
  const DBFHandle dbf = DBFOpenLL(path.c_str(), "rb", &hooks);
  if (dbf == nullptr) return std::nullopt;
  const TableFields table = detail::fieldsOf(dbf);
  DBFClose(dbf);
  return table;
}

std::optional<std::vector<char>> journalStart(const std::string& table, int records,
                                              const std::vector<std::string>& fields) {
  // The table must already stand as the columns will find it: a byte changed later alters the
  // digest, and completeTable no longer adds them.
  const std::optional<std::vector<char>> bytes = korv::readWholeFile(table);
  if (!bytes) return std::nullopt;
  Bytes start;
  start.raw(journalMagic, sizeof journalMagic).put(static_cast<std::int32_t>(records));
  start.put(static_cast<std::int32_t>(fields.size()));
  for (const std::string& field : fields) start.text(field);
  start.put(static_cast<std::uint64_t>(bytes->size()));
  start.put(korv::ContentDigest().addBytes(bytes->data(), bytes->size()).value());
  return start.sealed();
}

std::vector<char> journalColumn(const std::string& name, int width, int decimals, const std::vector<double>& values,
                                std::size_t& valuesAt) {
  // Before the values stand the body size (8 bytes), the name's length (2), the name, the width
  // and the decimals (4 each): 21 for a name of three characters. The caller adds the column's own
  // place in the file.
  valuesAt = sizeof(std::uint64_t) + sizeof(std::uint16_t) + name.size() + 2 * sizeof(std::int32_t);
  Bytes body;
  body.text(name).put(static_cast<std::int32_t>(width)).put(static_cast<std::int32_t>(decimals));
  body.raw(values.data(), values.size() * sizeof(double));
  const std::vector<char> sealedBody = body.sealed();
  Bytes column;
  // The size leaves out the seal: 100 values under a name of three characters make a body of 813
  // bytes in a column of 829.
  column.put(static_cast<std::uint64_t>(sealedBody.size() - sizeof(std::uint64_t))).raw(sealedBody.data(), sealedBody.size());
  return column.take();
}

// A damaged start gives none, but a damaged column just ends the list: those before it are kept,
// and those after it cannot be found without its size.
std::optional<JournalContent> readJournal(const std::string& path) {
  const std::optional<std::vector<char>> bytes = korv::readWholeFile(path);
  if (!bytes || bytes->size() < sizeof journalMagic || std::memcmp(bytes->data(), journalMagic, sizeof journalMagic) != 0)
    return std::nullopt;
  JournalContent content;
  Reader start(*bytes, sizeof journalMagic, bytes->size());
  std::int32_t records = 0, fields = 0;
  if (!start.get(records) || !start.get(fields) || records < 0 || fields < 0) return std::nullopt;
  content.records = records;
  for (std::int32_t f = 0; f < fields; ++f) {
    std::string field;
    if (!start.text(field)) return std::nullopt;
    content.baseFields.push_back(field);
  }
  // The seal is checked this late because the names decide where the start ends.
  if (!start.get(content.baseSize) || !start.get(content.baseDigest) || !sealed(*bytes, 0, start.at()))
    return std::nullopt;
  // The columns, up to one a kill cut short.
  for (std::size_t at = start.at() + sizeof(std::uint64_t);;) {
    Reader column(*bytes, at, bytes->size());
    std::uint64_t size = 0;
    // The size is compared with the file's first, as a damaged one near the 64-bit limit could
    // wrap the sum in sealed and slip past its length check.
    if (!column.get(size) || size > bytes->size() || !sealed(*bytes, column.at(), static_cast<std::size_t>(size))) break;
    const std::size_t end = column.at() + static_cast<std::size_t>(size);
    Reader body(*bytes, column.at(), end);
    Column c;
    std::int32_t width = 0, decimals = 0;
    // What remains must be exactly one double per record, so that writeWhole can find any block by
    // its offset alone.
    if (!body.text(c.name) || !body.get(width) || !body.get(decimals) ||
        end - body.at() != static_cast<std::size_t>(records) * sizeof(double))
      break;
    c.width = width;
    c.decimals = decimals;
    c.at = body.at();
    content.columns.push_back(c);
    at = end + sizeof(std::uint64_t);
  }
  return content;
}

bool completeTable(const std::string& path) {
  const std::string journal = korv::journalPath(path);
  if (::access(journal.c_str(), F_OK) != 0) return true;
  const std::optional<JournalContent> content = readJournal(journal);
  const std::optional<TableFields> table = readFields(path);
  const std::optional<std::vector<char>> bytes = korv::readWholeFile(path);
  if (!content || !table || !bytes) {
    errno = EINVAL;
    return false;
  }
  const std::uint64_t digest = korv::ContentDigest().addBytes(bytes->data(), bytes->size()).value();
  // Equal names and counts would not show that values had changed; the size and digest do.
  if (bytes->size() == content->baseSize && digest == content->baseDigest && table->fields == content->baseFields &&
      table->records == content->records) {
    const int fd = ::open(journal.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    std::vector<Column> columns = content->columns;
    // Columns from readJournal carry offsets only. The descriptor must stay open until writeWhole
    // returns.
    for (Column& column : columns) column.fd = fd;
    const std::string temporary = korv::temporaryPath(path);
    const bool whole = writeWhole(path, false, static_cast<int>(table->fields.size()), columns);
    const int failure = errno;
    ::close(fd);
    errno = failure;
    if (!whole) return false;
    // On failure the journal stays, so the completion can be tried again.
    if (!korv::takeName(temporary, path)) {
      const int why = errno;
      std::remove(temporary.c_str());
      errno = why;
      return false;
    }
    // Removed last: a kill before this leaves the completed table beside its journal, which the
    // next call recognizes by the field names below.
    return removeJournal(path);
  }
  // Taken already: the table begins with the fields of the journal's table and its columns (then
  // perhaps the one that had it written anew).
  std::vector<std::string> taken = content->baseFields;
  for (const Column& column : content->columns) taken.push_back(column.name);
  // With base fields A, B and a journal column C, a table of A, B, C or A, B, C, D passes; one of
  // A, B alone does not, and its journal is kept.
  if (table->fields.size() >= taken.size() && std::equal(taken.begin(), taken.end(), table->fields.begin()) &&
      table->records == content->records)
    return removeJournal(path);
  errno = EINVAL;
  return false;
}

}  // namespace tables

}  // namespace Korvella
