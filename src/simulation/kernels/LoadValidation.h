// Load-time checks of the index data that the data-series and node-string bodies use to
// address arrays (series lengths, record positions of interpolations and modifications,
// node-string edge counts) and of the signs and type codes that the hydraulic bodies branch
// on, and of the grain classes and bed-load solver that the morphology bodies index and branch
// on. The simulation's loader calls them once on the arrays read from the model-definition
// file; each reports the first inconsistent element through `korv::fail` (KorvException),
// naming the datum, the element and what was expected. After they pass, the bodies stay inside
// their arrays and see only the codes they know.
#pragma once

#include <cstdint>
#include <sstream>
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

// Positions first .. first + count - 1 of a record that a rule reads or writes. Wide, so that
// first + count - 1 cannot wrap for any pair of stored integers.
struct RecordRange {
  std::int64_t first;
  std::int64_t count;
  const char* use;  // "writes" or "reads"
};

inline std::string elementText(const char* datum, int element) {
  return "Inconsistent model-definition data '" + std::string(datum) + "', element " +
         std::to_string(element) + ": ";
}

inline void checkRange(const char* datum, int element, const std::string& what,
                       const RecordRange& range, int recordSize, const char* record) {
  if (range.count < 1) return;
  const std::int64_t last = range.first + range.count - 1;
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
  const std::int64_t w = info[model::modificationEntry::written];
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
  const std::int64_t w = info[model::modificationEntry::written];
  const std::int64_t r1 = info[model::modificationEntry::firstRead];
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

// Value `column` of each of `count` elements of `stride` integers must satisfy `known`.
template <typename Known>
inline void validateCodes(const char* datum, const int* values, int count, int stride, int column,
                          Known known, const char* expected) {
  for (int e = 0; e < count; ++e) {
    const int value = values[e * stride + column];
    if (known(value)) continue;
    korv::fail(elementText(datum, e) + "value " + std::to_string(column) + " is " +
               std::to_string(value) + ", expected " + expected + ".");
  }
}

inline bool isSign(int value) { return value == 1 || value == -1; }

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

// `EdgeSign` of `CellsAll`: each of a cell's three edges has the cell on its left (1) or right (-1).
inline void validateCellEdgeSigns(const int* edgeSign, int cellCount) {
  for (int column = 0; column < 3; ++column) {
    detail::validateCodes("CellsAll/EdgeSign", edgeSign, cellCount, 3, column, detail::isSign, "1 or -1");
  }
}

// `SubLayId` of `CellsAll`: the uppermost sublayer that holds material, 0 or 1; the bed layer
// bodies index the two sublayers' levels and fractions by it.
inline void validateSublayerIds(const int* subLayerId, int cellCount) {
  detail::validateCodes("CellsAll/SubLayId", subLayerId, cellCount, 1, 0,
                        [](int value) { return value == 0 || value == 1; }, "0 or 1");
}

// `EdgeSign` of `NodeStrg`: the orientation of each of a node string's `ListSize` edges is 1 or
// -1 (the unused tail of the row is not read). Call after `validateNodeStrings`.
inline void validateNodeStringSigns(const int* edgeSign, const int* listSize, int count) {
  for (int e = 0; e < count; ++e) {
    const int* row = edgeSign + e * maxNodeStringEdges;
    for (int k = 0; k < listSize[e]; ++k) {
      if (detail::isSign(row[k])) continue;
      korv::fail(detail::elementText("NodeStrg/EdgeSign", e) + "the orientation of edge " + std::to_string(k) +
                 " is " + std::to_string(row[k]) + ", expected 1 or -1.");
    }
  }
}

// The codes the setup writes and the hydraulic bodies know (model/ModelContracts.h); the
// boundary body would treat any other type as a wall, the source body any other sink as none.
inline bool isKnownHydBoundaryType(int code) {
  using T = model::hydraulics::BoundaryType;
  for (T known : {T::UniformIn, T::FroudeIn, T::UniformOut, T::WeirOutConstant, T::WeirOutDynamic, T::HqRelationOut,
                  T::ZeroGradientOut, T::ZHydrograph, T::ZqHydrograph, T::HqRelationInternal,
                  T::DynamicWallInternal, T::WallInternal, T::ZqHydrographInternal, T::WeirLinkedConstantIn,
                  T::WeirLinkedConstantOut, T::WeirLinkedDynamicIn, T::WeirLinkedDynamicOut, T::HqRelationLinkedIn,
                  T::HqRelationLinkedOut, T::TwoWayHqRelationLinkedIn, T::TwoWayHqRelationLinkedOut,
                  T::ZHydrographLinkedIn, T::ZHydrographLinkedOut}) {
    if (code == known) return true;
  }
  return false;
}

inline bool isKnownSinkType(int code) {
  using T = model::hydraulics::SourceType;
  for (T known : {T::TotalExact, T::TotalAvailable, T::TotalInfinity, T::DistributedExact, T::DistributedAvailable,
                  T::DistributedInfinity}) {
    if (code == known) return true;
  }
  return false;
}

// `HydBType`: a known boundary type code and the direction 1 or -1.
inline void validateHydBoundaryTypes(const int* hydBType, int count) {
  namespace entry = model::hydraulics::boundaryTypeEntry;
  detail::validateCodes("EdgHydBC/HydBType", hydBType, count, 3, entry::type, isKnownHydBoundaryType,
                        "100 to 116 or 218 to 224 in steps of 2, or 326 to 335");
  detail::validateCodes("EdgHydBC/HydBType", hydBType, count, 3, entry::direction, detail::isSign, "1 or -1");
}

// `SinkType` of the hydraulic sources: a known kind and behaviour.
inline void validateSinkTypes(const int* sinkType, int count) {
  detail::validateCodes("ClHydSrc/SinkType", sinkType, count, 1, 0, isKnownSinkType, "10, 11, 12, 20, 21 or 22");
}

// NGrains 1 to 10, ActiveFractions flags (1 or 0 per fraction group) exactly the groups of that
// count, and the first `count` class diameters positive: the morphology loops pass and read the
// flagged groups only, and the Shields stress divides by the diameters. `context` starts the
// message ("Initializing the simulation failed: ").
template <typename Real>
inline void validateGrainClasses(int count, const int* groupFlags, const Real* diameters, const char* context) {
  const std::string start(context);
  if (count < 1 || count > model::morphology::MaxGrainClasses) {
    korv::fail(start + "the model has " + std::to_string(count) + " grain classes (parameter NGrains), expected 1 to " +
               std::to_string(model::morphology::MaxGrainClasses) + ".");
  }
  std::string found, expected;
  for (int g = 1; g <= model::morphology::FractionGroups; ++g) {
    found += (g > 1 ? ", " : "") + std::to_string(groupFlags[g - 1]);
    expected += (g > 1 ? ", " : "") + std::to_string(model::morphology::usesFractionGroup(count, g) ? 1 : 0);
  }
  if (found != expected) {
    korv::fail(start + "the fraction groups of the grain classes (parameter ActiveFractions) are (" + found +
               "), expected (" + expected + ") for " + std::to_string(count) + " grain classes.");
  }
  for (int i = 0; i < count; ++i) {
    if (diameters[i] > 0) continue;
    std::ostringstream text;
    text << start << "the diameter of grain class " << i + 1 << " (parameter MeanGrainSize) is " << diameters[i]
         << " m, expected a positive diameter.";
    korv::fail(text.str());
  }
}

// BedloadFluxType: the approximate HLL solver carries class 1 only, so it takes one grain class.
inline void validateBedloadSolver(int solver, int count, const char* context) {
  if (solver != model::morphology::HllBedloadSolver || count == 1) return;
  korv::fail(std::string(context) +
             "the bed-load fluxes of the model use the approximate HLL solver (parameter BedloadFluxType 1, "
             "\"HLLC\"), which carries one grain class, but the model has " +
             std::to_string(count) + " (NGrains); choose the solver \"Upwind\".");
}

}  // namespace kernels
