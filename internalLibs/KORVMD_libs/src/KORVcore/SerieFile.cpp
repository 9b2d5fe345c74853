/*
 * Prints a series row by row and, for a continued run, resumes its file by row count. takeCount
 * has to run before open, which reads the count it stores.
 */
#include "KORVcore/SerieFile.h"

#include "KORVcore/ContinuedFile.h"
#include "KORVcore/MessageReporter.h"
#include "KORVcore/KorvTools.h"
#include "KorvException.h"

#include <cmath>
#include <optional>

namespace Korvella {

void SerieFile::open(std::string path, const SerieTable& rows) {
  path_ = std::move(path);
  std::optional<ContinuedFile> kept;
  if (continued_ && before_ > 0)
    kept = ContinuedFile::keepFirst(path_, before_, rows.empty() ? 0.0 : rows.back()[0], "", {leadingTime});
  file_ = std::make_unique<OutputTextFile>();
  if (!file_->open(path_, kept ? &*kept : nullptr, OutputTextFile::Kind::records)) {
    getMessageReporter().report(1, "The series file '" + path_ + "' cannot be written (" + file_->failure() + ").");
    // Without a stream, write and end do nothing, while the path stays set.
    file_.reset();
    return;
  }
  // (None kept in a new folder: the file holds the rows written from here on.)
  before_ = kept ? kept->records() : 0;
  for (const std::vector<double>& row : rows) write(row);
}

void SerieFile::write(const std::vector<double>& row) {
  if (file_ == nullptr) return;
  *file_ << row[0] << '\t' << row[1] << '\n';
  file_->written();
}

void SerieFile::takeCount(SerieTable& rows) {
  if (rows.empty() || rows.front().size() != 2 || rows.front()[0] != countedRowsMark) return;
  const double count = rows.front()[1];
  // Written as a negated conjunction so that NaN fails too; below 1e15 a double still holds whole
  // numbers exactly.
  if (!(count >= 0.0 && count == std::floor(count) && count < 1e15))
    korv::fail("A restart counts " + KORVtools::toString(count) +
               " rows of a printed series before those it kept, not a whole number from 0 up.");
  before_ = static_cast<std::size_t>(count);
  continued_ = true;
  // The marker is no data: left in, it would be printed as a row.
  rows.erase(rows.begin());
}

void SerieFile::end() {
  if (file_ == nullptr) return;
  *file_ << '\n';
  file_->close();
  file_.reset();
}

}  // namespace Korvella
