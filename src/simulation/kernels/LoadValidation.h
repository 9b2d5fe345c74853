// Load-time checks of the index data that the data-series and node-string bodies use to
// address arrays: series lengths, record positions of interpolations and modifications, and
// node-string edge counts. The simulation's loader calls them once on the arrays read from the
// model-definition file; each reports the first inconsistent element through `korv::fail`
// (KorvException), naming the datum, the element and what was expected. After they pass, the bodies stay inside their arrays.
#pragma once

#include <string>
#include <vector>

#include "KorvException.h"
#include "kernels/data/CellModification.h"
#include "kernels/data/EdgeModification.h"
#include "kernels/data/SeriesInterpolation.h"
#include "kernels/topology/NodeStringHydStates.h"
#include "model/ModelContracts.h"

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

// The record positions each boundary data rule uses.
inline std::vector<RecordRange> edgeModificationRanges(const int* info, int numTracers) {
  using Rule = model::EdgeModification;
  const int w = info[model::modificationEntry::written];
  const int* r = info + model::modificationEntry::firstRead;
  switch (static_cast<Rule>(info[model::modificationEntry::code])) {
    case Rule::PerLengthA: case Rule::PerLengthB: case Rule::PerFlowAreaA: case Rule::TimeSwitch:
    case Rule::SedimentPerLengthA: case Rule::SedimentPerFlowAreaA: case Rule::SedimentPerConveyanceA:
    case Rule::CopyWithEdgeCount:
      return {{w, 1, "writes"}, {r[0], 1, "reads"}};
    case Rule::WeirOutflowRate:
      return {{w, 1, "writes"}, {r[0], 1, "reads"}, {r[1], 1, "reads"}, {r[2], 1, "reads"}};
    case Rule::DelayedSwitchPerFlowArea:
      return {{w, 1, "writes"}, {r[0], 1, "reads"}, {r[1], 1, "reads"}, {r[2], 1, "reads"},
              {r[3], 1, "reads"}, {r[4], 1, "reads"}};
    case Rule::FlowAreaAPerLengthB: case Rule::DischargeAPerLengthB: return {{w, 1, "writes"}};
    case Rule::CapacityClassesPerLengthA: case Rule::CapacityClassesPerFlowAreaA:
    case Rule::CapacityClassesPerConveyanceA: case Rule::SedimentClassesPerLengthA:
      return {{w, sedimentClassCapacity, "writes"}};
    case Rule::TracersPerLengthA: case Rule::TracersPerFlowAreaA:
      return {{w, numTracers, "writes"}, {r[0], numTracers, "reads"}};
    case Rule::CopyFive: return {{w, 5, "writes"}, {r[0], 5, "reads"}};
  }
  return {};
}

// The record positions each source data rule uses.
inline std::vector<RecordRange> cellModificationRanges(const int* info, int numTracers) {
  using Rule = model::CellModification;
  const int w = info[model::modificationEntry::written];
  const int r1 = info[model::modificationEntry::firstRead];
  switch (static_cast<Rule>(info[model::modificationEntry::code])) {
    case Rule::PerRegionArea: case Rule::MillimetresPerHour: case Rule::SaturationVapourPressure:
      return {{w, 1, "writes"}, {r1, 1, "reads"}};
    case Rule::TracersPerRegionArea: return {{w, numTracers, "writes"}, {r1, numTracers, "reads"}};
    case Rule::CopyFive: return {{w, 5, "writes"}, {r1, 5, "reads"}};
  }
  return {};
}

template <typename Ranges>
inline void validateModifications(const char* datum, const int* modfInfo, int count,
                                  int numTracers, Ranges ranges, int recordSize,
                                  const char* record) {
  for (int e = 0; e < count; ++e) {
    const int* info = modfInfo + e * model::modificationEntry::size;
    for (const RecordRange& range : ranges(info, numTracers)) {
      checkRange(datum, e, "rule " + std::to_string(info[0]), range, recordSize, record);
    }
  }
}

inline void validateInterpolations(const char* datum, const int* keyPostn, int count,
                                   int recordSize, const char* record) {
  for (int e = 0; e < count; ++e) {
    const int position = keyPostn[2 * e + model::interpolationEntry::position];
    checkRange(datum, e, "the interpolation", {position, 1, "writes"}, recordSize, record);
  }
}

}  // namespace detail

// `InSeries/ListSize`: every series holds an even number of values from 2 to model::SeriesCapacity.
inline void validateSeriesTable(const int* listSize, int seriesCount) {
  for (int e = 0; e < seriesCount; ++e) {
    const int n = listSize[e];
    if (n >= 2 && n <= model::SeriesCapacity && n % 2 == 0) continue;
    korv::fail(detail::elementText("InSeries/ListSize", e) + "the series holds " +
               std::to_string(n) + " values, expected an even number from 2 to " +
               std::to_string(model::SeriesCapacity) + ".");
  }
}

// `EdInterp/KeyPostn`: each written position lies in the boundary data record.
inline void validateEdgeInterpolations(const int* keyPostn, int count) {
  detail::validateInterpolations("EdInterp/KeyPostn", keyPostn, count, model::BoundaryRecordSize,
                                 "boundary data record");
}

// `ClInterp/KeyPostn`: each written position lies in the source data record.
inline void validateCellInterpolations(const int* keyPostn, int count) {
  detail::validateInterpolations("ClInterp/KeyPostn", keyPostn, count, model::SourceRecordSize,
                                 "source data record");
}

// `EdModDat/ModfInfo`: every position a rule reads or writes lies in the boundary data record.
inline void validateEdgeModifications(const int* modfInfo, int count, int numTracers) {
  detail::validateModifications("EdModDat/ModfInfo", modfInfo, count, numTracers,
                                detail::edgeModificationRanges, model::BoundaryRecordSize,
                                "boundary data record");
}

// `ClModDat/ModfInfo`: every position a rule reads or writes lies in the source data record.
inline void validateCellModifications(const int* modfInfo, int count, int numTracers) {
  detail::validateModifications("ClModDat/ModfInfo", modfInfo, count, numTracers,
                                detail::cellModificationRanges, model::SourceRecordSize,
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
