/*
 * Converts the series that a coupling keeps for a restart between table rows and one flat list of
 * numbers, and tests whether a restored set has the expected shape. The flat form puts each
 * series' row count before its x and y values, so series of different lengths can follow one
 * another without separators, and reading back depends on those counts.
 */
#include "KORVcoupling/KeptSeries.h"

#include "KORVcore/BoundarySerie.h"
#include "KorvException.h"

#include <cmath>

namespace Korvella {

SerieTable latestRows(const BoundarySerie& serie) { return serie.keptRows(keptRowsPerSeries); }

SerieTable indexedRows(const std::vector<double>& values) {
  SerieTable rows;
  for (std::size_t k = 0; k < values.size(); ++k) rows.push_back({static_cast<double>(k), values[k]});
  return rows;
}

std::vector<double> indexedValues(const SerieTable& rows) {
  std::vector<double> values;
  for (const std::vector<double>& row : rows) values.push_back(row.at(1));
  return values;
}

bool fitsShape(const KeptSeries& kept, const KeptSeries& expected, std::size_t from) {
  if (kept.size() != expected.size()) return false;
  for (std::size_t s = from; s < kept.size(); ++s) {
    // The number of series is compared for the whole set, but series before `from` have neither
    // their row count nor their row width looked at.
    if (kept[s].size() != expected[s].size()) return false;
    for (const std::vector<double>& row : kept[s])
      if (row.size() != 2) return false;
  }
  return true;
}

std::vector<double> flattenKeptSeries(const KeptSeries& series) {
  std::vector<double> values;
  for (const SerieTable& rows : series) {
    values.push_back(static_cast<double>(rows.size()));
    for (const std::vector<double>& row : rows) values.insert(values.end(), {row.at(0), row.at(1)});
  }
  return values;
}

KeptSeries unflattenKeptSeries(const std::vector<double>& values, const std::string& what) {
  KeptSeries series;
  for (std::size_t k = 0; k < values.size();) {
    const double count = values[k++];
    // Written as a negation so that NaN is refused too. The list {2, 0, 5, 1, 7} reads count 2
    // with four numbers left and gives rows (0, 5) and (1, 7). With the last number gone, 4 > 3
    // refuses it before any row is read past the end.
    if (!(count >= 0.0) || count != std::floor(count) || 2.0 * count > static_cast<double>(values.size() - k))
      korv::fail(what + " holds the coupled series in a list of " + std::to_string(values.size()) +
                 " numbers that does not end with its rows.");
    SerieTable rows;
    for (std::size_t r = 0; r < static_cast<std::size_t>(count); ++r, k += 2) rows.push_back({values[k], values[k + 1]});
    series.push_back(std::move(rows));
  }
  return series;
}

}  // namespace Korvella
