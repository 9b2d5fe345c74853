/*
 * Compares a weir's or gate's levels and width with its sill and its cross section. The gate check
 * adds its error to the block itself, whereas the width check only returns the warning text and
 * leaves reporting to the caller.
 */
#include "KORVparse/chain/StructureChecks.h"

#include "KORVparse/chain/GeometryFile.h"
#include "KORVparse/tree/InputBlock.h"

#include "KORVcore/KorvTools.h"

namespace KORVparse {

int refuseAGateBelowItsSill(InputBlock& gate, const std::string& structure, double level, const std::string& levelFile,
                            const Korvella::SerieTable& levels, double bottomLevel) {
  const bool given = gate.getNumTagsNamed("gate_level") > 0;
  // Without a sill level, or without a level from either source, there is nothing to compare.
  if (gate.getNumTagsNamed("gate_bottom_level") == 0 || (!given && gate.getNumTagsNamed("gate_level_file") == 0))
    return 0;
  // A gate_level in the block takes precedence over the file; the file's rows count only when that
  // tag is absent and a file name is set.
  const bool constant = given || levelFile.empty();
  std::string where = "its gate_level, " + KORVtools::toString(level) + " m,";
  if (!constant) {
    const std::vector<double>* lowest = nullptr;
    // Rows with fewer than two values are skipped, and of equally low rows the first is kept, so
    // the message gives the earliest listed time.
    for (const std::vector<double>& row : levels)
      if (row.size() >= 2 && (lowest == nullptr || row.back() < lowest->back())) lowest = &row;
    if (lowest == nullptr) return 0;
    level = lowest->back();
    where = "its gate level of " + KORVtools::toString(level) + " m at t = " + KORVtools::toString(lowest->front()) +
            " s (the file '" + levelFile + "')";
  }
  if (!(level < bottomLevel)) return 0;
  gate.addError("The " + structure + ": " + where + " lies below its gate_bottom_level, " +
                KORVtools::toString(bottomLevel) +
                " m, so that the gate's opening, gate_level - gate_bottom_level, would be negative. gate_level is the "
                "level of the gate's lower edge (the top of the opening), gate_bottom_level that of the sill below "
                "it; are the two swapped?");
  return 1;
}

std::optional<std::string> structureWiderThanItsSection(const std::string& structure, double width,
                                                        const GeometrySection& section, const std::string& file) {
  // A section without a positive width gives no warning. With a top width of 20 m the limit is 100
  // m: a structure of 100 m passes, one of 101 m is reported.
  if (!(section.topWidth > 0.0) || !(width > widestStructure * section.topWidth)) return std::nullopt;
  return "The width of the " + structure + ", " + KORVtools::toString(width) + " m, is more than " +
         KORVtools::toString(widestStructure) + " times the width of its cross section '" + section.name + "', " +
         KORVtools::toString(section.topWidth) + " m from its leftmost to its rightmost node (the geometry file '" +
         file +
         "'): its water passes as if the river were that wide. Is the width written in another unit, or meant for "
         "another structure?";
}

}  // namespace KORVparse
