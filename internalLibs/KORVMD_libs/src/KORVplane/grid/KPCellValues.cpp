/*
 * Grows the per-cell arrays together, so that one cell number is valid in all the arrays that
 * append extends, and keeps the short list of friction laws that cells refer to by a one-byte
 * entry.
 */
#include "KORVplane/grid/KPCellValues.h"

#include "KorvException.h"

#include <algorithm>
#include <initializer_list>
#include <limits>

namespace KorvPlane {

void CellValues::reserve(std::size_t n) {
  for (std::vector<double>* field : {&area, &centreX, &centreY, &centreElevation, &lowestBedElevation, &bedSlopeX, &bedSlopeY,
                                     &roughness, &frictionCoefficient, &waterVolume})
    field->reserve(n);
  start.reserve(n);
  corners.reserve(n);
  frictionLaw.reserve(n);
  fullyWet.reserve(n);
  flags.reserve(n);
}

// The number is the size before the push. A new per-cell field needs a push here, or its entries
// shift against the cell numbers.
std::uint32_t CellValues::append() {
  const auto index = static_cast<std::uint32_t>(area.size());
  start.emplace_back();
  corners.push_back(CellCorners{});
  // A tiny area instead of 0 keeps inverseAreaOf finite before the geometry is known.
  area.push_back(1e-15);
  centreX.push_back(0.0);
  centreY.push_back(0.0);
  centreElevation.push_back(0.0);
  // Starts above any real bed, so that a search for the minimum takes the first corner it meets.
  lowestBedElevation.push_back(1e32);
  bedSlopeX.push_back(0.0);
  bedSlopeY.push_back(0.0);
  frictionLaw.push_back(0);
  roughness.push_back(0.0);
  frictionCoefficient.push_back(1.0);
  if (!eddyViscosity.empty()) eddyViscosity.push_back(0.0);
  waterVolume.push_back(0.0);
  fullyWet.push_back(0);
  flags.push_back(0);
  return index;
}

std::uint8_t CellValues::entryOfFrictionLaw(const Korvella::ResistanceCalc* law) {
  const auto found = std::find(frictionLaws.begin(), frictionLaws.end(), law);
  const auto entry = static_cast<std::size_t>(found - frictionLaws.begin());
  if (found == frictionLaws.end()) {
    // Checked before the law is added: 255 is the last entry that fits a byte, and entry 0 is
    // already the null law.
    KORV_ASSERT(entry <= std::numeric_limits<std::uint8_t>::max(), "KORVplane/grid/KPCellValues",
                "more friction laws than a cell's entry can tell apart");
    frictionLaws.push_back(law);
  }
  return static_cast<std::uint8_t>(entry);
}

void CellValues::keepEddyViscosities() {
  // Does nothing while there are no cells, and append then adds no entries either, so call it once
  // the cells exist.
  if (eddyViscosity.empty()) eddyViscosity.assign(size(), 0.0);
}

}  // namespace KorvPlane
