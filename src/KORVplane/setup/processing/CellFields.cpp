#include "CellFields.h"

namespace setup {

CellRegionMembership cellRegionsOf(api::IContent* content, std::size_t cellCount) {
  CellRegionMembership regions;
  regions.names = content->getParent(model::RegionNames)->getStrings();
  regions.ofCell.resize(cellCount);
  api::IContent* rows = content->getParent(model::CellRegions);
  for (std::uint32_t row = 0; row < rows->getLength(); ++row) {
    const std::int32_t* item = rows->getIntegerItem(row);
    for (std::int32_t k = 0; k < item[1]; ++k) regions.ofCell[static_cast<std::size_t>(item[0])].push_back(item[2 + k]);
  }
  return regions;
}

void leaveEmpty(api::IContent* content) {
  for (const auto& parent : content->getParents()) content->getParent(parent.first);
}

}  // namespace setup
