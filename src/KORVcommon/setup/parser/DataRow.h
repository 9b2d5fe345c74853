// The layout of a composed data row: one row of reals per source ("src_data") or boundary
// definition ("bc_data") that tells the simulation where each of its values comes from.
//
// A row is a sequence of records, each starting with its kind, ended by the end marker:
//   value record          0, value
//   series record         1, series index, interpolation key (model::InterpolationKey)
//   modification record   2, code, p0, p1, p2, p3, p4   (positions of records of the same row)
//   end marker            -1
// setup::DataComposer writes rows, setup::DataReader walks them. The filler value marks what
// the simulation fills in itself: a missing real tag, the unused tail of a stored series, and
// the entries of series and modification records in the constant-value tables.
#pragma once

#include <cstdint>
#include <limits>

namespace setup {

// The smallest positive normal double, 2.2250738585072014e-308.
inline constexpr double fillerValue = std::numeric_limits<double>::min();

namespace record {
inline constexpr double value = 0.0;
inline constexpr double series = 1.0;
inline constexpr double modification = 2.0;
inline constexpr double end = -1.0;

inline constexpr std::int32_t valueLength = 2;
inline constexpr std::int32_t seriesLength = 3;
inline constexpr std::int32_t modificationLength = 7;
inline constexpr std::int32_t modificationPositions = 5;
}  // namespace record

}  // namespace setup
