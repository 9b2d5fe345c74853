// What a continued run takes up of a coupled exchange: the latest rows of the series in which a
// coupling interface keeps what it offered and received (an averaged offer reads the rows
// before it, an exact lookup the row of its time, an interpolation the latest rows). A region's
// restart files store them per interface, as one list of numbers: per series its row count,
// then its rows (x, y).
#pragma once

#include "KORVcore/StandardSerie.h"

#include <cstddef>
#include <string>
#include <vector>

namespace Korvella {

class BoundarySerie;

// The series of one interface, in the order its kind keeps them.
using KeptSeries = std::vector<SerieTable>;

// At most so many of the latest rows of a series are kept: enough for an offer averaged over
// fewer than that many steps.
constexpr std::size_t keptRowsPerSeries = 100;

// The latest rows of a series (x and y), at most keptRowsPerSeries, with the state of a series
// that has one (BoundarySerie::keptRows).
SerieTable latestRows(const BoundarySerie& serie);

std::vector<double> flattenKeptSeries(const KeptSeries& series);
// The series of such a list; one that does not read so is an error naming what holds it.
KeptSeries unflattenKeptSeries(const std::vector<double>& values, const std::string& what);

}  // namespace Korvella
