// Load-time checks of the index data that the data-series and node-string bodies use to
// address arrays: series lengths, record positions of interpolations and modifications, and
// node-string edge counts. The simulation's loader calls them once on the arrays read from the
// model-definition file; each reports the first inconsistent element through `korv::fail`
// (" -> " and the message on the error stream, then KorvException), naming the datum, the
// element and what was expected. After they pass, the bodies stay inside their arrays.
#pragma once

#include <string>
#include <vector>

#include "KorvException.h"
#include "kernels/data/CellModification.h"
#include "kernels/data/EdgeModification.h"
#include "kernels/data/SeriesInterpolation.h"
#include "kernels/topology/NodeStringHydStates.h"

namespace kernels {

namespace detail {

// Positions first .. first + count - 1 of a record that a rule reads or writes.
struct RecordRange {
  int first;
  int count;
  const char* use;  // "writes" or "reads"
};

inline std::string elementText(const char* datum, int element) {
  return "Inconsistent model-definition data '" + std::string(datum) + "', element " +
         std::to_string(element) + ": ";
}

inline void checkRange(const char* datum, int element, const std::string& what,
                       const RecordRange& range, int recordSize, const char* record) {
  if (range.count < 1) return;
  const int last = range.first + range.count - 1;
  if (range.first >= 0 && last < recordSize) return;
  const std::string positions =
      range.count == 1 ? "position " + std::to_string(range.first)
                       : "positions " + std::to_string(range.first) + " to " + std::to_string(last);
  korv::fail(elementText(datum, element) + what + " " + range.use + " " + positions +
             ", outside the " + std::to_string(recordSize) + " values of a " + record + ".");
}

// The record positions each boundary data rule uses (ModfInfo = code, w, r1 .. r5).
inline std::vector<RecordRange> edgeModificationRanges(const int* info, int numTracers) {
  const int w = info[1], r1 = info[2];
  switch (info[0]) {
    case 1: case 2: case 4: case 5: case 10: case 11: case 12: case 24:
      return {{w, 1, "writes"}, {r1, 1, "reads"}};
    case 3:
      return {{w, 1, "writes"}, {r1, 1, "reads"}, {info[3], 1, "reads"}, {info[4], 1, "reads"}};
    case 8:
      return {{w, 1, "writes"}, {r1, 1, "reads"}, {info[3], 1, "reads"}, {info[4], 1, "reads"},
              {info[5], 1, "reads"}, {info[6], 1, "reads"}};
    case 9: case 16: return {{w, 1, "writes"}};
    case 13: case 14: case 15: case 17: return {{w, sedimentClassCapacity, "writes"}};
    case 20: case 21: return {{w, numTracers, "writes"}, {r1, numTracers, "reads"}};
    case 23: return {{w, 5, "writes"}, {r1, 5, "reads"}};
    default: return {};
  }
}

// The record positions each source data rule uses.
inline std::vector<RecordRange> cellModificationRanges(const int* info, int numTracers) {
  const int w = info[1], r1 = info[2];
  switch (info[0]) {
    case 6: case 7: case 16: return {{w, 1, "writes"}, {r1, 1, "reads"}};
    case 22: return {{w, numTracers, "writes"}, {r1, numTracers, "reads"}};
    case 23: return {{w, 5, "writes"}, {r1, 5, "reads"}};
    default: return {};
  }
}

template <typename Ranges>
inline void validateModifications(const char* datum, const int* modfInfo, int count,
                                  int numTracers, Ranges ranges, int recordSize,
                                  const char* record) {
  for (int e = 0; e < count; ++e) {
    const int* info = modfInfo + e * modificationInfoSize;
    for (const RecordRange& range : ranges(info, numTracers)) {
      checkRange(datum, e, "rule " + std::to_string(info[0]), range, recordSize, record);
    }
  }
}

inline void validateInterpolations(const char* datum, const int* keyPostn, int count,
                                   int recordSize, const char* record) {
  for (int e = 0; e < count; ++e) {
    checkRange(datum, e, "the interpolation", {keyPostn[2 * e + 1], 1, "writes"}, recordSize, record);
  }
}

}  // namespace detail

// `InSeries/ListSize`: every series holds an even number of values from 2 to seriesCapacity.
inline void validateSeriesTable(const int* listSize, int seriesCount) {
  for (int e = 0; e < seriesCount; ++e) {
    const int n = listSize[e];
    if (n >= 2 && n <= seriesCapacity && n % 2 == 0) continue;
    korv::fail(detail::elementText("InSeries/ListSize", e) + "the series holds " +
               std::to_string(n) + " values, expected an even number from 2 to " +
               std::to_string(seriesCapacity) + ".");
  }
}

// `EdInterp/KeyPostn`: each written position lies in the boundary data record.
inline void validateEdgeInterpolations(const int* keyPostn, int count) {
  detail::validateInterpolations("EdInterp/KeyPostn", keyPostn, count, boundaryRecordSize,
                                 "boundary data record");
}

// `ClInterp/KeyPostn`: each written position lies in the source data record.
inline void validateCellInterpolations(const int* keyPostn, int count) {
  detail::validateInterpolations("ClInterp/KeyPostn", keyPostn, count, sourceRecordSize,
                                 "source data record");
}

// `EdModDat/ModfInfo`: every position a rule reads or writes lies in the boundary data record.
inline void validateEdgeModifications(const int* modfInfo, int count, int numTracers) {
  detail::validateModifications("EdModDat/ModfInfo", modfInfo, count, numTracers,
                                detail::edgeModificationRanges, boundaryRecordSize,
                                "boundary data record");
}

// `ClModDat/ModfInfo`: every position a rule reads or writes lies in the source data record.
inline void validateCellModifications(const int* modfInfo, int count, int numTracers) {
  detail::validateModifications("ClModDat/ModfInfo", modfInfo, count, numTracers,
                                detail::cellModificationRanges, sourceRecordSize,
                                "source data record");
}

// `NodeStrg/ListSize`: every node string has 0 to maxNodeStringEdges edges.
inline void validateNodeStrings(const int* listSize, int count) {
  for (int e = 0; e < count; ++e) {
    const int n = listSize[e];
    if (n >= 0 && n <= maxNodeStringEdges) continue;
    korv::fail(detail::elementText("NodeStrg/ListSize", e) + "the node string has " +
               std::to_string(n) + " edges, expected 0 to " + std::to_string(maxNodeStringEdges) +
               ".");
  }
}

}  // namespace kernels
