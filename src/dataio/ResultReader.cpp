/*
 * Reads tables, columns, scalars and output times from a simulation results file. The constructor
 * opens the file once through openResults, and the other methods share that handle. Table and
 * scalar reads pass a lambda to readingResults, which turns an h5io exception into the report of
 * failReading. The time queries build on one another: listOutputDatasets gathers the indexes per
 * time, getOutputTimes reduces them to one index each, and findOutputIndex and printAvailableTimes
 * walk that result. checked_ remembers the tables already read whole, so that further column reads
 * do not repeat the check.
 */
#include "dataio/ResultReader.h"

#include "GeometryDigest.h"
#include "KorvException.h"
#include "h5io/Attributes.h"
#include "h5io/Dataset.h"
#include "h5io/Exceptions.h"
#include "model/ModelContracts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <sstream>

namespace dataio {

std::string resultDatasetPath(const std::string& name, std::int32_t index) {
  // An int32 prints as at most eleven characters (-2147483648), so it fits with its terminator.
  // Seven is a minimum width: 12345678 keeps its eight digits.
  char digits[16];
  std::snprintf(digits, sizeof digits, "%07i", static_cast<int>(index));
  return model::ResultsGroup + name + "/" + digits;
}

void failReading(const std::string& fileName, const std::string& what) {
  korv::fail("Reading results from the file '" + fileName + "' failed: " + what);
}

std::string storedMeshDigest(const h5io::File& file, const std::vector<std::string>& paths) {
  korv::GeometryDigest digest;
  for (const std::string& path : paths) {
    if (!h5io::exists(file, path)) continue;
    h5io::openDataset(file, path).visit([&](auto&& table) {
      const auto& dims = table.dims();
      digest.addTable(table.data(), static_cast<std::uint64_t>(dims[0]), static_cast<std::uint64_t>(dims[1]));
    });
  }
  return digest.text();
}

namespace {

// Runs in the constructor's initializer list, so a failed open ends the construction with a korv
// report instead of an h5io exception.
h5io::File openResults(const std::string& fileName) {
  try {
    return h5io::openFile(fileName, h5io::ReadOnly);
  } catch (const h5io::Exception& failure) {
    korv::fail(std::string("Opening the results file failed: ") + failure.what());
  }
}

// Runs one table read of the file, turning an h5io failure into the reader's report.
template <typename Read>
auto readingResults(const std::string& fileName, Read&& read) {
  // The return type follows from read, and may be void, as checkContent needs. The handler returns
  // nothing because failReading never returns. Exceptions of other kinds pass unchanged.
  try {
    return read();
  } catch (const h5io::Exception& failure) {
    failReading(fileName, h5io::textAfterNaming(failure, fileName));
  }
}

// Whether two times denote the same output: equal when rounded to `digits` decimals (halves away
// from zero), or within a relative 1e-12, the rounding left by summing time steps. The scale
// stays a double (no integer conversion), and beyond 15 decimals rounding adds nothing.
bool sameTime(double stored, double requested, std::int32_t digits) {
  // A negative digits matches nothing, not even identical times.
  if (digits < 0) return false;
  const double scale = std::pow(10.0, std::min(digits, 15));
  // With digits 2, the times 10.004 and 10.0 both round to 10 and match.
  if (std::round(stored * scale) / scale == std::round(requested * scale) / scale) return true;
  // Catches times on either side of a rounding boundary: with digits 1, 0.25 rounds to 0.3 and
  // 0.2499999999999999 to 0.2, yet they differ by about 1e-16, well within the allowed 2.5e-13.
  return std::abs(stored - requested) <= 1e-12 * std::max(std::abs(stored), std::abs(requested));
}

}  // namespace

ResultReader::ResultReader(const std::string& fileName)
    : fileName_(fileName), file_(openResults(fileName)) {}

api::IResultReader::DatasetTable ResultReader::listOutputDatasets(
    const std::vector<std::string>& names) const {
  DatasetTable table;
  for (const std::string& name : names) {
    const std::string group = model::ResultsGroup + name;
    // A name without a group adds no entries and is no error here. Only the number of datasets is
    // used: the paths are rebuilt from 0 to count - 1, so a group has to be numbered from 0
    // without gaps.
    const std::size_t count = h5io::exists(file_, group) ? h5io::listDatasets(file_, group).size() : 0;
    for (std::size_t i = 0; i < count; ++i) {
      const auto index = static_cast<std::int32_t>(i);
      const std::string path = resultDatasetPath(name, index);
      double time = 0.0;
      // Handlers are tried in order: damaged data keeps its own text, and the broader handler
      // words the remaining h5io failures.
      try {
        time = h5io::readAttribute(file_, path, "t");
      } catch (const h5io::DamagedData& damage) {
        korv::fail(std::string("Reading results from file failed: ") + damage.what());
      } catch (const h5io::Exception&) {
        korv::fail("Reading results from file failed: the output '" + path + "' in '" + fileName_ +
                   "' has no readable time attribute 't'.");
      }
      // A time that is no number would be no key of the table (a damaged attribute).
      if (!std::isfinite(time)) {
        std::ostringstream message;
        message << "Reading results from file failed: the output '" << path << "' in '" << fileName_
                << "' has the time " << time << " in its attribute 't', no finite number: the file is damaged.";
        korv::fail(message.str());
      }
      // The key is the exact double. Two names that both hold t = 0 at index 0 give the entry {0,
      // 0}, one element per dataset.
      table[time].push_back(index);
    }
  }
  return table;
}

api::IResultReader::OutputTimes ResultReader::getOutputTimes(const std::vector<std::string>& names,
                                                             bool check) const {
  OutputTimes times;
  for (auto& [time, indexes] : listOutputDatasets(names)) {
    // With two names, a time held by one of them has one index and fails here. If one name holds
    // it twice and the other lacks it, the count fits, but the two indexes differ and are refused
    // below.
    if (check && indexes.size() != names.size()) {
      std::ostringstream message;
      message << "not all needed results are found for t=" << time << "s in the results file '" << fileName_
              << "' (" << indexes.size() << " of the " << names.size() << " results)";
      korv::fail(message.str());
    }
    // unique drops only neighbouring repeats, hence the sort: {4, 4} becomes {4}, while {4, 5}
    // stays and is refused. No entry is empty, since each was created by a push_back.
    std::sort(indexes.begin(), indexes.end());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    if (indexes.size() != 1) {
      std::ostringstream message;
      message << "corrupt result file! The results file '" << fileName_ << "' holds the outputs of t = " << time
              << " s under different indexes:";
      for (const std::int32_t index : indexes) message << ' ' << index;
      message << " (the time attribute 't' of one of them is damaged, or the file was written by several runs).";
      korv::fail(message.str());
    }
    times[time] = indexes.front();
  }
  return times;
}

std::int32_t ResultReader::findOutputIndex(const std::vector<std::string>& names, double t,
                                           std::int32_t digits) const {
  // The listing is checked, so one incomplete time ends the search with an exception even when t
  // itself is complete. The first match wins.
  for (const auto& [time, index] : getOutputTimes(names, true))
    if (sameTime(time, t, digits)) return index;
  return -1;
}

void ResultReader::printAvailableTimes(const std::vector<std::string>& names) const {
  // Negative times are left out of the print but still go through the checks.
  for (const auto& [time, index] : getOutputTimes(names, true))
    if (time >= 0.0) std::cout << " -> t[s]: " << time << std::endl;
}

std::optional<std::string> ResultReader::geometryDigest() const {
  return readingResults(fileName_, [&] { return h5io::readTextAttribute(file_, "/", korv::geometryDigestKey); });
}

bool ResultReader::contains(const std::string& path) const { return h5io::exists(file_, path); }

std::vector<std::vector<std::int32_t>> ResultReader::readIntTable(const std::string& path) const {
  return readingResults(fileName_, [&] {
    std::vector<std::vector<std::int32_t>> rows;
    h5io::openDataset(file_, path).readInto(rows);
    return rows;
  });
}

std::vector<std::vector<double>> ResultReader::readDoubleTable(const std::string& path) const {
  return readingResults(fileName_, [&] {
    std::vector<std::vector<double>> rows;
    h5io::openDataset(file_, path).readInto(rows);
    return rows;
  });
}

std::vector<double> ResultReader::readColumn(const std::string& path, std::int32_t column) const {
  // A column alone does not show its table's digest.
  checkContent(path);
  return readingResults(fileName_, [&] {
    h5io::Dataset dataset = h5io::openDataset(file_, path);
    // Tested before the cast below, which would turn -1 into 18446744073709551615. Thrown inside
    // the lambda, it reaches the caller as the usual report.
    if (column < 0) throw h5io::ReadFailed(fileName_, path);
    std::vector<double> values;
    dataset.selectColumn(static_cast<std::uint64_t>(column)).readInto(values);
    return values;
  });
}

double ResultReader::readDouble(const std::string& path) const {
  return readingResults(fileName_, [&] { return h5io::openDataset(file_, path).readScalar<double>(); });
}

std::int32_t ResultReader::readInt(const std::string& path) const {
  return readingResults(fileName_, [&] { return h5io::openDataset(file_, path).readScalar<std::int32_t>(); });
}

std::array<std::uint64_t, 2> ResultReader::readShape(const std::string& path) const {
  return readingResults(fileName_, [&] {
    const h5io::Dimensions dims = h5io::readSize(file_, path);
    // Refuses another rank before dims[1] is touched.
    if (dims.size() != 2) throw h5io::InvalidDataSetDimension(fileName_, path);
    return std::array<std::uint64_t, 2>{dims[0], dims[1]};
  });
}

void ResultReader::checkContent(const std::string& path) const {
  if (checked_.count(path) != 0) return;
  // The values are dropped, since reading them whole is the check. The path is recorded only after
  // success, so a failed table is read again on the next call.
  readingResults(fileName_, [&] { h5io::openDataset(file_, path).read(); });
  checked_.insert(path);
}

void ResultReader::checkMesh(const std::vector<std::string>& paths) const {
  const std::optional<std::string> stored = geometryDigest();
  // Without a stored digest there is nothing to compare, and the mesh is accepted.
  if (!stored) return;
  const std::string held = readingResults(fileName_, [&] { return storedMeshDigest(file_, paths); });
  if (held == *stored) return;
  std::string names;
  for (const std::string& path : paths) names += (names.empty() ? "'" : ", '") + path + "'";
  failReading(fileName_, "its mesh (" + names + ") is not the mesh its run computed on: its geometry digest is " +
                             held + ", not " + *stored + ", which its run stored at the file's root. The file is damaged.");
}

std::string ResultReader::getFileName() const { return fileName_; }

}  // namespace dataio
