// Shared by the process functions of the cell fields: the mesh of the mesh content, the cells of
// every region, and the empty content of a run that does not need it.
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

// The content stays empty in this run (the soils of a model whose bed material comes from an
// earlier run): its parents are not needed, and count as fetched.
void leaveEmpty(api::IContent* content);

}  // namespace setup
