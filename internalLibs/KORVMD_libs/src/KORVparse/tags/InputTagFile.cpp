/*
 * Handles tags that name a file, one storing only the name and the other also loading the file's
 * rows into a table. For a series file, validate checks that the path opens, and applyValue then
 * reads it and remembers the path and any refusal. A later validate of the same path can thus
 * judge the rows without reading them again, until resetValue forgets both.
 */
#include "KORVparse/tags/InputTagFile.h"

#include "KORVcore/Settings.h"
#include "KORVparse/grammar/InputParseError.h"
#include "KorvException.h"

#include <filesystem>
#include <fstream>

namespace KORVparse {

InputTagFile::InputTagFile(std::string name, std::string description, std::string defaultValue,
                           std::string initialValue, InputBlock* parent, bool mandatory,
                           bool repeatable, const RestrictedValues& restrictedValues,
                           std::string* result, std::string filter,
                           std::unique_ptr<InputTagStringValidator> validator)
    : Visitable(std::move(name), std::move(description), std::move(defaultValue),
                std::move(initialValue), parent, mandatory, repeatable, restrictedValues, result,
                std::move(validator)),
      filter_(std::move(filter)) {}

// The copy writes to the same text member as its definition.
InputTagFile::InputTagFile(const InputTagFile& definition, InputBlock* actualParent)
    : Visitable(definition, actualParent, definition.result()), filter_(definition.filter_) {}

std::unique_ptr<InputTag> InputTagFile::createActual(InputBlock* actualParent) {
  checkCopyable();
  return std::unique_ptr<InputTag>(new InputTagFile(*this, actualParent));
}

InputTagSeriesFile::InputTagSeriesFile(std::string name, std::string description,
                                       std::string defaultValue, std::string initialValue,
                                       InputBlock* parent, bool mandatory, bool repeatable,
                                       const RestrictedValues& restrictedValues,
                                       std::string* result, Korvella::SerieTable* series,
                                       std::unique_ptr<InputTagStringValidator> validator)
    : Visitable(std::move(name), std::move(description), std::move(defaultValue),
                std::move(initialValue), parent, mandatory, repeatable, restrictedValues, result,
                "", std::move(validator)),
      series_(series) {}

// The table pointer is shared with the definition, but readFrom_ and refused_ are not copied, so a
// new actual tag starts as one that has read nothing.
InputTagSeriesFile::InputTagSeriesFile(const InputTagSeriesFile& definition,
                                       InputBlock* actualParent)
    : Visitable(definition, actualParent), series_(definition.series_) {}

std::string InputTagSeriesFile::path() const {
  if (Korvella::getSettings().workingDirectory.empty()) return getRawValue();
  return Korvella::resolvePath(getRawValue(), "");
}

bool InputTagSeriesFile::validate() {
  if (!InputTagString::validate()) return false;
  // An empty name is caught before path() so that it gets its own message and is not resolved
  // against the working directory.
  if (getRawValue().empty()) {
    addError("Empty filename received");
    return false;
  }
  const std::string file = path();
  // A folder opens as a stream on some systems but holds no rows.
  std::error_code ignored;
  // The error_code overload keeps is_directory from throwing on a file system error.
  if (!std::ifstream(file) || std::filesystem::is_directory(file, ignored)) {
    addError("Can not open file '" + file + "'");
    return false;
  }
  // A validation after the file was read (the block's) sees its rows.
  const std::string fault = readFrom_ == file ? readFault(file) : std::string();
  // Before the first read readFrom_ is empty and matches no file, so the row check is left out and
  // the table is not touched.
  if (!fault.empty()) {
    addError(fault);
    return false;
  }
  return true;
}

// Needs a bound table, which applyValue asserts before it sets readFrom_. A refusal by the reader
// comes before the row count, as it tells more: without one, 0 rows gives "no row", 1 gives "a
// single row", and 2 or more give an empty text, meaning no fault.
std::string InputTagSeriesFile::readFault(const std::string& file) const {
  if (!refused_.empty()) return refused_;
  const std::size_t rows = series_->size();
  if (rows >= 2) return "";
  return "The series file '" + file + "' holds " +
         (rows == 0 ? std::string("no row") : std::string("a single row")) +
         " of numbers, but a series needs at least two rows (x and its values), one for each "
         "end of the span it covers. Is the file empty, cut short or all comments?";
}

std::unique_ptr<InputTag> InputTagSeriesFile::createActual(InputBlock* actualParent) {
  return std::unique_ptr<InputTag>(new InputTagSeriesFile(*this, actualParent));
}

void InputTagSeriesFile::resetValue() {
  if (result()) result()->clear();
  if (series_) series_->clear();
  // The path must be forgotten along with the rows, or the next validate of the same file would
  // find the cleared table and report "no row".
  readFrom_.clear();
  refused_.clear();
}

void InputTagSeriesFile::applyValue() {
  KORV_ASSERT(series_ != nullptr, "KORVparse/tags/InputTagFile", "");
  InputTagString::applyValue();
  const std::string file = path();
  Korvella::StandardSerie serie;
  // Assigned on each read, so a refusal from an earlier file does not linger.
  refused_ = serie.readFile(file);
  serie.copyToTable(*series_);
  // Set before the fault is tested, so that a validate after a failed read reports the same fault
  // again. The rows must be in the table by now, as readFault counts them there.
  readFrom_ = file;
  const std::string fault = readFault(file);
  if (fault.empty()) return;
  // The fault is kept on the tag as well as thrown, so it can still be found through getErrors
  // once the exception has been caught.
  addError(fault);
  throw InputParseError(10, fault);
}

}  // namespace KORVparse
