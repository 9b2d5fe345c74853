// The checks of a river chain's weirs and gates, at its ends (BOUNDARY) and between two of its
// cross sections (INNER_BOUNDARY), against their own levels and the cross sections they stand
// in: a gate whose level lies below its sill (its opening would be negative: an error) and a
// structure far wider than its cross section (a warning). The caller names the block.
#pragma once

#include "KORVcore/StandardSerie.h"

#include <optional>
#include <string>

namespace KORVparse {

struct GeometrySection;

// A weir or gate this many times wider than its cross section lets out the water of a river
// that wide.
inline constexpr double widestStructure = 5.0;

// The fault of a gate whose level, constant (levelFile empty) or the lowest of the rows (time,
// level) of levelFile, lies below its bottom level; none otherwise. structure names it as
// messages do ("boundary 'outlet' (gate, downstream)").
std::optional<std::string> gateBelowItsSill(const std::string& structure, double level, const std::string& levelFile,
                                            const Korvella::SerieTable& levels, double bottomLevel);

// The warning of a structure of that width more than widestStructure times as wide as the
// section (from its leftmost to its rightmost node) of the geometry file; none otherwise.
std::optional<std::string> structureWiderThanItsSection(const std::string& structure, double width,
                                                        const GeometrySection& section, const std::string& file);

}  // namespace KORVparse
