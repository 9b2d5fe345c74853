// What the writer of binary Tecplot files and its reader agree on: the markers of the format
// (version 112), the record that keeps room for the headers of zones to come, and how many values
// a variable and how many corner nodes an element of a zone hold.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tecio::layout {

constexpr char magic[] = "#!TDV112";
constexpr float zoneMarker = 299.0f;
constexpr float auxiliaryMarker = 799.0f;
constexpr float endOfHeaderMarker = 357.0f;
// Value formats of the data section.
constexpr std::int32_t singleFormat = 1;
constexpr std::int32_t doubleFormat = 2;

// The header section ends with the data set's auxiliary item of this name, a text of blanks: the
// room that the headers of later zones take without the data after them being moved (the item
// shrinks by what a zone header takes).
constexpr char roomName[] = "Korvella.room";

// Corner nodes of an element of a finite-element zone type; 0 for ordered zones.
inline std::size_t nodesPerElement(std::int32_t zoneType) {
  switch (zoneType) {
    case 1: return 2;  // line segments
    case 2: return 3;  // triangles
    case 3: return 4;  // quadrilaterals
    case 4: return 4;  // tetrahedra
    case 5: return 8;  // bricks
    default: return 0;
  }
}

// Values of one variable: the points, or the cells (an ordered zone has one cell fewer than
// points along every index of more than one point).
inline std::size_t valueCount(std::int32_t zoneType, std::int32_t iMax, std::int32_t jMax,
                              std::int32_t kMax, bool nodal) {
  const auto cells = [](std::int32_t n) { return static_cast<std::size_t>(n > 1 ? n - 1 : 1); };
  if (zoneType == 0)
    return nodal ? static_cast<std::size_t>(iMax) * static_cast<std::size_t>(jMax) *
                       static_cast<std::size_t>(kMax)
                 : cells(iMax) * cells(jMax) * cells(kMax);
  return static_cast<std::size_t>(nodal ? iMax : jMax);
}

}  // namespace tecio::layout
