// Shared by the process functions of the cell fields: the mesh of the mesh content and the
// cells of every region.
#pragma once

#include "ContentCatalogue.h"
#include "IContent.h"
#include "mesh/MeshKP.h"
#include "model/ModelContracts.h"

#include <cstdint>
#include <string>
#include <vector>

namespace setup {

inline const MeshKP& meshOf(api::IContent* content) { return *content->getParent(model::MeshContent)->getMesh(); }

// Per cell, the indices of the regions it belongs to (none, one or two), from the parents
// "matid_region_names" (166) and "clregion_info" (49).
struct CellRegionMembership {
  std::vector<std::string> names;
  std::vector<std::vector<std::int32_t>> ofCell;
};
CellRegionMembership cellRegionsOf(api::IContent* content, std::size_t cellCount);

}  // namespace setup
