/*
 * Turns parent contents and command-file entries into per-cell region lists, region indices and
 * water depths; the functions keep no state between calls, and region indices refer to positions
 * in the list of region names.
 */
#include "CellFields.h"

#include "Utilities.h"

#include <algorithm>
#include <iostream>

namespace setup {

bool CellRegionMembership::contains(std::size_t cell, std::int32_t region) const {
  return std::count(ofCell[cell].begin(), ofCell[cell].end(), region) > 0;
}

CellRegionMembership cellRegionsOf(api::IContent* content, std::size_t cellCount) {
  CellRegionMembership regions;
  regions.names = content->getParent(model::RegionNames)->getStrings();
  regions.ofCell.resize(cellCount);
  api::IContent* rows = content->getParent(model::CellRegions);
  for (std::uint32_t row = 0; row < rows->getLength(); ++row) {
    const std::int32_t* item = rows->getIntegerItem(row);
    // A row holds the cell, a count and that many regions: {7, 2, 0, 3} appends regions 0 and 3 to
    // cell 7.
    for (std::int32_t k = 0; k < item[1]; ++k) regions.ofCell[static_cast<std::size_t>(item[0])].push_back(item[2 + k]);
  }
  return regions;
}

std::int32_t regionOfEntry(api::ICommandFileReader* reader, const std::string& path, std::int32_t u,
                           const std::vector<std::string>& names, bool& valid) {
  bool found = false;
  const std::string name = reader->getString(path, u, "region_name", found);
  const std::int32_t region = elementInVector(names, name);
  if (found && region < 0) std::cerr << " -> " << path << "[" << u << "]: unknown region <" << name << ">" << std::endl;
  // Only ever cleared, so an earlier entry's failure survives; check it before using the returned
  // region as an index, which may be negative.
  if (!found || region < 0) valid = false;
  return region;
}

std::vector<double> initialDepths(api::IContent* content, std::size_t cells) {
  api::IContent* state = content->getParent(model::InitialHydraulicState);
  api::IContent* bed = content->getParent(model::BottomElevation);
  std::vector<double> depths(cells);
  // A level below the bed gives depth 0: level 1.0 over bed 1.5 yields 0, not -0.5.
  for (std::uint32_t c = 0; c < cells; ++c) depths[c] = std::max(0.0, state->getReal(c, 0) - bed->getReal(c));
  return depths;
}

// Fetches each parent and discards the result; allocates nothing itself.
void leaveEmpty(api::IContent* content) {
  for (const auto& parent : content->getParents()) content->getParent(parent.first);
}

}  // namespace setup
