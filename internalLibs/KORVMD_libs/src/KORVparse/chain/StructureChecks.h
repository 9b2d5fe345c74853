// The checks of a river chain's weirs and gates, at its ends (BOUNDARY) and between two of its
// cross sections (INNER_BOUNDARY), against their own levels and the cross sections they stand
// in: a gate whose level lies below its sill (its opening would be negative: an error) and a
// structure far wider than its cross section (a warning). The caller names the block.
#pragma once

#include "KORVcore/StandardSerie.h"

#include <optional>
#include <string>

namespace KORVparse {

class InputBlock;
struct GeometrySection;

// A weir or gate this many times wider than its cross section lets out the water of a river
// that wide.
inline constexpr double widestStructure = 5.0;

// A gate block (BOUNDARY or INNER_BOUNDARY) with a gate_bottom_level whose level, its
// gate_level or else the lowest of the rows (time, level) of its gate_level_file, lies below that
// bottom level: an error to the block, which messages name as `structure` ("boundary 'outlet'
// (gate, downstream)"); the number of errors. A block with neither level is left alone.
int refuseAGateBelowItsSill(InputBlock& gate, const std::string& structure, double level, const std::string& levelFile,
                            const Korvella::SerieTable& levels, double bottomLevel);

// The warning of a structure of that width more than widestStructure times as wide as the
// section (from its leftmost to its rightmost node) of the geometry file; none otherwise.
std::optional<std::string> structureWiderThanItsSection(const std::string& structure, double width,
                                                        const GeometrySection& section, const std::string& file);

}  // namespace KORVparse
